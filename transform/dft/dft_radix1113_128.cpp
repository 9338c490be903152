// Radix-11 and radix-13 passes of the 128-bit builds (sse3, sse42) and their column kernels.
//
// A pass hands whole-vector cases to a column kernel: four split-block columns per step when 4
// divides M (_4a with 16-byte-aligned data, _4m at any alignment), two interleaved columns per
// step when M % 4 == 2 and the data are aligned (_2a). The forward radix-11 pass keeps that
// aligned pair loop inline. What remains (odd M, or M % 4 == 2 misaligned) runs inline at any
// alignment: column 0 of odd M alone and without twiddles, then column pairs.
//
// A kernel called with an M its steps do not fit writes nothing: stepping over (M+3)/4 groups or
// (M+1)/2 pairs would run past the block.
#include <stdint.h>

#include "core/build.h"
#include "api.h"

#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)
#include "dft/dft_radix1113.h"

ZARI_BUILD_BEGIN
namespace r1113 {
namespace {

template <int P, bool Inv, bool Aligned>
void columns4(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* tw) {
  if (count < 0 || M <= 0 || M % 4 != 0) return;
  const float* s = reinterpret_cast<const float*>(src);
  float* d = reinterpret_cast<float*>(dst);
  const int unit = 8 * (P - 1);
  if (count == 0) {
    for (int g = 0; g < M / 4; ++g)
      split_step<P, Inv, V128, Aligned, true>(s + 8 * g, d + 8 * g, M, tw + unit * g);
    return;
  }
  for (int b = 0; b < count; ++b, s += 2 * P * M, d += 2 * P * M)
    for (int g = 0; g < M / 4; ++g)
      split_step<P, Inv, V128, Aligned, false>(s + 8 * g, d + 8 * g, M, tw + unit * g);
}

// Interleaved rows, count >= 1 blocks: column 0 alone for odd M, then the pairs.
template <int P, bool Inv, bool Aligned>
ZARI_R1113_INLINE void pairs(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* tw) {
  const float* s = reinterpret_cast<const float*>(src);
  float* d = reinterpret_cast<float*>(dst);
  const int first = M & 1;
  for (int b = 0; b < count; ++b, s += 2 * P * M, d += 2 * P * M) {
    if (first) column0<P, Inv>(s, d, M);
    const float* t = tw + 2 * (P - 1) * first;
    for (int k = first; k < M; k += 2, t += 4 * (P - 1))
      pair_step<P, Inv, V128, Aligned>(s + 2 * k, d + 2 * k, M, t);
  }
}

template <int P, bool Inv>
void columns2(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* tw) {
  if (count <= 0 || M <= 0 || M % 4 != 2) return;
  pairs<P, Inv, true>(src, dst, M, count, tw);
}

// The pass: the case order of the contract. K2a is null where the aligned pair loop is inline.
template <int P, bool Inv, DftRadixPass K4a, DftRadixPass K4m, DftRadixPass K2a>
ZARI_R1113_INLINE void pass(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* tw) {
  if (M < 1 || count < 0) return;
  const bool aligned = ((reinterpret_cast<uintptr_t>(src) | reinterpret_cast<uintptr_t>(dst)) & 15) == 0;
  if (M % 4 == 0) return aligned ? K4a(src, dst, M, count, tw) : K4m(src, dst, M, count, tw);
  if (count == 0) return;
  if (M % 4 == 2 && aligned) {
    if constexpr (K2a != nullptr) return K2a(src, dst, M, count, tw);
    return pairs<P, Inv, true>(src, dst, M, count, tw);
  }
  pairs<P, Inv, false>(src, dst, M, count, tw);
}

}  // namespace
}  // namespace r1113

#define ZARI_R1113_COLUMNS4(Dir, P, Inv)                                                                     \
  void ZB(cDft##Dir##_Fact##P##_4a)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* tw) { \
    r1113::columns4<P, Inv, true>(src, dst, M, count, tw);                                                   \
  }                                                                                                          \
  void ZB(cDft##Dir##_Fact##P##_4m)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* tw) { \
    r1113::columns4<P, Inv, false>(src, dst, M, count, tw);                                                  \
  }
#define ZARI_R1113_COLUMNS2(Dir, P, Inv)                                                                     \
  void ZB(cDft##Dir##_Fact##P##_2a)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* tw) { \
    r1113::columns2<P, Inv>(src, dst, M, count, tw);                                                         \
  }
#define ZARI_R1113_PASS(Dir, P, Inv, K2a)                                                                    \
  void ZB(ownscDft##Dir##_Fact##P##_32fc)(const Zari32fc* src, Zari32fc* dst, int M, int count,               \
                                          const float* tw) {                                                 \
    r1113::pass<P, Inv, ZB(cDft##Dir##_Fact##P##_4a), ZB(cDft##Dir##_Fact##P##_4m), K2a>(src, dst, M, count, \
                                                                                         tw);                \
  }

ZARI_R1113_COLUMNS4(Fwd, 11, false)
ZARI_R1113_COLUMNS4(Inv, 11, true)
ZARI_R1113_COLUMNS4(Fwd, 13, false)
ZARI_R1113_COLUMNS4(Inv, 13, true)
ZARI_R1113_COLUMNS2(Inv, 11, true)
ZARI_R1113_COLUMNS2(Fwd, 13, false)
ZARI_R1113_COLUMNS2(Inv, 13, true)

ZARI_R1113_PASS(Fwd, 11, false, nullptr)
ZARI_R1113_PASS(Inv, 11, true, ZB(cDftInv_Fact11_2a))
ZARI_R1113_PASS(Fwd, 13, false, ZB(cDftFwd_Fact13_2a))
ZARI_R1113_PASS(Inv, 13, true, ZB(cDftInv_Fact13_2a))

ZARI_BUILD_END
#endif
