// The small vocabulary the double-precision fixed-size kernels are written in, for the build in
// ZARI_BUILD. A value is one complex number held as a pair of scalars (S), one complex number in
// a 128-bit register (V2) or two neighbouring complex numbers in a 256-bit register (V4); each
// kernel form is written once against the operations below and instantiated with the type its
// build uses. Results depend only on which products are rounded and which are fused, so that is
// the one thing the policies choose.
#ifndef ZARI_FFT_SMALL_64F_VEC_H
#define ZARI_FFT_SMALL_64F_VEC_H

#include <immintrin.h>

#include "api.h"
#include "core/build.h"

ZARI_BUILD_BEGIN
namespace k64 {

// Kernels are straight-line code: every helper is folded into the kernel that uses it.
#define K64_INLINE inline __attribute__((always_inline))

// sse3 computes with one double per operation; sse3m and sse42 with one complex value per
// 128-bit register; the AVX builds pair two complex values per 256-bit register from 8 points on.
#if defined(ZARI_BUILD_SSE3)
constexpr bool scalar_build = true;
#else
constexpr bool scalar_build = false;
#endif
constexpr bool wide = Build::vector_bytes == 32;
constexpr bool fused = Build::has_fma;

// Where a scaled twin multiplies by its scale: nowhere (plain kernel), on the loaded inputs,
// on the values of the first stage of sums and differences, inside that stage's fused
// multiply-adds (x*s + (y*s), with y*s rounded), or on the outputs.
enum class At { none, inputs, first, fused_first, outputs };

// Negates the real part; with the exchange of parts that follows it forms -i*z.
alignas(32) constexpr double SIGN_RE[4] = {-0.0, 0.0, -0.0, 0.0};

struct S {
  double re, im;
};
K64_INLINE S operator+(S a, S b) { return {a.re + b.re, a.im + b.im}; }
K64_INLINE S operator-(S a, S b) { return {a.re - b.re, a.im - b.im}; }
K64_INLINE S operator*(S a, S b) { return {a.re * b.re, a.im * b.im}; }
K64_INLINE S operator-(S a) { return {-a.re, -a.im}; }
K64_INLINE S swap(S z) { return {z.im, z.re}; }
K64_INLINE S neg_i(S z) { return {z.im, -z.re}; }

using V2 = __m128d;
K64_INLINE V2 swap(V2 z) { return _mm_shuffle_pd(z, z, 1); }
K64_INLINE V2 neg_i(V2 z) {
  const V2 t = _mm_xor_pd(z, _mm_load_pd(SIGN_RE));
  return _mm_shuffle_pd(t, t, 1);
}

template <class V>
V load(const double* p);
template <class V>
V splat(double s);
template <class V>
V pair(double a, double b);
template <>
K64_INLINE S load<S>(const double* p) { return {p[0], p[1]}; }
template <>
K64_INLINE S splat<S>(double s) { return {s, s}; }
template <>
K64_INLINE S pair<S>(double a, double b) { return {a, b}; }
template <>
K64_INLINE V2 load<V2>(const double* p) { return _mm_loadu_pd(p); }
template <>
K64_INLINE V2 splat<V2>(double s) { return _mm_set1_pd(s); }
template <>
K64_INLINE V2 pair<V2>(double a, double b) { return _mm_setr_pd(a, b); }
K64_INLINE void store(double* p, S v) {
  p[0] = v.re;
  p[1] = v.im;
}
K64_INLINE void store(double* p, V2 v) { _mm_storeu_pd(p, v); }

// Fused a*b + c and a*b - c, one rounding each; only the FMA builds call them.
#if defined(__FMA__)
K64_INLINE S fmadd(S a, S b, S c) { return {__builtin_fma(a.re, b.re, c.re), __builtin_fma(a.im, b.im, c.im)}; }
K64_INLINE S fmsub(S a, S b, S c) { return {__builtin_fma(a.re, b.re, -c.re), __builtin_fma(a.im, b.im, -c.im)}; }
K64_INLINE V2 fmadd(V2 a, V2 b, V2 c) { return _mm_fmadd_pd(a, b, c); }
K64_INLINE V2 fmsub(V2 a, V2 b, V2 c) { return _mm_fmsub_pd(a, b, c); }
#endif

#if defined(__AVX__)
using V4 = __m256d;
K64_INLINE V4 swap(V4 z) { return _mm256_permute_pd(z, 5); }
K64_INLINE V4 neg_i(V4 z) { return _mm256_permute_pd(_mm256_xor_pd(z, _mm256_load_pd(SIGN_RE)), 5); }
template <>
K64_INLINE V4 load<V4>(const double* p) { return _mm256_loadu_pd(p); }
template <>
K64_INLINE V4 splat<V4>(double s) { return _mm256_set1_pd(s); }
K64_INLINE void store(double* p, V4 v) { _mm256_storeu_pd(p, v); }
// (a.lo, b.lo) and (a.hi, b.hi): the exchange of 128-bit halves that regroups pairs.
K64_INLINE V4 lows(V4 a, V4 b) { return _mm256_permute2f128_pd(a, b, 0x20); }
K64_INLINE V4 highs(V4 a, V4 b) { return _mm256_permute2f128_pd(a, b, 0x31); }
K64_INLINE V4 const4(const double* c) { return _mm256_load_pd(c); }
#if defined(__FMA__)
K64_INLINE V4 fmadd(V4 a, V4 b, V4 c) { return _mm256_fmadd_pd(a, b, c); }
K64_INLINE V4 fmsub(V4 a, V4 b, V4 c) { return _mm256_fmsub_pd(a, b, c); }
K64_INLINE V4 fnmadd(V4 a, V4 b, V4 c) { return _mm256_fnmadd_pd(a, b, c); }
#else
// Named in the fused branches of the shared forms; never called without FMA.
V4 fmadd(V4 a, V4 b, V4 c);
V4 fmsub(V4 a, V4 b, V4 c);
V4 fnmadd(V4 a, V4 b, V4 c);
#endif
#endif

// Where a -i product is combined, the inverse subtracts what the forward adds: this conjugates
// every factor while both directions form the same products.
template <bool Inv, class V>
K64_INLINE V addf(V a, V r) {
  return Inv ? a - r : a + r;
}
template <bool Inv, class V>
K64_INLINE V subf(V a, V r) {
  return Inv ? a + r : a - r;
}

// z times the factor c - i*s (forward) or c + i*s (inverse), given as cre = (c, c) and
// cim = (s, -s) per complex value: z*cre + swap(z)*cim. Fused, the swap(z)*cim product is
// rounded and z*cre is fused into the sum.
template <bool Inv, bool Fused, class V>
K64_INLINE V cmul(V z, V cre, V cim) {
  const V t = swap(z) * cim;
  if constexpr (Fused)
    return Inv ? fmsub(z, cre, t) : fmadd(z, cre, t);
  else
    return Inv ? z * cre - t : z * cre + t;
}

// x + y and x - y, the first butterfly of a kernel, with the scale where the build puts it.
template <At at, class V>
K64_INLINE void bfly(V x, V y, V s, V& sum, V& dif) {
  if constexpr (at == At::fused_first) {
    const V h = y * s;
    sum = fmadd(x, s, h);
    dif = fmsub(x, s, h);
  } else {
    sum = x + y;
    dif = x - y;
    if constexpr (at == At::first) {
      sum = sum * s;
      dif = dif * s;
    }
  }
}

// Twiddle magnitudes of the 32- and 64-point kernels. C32[7], C64[13] and C64[14] sit one unit
// in the last place below the nearest double of their cosines: the results the kernels are
// held to were computed with exactly these values.
constexpr double C32[9] = {1.0,
                           0x1.f6297cff75cb0p-1,
                           0x1.d906bcf328d46p-1,
                           0x1.a9b66290ea1a3p-1,
                           0x1.6a09e667f3bcdp-1,
                           0x1.1c73b39ae68c8p-1,
                           0x1.87de2a6aea963p-2,
                           0x1.8f8b83c69a60ap-3,
                           0.0};
constexpr double C64[17] = {1.0,
                            0x1.fd88da3d12526p-1,
                            0x1.f6297cff75cb0p-1,
                            0x1.e9f4156c62ddap-1,
                            0x1.d906bcf328d46p-1,
                            0x1.c38b2f180bdb1p-1,
                            0x1.a9b66290ea1a3p-1,
                            0x1.8bc806b151741p-1,
                            0x1.6a09e667f3bcdp-1,
                            0x1.44cf325091dd6p-1,
                            0x1.1c73b39ae68c8p-1,
                            0x1.e2b5d3806f63bp-2,
                            0x1.87de2a6aea963p-2,
                            0x1.294062ed59f05p-2,
                            0x1.8f8b83c69a60ap-3,
                            0x1.917a6bc29b42cp-4,
                            0.0};
constexpr double R = 0x1.6a09e667f3bcdp-1;  // sqrt(1/2), correctly rounded

// cos and sin of 2*pi*m/N from the quarter-wave magnitudes C[0..N/4]; zeros come out +0.0.
template <int N>
constexpr double cos_n(const double* c, int m) {
  m &= N - 1;
  const double v = m <= N / 4       ? c[m]
                   : m <= N / 2     ? -c[N / 2 - m]
                   : m <= 3 * N / 4 ? -c[m - N / 2]
                                    : c[N - m];
  return v == 0 ? 0.0 : v;
}
template <int N>
constexpr double sin_n(const double* c, int m) {
  return cos_n<N>(c, N / 4 - m);
}

// A twiddle pair (W^a, W^b) of the 256-bit builds: cosines (ca, ca, cb, cb), sines
// (sa, -sa, sb, -sb), zeros stored as +0.0.
struct Pair4 {
  alignas(32) double re[4];
  alignas(32) double im[4];
};
template <int N>
constexpr Pair4 pair4(const double* c, int a, int b) {
  const double sa = sin_n<N>(c, a), sb = sin_n<N>(c, b);
  return {{cos_n<N>(c, a), cos_n<N>(c, a), cos_n<N>(c, b), cos_n<N>(c, b)},
          {sa, sa == 0 ? 0.0 : -sa, sb, sb == 0 ? 0.0 : -sb}};
}

}  // namespace k64
ZARI_BUILD_END

#endif
