// Per-build routines of the blocked large FFT (see api.h for why there is no include guard).
// None checks its arguments unless it says so.
//
// Data of a row or a column batch between passes is in the build's split-block layout: blocks
// of b points, b real parts then b imaginary parts, b = 2 or 4 doubles, 4 or 8 floats (the
// number that fills one of the build's vectors). Counts of points, strides and widths are in
// points.
#ifndef ZARI_FFT_LARGE_NAMES
#define ZARI_FFT_LARGE_NAMES
// 1 in the builds that carry the last-stage radix-8 column passes.
#define ZARI_LARGE_LAST8_sse3 0
#define ZARI_LARGE_LAST8_sse3m 0
#define ZARI_LARGE_LAST8_sse42 1
#define ZARI_LARGE_LAST8_avx 0
#define ZARI_LARGE_LAST8_avx2 0
#define ZARI_LARGE_LAST8_avx512 0
#define ZARI_LARGE_LAST8 ZARI_CAT(ZARI_LARGE_LAST8, ZARI_BUILD)
#endif

ZARI_BUILD_BEGIN
// Gather: rows runs of width points, stride points apart, packed one after another into work.
// Scatter: the packed runs back to the strided block, copied (mode 0) or converted from the
// split-block layout to interleaved complex (mode 1; width a multiple of b). width is a multiple
// of the vector's points; the two blocks do not overlap.
void ZOWNS(cFft_BlkMerge_64fc)(const Zari64fc* src, Zari64fc* work, int32_t stride, int32_t rows,
                               int32_t width);
void ZOWNS(cFft_BlkMerge_32fc)(const Zari32fc* src, Zari32fc* work, int32_t stride, int32_t rows,
                               int32_t width);
void ZOWNS(cFft_BlkSplit_64fc)(Zari64fc* dst, const Zari64fc* work, int32_t stride, int32_t rows,
                               int32_t width, int32_t mode);
void ZOWNS(cFft_BlkSplit_32fc)(Zari32fc* dst, const Zari32fc* work, int32_t stride, int32_t rows,
                               int32_t width, int32_t mode);

// Column passes on a batch in place: h groups of r pass rows of S points (r = 4 or 8), pass
// row u holding the sub-transform of residue rev(u), result q to pass row q. lev is the pass's
// run of the level table; a radix-4 pass of height 1 reads the final-pass form (T_1 and T_2 for
// the first S/2 columns). The second pointer is never read.
void ZOWNS(cFftFwd_Fact4_64fc)(Zari64fc* data, Zari64fc* unused, int32_t S, int32_t h,
                               const double* lev);
void ZOWNS(cFftInv_Fact4_64fc)(Zari64fc* data, Zari64fc* unused, int32_t S, int32_t h,
                               const double* lev);
void ZOWNS(cFftFwd_Fact8_64fc)(Zari64fc* data, Zari64fc* unused, int32_t S, int32_t h,
                               const double* lev);
void ZOWNS(cFftInv_Fact8_64fc)(Zari64fc* data, Zari64fc* unused, int32_t S, int32_t h,
                               const double* lev);
void ZOWNS(cFftFwd_Fact4_32fc)(Zari32fc* data, Zari32fc* unused, int32_t S, int32_t h,
                               const float* lev);
void ZOWNS(cFftInv_Fact4_32fc)(Zari32fc* data, Zari32fc* unused, int32_t S, int32_t h,
                               const float* lev);
void ZOWNS(cFftFwd_Fact8_32fc)(Zari32fc* data, Zari32fc* unused, int32_t S, int32_t h,
                               const float* lev);
void ZOWNS(cFftInv_Fact8_32fc)(Zari32fc* data, Zari32fc* unused, int32_t S, int32_t h,
                               const float* lev);

#if ZARI_LARGE_LAST8
// The last radix-8 stage of an 8a-point transform: src holds eight rows of a points in the
// split-block layout, row r the a-point spectrum of residue r; columns 0 .. count-1 of the
// result X[q*a + k] go to dst interleaved (dst may be src) or to dstRe/dstIm. tw holds seven
// records per group of b columns (record t: b real, b imaginary parts of e^(-2 pi i t k/8a)).
// Any alignment of every pointer.
void ZOWNS(cFftFwd_Fact8_Last_64fc)(const Zari64fc* src, Zari64fc* dst, intptr_t a,
                                    intptr_t count, const double* tw);
void ZOWNS(cFftInv_Fact8_Last_64fc)(const Zari64fc* src, Zari64fc* dst, intptr_t a,
                                    intptr_t count, const double* tw);
void ZOWNS(crFftFwd_Fact8_Last_64f)(const Zari64fc* src, double* dstRe, double* dstIm,
                                    intptr_t a, int32_t count, const double* tw);
void ZOWNS(crFftInv_Fact8_Last_64f)(const Zari64fc* src, double* dstRe, double* dstIm,
                                    intptr_t a, int32_t count, const double* tw);
void ZOWNS(cFftFwd_Fact8_Last_32fc)(const Zari32fc* src, Zari32fc* dst, intptr_t a,
                                    intptr_t count, const float* tw);
void ZOWNS(cFftInv_Fact8_Last_32fc)(const Zari32fc* src, Zari32fc* dst, intptr_t a,
                                    intptr_t count, const float* tw);
void ZOWNS(crFftFwd_Fact8_Last_32f)(const Zari32fc* src, float* dstRe, float* dstIm, intptr_t a,
                                    int32_t count, const float* tw);
void ZOWNS(crFftInv_Fact8_Last_32f)(const Zari32fc* src, float* dstRe, float* dstIm, intptr_t a,
                                    int32_t count, const float* tw);
#endif
ZARI_BUILD_END
