// Complex product and conjugate. The product rounds both partial products in sse3, sse42 and
// avx, and fuses the real-part product into the result in avx2 and avx512; the conjugate is a
// sign flip, exact in every build.
#include <cstring>

#include "core/complex_kernels.h"

#include "api.h"

ZARI_BUILD_BEGIN
namespace {

using C = Zari32fc;

#if defined(ZARI_BUILD_AVX) || defined(ZARI_BUILD_AVX2) || defined(ZARI_BUILD_AVX512)

inline void single(const C* s1, const C* s2, C* d, std::size_t k) {
  st(d + k, mac_build<Acc::None>(ld(s1 + k), ld(s2 + k), C{}));
}
inline void block4(const C* s1, const C* s2, C* d) {
  store4(d, mac4<Acc::None>(load4(s1), load4(s2), _mm256_setzero_ps()));
}
// Elements up to the next 32-byte boundary of d (which is 8-byte aligned).
inline std::size_t head32(const C* d) { return ((32 - (addr(d) & 31)) & 31) / 8; }

#if defined(ZARI_BUILD_AVX)
void mul(const C* s1, const C* s2, C* d, std::size_t n, bool /*in_place*/) {
  std::size_t i = 0;
  const std::size_t h = head32(d);
  if (n >= 8 && !(addr(d) & 7) && n >= h + 8) {
    for (; i < h; ++i) single(s1, s2, d, i);
    for (; n - i >= 8; i += 8) {
      block4(s1 + i, s2 + i, d + i);
      block4(s1 + i + 4, s2 + i + 4, d + i + 4);
    }
    for (; n - i >= 2; i += 2) {
      const __m128 a = _mm_loadu_ps(fp(s1 + i)), b = _mm_loadu_ps(fp(s2 + i));
      _mm_storeu_ps(fp(d + i), mac2<Acc::None>(a, b, a));
    }
  }
  for (; i < n; ++i) single(s1, s2, d, i);
}
#elif defined(ZARI_BUILD_AVX2)
inline std::size_t eights(const C* s1, const C* s2, C* d, std::size_t n, std::size_t i) {
  for (; n - i >= 8; i += 8) {
    block4(s1 + i, s2 + i, d + i);
    block4(s1 + i + 4, s2 + i + 4, d + i + 4);
  }
  return i;
}
void mul(const C* s1, const C* s2, C* d, std::size_t n, bool in_place) {
  std::size_t i = 0;
  if (n >= 8 && !in_place && n < 15) {
    i = eights(s1, s2, d, n, i);
  } else if (n >= 8) {
    const std::size_t h = head32(d);
    if (!(addr(d) & 7) && n >= h + 8) {
      for (; i < h; ++i) single(s1, s2, d, i);
      i = eights(s1, s2, d, n, i);
    }
  }
  for (; n - i >= 4; i += 4) block4(s1 + i, s2 + i, d + i);
  for (; i < n; ++i) single(s1, s2, d, i);
}
#else
inline __m512 mac8(__m512 a, __m512 b) {
  const __m512 t = _mm512_mul_ps(_mm512_permute_ps(a, 0xB1), _mm512_movehdup_ps(b));
  return _mm512_fmaddsub_ps(a, _mm512_moveldup_ps(b), t);
}
// r of 1 to 8 elements; disabled lanes are neither read nor written.
inline void masked8(const C* s1, const C* s2, C* d, std::size_t r) {
  const __mmask16 m = __mmask16((1u << (2 * r)) - 1);
  const __m512 a = _mm512_maskz_loadu_ps(m, s1), b = _mm512_maskz_loadu_ps(m, s2);
  _mm512_mask_storeu_ps(d, m, mac8(a, b));
}
void mul(const C* s1, const C* s2, C* d, std::size_t n, bool in_place) {
  std::size_t i = 0;
  if (!(addr(d) & 7)) {
    if (in_place || n >= 377) {
      const std::size_t h = ((64 - (addr(d) & 63)) & 63) / 8;
      if (h) {
        const std::size_t r = h < n ? h : n;
        masked8(s1, s2, d, r);
        i = r;
      }
    }
    for (; n - i >= 16; i += 16) {
      const __m512 a0 = _mm512_loadu_ps(s1 + i), b0 = _mm512_loadu_ps(s2 + i);
      const __m512 a1 = _mm512_loadu_ps(s1 + i + 8), b1 = _mm512_loadu_ps(s2 + i + 8);
      _mm512_storeu_ps(d + i, mac8(a0, b0));
      _mm512_storeu_ps(d + i + 8, mac8(a1, b1));
    }
  }
  for (; i < n; i += 8) masked8(s1 + i, s2 + i, d + i, n - i < 8 ? n - i : 8);
}
#endif
#endif

// ---- conjugates ---------------------------------------------------------------------------
// Units of two lanes: (re, im), or after a one-lane shift (im of k, re of k + 1). One lane of
// each unit is flipped: the sign bit for floating point, a saturated negation for int16.

template <class Lane>
inline Lane flip(Lane x) {
  if constexpr (sizeof(Lane) == 2) {
    const int v = -int(int16_t(x));
    return Lane(v > 32767 ? 32767 : v);
  } else {
    return x ^ (Lane(1) << (8 * sizeof(Lane) - 1));
  }
}

template <class Lane>
inline __m128i flip_lanes(__m128i v, __m128i mask) {
  if constexpr (sizeof(Lane) == 2)
    return _mm_adds_epi16(_mm_xor_si128(v, mask), _mm_and_si128(mask, _mm_set1_epi16(1)));
  return _mm_xor_si128(v, mask);
}

template <class Lane>
inline __m128i lane_mask(int lane) {
  if constexpr (sizeof(Lane) == 2) return lane ? _mm_set1_epi32(int(0xFFFF0000u)) : _mm_set1_epi32(0xFFFF);
  else if constexpr (sizeof(Lane) == 4)
    return lane ? _mm_set1_epi64x(int64_t(0x8000000000000000ull)) : _mm_set1_epi64x(0x80000000);
  else return lane ? _mm_set_epi64x(int64_t(0x8000000000000000ull), 0) : _mm_set_epi64x(0, int64_t(0x8000000000000000ull));
}

template <class Lane>
inline void conj_unit(const unsigned char* s, unsigned char* d, int lane) {
  Lane v[2];
  std::memcpy(v, s, sizeof v);
  v[lane] = flip(v[lane]);
  std::memcpy(d, v, sizeof v);
}

// d aligned to the unit: single units up to a 16-byte boundary of d, then 64-byte blocks.
template <class Lane>
void conj_units(const unsigned char* s, unsigned char* d, std::size_t units, int lane) {
  constexpr std::size_t U = 2 * sizeof(Lane), kBlock = 64 / U;
  std::size_t k = 0;
  for (; k < units && (addr(d + k * U) & 15); ++k) conj_unit<Lane>(s + k * U, d + k * U, lane);
  const __m128i mask = lane_mask<Lane>(lane);
  const bool aligned = !(addr(s + k * U) & 15);
  for (; units - k >= kBlock; k += kBlock)
    for (int v = 0; v < 4; ++v) {
      const __m128i* p = reinterpret_cast<const __m128i*>(s + k * U + 16 * v);
      const __m128i x = aligned ? _mm_load_si128(p) : _mm_loadu_si128(p);
      _mm_store_si128(reinterpret_cast<__m128i*>(d + k * U + 16 * v), flip_lanes<Lane>(x, mask));
    }
  for (; k < units; ++k) conj_unit<Lane>(s + k * U, d + k * U, lane);
}

// A destination one lane off the unit boundary runs as len - 1 shifted units, once the first
// real part and the last element are done on their own.
template <class Lane>
void conj(const void* src, void* dst, std::size_t len) {
  constexpr std::size_t L = sizeof(Lane), U = 2 * L;
  const auto* s = static_cast<const unsigned char*>(src);
  auto* d = static_cast<unsigned char*>(dst);
  if (!(addr(d) % U)) return conj_units<Lane>(s, d, len, 1);
  if (!(addr(d) % L)) {
    std::memmove(d, s, L);
    conj_unit<Lane>(s + (len - 1) * U, d + (len - 1) * U, 1);
    return conj_units<Lane>(s + L, d + L, len - 1, 0);
  }
  for (std::size_t k = 0; k < len; ++k) conj_unit<Lane>(s + k * U, d + k * U, 1);
}

}  // namespace

#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)
ZariStatus ZB(zariMul_32fc)(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pDst, int len) {
  if (!pSrc1 || !pSrc2 || !pDst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  ZB(ownsMul_32fc)(pSrc1, pSrc2, pDst, len);
  return statusOk;
}

ZariStatus ZB(zariMul_32fc_I)(const Zari32fc* pSrc, Zari32fc* pSrcDst, int len) {
  if (!pSrc || !pSrcDst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  ZB(ownsMul_32fc_I)(pSrc, pSrcDst, len);
  return statusOk;
}

void ZB(ownsConj_64fc_M7)(const Zari64fc* pSrc, Zari64fc* pDst, int len) { conj<uint64_t>(pSrc, pDst, std::size_t(len)); }
void ZB(ownsConj_64fc_I_M7)(Zari64fc* pSrcDst, int len) { conj<uint64_t>(pSrcDst, pSrcDst, std::size_t(len)); }
#else
ZariStatus ZB(zariMul_32fc)(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pDst, int len) {
  if (!pSrc1 || !pSrc2 || !pDst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  mul(pSrc1, pSrc2, pDst, std::size_t(len), false);
  return statusOk;
}

// The product is srcDst times src: src is the second factor, whose imaginary part gives the
// rounded partial product in the fused builds.
ZariStatus ZB(zariMul_32fc_I)(const Zari32fc* pSrc, Zari32fc* pSrcDst, int len) {
  if (!pSrc || !pSrcDst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  mul(pSrcDst, pSrc, pSrcDst, std::size_t(len), true);
  return statusOk;
}
#endif

void ZB(ownsConj_32fc_M7)(const Zari32fc* pSrc, Zari32fc* pDst, int len) { conj<uint32_t>(pSrc, pDst, std::size_t(len)); }
void ZB(ownsConj_32fc_I_M7)(Zari32fc* pSrcDst, int len) { conj<uint32_t>(pSrcDst, pSrcDst, std::size_t(len)); }
void ZB(ownsConj_16sc_M7)(const Zari16sc* pSrc, Zari16sc* pDst, int len) { conj<uint16_t>(pSrc, pDst, std::size_t(len)); }
void ZB(ownsConj_16sc_I_M7)(Zari16sc* pSrcDst, int len) { conj<uint16_t>(pSrcDst, pSrcDst, std::size_t(len)); }

ZariStatus ZB(zariConj_32fc)(const Zari32fc* pSrc, Zari32fc* pDst, int len) {
  if (!pSrc || !pDst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  ZB(ownsConj_32fc_M7)(pSrc, pDst, len);
  return statusOk;
}

ZARI_BUILD_END
