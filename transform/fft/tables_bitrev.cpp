// Index tables of the bit reversal: the Norm index table, the swap-pair list and the tiled table.
#include "core/build.h"
#include "api.h"
#include "fft/tables_common.h"

ZARI_BUILD_BEGIN
using tables::ReversedCounter;

void* ZOWNS(initTabBitRevNorm)(int m, int32_t* dst) {
  if (m < 2) return dst;
  const int64_t b = int64_t(1) << (m - 2);
  ReversedCounter rev(m - 2);
  dst[0] = 0;
  for (int64_t i = 1; i < b; ++i) dst[i] = int32_t(2 * rev.next());
  dst[b] = 0;
  return tables::align64(dst + b + 1);
}

void* ZOWNS(initTabBitRev)(int m, int32_t* dst) {
  if (m < 2) return dst;
  const int64_t b = int64_t(1) << (m - 2);
  ReversedCounter rev(m - 2);
  int64_t w = 0;      // next pair slot, from the front
  int64_t s = b - 1;  // next self-reversed slot, from the back
  for (int64_t k = 1; k < b; ++k) {
    const int64_t r = int64_t(rev.next());
    if (k < r) {
      dst[w] = int32_t(4 * k);
      dst[w + 1] = int32_t(4 * r);
      w += 2;
    } else if (k == r) {
      dst[s--] = int32_t(4 * k);
    }
  }
  dst[w] = 0;
  dst[b] = 0;
  return tables::align64(dst + b + 1);
}

void* ZOWNS(initTabBitRevLarge)(int m, int tile_bits, int32_t* dst) {
  const int64_t c = int64_t(1) << (m - 2 * tile_bits);
  ReversedCounter rev(m - 2 * tile_bits);
  dst[0] = 0;
  for (int64_t i = 1; i < c; ++i) dst[i] = int32_t(rev.next() << tile_bits);
  return ZOWNS(initTabBitRev)(2 * tile_bits, dst + c);
}

ZARI_BUILD_END
