// The header of a DFT spec: what the size query and the initialisation decide once per length,
// and the plan of the mixed-radix engine. Every table a header points to lies in the spec's own
// block, after the header, each piece on a 64-byte boundary.
#ifndef ZARI_DFT_SPEC_H
#define ZARI_DFT_SPEC_H

#include <stdint.h>

#include "zari.h"

namespace zari {

// Kind ids, the first field of a spec; a failed initialisation leaves 0 there.
enum { kDftIdReal = 15, kDftIdComplex = 13 };

// Lengths above these are refused (the second only where the chirp-z path would serve them).
enum { kDftMaxLength = 0x7ffffff, kDftMaxChirpLength = 0x3ffffff };

// The engine walks breadth-first through blocks up to this many points, depth-first above.
enum { kDftBreadthFirstPoints = 2000 };

enum { kDftHeaderBytes = 768, kDftMaxStages = 20 };

// One stage of the mixed-radix plan: p sub-transforms of M points combined into blocks of p*M,
// whose inputs lie L points apart. blocks: the count one breadth-first call covers.
struct DftStage {
  int32_t p;
  int32_t M;
  int32_t L;
  int32_t blocks;
  const float* dirTable;  // roots of p (and the doubled index table), for the generic pass
  const float* twiddles;
};

struct DftSpec {
  int32_t id;
  int32_t length;
  int32_t scaleFwd;
  int32_t scaleInv;
  float scale;
  int32_t hint;
  int32_t workSize;
  int32_t isPow2;
  int32_t planMode;
  int32_t realOdd;
  int32_t chirpLength;
  const float* dirTable;
  const float* fwdRecTable;
  const float* invRecTable;
  const Zari32fc* chirp;
  const Zari32fc* chirpSpectrum;
  Zari8u* fftSpec;
  Zari8u* innerSpec;
  int32_t hasPlan;
  int32_t lastStage;
  const int32_t* indexTable;
  // Stages 0 .. lastStage; record lastStage + 1 holds the innermost factor.
  DftStage stages[kDftMaxStages];
};
static_assert(sizeof(DftSpec) <= kDftHeaderBytes, "the DFT header outgrew its 768 bytes");

// Sizes are summed in 64 bits (a 32-bit sum could wrap for the largest lengths). Internal
// linkage keeps a copy out of the global namespace of every build's objects.
static inline int64_t dft_round64(int64_t bytes) { return (bytes + 63) & ~int64_t(63); }

}  // namespace zari

#endif
