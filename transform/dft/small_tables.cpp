// The small-DFT tables of one build: entry N-1 holds the kernel of length N, the fixed-size
// FFT kernels at the powers of two and the fixed-length DFT kernels elsewhere. The 1- and
// 2-point kernels have no direction and stand in the forward and the inverse tables alike.
//
// The DFT entries read a plain complex table both for complex DFTs and for the half-length
// complex step of real DFTs; both readings share one table per direction.
#include "api.h"
#include "core/build.h"

ZARI_BUILD_BEGIN

#define ZARI_C(dir, sfx)                                                                         \
  {                                                                                              \
    ZB(owns_cFFT_1##sfx##_32fc), ZB(owns_cFFT_2##sfx##_32fc), ZB(ownscDFT##dir##_3##sfx##_32fc), \
        ZB(owns_cFFT##dir##_4##sfx##_32fc), ZB(ownscDFT##dir##_5##sfx##_32fc),                   \
        ZB(ownscDFT##dir##_6##sfx##_32fc), ZB(ownscDFT##dir##_7##sfx##_32fc),                    \
        ZB(owns_cFFT##dir##_8##sfx##_32fc), ZB(ownscDFT##dir##_9##sfx##_32fc),                   \
        ZB(ownscDFT##dir##_10##sfx##_32fc), ZB(ownscDFT##dir##_11##sfx##_32fc),                  \
        ZB(ownscDFT##dir##_12##sfx##_32fc), ZB(ownscDFT##dir##_13##sfx##_32fc),                  \
        ZB(ownscDFT##dir##_14##sfx##_32fc), ZB(ownscDFT##dir##_15##sfx##_32fc),                  \
        ZB(owns_cFFT##dir##_16##sfx##_32fc)                                                      \
  }
#define ZARI_R(dir, sfx)                                                                      \
  {                                                                                           \
    ZB(owns_rFFT_1##sfx##_32f), ZB(owns_rFFT_2##sfx##_32f), ZB(ownsrDFT##dir##_3##sfx##_32f), \
        ZB(owns_rFFT##dir##_4##sfx##_32f), ZB(ownsrDFT##dir##_5##sfx##_32f),                  \
        ZB(ownsrDFT##dir##_6##sfx##_32f), ZB(ownsrDFT##dir##_7##sfx##_32f),                   \
        ZB(owns_rFFT##dir##_8##sfx##_32f), ZB(ownsrDFT##dir##_9##sfx##_32f),                  \
        ZB(ownsrDFT##dir##_10##sfx##_32f), ZB(ownsrDFT##dir##_11##sfx##_32f),                 \
        ZB(ownsrDFT##dir##_12##sfx##_32f), ZB(ownsrDFT##dir##_13##sfx##_32f),                 \
        ZB(ownsrDFT##dir##_14##sfx##_32f), ZB(ownsrDFT##dir##_15##sfx##_32f),                 \
        ZB(owns_rFFT##dir##_16##sfx##_32f)                                                    \
  }

extern const SmallDftScale_32fc ZB(tbl_cDFTfwd_small_scale)[16] = ZARI_C(fwd, _scale);
extern const SmallDft_32fc ZB(tbl_cDFTfwd_small)[16] = ZARI_C(fwd, );
extern const SmallDftScale_32f ZB(tbl_rDFTfwd_small_scale)[16] = ZARI_R(fwd, _scale);
extern const SmallDft_32f ZB(tbl_rDFTfwd_small)[16] = ZARI_R(fwd, );
extern const SmallDftScale_32f ZB(tbl_rDFTinv_small_scale)[16] = ZARI_R(inv, _scale);
extern const SmallDft_32f ZB(tbl_rDFTinv_small)[16] = ZARI_R(inv, );
extern const SmallDft_32fc ZB(tbl_cDFTinv_small)[16] = ZARI_C(inv, );
extern const SmallDftScale_32fc ZB(tbl_cDFTinv_small_scale)[16] = ZARI_C(inv, _scale);

ZARI_BUILD_END
