// The vector vocabulary of the blocked large FFT, for the build in ZARI_BUILD.
//
// The large FFT keeps rows and column batches in the split-block layout: blocks of b points, the
// b real parts followed by the b imaginary parts. b is the number of values of one precision in
// the build's vector (2 or 4 doubles, 4 or 8 floats), so one block is one vector of real parts
// and one of imaginary parts and every column operation works on b columns without shuffles.
// Every kernel of the large FFT is written once against this header; builds differ only in the
// vector type it picks and in whether `cmul` fuses.
#ifndef ZARI_FFT_LARGE_SIMD_H
#define ZARI_FFT_LARGE_SIMD_H

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/build.h"

// Cx<__m128d> and its kin drop the vector types' may_alias attribute, which no value of a Cx
// needs: Cx is only ever a pair of registers, loaded and stored through the intrinsics.
#pragma GCC diagnostic ignored "-Wignored-attributes"

ZARI_BUILD_BEGIN
namespace large {

#define LARGE_INLINE inline __attribute__((always_inline))

// The build's vector of T; b = lanes.
template <class T>
struct Lanes;
#if defined(__AVX__)
template <>
struct Lanes<double> {
  using V = __m256d;
  static constexpr int b = 4;
};
template <>
struct Lanes<float> {
  using V = __m256;
  static constexpr int b = 8;
};
#else
template <>
struct Lanes<double> {
  using V = __m128d;
  static constexpr int b = 2;
};
template <>
struct Lanes<float> {
  using V = __m128;
  static constexpr int b = 4;
};
#endif
static_assert(sizeof(Lanes<double>::V) == Build::vector_bytes, "one vector per half-block");

// Every access is unaligned-form: the kernels accept data at element alignment, and on the
// processors these builds run on an unaligned-form access to aligned data costs nothing.
#if defined(__AVX__)
LARGE_INLINE __m256d ld(const double* p) { return _mm256_loadu_pd(p); }
LARGE_INLINE __m256 ld(const float* p) { return _mm256_loadu_ps(p); }
LARGE_INLINE void st(double* p, __m256d v) { _mm256_storeu_pd(p, v); }
LARGE_INLINE void st(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
LARGE_INLINE __m256d splat(double v) { return _mm256_set1_pd(v); }
LARGE_INLINE __m256 splat(float v) { return _mm256_set1_ps(v); }
// b points from their real and imaginary vectors, interleaved: the per-lane unpack gives the
// points of the low halves and of the high halves, which are stored in point order.
LARGE_INLINE void st_interleaved(double* p, __m256d re, __m256d im) {
  const __m256d lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
  _mm_storeu_pd(p, _mm256_castpd256_pd128(lo));
  _mm_storeu_pd(p + 2, _mm256_castpd256_pd128(hi));
  _mm_storeu_pd(p + 4, _mm256_extractf128_pd(lo, 1));
  _mm_storeu_pd(p + 6, _mm256_extractf128_pd(hi, 1));
}
LARGE_INLINE void st_interleaved(float* p, __m256 re, __m256 im) {
  const __m256 lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
  _mm_storeu_ps(p, _mm256_castps256_ps128(lo));
  _mm_storeu_ps(p + 4, _mm256_castps256_ps128(hi));
  _mm_storeu_ps(p + 8, _mm256_extractf128_ps(lo, 1));
  _mm_storeu_ps(p + 12, _mm256_extractf128_ps(hi, 1));
}
#else
LARGE_INLINE __m128d ld(const double* p) { return _mm_loadu_pd(p); }
LARGE_INLINE __m128 ld(const float* p) { return _mm_loadu_ps(p); }
LARGE_INLINE void st(double* p, __m128d v) { _mm_storeu_pd(p, v); }
LARGE_INLINE void st(float* p, __m128 v) { _mm_storeu_ps(p, v); }
LARGE_INLINE __m128d splat(double v) { return _mm_set1_pd(v); }
LARGE_INLINE __m128 splat(float v) { return _mm_set1_ps(v); }
LARGE_INLINE void st_interleaved(double* p, __m128d re, __m128d im) {
  _mm_storeu_pd(p, _mm_unpacklo_pd(re, im));
  _mm_storeu_pd(p + 2, _mm_unpackhi_pd(re, im));
}
LARGE_INLINE void st_interleaved(float* p, __m128 re, __m128 im) {
  _mm_storeu_ps(p, _mm_unpacklo_ps(re, im));
  _mm_storeu_ps(p + 4, _mm_unpackhi_ps(re, im));
}
#endif

// a*b + c and a*b - c rounded once; only the builds with FMA call them.
#if defined(__FMA__)
LARGE_INLINE __m256d fmadd(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
LARGE_INLINE __m256 fmadd(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
LARGE_INLINE __m256d fmsub(__m256d a, __m256d b, __m256d c) { return _mm256_fmsub_pd(a, b, c); }
LARGE_INLINE __m256 fmsub(__m256 a, __m256 b, __m256 c) { return _mm256_fmsub_ps(a, b, c); }
#else
// Named in the fused branches of the shared forms; never called without FMA.
template <class V>
V fmadd(V a, V b, V c);
template <class V>
V fmsub(V a, V b, V c);
#endif

constexpr bool fused = Build::has_fma;

// One split block of b complex values.
template <class V>
struct Cx {
  V re, im;
};
template <class V>
LARGE_INLINE Cx<V> operator+(Cx<V> a, Cx<V> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class V>
LARGE_INLINE Cx<V> operator-(Cx<V> a, Cx<V> b) {
  return {a.re - b.re, a.im - b.im};
}

// The block at p (b real parts, then b imaginary parts).
template <class T>
LARGE_INLINE Cx<typename Lanes<T>::V> ldc(const T* p) {
  return {ld(p), ld(p + Lanes<T>::b)};
}
template <class T, class V>
LARGE_INLINE void stc(T* p, Cx<V> v) {
  st(p, v.re);
  st(p + Lanes<T>::b, v.im);
}

// y*t (forward) or y*conj(t) (inverse). The builds with FMA round the product of one pair of
// parts and fuse it into the other: Re = fma(y.re, t.re, -(y.im*t.im)), Im = fma(y.im, t.re,
// y.re*t.im), the inverse with the sign of the rounded product flipped.
template <bool Inv, class V>
LARGE_INLINE Cx<V> cmul(Cx<V> y, Cx<V> t) {
  if constexpr (fused) {
    if constexpr (Inv)
      return {fmadd(y.re, t.re, y.im * t.im), fmsub(y.im, t.re, y.re * t.im)};
    else
      return {fmsub(y.re, t.re, y.im * t.im), fmadd(y.im, t.re, y.re * t.im)};
  } else {
    if constexpr (Inv)
      return {y.re * t.re + y.im * t.im, y.im * t.re - y.re * t.im};
    else
      return {y.re * t.re - y.im * t.im, y.im * t.re + y.re * t.im};
  }
}

// a - i*b in the forward direction and a + i*b in the inverse, and the other way round: the
// product by -i or +i is only a choice of operands, never a multiplication.
template <bool Inv, class V>
LARGE_INLINE Cx<V> sub_i(Cx<V> a, Cx<V> b) {
  if constexpr (Inv)
    return {a.re - b.im, a.im + b.re};
  else
    return {a.re + b.im, a.im - b.re};
}
template <bool Inv, class V>
LARGE_INLINE Cx<V> add_i(Cx<V> a, Cx<V> b) {
  return sub_i<!Inv>(a, b);
}

}  // namespace large
ZARI_BUILD_END

#endif
