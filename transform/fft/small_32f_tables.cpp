// The order-indexed tables through which the FFT drivers reach the fixed-size kernels.
#include "api.h"
#include "core/build.h"

ZARI_BUILD_BEGIN

#if defined(__AVX__)
#define ZARI_S32_ORDER6(fn) , &ZB(fn)
const int ZB(small_cFFT_orders_32fc) = 7;
#else
// The SSE builds run order 6 on the radix-4 passes.
#define ZARI_S32_ORDER6(fn)
const int ZB(small_cFFT_orders_32fc) = 6;
#endif

const SmallFFT_32fc ZB(tbl_cFFTfwd_small_32fc)[] = {
    &ZOWNS(cFFT_1_32fc),     &ZOWNS(cFFT_2_32fc),      &ZOWNS(cFFTfwd_4_32fc),
    &ZOWNS(cFFTfwd_8_32fc),  &ZOWNS(cFFTfwd_16_32fc),  &ZOWNS(cFFTfwd_32_32fc)
    ZARI_S32_ORDER6(owns_cFFTfwd_64_32fc)};
const SmallFFTScale_32fc ZB(tbl_cFFTfwd_small_scale_32fc)[] = {
    &ZOWNS(cFFT_1_scale_32fc),     &ZOWNS(cFFT_2_scale_32fc),
    &ZOWNS(cFFTfwd_4_scale_32fc),  &ZOWNS(cFFTfwd_8_scale_32fc),
    &ZOWNS(cFFTfwd_16_scale_32fc), &ZOWNS(cFFTfwd_32_scale_32fc)
    ZARI_S32_ORDER6(owns_cFFTfwd_64_scale_32fc)};
const SmallFFT_32fc ZB(tbl_cFFTinv_small_32fc)[] = {
    &ZOWNS(cFFT_1_32fc),     &ZOWNS(cFFT_2_32fc),      &ZOWNS(cFFTinv_4_32fc),
    &ZOWNS(cFFTinv_8_32fc),  &ZOWNS(cFFTinv_16_32fc),  &ZOWNS(cFFTinv_32_32fc)
    ZARI_S32_ORDER6(owns_cFFTinv_64_32fc)};
const SmallFFTScale_32fc ZB(tbl_cFFTinv_small_scale_32fc)[] = {
    &ZOWNS(cFFT_1_scale_32fc),     &ZOWNS(cFFT_2_scale_32fc),
    &ZOWNS(cFFTinv_4_scale_32fc),  &ZOWNS(cFFTinv_8_scale_32fc),
    &ZOWNS(cFFTinv_16_scale_32fc), &ZOWNS(cFFTinv_32_scale_32fc)
    ZARI_S32_ORDER6(owns_cFFTinv_64_scale_32fc)};
#undef ZARI_S32_ORDER6

const SmallFFT_32f ZB(tbl_rFFTfwd_small_32f)[6] = {
    &ZOWNS(rFFT_1_32f),    &ZOWNS(rFFT_2_32f),     &ZOWNS(rFFTfwd_4_32f),
    &ZOWNS(rFFTfwd_8_32f), &ZOWNS(rFFTfwd_16_32f), &ZOWNS(rFFTfwd_32_32f)};
const SmallFFTScale_32f ZB(tbl_rFFTfwd_small_scale_32f)[6] = {
    &ZOWNS(rFFT_1_scale_32f),     &ZOWNS(rFFT_2_scale_32f),
    &ZOWNS(rFFTfwd_4_scale_32f),  &ZOWNS(rFFTfwd_8_scale_32f),
    &ZOWNS(rFFTfwd_16_scale_32f), &ZOWNS(rFFTfwd_32_scale_32f)};
const SmallFFT_32f ZB(tbl_rFFTinv_small_32f)[6] = {
    &ZOWNS(rFFT_1_32f),    &ZOWNS(rFFT_2_32f),     &ZOWNS(rFFTinv_4_32f),
    &ZOWNS(rFFTinv_8_32f), &ZOWNS(rFFTinv_16_32f), &ZOWNS(rFFTinv_32_32f)};
const SmallFFTScale_32f ZB(tbl_rFFTinv_small_scale_32f)[6] = {
    &ZOWNS(rFFT_1_scale_32f),     &ZOWNS(rFFT_2_scale_32f),
    &ZOWNS(rFFTinv_4_scale_32f),  &ZOWNS(rFFTinv_8_scale_32f),
    &ZOWNS(rFFTinv_16_scale_32f), &ZOWNS(rFFTinv_32_scale_32f)};

ZARI_BUILD_END
