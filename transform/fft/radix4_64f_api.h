// Per-build double-precision radix-4/radix-8 FFT passes (see api.h for why there is no include
// guard).
//
// The SSE2 builds (sse3m, sse42) and the 256-bit builds (avx, avx2, avx512) have the in-place
// kernels, which take bit-reversed input and leave the transform in natural order (interleaved in
// last-pass mode 1, the build's split-block layout in any other mode), and the normal-order
// entries, which gather natural-order input themselves; both also on split arrays, with the same
// tables. The SSE2 builds also have the two-residue core variant, and on split arrays the
// two-column core with its block gather and scatter. sse3 has only a scalar in-place kernel of
// three arguments with a table of its own.
#ifndef ZARI_RADIX4_64F_NAMES
#define ZARI_RADIX4_64F_NAMES
#include <stdint.h>
// 0 = scalar kernel only, 1 = 128-bit split blocks of 2 points, 2 = 256-bit blocks of 4 points.
#define ZARI_R64_KIND_sse3 0
#define ZARI_R64_KIND_sse3m 1
#define ZARI_R64_KIND_sse42 1
#define ZARI_R64_KIND_avx 2
#define ZARI_R64_KIND_avx2 2
#define ZARI_R64_KIND_avx512 2
#define ZARI_R64_KIND ZARI_CAT(ZARI_R64_KIND, ZARI_BUILD)
#endif

ZARI_BUILD_BEGIN
#if ZARI_R64_KIND == 0
void ZOWNS(cRadix4Fwd_64fc)(Zari64fc* data, int n, const double* table);
void ZOWNS(cRadix4Inv_64fc)(Zari64fc* data, int n, const double* table);
#else
void ZOWNS(cRadix4Fwd_64fc)(Zari64fc* data, int64_t n, const double* twiddles, void* work,
                            int32_t mode);
void ZOWNS(cRadix4Inv_64fc)(Zari64fc* data, int64_t n, const double* twiddles, void* work,
                            int32_t mode);
void ZOWNS(cRadix4FwdNorm_64fc)(const Zari64fc* src, Zari64fc* dst, int64_t n,
                                const double* twiddles, const int32_t* index, void* work);
void ZOWNS(cRadix4InvNorm_64fc)(const Zari64fc* src, Zari64fc* dst, int64_t n,
                                const double* twiddles, const int32_t* index, void* work);
#endif
#if ZARI_R64_KIND != 0
// The same transforms on split arrays (real parts and imaginary parts apart), results in natural
// order in two arrays. A length outside an entry's range returns with nothing touched.
void ZOWNS(crRadix4FwdNorm_64f)(const double* srcRe, const double* srcIm, double* dstRe,
                                double* dstIm, int32_t n, const double* twiddles,
                                const int32_t* index, double* work);
void ZOWNS(crRadix4InvNorm_64f)(const double* srcRe, const double* srcIm, double* dstRe,
                                double* dstIm, int32_t n, const double* twiddles,
                                const int32_t* index, double* work);
void ZOWNS(crRadix4Fwd_64f)(double* re, double* im, int64_t n, const double* twiddles,
                            double* work);
void ZOWNS(crRadix4Inv_64f)(double* re, double* im, int64_t n, const double* twiddles,
                            double* work);
#endif
#if ZARI_R64_KIND == 1
// Two columns of split rows eight doubles long, both spectra left in dst as split blocks; and
// rows of split arrays gathered into, and scattered from, a buffer of split blocks.
void ZOWNS(crFftFwd_CoreMT_64f)(const double* srcRe, const double* srcIm, double* dst, int64_t n,
                                const double* twiddles, const int32_t* index);
void ZOWNS(crFftInv_CoreMT_64f)(const double* srcRe, const double* srcIm, double* dst, int64_t n,
                                const double* twiddles, const int32_t* index);
void ZOWNS(crFft_BlkMerge_64f)(const double* srcRe, const double* srcIm, double* dst,
                               int64_t stride, int32_t rows, int32_t len);
void ZOWNS(crFft_BlkSplit_64f)(double* dstRe, double* dstIm, const double* src, int64_t stride,
                               int32_t rows, int32_t len);
void ZOWNS(cFftFwd_CoreMT_64fc)(const Zari64fc* src, Zari64fc* dst, intptr_t n,
                                const double* twiddles, const int32_t* index, void* work);
void ZOWNS(cFftInv_CoreMT_64fc)(const Zari64fc* src, Zari64fc* dst, intptr_t n,
                                const double* twiddles, const int32_t* index, void* work);
#endif
ZARI_BUILD_END
