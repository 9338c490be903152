// Single-precision fixed-size FFT kernels of one build (see api.h for why there is no include
// guard). Complex kernels of 1 to 64 points and real kernels of 1 to 32 points, forward and
// inverse, each with a `_scale` twin; the FFT drivers reach them only through the order-indexed
// tables at the end. No kernel checks its arguments: the drivers have.
#ifndef ZARI_FFT_SMALL_32F_TYPES
#define ZARI_FFT_SMALL_32F_TYPES
namespace zari {
using SmallFFT_32fc = void (*)(const Zari32fc* src, Zari32fc* dst);
using SmallFFTScale_32fc = void (*)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
using SmallFFT_32f = void (*)(const Zari32f* src, Zari32f* dst);
using SmallFFTScale_32f = void (*)(const Zari32f* src, Zari32f* dst, Zari32f scale);
}  // namespace zari
#endif

ZARI_BUILD_BEGIN
// Complex, natural order in and out; src may equal dst. The 1- and 2-point kernels serve both
// directions.
void ZOWNS(cFFT_1_32fc)(const Zari32fc* src, Zari32fc* dst);
void ZOWNS(cFFT_1_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
void ZOWNS(cFFT_2_32fc)(const Zari32fc* src, Zari32fc* dst);
void ZOWNS(cFFT_2_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
void ZOWNS(cFFTfwd_4_32fc)(const Zari32fc* src, Zari32fc* dst);
void ZOWNS(cFFTfwd_4_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
void ZOWNS(cFFTinv_4_32fc)(const Zari32fc* src, Zari32fc* dst);
void ZOWNS(cFFTinv_4_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
void ZOWNS(cFFTfwd_8_32fc)(const Zari32fc* src, Zari32fc* dst);
void ZOWNS(cFFTfwd_8_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
void ZOWNS(cFFTinv_8_32fc)(const Zari32fc* src, Zari32fc* dst);
void ZOWNS(cFFTinv_8_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
void ZOWNS(cFFTfwd_16_32fc)(const Zari32fc* src, Zari32fc* dst);
void ZOWNS(cFFTfwd_16_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
void ZOWNS(cFFTinv_16_32fc)(const Zari32fc* src, Zari32fc* dst);
void ZOWNS(cFFTinv_16_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
void ZOWNS(cFFTfwd_32_32fc)(const Zari32fc* src, Zari32fc* dst);
void ZOWNS(cFFTfwd_32_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
void ZOWNS(cFFTinv_32_32fc)(const Zari32fc* src, Zari32fc* dst);
void ZOWNS(cFFTinv_32_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
// avx, avx2 and avx512 only.
void ZOWNS(cFFTfwd_64_32fc)(const Zari32fc* src, Zari32fc* dst);
void ZOWNS(cFFTfwd_64_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);
void ZOWNS(cFFTinv_64_32fc)(const Zari32fc* src, Zari32fc* dst);
void ZOWNS(cFFTinv_64_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale);

// Real, to and from the Perm layout; src may equal dst (the inverse driver always passes one
// array).
void ZOWNS(rFFT_1_32f)(const Zari32f* src, Zari32f* dst);
void ZOWNS(rFFT_1_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);
void ZOWNS(rFFT_2_32f)(const Zari32f* src, Zari32f* dst);
void ZOWNS(rFFT_2_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);
void ZOWNS(rFFTfwd_4_32f)(const Zari32f* src, Zari32f* dst);
void ZOWNS(rFFTfwd_4_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);
void ZOWNS(rFFTinv_4_32f)(const Zari32f* src, Zari32f* dst);
void ZOWNS(rFFTinv_4_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);
void ZOWNS(rFFTfwd_8_32f)(const Zari32f* src, Zari32f* dst);
void ZOWNS(rFFTfwd_8_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);
void ZOWNS(rFFTinv_8_32f)(const Zari32f* src, Zari32f* dst);
void ZOWNS(rFFTinv_8_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);
void ZOWNS(rFFTfwd_16_32f)(const Zari32f* src, Zari32f* dst);
void ZOWNS(rFFTfwd_16_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);
void ZOWNS(rFFTinv_16_32f)(const Zari32f* src, Zari32f* dst);
void ZOWNS(rFFTinv_16_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);
// The 16-point inverse reading CCS (bin 8 at src[16]; src[1] and src[17] ignored), which spares
// the CCS inverse driver its copy into Perm order.
void ZOWNS(rFFTinv_16_ccs_32f)(const Zari32f* src, Zari32f* dst);
void ZOWNS(rFFTinv_16_ccs_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);
void ZOWNS(rFFTfwd_32_32f)(const Zari32f* src, Zari32f* dst);
void ZOWNS(rFFTfwd_32_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);
void ZOWNS(rFFTinv_32_32f)(const Zari32f* src, Zari32f* dst);
void ZOWNS(rFFTinv_32_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale);

// Order-indexed kernel tables: entry k holds the 2^k-point kernel. The complex tables have
// small_cFFT_orders_32fc entries (6 in the SSE builds, 7 in the AVX builds), the real ones 6.
// The complex and the real FFT drivers read the same complex tables.
extern const int ZB(small_cFFT_orders_32fc);
extern const SmallFFT_32fc ZB(tbl_cFFTfwd_small_32fc)[];
extern const SmallFFTScale_32fc ZB(tbl_cFFTfwd_small_scale_32fc)[];
extern const SmallFFT_32fc ZB(tbl_cFFTinv_small_32fc)[];
extern const SmallFFTScale_32fc ZB(tbl_cFFTinv_small_scale_32fc)[];
extern const SmallFFT_32f ZB(tbl_rFFTfwd_small_32f)[6];
extern const SmallFFTScale_32f ZB(tbl_rFFTfwd_small_scale_32f)[6];
extern const SmallFFT_32f ZB(tbl_rFFTinv_small_32f)[6];
extern const SmallFFTScale_32f ZB(tbl_rFFTinv_small_scale_32f)[6];
ZARI_BUILD_END
