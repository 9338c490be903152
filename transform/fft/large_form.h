// What the blocked large FFT of one build and precision is: the constants that its drivers,
// recursive step, size query and table builder share. Builds without a form here have no large
// FFT of this kind yet (ZARI_LARGE_DRIVER is 0 there).
#ifndef ZARI_FFT_LARGE_FORM_H
#define ZARI_FFT_LARGE_FORM_H

#include <cstdint>

#include "api.h"
#include "core/build.h"

#if ZARI_LARGE_DRIVER
ZARI_BUILD_BEGIN
namespace large {

struct Form {
  int first, last;     // complex orders served; every block-order entry they reach is non-zero
  int row_limit;       // the largest row order that the radix-4 kernel transforms directly
  int tile_from;       // the first order reversed by tiles instead of the Norm index table
  int tile_bits;       // tiles of 2^tile_bits x 2^tile_bits points
  int copy_from;       // the first order at which out of place copies src to dst first
  int elem;            // bytes of one complex value
  const int32_t* blk;  // the block-order tables, entry m - 9
  const int32_t* buf;

  bool serves(int m) const { return m >= first && m <= last; }
  // Entries outside the tables read as 0 (no split) instead of past their ends.
  int blk_of(int m) const { return m >= 9 && m <= 32 ? blk[m - 9] : 0; }
  int buf_of(int m) const { return m >= 9 && m <= 32 ? buf[m - 9] : 0; }
  // Two tiles of the bit reversal.
  int64_t tile_work() const { return int64_t(2) * elem << (2 * tile_bits); }
};

// Points per zariCopy_8u call: 128 MiB of doubles or 64 MiB of floats, within its int count.
constexpr int kCopyChunkOrder = 23;

#if defined(ZARI_BUILD_SSE42)
constexpr Form kForm64 = {17, 27, 16, 18, 5, 23, 16, fft64::_tbl_blk_order, fft64::_tbl_buf_order};
constexpr Form kForm32 = {18, 28, 17, 19, 6, 23, 8, fft32::_tbl_blk_order, fft32::_tbl_buf_order};
#else  // avx, avx2
constexpr Form kForm64 = {18, 27, 17, 18, 5, 23, 16, fft64::_tbl_blk_order, fft64::_tbl_buf_order};
constexpr Form kForm32 = {19, 28, 18, 19, 6, 23, 8, fft32::_tbl_blk_order, fft32::_tbl_buf_order};
#endif

}  // namespace large
ZARI_BUILD_END
#endif

#endif
