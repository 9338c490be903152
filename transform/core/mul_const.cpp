// In-place scaling by a constant, which the FFT and DFT drivers use to apply their scaling
// flags. Every path gives the same bits (one rounded product per element); the paths differ
// only in speed.
#include "core/complex_kernels.h"

#include "api.h"

ZARI_BUILD_BEGIN
namespace {

inline __m128 vset(__m128, float v) { return _mm_set1_ps(v); }
inline __m128d vset(__m128d, double v) { return _mm_set1_pd(v); }
inline __m128 vmul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline __m128d vmul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
inline __m128 ldu(__m128, const float* p) { return _mm_loadu_ps(p); }
inline __m128d ldu(__m128d, const double* p) { return _mm_loadu_pd(p); }
inline void stu(float* p, __m128 v) { _mm_storeu_ps(p, v); }
inline void stu(double* p, __m128d v) { _mm_storeu_pd(p, v); }

#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)

template <class T> struct Vec128;
template <> struct Vec128<float> { using type = __m128; };
template <> struct Vec128<double> { using type = __m128d; };

// sse3 moves the aligned array with aligned moves and an unaligned double array as 8-byte
// halves; sse42 uses the unaligned forms throughout, as fast there on aligned data.
template <class T, bool Aligned>
inline typename Vec128<T>::type load(const T* p) {
  using V = typename Vec128<T>::type;
#if defined(ZARI_BUILD_SSE3)
  if constexpr (sizeof(T) == 4) {
    if (Aligned) return _mm_load_ps(p);
  } else {
    if (Aligned) return _mm_load_pd(p);
    return _mm_set_pd(ld(p + 1), ld(p));
  }
#endif
  return ldu(V{}, p);
}
template <class T, bool Aligned>
inline void store(T* p, typename Vec128<T>::type v) {
#if defined(ZARI_BUILD_SSE3)
  if constexpr (sizeof(T) == 4) {
    if (Aligned) return _mm_store_ps(p, v);
  } else {
    if (Aligned) return _mm_store_pd(p, v);
    st(p, _mm_cvtsd_f64(v));
    return st(p + 1, _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)));
  }
#endif
  stu(p, v);
}

// Blocks of two vectors; past the prefetch threshold each block asks for the line 64 bytes
// (floats) or 32 bytes (doubles) ahead without keeping it in the caches.
template <class T, bool Aligned>
void blocks(T val, T* p, std::size_t count) {
  using V = typename Vec128<T>::type;
  constexpr std::size_t B = 32 / sizeof(T), kPrefetch = sizeof(T) == 4 ? 262144 : 131072;
  constexpr std::size_t kAhead = sizeof(T) == 4 ? 64 : 32;
  const V v = vset(V{}, val);
  const bool prefetch = count * B > kPrefetch;
  for (std::size_t k = 0; k < count; ++k, p += B) {
    if (prefetch) _mm_prefetch(reinterpret_cast<const char*>(addr(p) + kAhead), _MM_HINT_NTA);
    store<T, Aligned>(p, vmul(load<T, Aligned>(p), v));
    store<T, Aligned>(p + B / 2, vmul(load<T, Aligned>(p + B / 2), v));
  }
}

template <class T>
void mulc(T val, T* p, std::size_t n) {
  constexpr std::size_t B = 32 / sizeof(T), kShort = sizeof(T) == 4 ? 11 : 5;
  std::size_t i = 0;
  if (n >= kShort) {
    const bool unaligned = (addr(p) % sizeof(T)) != 0;
    if (!unaligned)
      for (; addr(p + i) & 15; ++i) st(p + i, ld(p + i) * val);
    const std::size_t count = (n - i) / B;
    if (unaligned)
      blocks<T, false>(val, p + i, count);
    else
      blocks<T, true>(val, p + i, count);
    i += count * B;
  }
  for (; i < n; ++i) st(p + i, ld(p + i) * val);
}

#elif defined(ZARI_BUILD_AVX) || defined(ZARI_BUILD_AVX2)

inline __m256 vset(__m256, float v) { return _mm256_set1_ps(v); }
inline __m256d vset(__m256d, double v) { return _mm256_set1_pd(v); }
inline __m256 vmul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m256d vmul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
inline __m256 ldu(__m256, const float* p) { return _mm256_loadu_ps(p); }
inline __m256d ldu(__m256d, const double* p) { return _mm256_loadu_pd(p); }
inline void stu(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
inline void stu(double* p, __m256d v) { _mm256_storeu_pd(p, v); }

template <class V, class T>
inline void scale(T* p, V v) { stu(p, vmul(ldu(V{}, p), v)); }

// Four elements per vector: 128-bit for floats, 256-bit for doubles.
template <class T>
void fours_then_singles(T val, T* p, std::size_t n, std::size_t& i) {
  if constexpr (sizeof(T) == 4) {
    const __m128 v = _mm_set1_ps(val);
    for (; n - i >= 4; i += 4) scale(p + i, v);
  } else {
    const __m256d v = _mm256_set1_pd(val);
    for (; n - i >= 4; i += 4) scale(p + i, v);
  }
  for (; i < n; ++i) st(p + i, ld(p + i) * val);
}

template <class T>
void mulc(T val, T* p, std::size_t n) {
  std::size_t i = 0;
  const std::size_t h = ((32 - (addr(p) & 31)) & 31) / sizeof(T);
  if (n < 16 || (addr(p) % sizeof(T)) || n < h + 16) {
    if (Build::index == 3) fours_then_singles(val, p, n, i);
    for (; i < n; ++i) st(p + i, ld(p + i) * val);
    return;
  }
  for (; i < h; ++i) st(p + i, ld(p + i) * val);
  if constexpr (sizeof(T) == 4) {
    const __m256 v = _mm256_set1_ps(val);
    for (; n - i >= 16; i += 16) { scale(p + i, v); scale(p + i + 8, v); }
  } else {
    const __m256d v = _mm256_set1_pd(val);
    for (; n - i >= 16; i += 16)
      for (int k = 0; k < 16; k += 4) scale(p + i + k, v);
  }
  fours_then_singles(val, p, n, i);
}

#else  // avx512

inline __m512 vset(__m512, float v) { return _mm512_set1_ps(v); }
inline __m512d vset(__m512d, double v) { return _mm512_set1_pd(v); }
inline __m512 ldm(__m512, __mmask16 m, const float* p) { return _mm512_maskz_loadu_ps(m, p); }
inline __m512d ldm(__m512d, __mmask8 m, const double* p) { return _mm512_maskz_loadu_pd(m, p); }
inline void stm(float* p, __mmask16 m, __m512 v) { _mm512_mask_storeu_ps(p, m, v); }
inline void stm(double* p, __mmask8 m, __m512d v) { _mm512_mask_storeu_pd(p, m, v); }
inline __m512 vmul(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
inline __m512d vmul(__m512d a, __m512d b) { return _mm512_mul_pd(a, b); }

template <class T> struct Vec512;
template <> struct Vec512<float> { using type = __m512; using mask = __mmask16; };
template <> struct Vec512<double> { using type = __m512d; using mask = __mmask8; };

// r of 1 to one vector's elements; disabled lanes are neither read nor written.
template <class T>
inline void masked(T* p, std::size_t r, typename Vec512<T>::type v) {
  using V = typename Vec512<T>::type;
  const auto m = typename Vec512<T>::mask((1u << r) - 1);
  stm(p, m, vmul(ldm(V{}, m, p), v));
}

template <class T>
void mulc(T val, T* p, std::size_t n) {
  using V = typename Vec512<T>::type;
  constexpr std::size_t W = 64 / sizeof(T), kHeadFrom = sizeof(T) == 4 ? 97 : 0;
  const V v = vset(V{}, val);
  std::size_t i = 0;
  if (!(addr(p) % sizeof(T))) {
    if (n >= kHeadFrom) {
      const std::size_t h = ((64 - (addr(p) & 63)) & 63) / sizeof(T);
      if (h) {
        i = h < n ? h : n;
        masked(p, i, v);
      }
    }
    for (; n - i >= 32; i += 32)
      for (std::size_t k = 0; k < 32; k += W) masked(p + i + k, W, v);
  }
  for (; i < n; i += W) masked(p + i, n - i < W ? n - i : W, v);
}

#endif

}  // namespace

#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)
void ZB(ownsMulC_32f_I)(Zari32f val, Zari32f* pSrcDst, int len) { mulc(val, pSrcDst, std::size_t(len)); }
void ZB(ownsMulC_64f_I)(Zari64f val, Zari64f* pSrcDst, int len) { mulc(val, pSrcDst, std::size_t(len)); }
#endif

// 1 leaves the array's bits as they are and 0 of either sign writes +0.0 whatever the array
// holds (infinities and NaNs included); a NaN constant compares equal to neither and scales.
ZariStatus ZB(zariMulC_32f_I)(Zari32f val, Zari32f* pSrcDst, int len) {
  if (!pSrcDst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  if (val == 1.0f) return statusOk;
  if (val == 0.0f) return ZB(zariZero_32f)(pSrcDst, len);
#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)
  ZB(ownsMulC_32f_I)(val, pSrcDst, len);
#else
  mulc(val, pSrcDst, std::size_t(len));
#endif
  return statusOk;
}

ZariStatus ZB(zariMulC_64f_I)(Zari64f val, Zari64f* pSrcDst, int len) {
  if (!pSrcDst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  if (val == 1.0) return statusOk;
  if (val == 0.0) return ZB(zariZero_64f)(pSrcDst, len);
#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)
  ZB(ownsMulC_64f_I)(val, pSrcDst, len);
#else
  mulc(val, pSrcDst, std::size_t(len));
#endif
  return statusOk;
}

ZARI_BUILD_END
