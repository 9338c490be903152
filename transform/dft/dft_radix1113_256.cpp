// Radix-11 and radix-13 passes of the AVX builds (avx, avx2, avx512): every case inline, at any
// alignment of data and table, 256-bit steps wherever both halves carry columns and 128-bit or
// 64-bit ones for the rest. avx rounds as the 128-bit builds do; avx2 and avx512 fuse in their
// own order, so avx512 is this same source and gives avx2's bits.
//
// Cases, in the order tested: M == 2 (one column pair per block); count 0, the final pass
// (split-block rows in, interleaved out); M a multiple of 4 (split-block rows: eight columns per
// step while more than four remain, then four); any other M (column 0 alone when M is odd, four
// interleaved columns per step, then a pair when M & 2).
//
// Calls the drivers never make write nothing: M < 1, count < 0, and count 0 on rows that are not
// split-block, where eight-column steps would run past the block.
#include "core/build.h"
#include "api.h"

#if defined(ZARI_BUILD_AVX) || defined(ZARI_BUILD_AVX2) || defined(ZARI_BUILD_AVX512)
#include "dft/dft_radix1113.h"

ZARI_BUILD_BEGIN
namespace r1113 {
namespace {

// One block of split-block rows (Final: written back interleaved).
template <int P, bool Inv, bool Final>
ZARI_R1113_INLINE void split_block(const float* s, float* d, int M, const float* tw) {
  int c = 0;
  for (; c < M - 4; c += 8, tw += 16 * (P - 1))
    split_step<P, Inv, V256, false, Final>(s + 2 * c, d + 2 * c, M, tw);
  if (M & 4) split_step<P, Inv, V128, false, Final>(s + 2 * c, d + 2 * c, M, tw);
}

// One block of interleaved rows.
template <int P, bool Inv>
ZARI_R1113_INLINE void interleaved_block(const float* s, float* d, int M, const float* tw) {
  int c = M & 1;
  if (c) {
    column0<P, Inv>(s, d, M);
    tw += 2 * (P - 1);
  }
  for (; c + 4 <= M; c += 4, tw += 8 * (P - 1)) pair_step<P, Inv, V256, false>(s + 2 * c, d + 2 * c, M, tw);
  if (M & 2) pair_step<P, Inv, V128, false>(s + 2 * c, d + 2 * c, M, tw);
}

template <int P, bool Inv>
ZARI_R1113_INLINE void pass(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* tw) {
  if (M < 1) return;
  const float* s = reinterpret_cast<const float*>(src);
  float* d = reinterpret_cast<float*>(dst);
  const int stride = 2 * P * M;
  if (M == 2) {
    for (int b = 0; b < count; ++b, s += stride, d += stride) interleaved_block<P, Inv>(s, d, M, tw);
    return;
  }
  if (count == 0) {
    if (M % 4 == 0) split_block<P, Inv, true>(s, d, M, tw);
    return;
  }
  if (M % 4 == 0) {
    for (int b = 0; b < count; ++b, s += stride, d += stride) split_block<P, Inv, false>(s, d, M, tw);
  } else {
    for (int b = 0; b < count; ++b, s += stride, d += stride) interleaved_block<P, Inv>(s, d, M, tw);
  }
}

}  // namespace
}  // namespace r1113

#define ZARI_R1113_PASS(Dir, P, Inv)                                                                   \
  void ZB(ownscDft##Dir##_Fact##P##_32fc)(const Zari32fc* src, Zari32fc* dst, int M, int count,         \
                                          const float* tw) {                                           \
    r1113::pass<P, Inv>(src, dst, M, count, tw);                                                       \
  }

ZARI_R1113_PASS(Fwd, 11, false)
ZARI_R1113_PASS(Inv, 11, true)
ZARI_R1113_PASS(Fwd, 13, false)
ZARI_R1113_PASS(Inv, 13, true)

ZARI_BUILD_END
#endif
