// The MOVBE split of build 0's FFT layer.
//
// The FFT layer of build 0 exists twice from one source: the sse3 family, tuned for processors
// with MOVBE, and its sse3m twin for those without. Only the public FFT routines of the sse3
// family decide: each opens with
//
//     ZARI_MOVBE_SPLIT(zariFFTInit_R_64f, (order, flag, hint, spec, init, buf));
//
// which, when MOVBE is not in the mask in force, hands its arguments unchanged to the sse3m
// routine of the same name and returns that routine's result. Everything below such a routine
// then stays in the family it runs in. In the sse3m twin and in every other build the macro is
// empty, so the same source compiles everywhere. The decision reads the mask in force on each
// call (not the processor), so it follows zarSetCpuFeaturesMask.
#ifndef ZARI_CORE_MOVBE_SPLIT_H
#define ZARI_CORE_MOVBE_SPLIT_H

#include "core/frame.h"

namespace zari {
// 1 when build 0 runs its sse3 family; 0 when it runs the sse3m twin.
// Internal linkage: a build that keeps an out-of-line copy (no optimisation) must not hand it
// to another build through the linker.
static inline int movbe_family() { return ownGetFeature(0x20); }
}  // namespace zari

#if defined(ZARI_BUILD_SSE3)
#define ZARI_MOVBE_SPLIT(name, args) \
  do {                               \
    if (!::zari::movbe_family())     \
      return ::zari::sse3m::sse3m_##name args; \
  } while (0)
#else
#define ZARI_MOVBE_SPLIT(name, args) \
  do {                               \
  } while (0)
#endif

#endif
