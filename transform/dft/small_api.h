// Per-build fixed-length DFT kernels and the small-DFT tables (no include guard: see api.h).
//
// Every kernel transforms one fixed length: plain (src, dst) or scaled (src, dst, factor), no
// result, no check, any alignment, src may equal dst. The ten tables serve length N at entry
// N-1: the power-of-two lengths with the fixed-size FFT kernels (fft/small_32f_api.h, which
// api.h includes first), the others with these.
#ifndef ZARI_DFT_SMALL_TYPES
#define ZARI_DFT_SMALL_TYPES
namespace zari {
typedef void (*SmallDft_32fc)(const Zari32fc* src, Zari32fc* dst);
typedef void (*SmallDftScale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
typedef void (*SmallDft_32f)(const Zari32f* src, Zari32f* dst);
typedef void (*SmallDftScale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);
}  // namespace zari

#define ZARI_SMALL_DFT_DECLARE(N)                                                           \
  void ZB(ownscDFTfwd_##N##_32fc)(const Zari32fc* src, Zari32fc* dst);                      \
  void ZB(ownscDFTfwd_##N##_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale); \
  void ZB(ownscDFTinv_##N##_32fc)(const Zari32fc* src, Zari32fc* dst);                      \
  void ZB(ownscDFTinv_##N##_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale); \
  void ZB(ownsrDFTfwd_##N##_32f)(const Zari32f* src, Zari32f* dst);                         \
  void ZB(ownsrDFTfwd_##N##_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);    \
  void ZB(ownsrDFTinv_##N##_32f)(const Zari32f* src, Zari32f* dst);                         \
  void ZB(ownsrDFTinv_##N##_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);
#endif

ZARI_BUILD_BEGIN
ZARI_SMALL_DFT_DECLARE(3)
ZARI_SMALL_DFT_DECLARE(5)
ZARI_SMALL_DFT_DECLARE(6)
ZARI_SMALL_DFT_DECLARE(7)
ZARI_SMALL_DFT_DECLARE(9)
ZARI_SMALL_DFT_DECLARE(10)
ZARI_SMALL_DFT_DECLARE(11)
ZARI_SMALL_DFT_DECLARE(12)
ZARI_SMALL_DFT_DECLARE(13)
ZARI_SMALL_DFT_DECLARE(14)
ZARI_SMALL_DFT_DECLARE(15)

// The small-DFT tables, 16 entries each. The DFT entries read the complex plain tables both
// for complex DFTs of N <= 16 and for the half-length complex step of real DFTs of even N from
// 18 to 30 (M = N/2 = 9 .. 15; the inverse one in place).
extern const SmallDftScale_32fc ZB(tbl_cDFTfwd_small_scale)[16];
extern const SmallDft_32fc ZB(tbl_cDFTfwd_small)[16];
extern const SmallDftScale_32f ZB(tbl_rDFTfwd_small_scale)[16];
extern const SmallDft_32f ZB(tbl_rDFTfwd_small)[16];
extern const SmallDftScale_32f ZB(tbl_rDFTinv_small_scale)[16];
extern const SmallDft_32f ZB(tbl_rDFTinv_small)[16];
extern const SmallDft_32fc ZB(tbl_cDFTinv_small)[16];
extern const SmallDftScale_32fc ZB(tbl_cDFTinv_small_scale)[16];
ZARI_BUILD_END
