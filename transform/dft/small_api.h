// Per-build fixed-length DFT kernels and the small-DFT tables (no include guard: see api.h).
//
// Every kernel transforms one fixed length: plain (src, dst) or scaled (src, dst, factor), no
// result, no check, any alignment, src may equal dst. The tables serve length N at entry N-1.
#ifndef ZARI_DFT_SMALL_TYPES
#define ZARI_DFT_SMALL_TYPES
namespace zari {
typedef void (*SmallDft)(const float* src, float* dst);
typedef void (*SmallDftScale)(const float* src, float* dst, float scale);
}  // namespace zari

#define ZARI_SMALL_DFT_DECLARE(N)                                             \
  void ZB(ownscDFTfwd_##N##_32fc)(const float* src, float* dst);             \
  void ZB(ownscDFTfwd_##N##_scale_32fc)(const float* src, float* dst, float scale); \
  void ZB(ownscDFTinv_##N##_32fc)(const float* src, float* dst);             \
  void ZB(ownscDFTinv_##N##_scale_32fc)(const float* src, float* dst, float scale); \
  void ZB(ownsrDFTfwd_##N##_32f)(const float* src, float* dst);              \
  void ZB(ownsrDFTfwd_##N##_scale_32f)(const float* src, float* dst, float scale); \
  void ZB(ownsrDFTinv_##N##_32f)(const float* src, float* dst);              \
  void ZB(ownsrDFTinv_##N##_scale_32f)(const float* src, float* dst, float scale);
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
ZARI_BUILD_END
