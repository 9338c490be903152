// The double-precision radix-4/radix-8 pass engine, written once for the 128-bit builds (split
// blocks of two points) and the 256-bit builds (blocks of four points).
//
// A pass reads and writes the split-block layout: B consecutive points stored as their B real
// parts followed by their B imaginary parts, so one register holds one part of B neighbouring
// columns and the butterflies need no shuffles. Only the first pass (interleaved input, or two
// arrays of real and imaginary parts) and a final pass in interleaved mode convert; a final pass
// into two arrays stores the two halves of each block where they belong. Every sum, difference
// and product rounds once, in the grouping written here; the FMA builds fuse the second product
// of each twiddle multiplication and nothing else. That fixes the bits of every result, so the
// choice of pass area (data, work buffer or destination) and of aligned or unaligned access
// never changes them. All memory is touched with unaligned loads and stores: only the pass
// area's alignment is checked (to decide where the passes run), and nothing the caller hands in
// is assumed to be aligned.
#ifndef ZARI_FFT_RADIX4_64F_PASS_H
#define ZARI_FFT_RADIX4_64F_PASS_H

#include <stddef.h>
#include <stdint.h>

#include "fft/small_64f_vec.h"

// Z<__m128d> and the like: the vector types' alignment attributes are what a template argument
// drops, and the operands are values in registers, never laid out in memory as Z.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

ZARI_BUILD_BEGIN
namespace r64 {

using k64::addf;
using k64::neg_i;
using k64::subf;
using k64::V2;
#if defined(__AVX__)
using k64::V4;
#endif

// sqrt(1/2) one unit in the last place below its nearest double: the passes' results are defined
// with this value.
constexpr double kSqrtHalf = 0x1.6a09e667f3bccp-1;

K64_INLINE bool aligned(const void* p, uintptr_t bytes) {
  return (reinterpret_cast<uintptr_t>(p) & (bytes - 1)) == 0;
}

// ---- split-block values --------------------------------------------------------------------

template <class V>
struct Z {
  V re, im;
};
template <class V>
constexpr int lanes = int(sizeof(V) / sizeof(double));

template <class V>
K64_INLINE Z<V> operator+(Z<V> a, Z<V> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class V>
K64_INLINE Z<V> operator-(Z<V> a, Z<V> b) {
  return {a.re - b.re, a.im - b.im};
}
// a - i*b and a + i*b: the rotation is a choice of operands, exact.
template <class V>
K64_INLINE Z<V> sub_i(Z<V> a, Z<V> b) {
  return {a.re + b.im, a.im - b.re};
}
template <class V>
K64_INLINE Z<V> add_i(Z<V> a, Z<V> b) {
  return {a.re - b.im, a.im + b.re};
}
// a - i*b forward, a + i*b inverse; and the other way round.
template <bool Inv, class V>
K64_INLINE Z<V> rot_m(Z<V> a, Z<V> b) {
  return Inv ? add_i(a, b) : sub_i(a, b);
}
template <bool Inv, class V>
K64_INLINE Z<V> rot_p(Z<V> a, Z<V> b) {
  return Inv ? sub_i(a, b) : add_i(a, b);
}

// The block of B points that starts at point p (a multiple of B).
template <class V>
K64_INLINE Z<V> ld(const double* a, size_t p) {
  return {k64::load<V>(a + 2 * p), k64::load<V>(a + 2 * p + lanes<V>)};
}
template <class V>
K64_INLINE void st(double* a, size_t p, Z<V> z) {
  k64::store(a + 2 * p, z.re);
  k64::store(a + 2 * p + lanes<V>, z.im);
}
// The same B points written back as interleaved complex values.
K64_INLINE void st_interleaved(double* a, size_t p, Z<V2> z) {
  k64::store(a + 2 * p, _mm_unpacklo_pd(z.re, z.im));
  k64::store(a + 2 * p + 2, _mm_unpackhi_pd(z.re, z.im));
}
#if defined(__AVX__)
// In 16-byte pieces: the destination may be misaligned, and a 32-byte store across a cache line
// costs more than two halves.
K64_INLINE void st_interleaved(double* a, size_t p, Z<V4> z) {
  const V4 even = _mm256_unpacklo_pd(z.re, z.im);  // points 0 and 2
  const V4 odd = _mm256_unpackhi_pd(z.re, z.im);   // points 1 and 3
  double* d = a + 2 * p;
  _mm_storeu_pd(d, _mm256_castpd256_pd128(even));
  _mm_storeu_pd(d + 2, _mm256_castpd256_pd128(odd));
  _mm_storeu_pd(d + 4, _mm256_extractf128_pd(even, 1));
  _mm_storeu_pd(d + 6, _mm256_extractf128_pd(odd, 1));
}
#endif

// y times the stored twiddle (c, s) = (cos t, -sin t), or times its conjugate. Fused, the product
// with c is rounded and the product with s enters the sum unrounded.
template <bool Inv, class V>
K64_INLINE Z<V> twiddle(Z<V> y, const double* w) {
  const V c = k64::load<V>(w), s = k64::load<V>(w + lanes<V>);
#if defined(__FMA__)
  const V rc = y.re * c, ic = y.im * c;
  return Inv ? Z<V>{k64::fmadd(y.im, s, rc), k64::fnmadd(y.re, s, ic)}
             : Z<V>{k64::fnmadd(y.im, s, rc), k64::fmadd(y.re, s, ic)};
#else
  return Inv ? Z<V>{y.re * c + y.im * s, c * y.im - s * y.re}
             : Z<V>{y.re * c - y.im * s, c * y.im + s * y.re};
#endif
}

// Radix-4 and radix-8 butterflies of the twiddled passes, on inputs indexed by residue; output q
// is the q-th point of the combined transform.
template <bool Inv, class V>
K64_INLINE void bf4(const Z<V>* a, Z<V>* z) {
  const Z<V> s0 = a[0] + a[2], s1 = a[0] - a[2], s2 = a[1] + a[3], s3 = a[1] - a[3];
  z[0] = s0 + s2;
  z[2] = s0 - s2;
  z[1] = rot_m<Inv>(s1, s3);
  z[3] = rot_p<Inv>(s1, s3);
}
// The odd half is rotated by W8^q with each part multiplied by sqrt(1/2) on its own and the
// products then added; the first passes group this differently (below).
template <bool Inv, class V>
K64_INLINE void bf8(const Z<V>* a, Z<V>* z) {
  const Z<V> ae[4] = {a[0], a[2], a[4], a[6]}, ao[4] = {a[1], a[3], a[5], a[7]};
  Z<V> e[4], o[4];
  bf4<Inv>(ae, e);
  bf4<Inv>(ao, o);
  const V c = k64::splat<V>(kSqrtHalf), nc = k64::splat<V>(-kSqrtHalf);
  const V p = c * o[1].re, q = c * o[1].im, u = nc * o[3].re, v = nc * o[3].im;
  const Z<V> w1 = Inv ? Z<V>{p - q, q + p} : Z<V>{p + q, q - p};
  const Z<V> w3 = Inv ? Z<V>{u + v, v - u} : Z<V>{u - v, v + u};
  z[0] = e[0] + o[0];
  z[4] = e[0] - o[0];
  z[1] = e[1] + w1;
  z[5] = e[1] - w1;
  z[2] = rot_m<Inv>(e[2], o[2]);
  z[6] = rot_p<Inv>(e[2], o[2]);
  z[3] = e[3] + w3;
  z[7] = e[3] - w3;
}

// Run u of a group holds the sub-transform of residue rho(u), the bit reversal of u.
template <int R>
constexpr int rho(int u) {
  return R == 4 ? ((u & 1) << 1 | u >> 1) : ((u & 1) << 2 | (u & 2) | u >> 2);
}

enum class Out { split, interleaved };

// A result that leaves as two arrays, real parts and imaginary parts, point p at index p.
struct Arrays {
  double* re;
  double* im;
};

// B points stored at p: in the layout O asks for, or into the two arrays.
template <Out O, class V>
K64_INLINE void put(double* a, size_t p, Z<V> z) {
  if constexpr (O == Out::split)
    st<V>(a, p, z);
  else
    st_interleaved(a, p, z);
}
template <Out O, class V>
K64_INLINE void put(Arrays a, size_t p, Z<V> z) {
  k64::store(a.re + p, z.re);
  k64::store(a.im + p, z.im);
}

// One twiddled pass of radix R and span d (runs of d points become runs of R*d) over the npts
// points at `in`, results to the same points at `out` (in place when in == out: each column
// block is read whole before it is written). The pass table restarts for every group; returns
// the address just past it, where the next pass's table begins.
template <int R, bool Inv, Out O, class V, class Dst>
const double* pass(const double* in, Dst out, size_t npts, size_t d, const double* tw) {
  constexpr int B = lanes<V>;
  constexpr size_t rec = 2 * B * (R - 1);
  const size_t L = R * d;
  for (size_t g = 0; g < npts; g += L) {
    const double* w = tw;
    for (size_t k = 0; k < d; k += B, w += rec) {
      Z<V> a[R], z[R];
      a[0] = ld<V>(in, g + k);
#pragma GCC unroll 8
      for (int u = 1; u < R; ++u)
        a[rho<R>(u)] = twiddle<Inv>(ld<V>(in, g + u * d + k), w + (rho<R>(u) - 1) * 2 * B);
      if constexpr (R == 4)
        bf4<Inv>(a, z);
      else
        bf8<Inv>(a, z);
#pragma GCC unroll 8
      for (int q = 0; q < R; ++q) put<O>(out, g + q * d + k, z[q]);
    }
  }
  return tw + rec * (d / B);
}

// The last pass: into data, interleaved in mode 1, in split blocks in any other mode.
template <int R, bool Inv, class V>
void final_pass(const double* area, double* data, size_t npts, size_t d, const double* tw,
                int mode) {
  if (mode == 1)
    pass<R, Inv, Out::interleaved, V>(area, data, npts, d, tw);
  else
    pass<R, Inv, Out::split, V>(area, data, npts, d, tw);
}
// The last pass into two arrays (every mode).
template <int R, bool Inv, class V>
void final_pass(const double* area, Arrays dst, size_t npts, size_t d, const double* tw, int) {
  pass<R, Inv, Out::split, V>(area, dst, npts, d, tw);
}

// ---- first passes: interleaved complex values (C = one value per V2, two per V4) -------------

template <bool Inv, class C>
K64_INLINE void first4(const C* a, C* z) {
  const C s0 = a[0] + a[2], s1 = a[0] - a[2], s2 = a[1] + a[3], s3 = a[1] - a[3];
  const C m = neg_i(s3);
  z[0] = s0 + s2;
  z[2] = s0 - s2;
  z[1] = addf<Inv>(s1, m);
  z[3] = subf<Inv>(s1, m);
}

// The 128-bit builds' radix-8 first pass: each sqrt(1/2) rotation forms the sum or difference of
// the parts first and multiplies it once.
template <bool Inv, class C>
K64_INLINE void first8_sum(const C* a, C* z) {
  const C ae[4] = {a[0], a[2], a[4], a[6]}, ao[4] = {a[1], a[3], a[5], a[7]};
  C e[4], o[4];
  first4<Inv>(ae, e);
  first4<Inv>(ao, o);
  const C c = k64::splat<C>(kSqrtHalf), nc = k64::splat<C>(-kSqrtHalf);
  const C m1 = neg_i(o[1]), m2 = neg_i(o[2]), m3 = neg_i(o[3]);
  const C w1 = Inv ? (o[1] - m1) * c : (o[1] + m1) * c;
  const C w3 = Inv ? (o[3] + m3) * nc : (o[3] - m3) * nc;
  z[0] = e[0] + o[0];
  z[4] = e[0] - o[0];
  z[1] = e[1] + w1;
  z[5] = e[1] - w1;
  z[2] = addf<Inv>(e[2], m2);
  z[6] = subf<Inv>(e[2], m2);
  z[3] = e[3] + w3;
  z[7] = e[3] - w3;
}

// The 256-bit builds' radix-8 first pass: the odd differences are scaled by sqrt(1/2) before
// they are combined.
template <bool Inv, class C>
K64_INLINE void first8_scaled(const C* u, C* z) {
  const C c = k64::splat<C>(kSqrtHalf);
  const C d0 = u[0] - u[4], e0 = u[0] + u[4], s26 = u[6] + u[2], n2 = u[6] - u[2];
  const C d1 = u[1] - u[5], s15 = u[1] + u[5], s37 = u[7] + u[3], n3 = u[7] - u[3];
  const C cd1 = c * d1, cn3 = c * n3;
  const C f0 = e0 + s26, f2 = e0 - s26, g0 = s37 + s15, zz = s37 - s15;
  const C p7 = cn3 + cd1, p5 = cn3 - cd1;
  const C v2 = d0 + p7, v3 = d0 - p7, q5 = p5 + n2, q7 = p5 - n2;
  const C mz = neg_i(zz), m5 = neg_i(q5), m7 = neg_i(q7);
  // Forward z2 = f2 + i*zz = f2 - (-i*zz); the inverse conjugates every rotation.
  z[0] = f0 + g0;
  z[4] = f0 - g0;
  z[2] = subf<Inv>(f2, mz);
  z[6] = addf<Inv>(f2, mz);
  z[1] = subf<Inv>(v2, m5);
  z[7] = addf<Inv>(v2, m5);
  z[3] = subf<Inv>(v3, m7);
  z[5] = addf<Inv>(v3, m7);
}

K64_INLINE V2 ld1(const double* p) { return k64::load<V2>(p); }

// R first-pass results of one group, written as split blocks from point p on.
template <int R>
K64_INLINE void put_split(double* area, size_t p, const V2* z) {
#pragma GCC unroll 4
  for (int q = 0; q < R; q += 2)
    st<V2>(area, p + q, Z<V2>{_mm_unpacklo_pd(z[q], z[q + 1]), _mm_unpackhi_pd(z[q], z[q + 1])});
}

// R split values whose two lanes belong to two transforms: lane 0's points become the split
// blocks from point p0 on, lane 1's those from p1 on.
template <int R>
K64_INLINE void put_lanes(double* area, size_t p0, size_t p1, const Z<V2>* z) {
#pragma GCC unroll 4
  for (int q = 0; q < R; q += 2) {
    st<V2>(area, p0 + q, Z<V2>{_mm_unpacklo_pd(z[q].re, z[q + 1].re),
                               _mm_unpacklo_pd(z[q].im, z[q + 1].im)});
    st<V2>(area, p1 + q, Z<V2>{_mm_unpackhi_pd(z[q].re, z[q + 1].re),
                               _mm_unpackhi_pd(z[q].im, z[q + 1].im)});
  }
}

#if defined(__AVX__)
// Row j of the result holds lane j of x[0..3].
K64_INLINE void transpose4(const V4* x, V4* row) {
  const V4 t0 = _mm256_unpacklo_pd(x[0], x[1]), t1 = _mm256_unpackhi_pd(x[0], x[1]);
  const V4 t2 = _mm256_unpacklo_pd(x[2], x[3]), t3 = _mm256_unpackhi_pd(x[2], x[3]);
  row[0] = k64::lows(t0, t2);
  row[1] = k64::lows(t1, t3);
  row[2] = k64::highs(t0, t2);
  row[3] = k64::highs(t1, t3);
}
// R split values whose four lanes belong to four transforms: lane j's points become the split
// blocks from point p[j] on.
template <int R>
K64_INLINE void put_lanes(double* area, const size_t* p, const Z<V4>* z) {
#pragma GCC unroll 2
  for (int q = 0; q < R; q += 4) {
    const V4 re_in[4] = {z[q].re, z[q + 1].re, z[q + 2].re, z[q + 3].re};
    const V4 im_in[4] = {z[q].im, z[q + 1].im, z[q + 2].im, z[q + 3].im};
    V4 re[4], im[4];
    transpose4(re_in, re);
    transpose4(im_in, im);
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) st<V4>(area, p[j] + q, Z<V4>{re[j], im[j]});
  }
}

// Two values that need not be neighbours, as the lower and upper half of one register.
K64_INLINE V4 ld2(const double* lo, const double* hi) {
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(lo)), _mm_loadu_pd(hi), 1);
}
// R first-pass results of two groups side by side: the lower halves become the split blocks
// from point p0 on, the upper halves those from p1 on.
template <int R>
K64_INLINE void put_split(double* area, size_t p0, size_t p1, const V4* z) {
#pragma GCC unroll 2
  for (int q = 0; q < R; q += 4) {
    const V4 r01 = _mm256_unpacklo_pd(z[q], z[q + 1]), r23 = _mm256_unpacklo_pd(z[q + 2], z[q + 3]);
    const V4 i01 = _mm256_unpackhi_pd(z[q], z[q + 1]), i23 = _mm256_unpackhi_pd(z[q + 2], z[q + 3]);
    st<V4>(area, p0 + q, Z<V4>{k64::lows(r01, r23), k64::lows(i01, i23)});
    st<V4>(area, p1 + q, Z<V4>{k64::highs(r01, r23), k64::highs(i01, i23)});
  }
}
#endif

}  // namespace r64
ZARI_BUILD_END

#pragma GCC diagnostic pop

#endif
