// Build-independent internals of the library frame, callable from every build.
#ifndef ZARI_CORE_FRAME_H
#define ZARI_CORE_FRAME_H

#include <cstdint>

extern "C" {
// What the first-call stubs run: zarInit with its status dropped.
void zarSafeInit(void);
}

namespace zari {

// 1 when every bit of mask is in the mask in force (so mask 0 gives 1).
int ownGetFeature(uint64_t mask);
int ownSetFeatureMask(uint64_t mask);
// Writes the processor's feature word (built once per process) and returns 1.
int ownGetMaskFeatures(uint64_t* word);
void ownMaskIsFeatures();
int ownSetCpuFeaturesAndIdx(uint64_t request, int32_t* index);
// One identification query: EAX, EBX, ECX, EDX.
void ownGetReg(uint32_t regs[4], int32_t leaf, int32_t subleaf);

}  // namespace zari

#endif
