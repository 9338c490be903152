// Column passes of the blocked large FFT: radix-4 and radix-8 decimation-in-time passes over a
// gathered batch in the split-block layout, with the twiddles of the level table.
//
// A pass of radix r sees the batch as h groups of r pass rows of S points; pass row u holds the
// sub-transform of residue rev(u) (rev over log2 r bits) and receives result u. Record j of the
// pass's run serves the b columns of block j in every group: for t = 1 .. r-1 the b real parts
// of T_t, then the b imaginary parts.
#include "api.h"
#include "core/build.h"
#include "fft/large_simd.h"

ZARI_BUILD_BEGIN
namespace large {
namespace {

// sqrt(1/2) rounded to nearest, as a bit pattern so that the value is exactly this one.
template <class T>
constexpr T kHalfSqrt2 = T(0);
template <>
constexpr double kHalfSqrt2<double> = __builtin_bit_cast(double, 0x3FE6A09E667F3BCDull);
template <>
constexpr float kHalfSqrt2<float> = __builtin_bit_cast(float, 0x3F3504F3u);

template <class T, bool Inv>
LARGE_INLINE void radix4_block(T* p, ptrdiff_t row, const T* rec) {
  constexpr int b = Lanes<T>::b;
  const auto y0 = ldc(p), y1 = ldc(p + row), y2 = ldc(p + 2 * row), y3 = ldc(p + 3 * row);
  // Row 1 holds residue 2 and row 2 residue 1.
  const auto t1 = cmul<Inv>(y1, ldc(rec + 2 * b));
  const auto t2 = cmul<Inv>(y2, ldc(rec));
  const auto t3 = cmul<Inv>(y3, ldc(rec + 4 * b));
  const auto a0 = y0 + t1, a1 = y0 - t1, b0 = t2 + t3, b1 = t2 - t3;
  stc(p, a0 + b0);
  stc(p + row, sub_i<Inv>(a1, b1));
  stc(p + 2 * row, a0 - b0);
  stc(p + 3 * row, add_i<Inv>(a1, b1));
}

// The final radix-4 pass stores only T_1 and T_2: T_3 = T_1*T_2 enters through
// y2*T_1 + y3*T_3 = (y2 + y3*T_2)*T_1.
template <class T, bool Inv, class V>
LARGE_INLINE void radix4_last_block(T* p, ptrdiff_t row, Cx<V> w1, Cx<V> w2) {
  const auto y0 = ldc(p), y1 = ldc(p + row), y2 = ldc(p + 2 * row), y3 = ldc(p + 3 * row);
  const auto t1 = cmul<Inv>(y1, w2);
  const auto s = cmul<Inv>(y3, w2);
  const auto b0 = cmul<Inv>(y2 + s, w1), b1 = cmul<Inv>(y2 - s, w1);
  const auto a0 = y0 + t1, a1 = y0 - t1;
  stc(p, a0 + b0);
  stc(p + row, sub_i<Inv>(a1, b1));
  stc(p + 2 * row, a0 - b0);
  stc(p + 3 * row, add_i<Inv>(a1, b1));
}

template <class T, bool Inv>
void radix4(T* x, int32_t S, int32_t h, const T* lev) {
  constexpr int b = Lanes<T>::b;
  using V = typename Lanes<T>::V;
  const ptrdiff_t row = 2 * ptrdiff_t(S);
  if (h == 1) {
    // Columns S/2 further on lie N'/8 further in the length N' being completed: their twiddles
    // are T_1*exp(-i*pi/4) and T_2*(-i), formed here from the first half's records.
    const V c = splat(kHalfSqrt2<T>);
    const ptrdiff_t half = S / 2;
    for (ptrdiff_t j = 0; j < half / b; ++j) {
      const T* rec = lev + 4 * b * j;
      const Cx<V> w1 = ldc(rec), w2 = ldc(rec + 2 * b);
      radix4_last_block<T, Inv>(x + 2 * b * j, row, w1, w2);
      const Cx<V> v1 = {(w1.re + w1.im) * c, (w1.im - w1.re) * c};
      const Cx<V> v2 = {w2.im, -w2.re};
      radix4_last_block<T, Inv>(x + 2 * (half + b * j), row, v1, v2);
    }
    return;
  }
  for (int32_t g = 0; g < h; ++g) {
    T* grp = x + 4 * row * g;
    for (ptrdiff_t j = 0; j < S / b; ++j)
      radix4_block<T, Inv>(grp + 2 * b * j, row, lev + 6 * b * j);
  }
}

// z_plus = p + w and z_minus = p - w for w = (sr*kr, si*ki): sr, si are a sum and a difference
// of q's parts and kr, ki are +-sqrt(1/2). The builds with FMA fuse each product into its sum.
template <class V>
LARGE_INLINE void rot8(Cx<V> p, V sr, V kr, V si, V ki, Cx<V>* plus, Cx<V>* minus) {
  if constexpr (fused) {
    *plus = {fmadd(sr, kr, p.re), fmadd(si, ki, p.im)};
    *minus = {fmadd(sr, -kr, p.re), fmadd(si, -ki, p.im)};
  } else {
    const Cx<V> w = {sr * kr, si * ki};
    *plus = p + w;
    *minus = p - w;
  }
}

template <class T, bool Inv>
LARGE_INLINE void radix8_block(T* p, ptrdiff_t row, const T* rec) {
  constexpr int b = Lanes<T>::b;
  using V = typename Lanes<T>::V;
  const V c = splat(kHalfSqrt2<T>), nc = splat(-kHalfSqrt2<T>);
  // Pass row u holds residue rev3(u) and is multiplied by T_rev3(u); record t-1 holds T_t.
  const auto a0 = ldc(p);
  const auto a4 = cmul<Inv>(ldc(p + row), ldc(rec + 2 * b * 3));
  const auto a2 = cmul<Inv>(ldc(p + 2 * row), ldc(rec + 2 * b * 1));
  const auto a6 = cmul<Inv>(ldc(p + 3 * row), ldc(rec + 2 * b * 5));
  const auto a1 = cmul<Inv>(ldc(p + 4 * row), ldc(rec + 2 * b * 0));
  const auto a5 = cmul<Inv>(ldc(p + 5 * row), ldc(rec + 2 * b * 4));
  const auto a3 = cmul<Inv>(ldc(p + 6 * row), ldc(rec + 2 * b * 2));
  const auto a7 = cmul<Inv>(ldc(p + 7 * row), ldc(rec + 2 * b * 6));
  const auto e0 = a0 + a4, e1 = a0 - a4, e2 = a2 + a6, e3 = a2 - a6;
  const auto o0 = a1 + a5, o1 = a1 - a5, o2 = a3 + a7, o3 = a3 - a7;
  const auto s0 = e0 + e2, s1 = o0 + o2, d0 = e0 - e2, d1 = o0 - o2;
  stc(p, s0 + s1);
  stc(p + 4 * row, s0 - s1);
  stc(p + 2 * row, sub_i<Inv>(d0, d1));
  stc(p + 6 * row, add_i<Inv>(d0, d1));
  // z1, z5 = p +- q*exp(-i*pi/4); z3, z7 = p' +- q'*exp(-3i*pi/4) (inverse: conjugate factors).
  const auto pp = sub_i<Inv>(e1, e3), q = sub_i<Inv>(o1, o3);
  const auto pm = add_i<Inv>(e1, e3), r = add_i<Inv>(o1, o3);
  Cx<V> z1, z5, z3, z7;
  if constexpr (Inv) {
    rot8(pp, q.re - q.im, c, q.re + q.im, c, &z1, &z5);
    rot8(pm, r.re + r.im, nc, r.re - r.im, c, &z3, &z7);
  } else {
    rot8(pp, q.re + q.im, c, q.im - q.re, c, &z1, &z5);
    rot8(pm, r.im - r.re, c, r.re + r.im, nc, &z3, &z7);
  }
  stc(p + row, z1);
  stc(p + 5 * row, z5);
  stc(p + 3 * row, z3);
  stc(p + 7 * row, z7);
}

template <class T, bool Inv>
void radix8(T* x, int32_t S, int32_t h, const T* lev) {
  constexpr int b = Lanes<T>::b;
  const ptrdiff_t row = 2 * ptrdiff_t(S);
  for (int32_t g = 0; g < h; ++g) {
    T* grp = x + 8 * row * g;
    for (ptrdiff_t j = 0; j < S / b; ++j)
      radix8_block<T, Inv>(grp + 2 * b * j, row, lev + 14 * b * j);
  }
}

}  // namespace
}  // namespace large

// The second pointer is part of the family's signature; every caller passes the batch again and
// no pass reads it.
#define ZARI_LARGE_PASS(name, C, T, kernel, inv)                       \
  void ZOWNS(name)(C * data, C*, int32_t S, int32_t h, const T* lev) { \
    large::kernel<T, inv>(reinterpret_cast<T*>(data), S, h, lev);      \
  }
ZARI_LARGE_PASS(cFftFwd_Fact4_64fc, Zari64fc, double, radix4, false)
ZARI_LARGE_PASS(cFftInv_Fact4_64fc, Zari64fc, double, radix4, true)
ZARI_LARGE_PASS(cFftFwd_Fact8_64fc, Zari64fc, double, radix8, false)
ZARI_LARGE_PASS(cFftInv_Fact8_64fc, Zari64fc, double, radix8, true)
ZARI_LARGE_PASS(cFftFwd_Fact4_32fc, Zari32fc, float, radix4, false)
ZARI_LARGE_PASS(cFftInv_Fact4_32fc, Zari32fc, float, radix4, true)
ZARI_LARGE_PASS(cFftFwd_Fact8_32fc, Zari32fc, float, radix8, false)
ZARI_LARGE_PASS(cFftInv_Fact8_32fc, Zari32fc, float, radix8, true)
#undef ZARI_LARGE_PASS

ZARI_BUILD_END
