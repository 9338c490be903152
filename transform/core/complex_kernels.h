// Complex arithmetic shared by the vector sources of one build, written once against the
// build's facts. Included by per-build sources only.
#ifndef ZARI_CORE_COMPLEX_KERNELS_H
#define ZARI_CORE_COMPLEX_KERNELS_H

#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include "core/build.h"
#include "zari.h"

ZARI_BUILD_BEGIN
namespace {

inline std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Element access that holds at any address: arrays need not be aligned to their elements.
template <class T>
inline T ld(const T* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
inline void st(T* p, T v) {
  std::memcpy(p, &v, sizeof v);
}
inline const float* fp(const Zari32fc* p) { return reinterpret_cast<const float*>(p); }
inline float* fp(Zari32fc* p) { return reinterpret_cast<float*>(p); }
inline const double* dp(const Zari64fc* p) { return reinterpret_cast<const double*>(p); }
inline double* dp(Zari64fc* p) { return reinterpret_cast<double*>(p); }

// Where the accumulator of a multiply-accumulate enters the sum. First: added to the product
// of the real parts before the cross term; Last: added to the finished product; None: a plain
// product.
enum class Acc { First, Last, None };

// One element, both products rounded: re = a.re*b.re - a.im*b.im, im = a.im*b.re + a.re*b.im.
template <Acc A>
inline Zari32fc mac_separate(Zari32fc a, Zari32fc b, Zari32fc d) {
  if constexpr (A == Acc::First)
    return {(a.re * b.re + d.re) - a.im * b.im, (a.im * b.re + d.im) + a.re * b.im};
  const Zari32fc p{a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
  if constexpr (A == Acc::Last) return {p.re + d.re, p.im + d.im};
  return p;
}

#if defined(ZARI_BUILD_AVX2) || defined(ZARI_BUILD_AVX512)
// One element, the product with b.im rounded and fused into the product with b.re.
template <Acc A>
inline Zari32fc mac_fused(Zari32fc a, Zari32fc b, Zari32fc d) {
  const float tr = a.im * b.im, ti = a.re * b.im;
  const Zari32fc p{__builtin_fmaf(a.re, b.re, -tr), __builtin_fmaf(a.im, b.re, ti)};
  if constexpr (A == Acc::Last) return {p.re + d.re, p.im + d.im};
  return p;
}
#endif

// This build's one-element form for the avx family (sse builds choose per path).
template <Acc A>
inline Zari32fc mac_build(Zari32fc a, Zari32fc b, Zari32fc d) {
#if defined(ZARI_BUILD_AVX2) || defined(ZARI_BUILD_AVX512)
  return mac_fused<A>(a, b, d);
#else
  return mac_separate<A>(a, b, d);
#endif
}

// Two elements per 128-bit vector: the first source times the duplicated real parts of the
// second, the swapped first source times the duplicated imaginary parts, joined by an
// add-subtract (subtract in the real lanes, add in the imaginary lanes).
template <Acc A>
inline __m128 mac2(__m128 a, __m128 b, __m128 d) {
  const __m128 p1 = _mm_mul_ps(a, _mm_moveldup_ps(b));
  const __m128 p2 = _mm_mul_ps(_mm_shuffle_ps(a, a, 0xB1), _mm_movehdup_ps(b));
  if constexpr (A == Acc::First) return _mm_addsub_ps(_mm_add_ps(p1, d), p2);
  if constexpr (A == Acc::Last) return _mm_add_ps(_mm_addsub_ps(p1, p2), d);
  return _mm_addsub_ps(p1, p2);
}

#if !defined(ZARI_BUILD_SSE3) && !defined(ZARI_BUILD_SSE3M) && !defined(ZARI_BUILD_SSE42)
// Four elements per 256-bit vector, in this build's rounding order.
template <Acc A>
inline __m256 mac4(__m256 a, __m256 b, __m256 d) {
  const __m256 t = _mm256_mul_ps(_mm256_permute_ps(a, 0xB1), _mm256_movehdup_ps(b));
#if defined(ZARI_BUILD_AVX2) || defined(ZARI_BUILD_AVX512)
  const __m256 p = _mm256_fmaddsub_ps(a, _mm256_moveldup_ps(b), t);
#else
  const __m256 p = _mm256_addsub_ps(_mm256_mul_ps(a, _mm256_moveldup_ps(b)), t);
#endif
  if constexpr (A == Acc::Last) return _mm256_add_ps(p, d);
  return p;
}

// Lanes enabled for the first r elements of a masked block of four: kLaneMask + 8 - 2r.
alignas(64) constexpr int32_t kLaneMask[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
inline __m256i lanes_for(std::size_t r) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLaneMask + 8 - 2 * r));
}

// avx moves each 256-bit vector as two 128-bit halves, which is faster than one unaligned
// 256-bit move on the processors that have AVX without AVX2.
inline __m256 load4(const Zari32fc* p) {
  const float* f = reinterpret_cast<const float*>(p);
#if defined(ZARI_BUILD_AVX)
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(f)), _mm_loadu_ps(f + 4), 1);
#else
  return _mm256_loadu_ps(f);
#endif
}
inline void store4(Zari32fc* p, __m256 v) {
  float* f = reinterpret_cast<float*>(p);
#if defined(ZARI_BUILD_AVX)
  _mm_storeu_ps(f, _mm256_castps256_ps128(v));
  _mm_storeu_ps(f + 4, _mm256_extractf128_ps(v, 1));
#else
  _mm256_storeu_ps(f, v);
#endif
}
#endif

}  // namespace
ZARI_BUILD_END

#endif
