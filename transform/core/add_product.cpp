// Complex multiply-accumulate and complex product, single precision: the convolution engine's
// inner loop. Each build keeps its own rounding order (see Acc and mac4); the results of one
// build do not depend on the block widths chosen for speed, only on the order its paths use.
#include "core/complex_kernels.h"

#include "api.h"

ZARI_BUILD_BEGIN
namespace {

using C = Zari32fc;

#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)

template <bool Aligned>
inline __m128 load2(const C* p) {
  const float* f = reinterpret_cast<const float*>(p);
  return Aligned ? _mm_load_ps(f) : _mm_loadu_ps(f);
}
template <bool Aligned>
inline void store2(C* p, __m128 v) {
  float* f = reinterpret_cast<float*>(p);
  if (Aligned) _mm_store_ps(f, v); else _mm_storeu_ps(f, v);
}

// Blocks of four elements. Only the loop with all three arrays aligned adds the accumulator
// before the cross term; the others form the product first (A of the caller is then Last).
template <Acc A, bool AD, bool A1, bool A2>
void blocks4(const C* s1, const C* s2, C* d, std::size_t blocks) {
  constexpr Acc order = A == Acc::None ? Acc::None : (AD && A1 && A2) ? Acc::First : Acc::Last;
  for (std::size_t k = 0; k < blocks; ++k, s1 += 4, s2 += 4, d += 4) {
    const __m128 d0 = A == Acc::None ? _mm_setzero_ps() : load2<AD>(d);
    const __m128 d1 = A == Acc::None ? _mm_setzero_ps() : load2<AD>(d + 2);
    const __m128 r0 = mac2<order>(load2<A1>(s1), load2<A2>(s2), d0);
    const __m128 r1 = mac2<order>(load2<A1>(s1 + 2), load2<A2>(s2 + 2), d1);
    store2<AD>(d, r0);
    store2<AD>(d + 2, r1);
  }
}

template <Acc A, bool AD>
void blocks4_by_sources(const C* s1, const C* s2, C* d, std::size_t blocks) {
  const bool a1 = !(addr(s1) & 15), a2 = !(addr(s2) & 15);
  if (a1 && a2) blocks4<A, AD, true, true>(s1, s2, d, blocks);
  else if (a1) blocks4<A, AD, true, false>(s1, s2, d, blocks);
  else if (a2) blocks4<A, AD, false, true>(s1, s2, d, blocks);
  else blocks4<A, AD, false, false>(s1, s2, d, blocks);
}

// d[n] = d[n] + s1[n]*s2[n] (A First) or d[n] = s1[n]*s2[n] (A None). Elements done singly
// add the accumulator first.
template <Acc A>
void sse_loop(const C* s1, const C* s2, C* d, std::size_t n) {
  std::size_t i = 0;
  const auto single = [&](std::size_t k) { st(d + k, mac_separate<A>(ld(s1 + k), ld(s2 + k), ld(d + k))); };
  if (n >= 5) {
    const bool unaligned = (addr(d) & 7) != 0;
    if (!unaligned && (addr(d) & 15)) single(i++);
    const std::size_t blocks = (n - i) / 4;
    if (unaligned)
      blocks4_by_sources<A, false>(s1 + i, s2 + i, d + i, blocks);
    else
      blocks4_by_sources<A, true>(s1 + i, s2 + i, d + i, blocks);
    i += 4 * blocks;
  }
  for (; i < n; ++i) single(i);
}

// Double precision: one element per vector, the accumulator before the cross term.
inline __m128d load1(const Zari64fc* p, bool aligned) { return aligned ? _mm_load_pd(dp(p)) : _mm_loadu_pd(dp(p)); }

template <bool AD, bool A1, bool A2>
void blocks_64fc(const Zari64fc* s1, const Zari64fc* s2, Zari64fc* d, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    const __m128d a = load1(s1 + k, A1), b = load1(s2 + k, A2), acc = load1(d + k, AD);
    const __m128d p1 = _mm_mul_pd(a, _mm_movedup_pd(b));
    const __m128d p2 = _mm_mul_pd(_mm_shuffle_pd(a, a, 1), _mm_unpackhi_pd(b, b));
    const __m128d r = _mm_addsub_pd(_mm_add_pd(p1, acc), p2);
    if (AD) _mm_store_pd(dp(d + k), r); else _mm_storeu_pd(dp(d + k), r);
  }
}

using Blocks64 = void (*)(const Zari64fc*, const Zari64fc*, Zari64fc*, std::size_t);
constexpr Blocks64 kBlocks64[8] = {
    blocks_64fc<false, false, false>, blocks_64fc<false, false, true>,
    blocks_64fc<false, true, false>,  blocks_64fc<false, true, true>,
    blocks_64fc<true, false, false>,  blocks_64fc<true, false, true>,
    blocks_64fc<true, true, false>,   blocks_64fc<true, true, true>};

#else  // avx, avx2, avx512

inline void block4(const C* s1, const C* s2, C* d) {
  store4(d, mac4<Acc::Last>(load4(s1), load4(s2), load4(d)));
}

// r of 1 to 3 elements; the disabled lanes are neither read nor written.
inline void masked(const C* s1, const C* s2, C* d, std::size_t r) {
  const __m256i m = lanes_for(r);
  const __m256 a = _mm256_maskload_ps(fp(s1), m), b = _mm256_maskload_ps(fp(s2), m);
  _mm256_maskstore_ps(fp(d), m, mac4<Acc::Last>(a, b, _mm256_maskload_ps(fp(d), m)));
}

inline void prefetch(const void* p, int distance) {
  _mm_prefetch(reinterpret_cast<const char*>(addr(p) + std::uintptr_t(distance)), _MM_HINT_T0);
}

#endif

}  // namespace

#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)

void ZB(ownsAddProduct_32fc)(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pSrcDst, int len) {
  sse_loop<Acc::First>(pSrc1, pSrc2, pSrcDst, std::size_t(len));
}

void ZB(ownsMul_32fc)(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pDst, int len) {
  sse_loop<Acc::None>(pSrc1, pSrc2, pDst, std::size_t(len));
}

void ZB(ownsMul_32fc_I)(const Zari32fc* pSrc, Zari32fc* pSrcDst, int len) {
  sse_loop<Acc::None>(pSrcDst, pSrc, pSrcDst, std::size_t(len));
}

void ZB(ownsAddProduct_64fc)(const Zari64fc* pSrc1, const Zari64fc* pSrc2, Zari64fc* pSrcDst, int len) {
  const std::size_t n = std::size_t(len), pairs = n / 2 * 2;
  const int path = (!(addr(pSrcDst) & 15) << 2) | (!(addr(pSrc1) & 15) << 1) | !(addr(pSrc2) & 15);
  kBlocks64[path](pSrc1, pSrc2, pSrcDst, pairs);
  if (n & 1) blocks_64fc<false, false, false>(pSrc1 + pairs, pSrc2 + pairs, pSrcDst + pairs, 1);
}

#else

void ZB(ownsAddProduct_32fc_PRF)(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pSrcDst, int len,
                                 int prf1, int prf2, int prfDst) {
  const C* s1 = pSrc1;
  const C* s2 = pSrc2;
  C* d = pSrcDst;
  std::size_t n = std::size_t(len);
  // Head: an 8-byte-aligned accumulator reaches a 64-byte boundary, so each block of eight
  // stores one whole cache line.
  if (const std::size_t q = (addr(d) & 63) / 8) {
    std::size_t h = 8 - q < n ? 8 - q : n;
    n -= h;
    if (h >= 4) { block4(s1, s2, d); s1 += 4; s2 += 4; d += 4; h -= 4; }
    if (h) { masked(s1, s2, d, h); s1 += h; s2 += h; d += h; }
  }
  if (prf1 == 0 && prfDst == 0) {
    for (; n >= 16; n -= 16, s1 += 16, s2 += 16, d += 16)
      for (int k = 0; k < 16; k += 4) block4(s1 + k, s2 + k, d + k);
    if (n >= 8) {
      block4(s1, s2, d);
      block4(s1 + 4, s2 + 4, d + 4);
      s1 += 8; s2 += 8; d += 8; n -= 8;
    }
  } else {
    for (; n >= 8; n -= 8, s1 += 8, s2 += 8, d += 8) {
      prefetch(s1, prf1);
      prefetch(s2, prf2);
      prefetch(d, prfDst);
      block4(s1, s2, d);
      block4(s1 + 4, s2 + 4, d + 4);
    }
  }
  if (n >= 4) { block4(s1, s2, d); s1 += 4; s2 += 4; d += 4; n -= 4; }
  if (n) masked(s1, s2, d, n);
}

void ZB(ownsAddProduct_32fc)(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pSrcDst, int len) {
  // Beyond 32 KiB of the three arrays together the data come from further out than L1.
  const int distance = int64_t(len) * 24 > 32768 ? 256 : 0;
  ZB(ownsAddProduct_32fc_PRF)(pSrc1, pSrc2, pSrcDst, len, distance, distance, distance);
}

#endif

ZariStatus ZB(zariAddProduct_32fc)(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pSrcDst, int len) {
  if (!pSrc1 || !pSrc2 || !pSrcDst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  ZB(ownsAddProduct_32fc)(pSrc1, pSrc2, pSrcDst, len);
  return statusOk;
}

ZARI_BUILD_END
