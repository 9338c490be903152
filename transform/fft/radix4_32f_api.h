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
ZARI_BUILD_END
