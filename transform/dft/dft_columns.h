// Column arithmetic of the mixed-radix engine, for the one build this translation unit is
// compiled for: the vector vocabulary, the rounding policy, and the butterflies of the radix
// passes and first-pass kernels.
//
// Every butterfly works on whole columns: a vector holds one component (real or imaginary) of
// the same row of four columns (128-bit) or eight (256-bit, builds with AVX), so a column's
// arithmetic is the same sequence of lane operations whatever the vector width, the layout the
// values came from or the lane they sit in. That is what keeps the engine's results independent
// of where and how a column is processed.
#ifndef ZARI_DFT_COLUMNS_H
#define ZARI_DFT_COLUMNS_H

#include <immintrin.h>

#include "core/build.h"
#include "dft/small_kernel.h"

ZARI_BUILD_BEGIN
namespace cols {

#define ZARI_COL_INLINE inline __attribute__((always_inline))

// The vectors are wrapped so that they can be template arguments without losing their
// attributes.
struct V4 {
  __m128 v;
};
ZARI_COL_INLINE V4 add(V4 a, V4 b) { return {_mm_add_ps(a.v, b.v)}; }
ZARI_COL_INLINE V4 sub(V4 a, V4 b) { return {_mm_sub_ps(a.v, b.v)}; }
ZARI_COL_INLINE V4 mul(V4 a, V4 b) { return {_mm_mul_ps(a.v, b.v)}; }

#if defined(__AVX__)
struct V8 {
  __m256 v;
};
ZARI_COL_INLINE V8 add(V8 a, V8 b) { return {_mm256_add_ps(a.v, b.v)}; }
ZARI_COL_INLINE V8 sub(V8 a, V8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
ZARI_COL_INLINE V8 mul(V8 a, V8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
#endif

template <class V>
struct Lanes;
template <>
struct Lanes<V4> {
  static constexpr int n = 4;
  static constexpr int order[4] = {0, 1, 2, 3};
  static ZARI_COL_INLINE V4 splat(float f) { return {_mm_set1_ps(f)}; }
};
#if defined(__AVX__)
template <>
struct Lanes<V8> {
  static constexpr int n = 8;
  static constexpr int order[8] = {0, 1, 4, 5, 2, 3, 6, 7};
  static ZARI_COL_INLINE V8 splat(float f) { return {_mm256_set1_ps(f)}; }
};
#endif

// The rounding policy: whether a product joins the sum that follows it in one rounding. The
// builds with fused multiply-add take the fused one; the others never see an FMA instruction.
template <bool Fused>
struct Rounding;
template <>
struct Rounding<false> {
  template <class V>
  static ZARI_COL_INLINE V madd(V a, V b, V c) {  // a*b + c
    return add(mul(a, b), c);
  }
  template <class V>
  static ZARI_COL_INLINE V msub(V a, V b, V c) {  // a*b - c
    return sub(mul(a, b), c);
  }
  template <class V>
  static ZARI_COL_INLINE V nmadd(V a, V b, V c) {  // c - a*b
    return sub(c, mul(a, b));
  }
};
#if defined(__FMA__)
ZARI_COL_INLINE V4 fused_madd(V4 a, V4 b, V4 c) { return {_mm_fmadd_ps(a.v, b.v, c.v)}; }
ZARI_COL_INLINE V4 fused_msub(V4 a, V4 b, V4 c) { return {_mm_fmsub_ps(a.v, b.v, c.v)}; }
ZARI_COL_INLINE V4 fused_nmadd(V4 a, V4 b, V4 c) { return {_mm_fnmadd_ps(a.v, b.v, c.v)}; }
ZARI_COL_INLINE V8 fused_madd(V8 a, V8 b, V8 c) { return {_mm256_fmadd_ps(a.v, b.v, c.v)}; }
ZARI_COL_INLINE V8 fused_msub(V8 a, V8 b, V8 c) { return {_mm256_fmsub_ps(a.v, b.v, c.v)}; }
ZARI_COL_INLINE V8 fused_nmadd(V8 a, V8 b, V8 c) { return {_mm256_fnmadd_ps(a.v, b.v, c.v)}; }
template <>
struct Rounding<true> {
  template <class V>
  static ZARI_COL_INLINE V madd(V a, V b, V c) {
    return fused_madd(a, b, c);
  }
  template <class V>
  static ZARI_COL_INLINE V msub(V a, V b, V c) {
    return fused_msub(a, b, c);
  }
  template <class V>
  static ZARI_COL_INLINE V nmadd(V a, V b, V c) {
    return fused_nmadd(a, b, c);
  }
};
#endif
using R = Rounding<Build::has_fma>;

// One row of a group of columns: the real parts and the imaginary parts.
template <class V>
struct C {
  V re, im;
};
template <class V>
ZARI_COL_INLINE C<V> operator+(C<V> a, C<V> b) {
  return {add(a.re, b.re), add(a.im, b.im)};
}
template <class V>
ZARI_COL_INLINE C<V> operator-(C<V> a, C<V> b) {
  return {sub(a.re, b.re), sub(a.im, b.im)};
}
// c*a + z for a real constant c, per component.
template <class V>
ZARI_COL_INLINE C<V> madd(V c, C<V> a, C<V> z) {
  return {R::madd(c, a.re, z.re), R::madd(c, a.im, z.im)};
}

// x times the stage twiddle w (forward) or its conjugate (inverse). The product that meets the
// other one's sign stays rounded on its own, so the inverse of a conjugated column is the
// conjugate of the forward result in either policy.
template <bool Inv, class V>
ZARI_COL_INLINE C<V> twiddle(C<V> x, C<V> w) {
  const V ii = mul(x.im, w.im), ir = mul(x.im, w.re);
  if constexpr (Inv) return {R::madd(x.re, w.re, ii), R::nmadd(x.re, w.im, ir)};
  return {R::msub(x.re, w.re, ii), R::madd(x.re, w.im, ir)};
}

// The output pair of a symmetric-pair butterfly from its cosine part c and its sine part s (the
// sum of sin * pair difference): the forward transform takes c - i s into row j and c + i s into
// row p-j, the inverse the other way round. -i s is an exchange of parts and a sign: exact.
template <bool Inv, class V>
ZARI_COL_INLINE void pair_out(C<V> c, C<V> s, C<V>& yj, C<V>& ypj) {
  const C<V> minus{add(c.re, s.im), sub(c.im, s.re)};  // c - i s
  const C<V> plus{sub(c.re, s.im), add(c.im, s.re)};   // c + i s
  yj = Inv ? plus : minus;
  ypj = Inv ? minus : plus;
}

// ---- butterflies, in place on rows t[0 .. p-1] ------------------------------------------------

template <bool Inv, class V>
ZARI_COL_INLINE void fly2(C<V>* t) {
  const C<V> a = t[0] + t[1], b = t[0] - t[1];
  t[0] = a;
  t[1] = b;
}

template <bool Inv, class V>
ZARI_COL_INLINE void fly4(C<V>* t) {
  const C<V> a = t[0] + t[2], b = t[0] - t[2], c = t[1] + t[3], d = t[1] - t[3];
  t[0] = a + c;
  t[2] = a - c;
  // b -/+ i d: exchanges and signs only.
  const C<V> minus{add(b.re, d.im), sub(b.im, d.re)}, plus{sub(b.re, d.im), add(b.im, d.re)};
  t[1] = Inv ? plus : minus;
  t[3] = Inv ? minus : plus;
}

// Odd lengths 3, 5, 7 in symmetric-pair form with the constants of the fixed-length kernels:
// the pair sums are added from the first pair up and the centre joins last for row 0; each
// cosine part is a chain of products onto the centre, each sine part a chain from the first
// pair's product.
template <int P, bool Inv, class V>
ZARI_COL_INLINE void fly_odd(C<V>* t) {
  using Q = dft::Pairs<P>;
  constexpr int h = Q::m;
  C<V> a[h + 1], b[h + 1];
#pragma GCC unroll 8
  for (int k = 1; k <= h; ++k) {
    a[k] = t[k] + t[P - k];
    b[k] = t[k] - t[P - k];
  }
  const C<V> x0 = t[0];
  C<V> s = a[1];
#pragma GCC unroll 8
  for (int k = 2; k <= h; ++k) s = s + a[k];
  t[0] = s + x0;
#pragma GCC unroll 8
  for (int j = 1; j <= h; ++j) {
    C<V> c = x0;
#pragma GCC unroll 8
    for (int k = 1; k <= h; ++k) c = madd(Lanes<V>::splat(dft::Trig<P>::c[Q::fold(j, k)]), a[k], c);
    const V s1 = Lanes<V>::splat(dft::Trig<P>::s[Q::fold(j, 1)]);
    C<V> sn{mul(s1, b[1].re), mul(s1, b[1].im)};
#pragma GCC unroll 8
    for (int k = 2; k <= h; ++k) {
      const V sk = Lanes<V>::splat(dft::Trig<P>::s[Q::fold(j, k)]);
      if (Q::neg(j, k))
        sn = {R::nmadd(sk, b[k].re, sn.re), R::nmadd(sk, b[k].im, sn.im)};
      else
        sn = {R::madd(sk, b[k].re, sn.re), R::madd(sk, b[k].im, sn.im)};
    }
    pair_out<Inv>(c, sn, t[j], t[P - j]);
  }
}

template <bool Inv, class V>
ZARI_COL_INLINE void fly3(C<V>* t) {
  fly_odd<3, Inv>(t);
}
template <bool Inv, class V>
ZARI_COL_INLINE void fly5(C<V>* t) {
  fly_odd<5, Inv>(t);
}
template <bool Inv, class V>
ZARI_COL_INLINE void fly7(C<V>* t) {
  fly_odd<7, Inv>(t);
}

// Six points by the prime-factor map, without twiddles: three-point transforms of the even rows
// (0, 2, 4) and of the rows (3, 5, 1), then two-point steps; output k takes the three-point
// outputs k mod 3.
template <bool Inv, class V>
ZARI_COL_INLINE void fly6(C<V>* t) {
  C<V> e[3] = {t[0], t[2], t[4]}, o[3] = {t[3], t[5], t[1]};
  fly3<Inv>(e);
  fly3<Inv>(o);
  t[0] = e[0] + o[0];
  t[3] = e[0] - o[0];
  t[4] = e[1] + o[1];
  t[1] = e[1] - o[1];
  t[2] = e[2] + o[2];
  t[5] = e[2] - o[2];
}

// z times e^(-i theta) (forward) or e^(+i theta) (inverse), for cos theta = c and sin theta = s.
template <bool Inv, class V>
ZARI_COL_INLINE C<V> rotate(C<V> z, float c, float s) {
  const V cv = Lanes<V>::splat(c), sv = Lanes<V>::splat(Inv ? -s : s);
  // (re + i im)(c - i s) = (re c + im s) + i (im c - re s)
  return {R::madd(z.re, cv, mul(z.im, sv)), R::nmadd(z.re, sv, mul(z.im, cv))};
}
// z times -i (forward) or +i (inverse): exact.
template <bool Inv, class V>
ZARI_COL_INLINE C<V> quarter(C<V> z) {
  if constexpr (Inv) return {sub(Lanes<V>::splat(0.0f), z.im), z.re};
  return {z.im, sub(Lanes<V>::splat(0.0f), z.re)};
}

constexpr float kR8 = 0x1.6a09e6p-1f;   // sqrt(1/2)
constexpr float kC16 = 0x1.d906bcp-1f;  // cos(pi/8)
constexpr float kS16 = 0x1.87de2ap-2f;  // sin(pi/8)

// Eight points: two four-point transforms of the even and the odd rows, the odd ones turned by
// the eighth roots.
template <bool Inv, class V>
ZARI_COL_INLINE void fly8(C<V>* t) {
  C<V> e[4] = {t[0], t[2], t[4], t[6]}, o[4] = {t[1], t[3], t[5], t[7]};
  fly4<Inv>(e);
  fly4<Inv>(o);
  const V r = Lanes<V>::splat(kR8);
  // e^(-i pi/4) z = r (re + im) + i r (im - re); the inverse turns the other way.
  const C<V> o1 = Inv ? C<V>{mul(r, sub(o[1].re, o[1].im)), mul(r, add(o[1].re, o[1].im))}
                      : C<V>{mul(r, add(o[1].re, o[1].im)), mul(r, sub(o[1].im, o[1].re))};
  const C<V> o2 = quarter<Inv>(o[2]);
  // e^(-3i pi/4) z = r (im - re) - i r (re + im).
  const C<V> o3 = Inv ? C<V>{sub(Lanes<V>::splat(0.0f), mul(r, add(o[3].re, o[3].im))),
                             mul(r, sub(o[3].re, o[3].im))}
                      : C<V>{mul(r, sub(o[3].im, o[3].re)),
                             sub(Lanes<V>::splat(0.0f), mul(r, add(o[3].re, o[3].im)))};
  t[0] = e[0] + o[0];
  t[4] = e[0] - o[0];
  t[1] = e[1] + o1;
  t[5] = e[1] - o1;
  t[2] = e[2] + o2;
  t[6] = e[2] - o2;
  t[3] = e[3] + o3;
  t[7] = e[3] - o3;
}

// Sixteen points as four by four: four-point transforms down the columns n = 4 n1 + n2, the
// sixteenth roots W^(n2 k1), four-point transforms across.
template <bool Inv, class V>
ZARI_COL_INLINE void fly16(C<V>* t) {
  C<V> a[4][4];
#pragma GCC unroll 4
  for (int n2 = 0; n2 < 4; ++n2) {
    C<V> u[4] = {t[n2], t[4 + n2], t[8 + n2], t[12 + n2]};
    fly4<Inv>(u);
#pragma GCC unroll 4
    for (int k1 = 0; k1 < 4; ++k1) a[n2][k1] = u[k1];
  }
  a[1][1] = rotate<Inv>(a[1][1], kC16, kS16);
  a[1][2] = rotate<Inv>(a[1][2], kR8, kR8);
  a[1][3] = rotate<Inv>(a[1][3], kS16, kC16);
  a[2][1] = rotate<Inv>(a[2][1], kR8, kR8);
  a[2][2] = quarter<Inv>(a[2][2]);
  a[2][3] = rotate<Inv>(a[2][3], -kR8, kR8);
  a[3][1] = rotate<Inv>(a[3][1], kS16, kC16);
  a[3][2] = rotate<Inv>(a[3][2], -kR8, kR8);
  a[3][3] = rotate<Inv>(a[3][3], -kC16, -kS16);
#pragma GCC unroll 4
  for (int k1 = 0; k1 < 4; ++k1) {
    C<V> u[4] = {a[0][k1], a[1][k1], a[2][k1], a[3][k1]};
    fly4<Inv>(u);
#pragma GCC unroll 4
    for (int k2 = 0; k2 < 4; ++k2) t[k1 + 4 * k2] = u[k2];
  }
}

// The butterfly of a length known at compile time.
template <int P, bool Inv, class V>
ZARI_COL_INLINE void fly(C<V>* t) {
  if constexpr (P == 2) fly2<Inv>(t);
  if constexpr (P == 3 || P == 5 || P == 7) fly_odd<P, Inv>(t);
  if constexpr (P == 4) fly4<Inv>(t);
  if constexpr (P == 6) fly6<Inv>(t);
  if constexpr (P == 8) fly8<Inv>(t);
  if constexpr (P == 16) fly16<Inv>(t);
}

// ---- memory ----------------------------------------------------------------------------------

// Sixteen bytes at any float alignment, or two eight-byte halves from two places.
ZARI_COL_INLINE V4 load4(const float* p) { return {_mm_loadu_ps(p)}; }
ZARI_COL_INLINE void store4(float* p, V4 v) { _mm_storeu_ps(p, v.v); }
ZARI_COL_INLINE V4 load2x2(const float* lo, const float* hi) {
  return {_mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(lo)),
                       reinterpret_cast<const __m64*>(hi))};
}
ZARI_COL_INLINE void store_lo(float* p, V4 v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v.v); }
ZARI_COL_INLINE void store_hi(float* p, V4 v) { _mm_storeh_pi(reinterpret_cast<__m64*>(p), v.v); }

// Interleaved values (a0, a1) and (b0, b1) to their real and imaginary parts, and back; in the
// 256-bit form each 128-bit half on its own.
ZARI_COL_INLINE C<V4> split(V4 a, V4 b) {
  return {{_mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(2, 0, 2, 0))}, {_mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(3, 1, 3, 1))}};
}
ZARI_COL_INLINE void join(C<V4> z, V4& a, V4& b) {
  a = {_mm_unpacklo_ps(z.re.v, z.im.v)};
  b = {_mm_unpackhi_ps(z.re.v, z.im.v)};
}

// Four rows of four lanes to four lanes of four rows, within each 128-bit half.
ZARI_COL_INLINE void transpose(V4& a, V4& b, V4& c, V4& d) {
  const __m128 t0 = _mm_unpacklo_ps(a.v, b.v), t1 = _mm_unpacklo_ps(c.v, d.v);
  const __m128 t2 = _mm_unpackhi_ps(a.v, b.v), t3 = _mm_unpackhi_ps(c.v, d.v);
  a = {_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0))};
  b = {_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2))};
  c = {_mm_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0))};
  d = {_mm_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2))};
}

// A whole vector of consecutive interleaved values, as one row of that many columns, and back.
// In the 256-bit form each half is split on its own, so lane l holds value Lanes<V>::order[l];
// that order is its own inverse (value l sits in lane order[l]) and its own mirror image: the
// lanes of the values at p .. p+7 reversed hold, lane by lane, the mirrors (p+7 - order[l]) of
// the values at p in the same lanes.
template <class V>
C<V> load_values(const float* p);
template <>
ZARI_COL_INLINE C<V4> load_values<V4>(const float* p) {
  return split(load4(p), load4(p + 4));
}
ZARI_COL_INLINE void store_values(float* p, C<V4> z) {
  V4 a, b;
  join(z, a, b);
  store4(p, a);
  store4(p + 4, b);
}
ZARI_COL_INLINE V4 reverse(V4 a) { return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(0, 1, 2, 3))}; }

#if defined(__AVX__)
ZARI_COL_INLINE V8 both(V4 lo, V4 hi) { return {_mm256_insertf128_ps(_mm256_castps128_ps256(lo.v), hi.v, 1)}; }
ZARI_COL_INLINE V4 low(V8 v) { return {_mm256_castps256_ps128(v.v)}; }
// The low halves of a and b as one vector, and the high halves.
ZARI_COL_INLINE V8 lows(V8 a, V8 b) { return {_mm256_permute2f128_ps(a.v, b.v, 0x20)}; }
ZARI_COL_INLINE V8 highs(V8 a, V8 b) { return {_mm256_permute2f128_ps(a.v, b.v, 0x31)}; }
ZARI_COL_INLINE V8 load8(const float* p) { return {_mm256_loadu_ps(p)}; }
ZARI_COL_INLINE void store8(float* p, V8 v) { _mm256_storeu_ps(p, v.v); }
ZARI_COL_INLINE V4 high(V8 v) { return {_mm256_extractf128_ps(v.v, 1)}; }
ZARI_COL_INLINE C<V8> split(V8 a, V8 b) {
  return {{_mm256_shuffle_ps(a.v, b.v, _MM_SHUFFLE(2, 0, 2, 0))},
          {_mm256_shuffle_ps(a.v, b.v, _MM_SHUFFLE(3, 1, 3, 1))}};
}
ZARI_COL_INLINE void join(C<V8> z, V8& a, V8& b) {
  a = {_mm256_unpacklo_ps(z.re.v, z.im.v)};
  b = {_mm256_unpackhi_ps(z.re.v, z.im.v)};
}
ZARI_COL_INLINE void transpose(V8& a, V8& b, V8& c, V8& d) {
  const __m256 t0 = _mm256_unpacklo_ps(a.v, b.v), t1 = _mm256_unpacklo_ps(c.v, d.v);
  const __m256 t2 = _mm256_unpackhi_ps(a.v, b.v), t3 = _mm256_unpackhi_ps(c.v, d.v);
  a = {_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0))};
  b = {_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2))};
  c = {_mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0))};
  d = {_mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2))};
}
template <>
ZARI_COL_INLINE C<V8> load_values<V8>(const float* p) {
  return split(V8{_mm256_loadu_ps(p)}, V8{_mm256_loadu_ps(p + 8)});
}
ZARI_COL_INLINE void store_values(float* p, C<V8> z) {
  V8 a, b;
  join(z, a, b);
  _mm256_storeu_ps(p, a.v);
  _mm256_storeu_ps(p + 8, b.v);
}
ZARI_COL_INLINE V8 reverse(V8 a) {
  return {_mm256_permute_ps(_mm256_permute2f128_ps(a.v, a.v, 1), _MM_SHUFFLE(0, 1, 2, 3))};
}
#endif

// The widest vector this build runs the columns in.
#if defined(__AVX__)
using Wide = V8;
#else
using Wide = V4;
#endif

}  // namespace cols
ZARI_BUILD_END

#endif
