// What the blocked large FFT of one build and precision is: the constants that its drivers,
// recursive step, size query and table builder share.
#ifndef ZARI_FFT_LARGE_FORM_H
#define ZARI_FFT_LARGE_FORM_H

#include <cstdint>

#include "api.h"
#include "core/build.h"

#if ZARI_LARGE_DRIVER
ZARI_BUILD_BEGIN
namespace large {

struct Form {
  int first, last;     // complex orders served; every block-order entry they reach is non-zero,
                       // but for the radix-2 order
  int row_limit;       // the largest row order that the radix-4 kernel transforms directly
  int tile_from;       // the first order reversed by tiles instead of the whole-array routine
  int tile_bits;       // tiles of 2^tile_bits x 2^tile_bits points
  int copy_from;       // the first tiled order at which out of place copies src to dst first, in
                       // chunks of 2^copy_from points
  int elem;            // bytes of one complex value
  const int32_t* blk;  // the block-order tables, entry m - 9
  const int32_t* buf;
  int radix2;       // the order transformed as two halves and one radix-2 stage (0: none)
  bool pair_list;   // below the tile order the swap-pair list, not the Norm index table
  bool copy_whole;  // below the tile order out of place copies src to dst and reverses there

  bool serves(int m) const { return m >= first && m <= last; }
  // Entries outside the tables, and entries that would not shrink the order (a row order of m
  // or more, or below 1), read as 0: no split, so no recursion can run away whatever the
  // tables hold.
  int blk_of(int m) const {
    const int b = m >= 9 && m <= 32 ? blk[m - 9] : 0;
    return b > 0 && b < m ? b : 0;
  }
  int buf_of(int m) const { return m >= 9 && m <= 32 ? buf[m - 9] : 0; }
  // Two tiles of the bit reversal.
  int64_t tile_work() const { return int64_t(2) * elem << (2 * tile_bits); }
};

// The level tables hold three depths (0, 1, 2); a row still above the row limit below them is
// left alone rather than read past the spec's level pointers.
constexpr int kDepths = 3;

#if defined(ZARI_BUILD_SSE3)
constexpr Form kForm64 = {
    13, 26, 12, 14, 5, 21, 16, fft64::_tbl_blk_order, fft64::_tbl_buf_order, 13, true, false};
constexpr Form kForm32 = {
    16, 28, 15, 17, 5, 19, 8, fft32::_tbl_blk_order, fft32::_tbl_buf_order, 0, false, true};
#elif defined(ZARI_BUILD_SSE3M)
constexpr Form kForm64 = {
    17, 27, 16, 18, 5, 22, 16, fft64::_tbl_blk_order, fft64::_tbl_buf_order, 0, false, false};
constexpr Form kForm32 = {
    18, 28, 17, 19, 6, 22, 8, fft32::_tbl_blk_order, fft32::_tbl_buf_order, 0, false, false};
#elif defined(ZARI_BUILD_SSE42)
constexpr Form kForm64 = {
    17, 27, 16, 18, 5, 23, 16, fft64::_tbl_blk_order, fft64::_tbl_buf_order, 0, false, false};
constexpr Form kForm32 = {
    18, 28, 17, 19, 6, 23, 8, fft32::_tbl_blk_order, fft32::_tbl_buf_order, 0, false, false};
#else  // avx, avx2, avx512
constexpr Form kForm64 = {
    18, 27, 17, 18, 5, 23, 16, fft64::_tbl_blk_order, fft64::_tbl_buf_order, 0, false, false};
constexpr Form kForm32 = {
    19, 28, 18, 19, 6, 23, 8, fft32::_tbl_blk_order, fft32::_tbl_buf_order, 0, false, false};
#endif

}  // namespace large
ZARI_BUILD_END
#endif

#endif
