// Single-precision radix-4 pass engine of one build (see api.h for why there is no include
// guard): the in-place entries on bit-reversed input, the normal-order entries, and in the SSE
// builds the four-sub-sequence core. None checks its arguments (the FFT drivers and the large
// FFT have); debug builds assert the order range and the index table's sentinels.
//
// Tables: `twiddles` is the per-stage twiddle table and `indexTable` the Norm index table that
// the transform tables build for the same order. Work buffers hold n samples and are aligned to
// the build's vector width (16 bytes in the SSE builds, 32 in the AVX builds).
#ifndef ZARI_FFT_RADIX4_32F_NAMES
#define ZARI_FFT_RADIX4_32F_NAMES
// 1 in the builds with 16-byte vectors, which alone have the four-sub-sequence core.
#define ZARI_R4_32F_SSE_sse3 1
#define ZARI_R4_32F_SSE_sse3m 1
#define ZARI_R4_32F_SSE_sse42 1
#define ZARI_R4_32F_SSE_avx 0
#define ZARI_R4_32F_SSE_avx2 0
#define ZARI_R4_32F_SSE_avx512 0
#define ZARI_R4_32F_SSE ZARI_CAT(ZARI_R4_32F_SSE, ZARI_BUILD)
#endif

ZARI_BUILD_BEGIN
// In place: data holds n = 2^m samples in bit-reversed order and receives the transform in
// natural order, interleaved when mode is 1, in the build's split-block layout otherwise.
// Orders: 6 to 17 in the SSE builds, 12 to 18 in the AVX builds. work is touched only when data
// is not aligned to the build's vector width (it may be null otherwise).
void ZOWNS(cRadix4Fwd_32fc)(Zari32fc* data, int n, const Zari32f* twiddles, Zari32fc* work,
                            int mode);
void ZOWNS(cRadix4Inv_32fc)(Zari32fc* data, int n, const Zari32f* twiddles, Zari32fc* work,
                            int mode);

// Natural order in, natural order out, interleaved. dst may equal src (any other overlap is
// unsupported). Orders: 3 to 17 in the SSE builds, 6 to 18 in the AVX builds. work is touched
// only when dst equals src or dst is not aligned to the build's vector width.
void ZOWNS(cRadix4FwdNorm_32fc)(const Zari32fc* src, Zari32fc* dst, int n,
                                const Zari32f* twiddles, const int32_t* indexTable,
                                Zari32fc* work);
void ZOWNS(cRadix4InvNorm_32fc)(const Zari32fc* src, Zari32fc* dst, int n,
                                const Zari32f* twiddles, const int32_t* indexTable,
                                Zari32fc* work);

#if ZARI_R4_32F_SSE
// Region t (t = 0..3) of dst (c samples each, split blocks) receives the transform of
// src[8k + t], k = 0..c-1; src holds 8c samples, dst 4c. c = 2^q, 6 <= q <= 17; the tables are
// those of order q, and work (4c samples) is used when dst equals src or is not 16-byte aligned.
void ZOWNS(cFftFwd_CoreMT_32fc)(const Zari32fc* src, Zari32fc* dst, int c,
                                const Zari32f* twiddles, const int32_t* indexTable,
                                Zari32fc* work);
void ZOWNS(cFftInv_CoreMT_32fc)(const Zari32fc* src, Zari32fc* dst, int c,
                                const Zari32f* twiddles, const int32_t* indexTable,
                                Zari32fc* work);
#endif

// Split arrays: value k is re[k] + i im[k]. The same transforms from the same tables, with the
// results of the interleaved entries bit for bit; work holds 2n floats aligned to the build's
// vector width. Orders up to 29 in every build (the plan follows the order).
//
// Natural order in and out; dst may be src, array for array. Orders 3 to 29 in the SSE builds
// (8 points on a path that reads no table and no work buffer), 6 to 29 in the AVX builds.
void ZOWNS(crRadix4FwdNorm_32f)(const Zari32f* srcRe, const Zari32f* srcIm, Zari32f* dstRe,
                                Zari32f* dstIm, int n, const Zari32f* twiddles,
                                const int32_t* indexTable, Zari32f* work);
void ZOWNS(crRadix4InvNorm_32f)(const Zari32f* srcRe, const Zari32f* srcIm, Zari32f* dstRe,
                                Zari32f* dstIm, int n, const Zari32f* twiddles,
                                const int32_t* indexTable, Zari32f* work);
// In place: bit-reversed order in, natural order out. Orders 6 to 29 in the SSE builds, 12 to
// 29 in the AVX builds.
void ZOWNS(crRadix4Fwd_32f)(Zari32f* re, Zari32f* im, int64_t n, const Zari32f* twiddles,
                            Zari32f* work);
void ZOWNS(crRadix4Inv_32f)(Zari32f* re, Zari32f* im, int64_t n, const Zari32f* twiddles,
                            Zari32f* work);

#if ZARI_R4_32F_SSE
// Region c (c = 0..3, 2n floats each) of dst, 16-byte aligned, receives in split blocks the
// transform of x[8v + c], v = 0..n-1, where x[j] = srcRe[j] + i srcIm[j] (at least 8n - 4
// values); the values with index 4 to 7 modulo 8 are not read. n = 2^m, 6 <= m <= 29; the
// tables are those of order m. dst is the only working area.
void ZOWNS(crFftFwd_CoreMT_32f)(const Zari32f* srcRe, const Zari32f* srcIm, Zari32f* dst,
                                int64_t n, const Zari32f* twiddles, const int32_t* indexTable);
void ZOWNS(crFftInv_CoreMT_32f)(const Zari32f* srcRe, const Zari32f* srcIm, Zari32f* dst,
                                int64_t n, const Zari32f* twiddles, const int32_t* indexTable);
// Gather and scatter of rows rows of len elements (a positive multiple of 8), stride floats
// apart in both arrays, to and from buf (16-byte aligned): the rows one after another in split
// blocks of four. Plain copies; the scatter writes nothing between rows. Without rows, or with a
// length that is no positive multiple of 8, they move nothing.
void ZOWNS(crFft_BlkMerge_32f)(const Zari32f* re, const Zari32f* im, Zari32f* buf,
                               int64_t stride, int32_t rows, int32_t len);
void ZOWNS(crFft_BlkSplit_32f)(Zari32f* re, Zari32f* im, const Zari32f* buf, int64_t stride,
                               int32_t rows, int32_t len);
#endif
ZARI_BUILD_END
