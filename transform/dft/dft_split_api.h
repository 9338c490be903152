// Per-build split-complex DFT kernels and the split-array direct DFT (no include guard: see
// api.h). Data of a transform's ends lie in two float arrays, real parts and imaginary parts;
// between the first pass and the radix pass it lies in the mixed-radix engine's work layout
// (split-block groups of four values when the radix pass's M is a multiple of 4, interleaved
// values otherwise). Nothing is scaled; the inverse uses e^(+2 pi i/p) and conjugated twiddles.
// No kernel checks or reports anything; sources and destinations must not overlap.
//
// The first passes of lengths 2 to 5 and the radix passes 3, 4 and 5 exist in sse3 and sse42
// only; every build holds the generic first pass, the radix-2 and generic radix passes and the
// direct DFT.
ZARI_BUILD_BEGIN
// First passes: for each entry e of index (element offsets into both sources) and column
// k < count, the p-point DFT of x_m = src[index[e] + k*stride + m*count*stride], written as the
// next p values of dst (interleaved; length 4 as one split-block group). Length 2 and 4 need a
// 16-byte-aligned dst.
void ZB(ownscrDftFwd_Prime2_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst,
                                 int32_t count, int32_t entries, const int32_t* index);
void ZB(ownscrDftInv_Prime2_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst,
                                 int32_t count, int32_t entries, const int32_t* index);
void ZB(ownscrDftFwd_Prime3_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst,
                                 int32_t count, int32_t entries, const int32_t* index);
void ZB(ownscrDftInv_Prime3_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst,
                                 int32_t count, int32_t entries, const int32_t* index);
void ZB(ownscrDftFwd_Prime4_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst,
                                 int32_t count, int32_t entries, const int32_t* index);
void ZB(ownscrDftInv_Prime4_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst,
                                 int32_t count, int32_t entries, const int32_t* index);
void ZB(ownscrDftFwd_Prime5_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst,
                                 int32_t count, int32_t entries, const int32_t* index);
void ZB(ownscrDftInv_Prime5_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst,
                                 int32_t count, int32_t entries, const int32_t* index);
// The generic first pass of an odd length p, one entry (offset 0): column k's inputs at
// k*stride + m*count*stride; dirTable the direct-DFT table of p; scratch 16-byte aligned,
// 2(p-1) floats.
void ZB(ownscrDftFwd_Prime_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst, int32_t p,
                                int32_t count, const float* dirTable, Zari32f* scratch);
void ZB(ownscrDftInv_Prime_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst, int32_t p,
                                int32_t count, const float* dirTable, Zari32f* scratch);

// Radix passes: one block of p rows of M values in the work layout (src), each column times its
// stage twiddles and through a p-point butterfly, output j of column k to element j*M + k of
// dstRe and dstIm. Radix 2 and 4 serve M a multiple of 4 and write nothing for any other M;
// radix 3 and 5 serve any M >= 1 (M = 1 is the plain p-point DFT). src and twiddles 16-byte
// aligned (radix 3 and 5 with M % 4 == 2 read src at any alignment when a destination is not
// 8-byte aligned, and with odd M).
void ZB(ownscrDftFwd_Fact2_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, uint64_t M,
                                const Zari32f* twiddles);
void ZB(ownscrDftInv_Fact2_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, uint64_t M,
                                const Zari32f* twiddles);
void ZB(ownscrDftFwd_Fact3_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, uint64_t M,
                                const Zari32f* twiddles);
void ZB(ownscrDftInv_Fact3_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, uint64_t M,
                                const Zari32f* twiddles);
void ZB(ownscrDftFwd_Fact4_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, uint64_t M,
                                const Zari32f* twiddles);
void ZB(ownscrDftInv_Fact4_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, uint64_t M,
                                const Zari32f* twiddles);
void ZB(ownscrDftFwd_Fact5_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, int64_t M, const Zari32f* twiddles);
void ZB(ownscrDftInv_Fact5_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, int64_t M, const Zari32f* twiddles);
// Any odd p >= 3: twiddle rows 0 .. p-1 per column (row 0 unread), in groups of four columns
// when M % 4 == 0 (16-byte aligned), per column otherwise; scratch 16-byte aligned, 8(p-1)
// floats when M % 4 == 0, else 2(p-1).
void ZB(ownscrDftFwd_Fact_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, int64_t p, int32_t M,
                               const float* dirTable, const Zari32f* twiddles, Zari32f* scratch);
void ZB(ownscrDftInv_Fact_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, int64_t p, int32_t M,
                               const float* dirTable, const Zari32f* twiddles, Zari32f* scratch);

// The complex direct DFT of n values on split arrays: the interleaved one's algorithm and bits.
// direction 1 is forward, any other value inverse; work 16-byte aligned, 8n bytes; the
// destinations may be the sources.
void ZB(ownscDft_Dir_32f)(const Zari32f* srcRe, const Zari32f* srcIm, Zari32f* dstRe, Zari32f* dstIm, int n,
                          int direction, const float* dirTable, Zari8u* work);
ZARI_BUILD_END
