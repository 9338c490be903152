// Per-build routines of the blocked large FFT (see api.h for why there is no include guard).
// None checks its arguments unless it says so.
//
// Data of a row or a column batch between passes is in the build's split-block layout: blocks
// of b points, b real parts then b imaginary parts, b = 2 or 4 doubles, 4 or 8 floats (the
// number that fills one of the build's vectors). Counts of points, strides and widths are in
// points.
#ifndef ZARI_FFT_LARGE_NAMES
#define ZARI_FFT_LARGE_NAMES
// The last-stage radix-8 column passes a build carries: 1 the single-precision ones, 3 both
// precisions, 0 none.
#define ZARI_LARGE_LAST8_sse3 1
#define ZARI_LARGE_LAST8_sse3m 3
#define ZARI_LARGE_LAST8_sse42 3
#define ZARI_LARGE_LAST8_avx 0
#define ZARI_LARGE_LAST8_avx2 0
#define ZARI_LARGE_LAST8_avx512 0
#define ZARI_LARGE_LAST8 ZARI_CAT(ZARI_LARGE_LAST8, ZARI_BUILD)
// 1 in the builds whose drivers, size queries and table builders are here.
#define ZARI_LARGE_DRIVER_sse3 1
#define ZARI_LARGE_DRIVER_sse3m 1
#define ZARI_LARGE_DRIVER_sse42 1
#define ZARI_LARGE_DRIVER_avx 1
#define ZARI_LARGE_DRIVER_avx2 1
#define ZARI_LARGE_DRIVER_avx512 1
#define ZARI_LARGE_DRIVER ZARI_CAT(ZARI_LARGE_DRIVER, ZARI_BUILD)

#include "fft/tables_spec.h"

namespace zari {
// The fields of an FFT spec that the large FFT reads; the FFT spec embeds them. Init sets the
// scale fields and `bitrev` (the start of the table memory); the table builder fills `tables`.
struct FftLargeFields {
  int32_t fwd_scale;  // non-zero: multiply the forward result by the factor
  int32_t inv_scale;  // the same for the inverse
  double scale_64f;   // the factor of a 64-bit spec
  float scale_32f;    // the factor of a 32-bit spec
  const int32_t* bitrev;
  FftTableFields tables;  // per-stage twiddles, level tables by depth, work-buffer bytes
  // The radix-2 table of the one order the sse3 double build joins from two halves (e^(-2 pi i
  // k/N), k < N/4, interleaved); written by that build's table builder only.
  const void* radix2;
};
}  // namespace zari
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

// The radix-2 block combiner: the last radix-2 stages that merge the n/len blocks of len points
// at data (the natural-order transforms of the input's decimated subsequences, in bit-reversed
// block order) into the transform of n points, in chunks of c/2 twiddles (c a multiple of 4, at
// most len) from table (e^(-2 pi i j/n), j < n/4, interleaved). Fewer than two blocks, or
// blocks shorter than c, are left as they are.
void ZOWNS(cFftFwd_Blk_R2_64fc)(Zari64fc* data, int64_t n, int64_t len, const Zari64fc* table,
                                int c);
void ZOWNS(cFftInv_Blk_R2_64fc)(Zari64fc* data, int64_t n, int64_t len, const Zari64fc* table,
                                int c);
void ZOWNS(cFftFwd_Blk_R2_32fc)(Zari32fc* data, int64_t n, int64_t len, const Zari32fc* table,
                                int c);
void ZOWNS(cFftInv_Blk_R2_32fc)(Zari32fc* data, int64_t n, int64_t len, const Zari32fc* table,
                                int c);

#if ZARI_LARGE_LAST8 & 2
// The last radix-8 stage of an 8a-point transform: src holds eight rows of a points in the
// split-block layout, row r the a-point spectrum of residue r; columns 0 .. count-1 of the
// result X[q*a + k] go to dst interleaved (dst may be src) or to dstRe/dstIm. tw holds seven
// records per group of b columns (record t: b real, b imaginary parts of e^(-2 pi i t k/8a)).
// Any alignment of every pointer.
void ZOWNS(cFftFwd_Fact8_Last_64fc)(const Zari64fc* src, Zari64fc* dst, intptr_t a, intptr_t count,
                                    const double* tw);
void ZOWNS(cFftInv_Fact8_Last_64fc)(const Zari64fc* src, Zari64fc* dst, intptr_t a, intptr_t count,
                                    const double* tw);
void ZOWNS(crFftFwd_Fact8_Last_64f)(const Zari64fc* src, double* dstRe, double* dstIm, intptr_t a,
                                    int32_t count, const double* tw);
void ZOWNS(crFftInv_Fact8_Last_64f)(const Zari64fc* src, double* dstRe, double* dstIm, intptr_t a,
                                    int32_t count, const double* tw);
#endif
#if ZARI_LARGE_LAST8 & 1
void ZOWNS(cFftFwd_Fact8_Last_32fc)(const Zari32fc* src, Zari32fc* dst, intptr_t a, intptr_t count,
                                    const float* tw);
void ZOWNS(cFftInv_Fact8_Last_32fc)(const Zari32fc* src, Zari32fc* dst, intptr_t a, intptr_t count,
                                    const float* tw);
void ZOWNS(crFftFwd_Fact8_Last_32f)(const Zari32fc* src, float* dstRe, float* dstIm, intptr_t a,
                                    int32_t count, const float* tw);
void ZOWNS(crFftInv_Fact8_Last_32f)(const Zari32fc* src, float* dstRe, float* dstIm, intptr_t a,
                                    int32_t count, const float* tw);
#endif

#if ZARI_LARGE_DRIVER
// The transform of N = 2^m interleaved points from src to dst (equal, or not overlapping; src
// is then only read), in natural order, scaled when the spec asks; work is 64-byte aligned and
// holds the work bytes the size query reports. An order the build does not serve returns
// statusOrderOutOfRange and touches nothing.
ZariStatus ZOWNS(cFftFwd_Large_64fc)(const zari::FftLargeFields* spec, const Zari64fc* src,
                                     Zari64fc* dst, int m, void* work);
ZariStatus ZOWNS(cFftInv_Large_64fc)(const zari::FftLargeFields* spec, const Zari64fc* src,
                                     Zari64fc* dst, int m, void* work);
ZariStatus ZOWNS(cFftFwd_Large_32fc)(const zari::FftLargeFields* spec, const Zari32fc* src,
                                     Zari32fc* dst, int m, void* work);
ZariStatus ZOWNS(cFftInv_Large_32fc)(const zari::FftLargeFields* spec, const Zari32fc* src,
                                     Zari32fc* dst, int m, void* work);

// One row of 2^L points of a transform whose spec holds level tables down to depth, already
// in bit-reversed order, transformed in place and left in the split-block layout (interleaved
// at depth 0). What the drivers run on rows above the row limit.
void ZB(cFftFwd_BlkStep_64fc)(const zari::FftLargeFields* spec, Zari64fc* row, int L, int depth,
                              void* work);
void ZB(cFftInv_BlkStep_64fc)(const zari::FftLargeFields* spec, Zari64fc* row, int L, int depth,
                              void* work);
void ZB(cFftFwd_BlkStep_32fc)(const zari::FftLargeFields* spec, Zari32fc* row, int L, int depth,
                              void* work);
void ZB(cFftInv_BlkStep_32fc)(const zari::FftLargeFields* spec, Zari32fc* row, int L, int depth,
                              void* work);

// Bytes of spec table memory, init buffer and work buffer for complex order m. Sizes are summed
// in 64 bits: statusBadSize when one does not fit in an int32, statusOrderOutOfRange for an
// order the build does not serve (the outputs are then untouched).
ZariStatus ZOWNS(getSizeTwd_Large_64f)(int m, int32_t* specBytes, int32_t* initBytes,
                                       int32_t* workBytes);
ZariStatus ZOWNS(getSizesTwd_Large_32f)(int m, int32_t* specBytes, int32_t* initBytes,
                                        int32_t* workBytes);

// Lays the bit-reversal table, the per-stage twiddles of the innermost rows and the level
// tables into mem and sets the spec's table fields; returns the first 64-byte boundary behind
// them. sine is the quarter-wave sine table of order mb >= m. The init cursor is not written.
// An order the build does not serve writes nothing and returns null.
void* ZOWNS(initTabTwd_Large_64f)(zari::FftLargeFields* spec, int m, const double* sine, int mb,
                                  void* mem, void* cursor);
void* ZOWNS(initTabTwd_Large_32f)(zari::FftLargeFields* spec, int m, const float* sine, int mb,
                                  void* mem, void* cursor);
#endif
ZARI_BUILD_END
