// Product of two real spectra in Perm layout, with which the resampler filters: the real bins
// (0, and n/2 for even n) multiply as reals, every other bin as a complex double. The same
// 128-bit code serves every build.
#include "core/complex_kernels.h"

#include "api.h"

ZARI_BUILD_BEGIN
namespace {

using CD = Zari64fc;

// d = a*b with each partial product rounded; b is read one double at a time.
inline void one(const CD* pa, const CD* pb, CD* pd, bool la, bool ad) {
  const __m128d x = la ? _mm_load_pd(dp(pa)) : _mm_loadu_pd(dp(pa));
  const __m128d p1 = _mm_mul_pd(x, _mm_set1_pd(ld(dp(pb))));
  const __m128d p2 = _mm_mul_pd(_mm_shuffle_pd(x, x, 1), _mm_set1_pd(ld(dp(pb) + 1)));
  const __m128d r = _mm_addsub_pd(p1, p2);
  if (ad) _mm_store_pd(dp(pd), r); else _mm_storeu_pd(dp(pd), r);
}

template <bool AlignedA, bool AlignedD>
void mpy(const CD* a, const CD* b, CD* d, std::size_t count) {
  std::size_t k = 0;
  for (; count - k >= 2; k += 2) {
    one(a + k, b + k, d + k, AlignedA, AlignedD);
    one(a + k + 1, b + k + 1, d + k + 1, AlignedA, AlignedD);
  }
  if (k < count) one(a + k, b + k, d + k, false, false);
}

void mpy_by_alignment(const CD* a, const CD* b, CD* d, std::size_t count) {
  if (addr(d) & 15)
    mpy<false, false>(a, b, d, count);
  else if (addr(a) & 15)
    mpy<false, true>(a, b, d, count);
  else
    mpy<true, true>(a, b, d, count);
}

// The first complex pair: value 2 for even lengths (values 0 and 1 are the real bins 0 and
// n/2), value 1 for odd ones.
inline std::size_t first_pair(int len) { return len % 2 == 0 ? 2 : 1; }

}  // namespace

void ZB(ownps_Mpy3_64fc)(const Zari64fc* pSrc1, const Zari64fc* pSrc2, Zari64fc* pDst, uint32_t count) {
  mpy_by_alignment(pSrc1, pSrc2, pDst, count);
}

void ZB(ownps_Mpy2_64fc)(const Zari64fc* pSrc, Zari64fc* pSrcDst, uint32_t count) {
  mpy_by_alignment(pSrc, pSrcDst, pSrcDst, count);
}

ZariStatus ZB(zariMulPerm_64f_I)(const Zari64f* pSrc, Zari64f* pSrcDst, int len) {
  if (!pSrc || !pSrcDst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  st(pSrcDst, ld(pSrcDst) * ld(pSrc));
  if (len % 2 == 0) st(pSrcDst + 1, ld(pSrcDst + 1) * ld(pSrc + 1));
  const std::size_t f = first_pair(len), m = (std::size_t(len) - f) / 2;
  if (m > 0)
    ZB(ownps_Mpy2_64fc)(reinterpret_cast<const CD*>(pSrc + f), reinterpret_cast<CD*>(pSrcDst + f), uint32_t(m));
  return statusOk;
}

// A destination that is one of the sources is the in-place product, whatever the other
// arguments are; that test comes before the checks.
ZariStatus ZB(zariMulPerm_64f)(const Zari64f* pSrc1, const Zari64f* pSrc2, Zari64f* pDst, int len) {
  if (pDst == pSrc2) return ZB(zariMulPerm_64f_I)(pSrc1, pDst, len);
  if (pDst == pSrc1) return ZB(zariMulPerm_64f_I)(pSrc2, pDst, len);
  if (!pSrc1 || !pSrc2 || !pDst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  st(pDst, ld(pSrc1) * ld(pSrc2));
  if (len % 2 == 0) st(pDst + 1, ld(pSrc1 + 1) * ld(pSrc2 + 1));
  const std::size_t f = first_pair(len), m = (std::size_t(len) - f) / 2;
  if (m > 0)
    ZB(ownps_Mpy3_64fc)(reinterpret_cast<const CD*>(pSrc1 + f), reinterpret_cast<const CD*>(pSrc2 + f),
                        reinterpret_cast<CD*>(pDst + f), uint32_t(m));
  return statusOk;
}

ZARI_BUILD_END
