// Naming and the FFT-spec fields shared by the table builders of every build.
#ifndef ZARI_FFT_TABLES_NAMES_H
#define ZARI_FFT_TABLES_NAMES_H

#include <cstdint>

#include "core/builds.h"

// The FFT layer's internal routines carry `owns_` after the build prefix, except in sse3m,
// whose twins of the sse3 routines carry `zari_` so that both can be linked side by side:
// ZO(initTabBitRev) is avx2_owns_initTabBitRev, and sse3m_zari_initTabBitRev in sse3m.
#define ZARI_PASTE2(a, b) a##b
#define ZARI_PASTE(a, b) ZARI_PASTE2(a, b)
#define ZARI_OWNS_sse3 owns
#define ZARI_OWNS_sse3m zari
#define ZARI_OWNS_sse42 owns
#define ZARI_OWNS_avx owns
#define ZARI_OWNS_avx2 owns
#define ZARI_OWNS_avx512 owns
#define ZO(name) ZARI_CAT(ZARI_BUILD, ZARI_CAT(ZARI_PASTE(ZARI_OWNS_, ZARI_BUILD), name))

namespace zari {

// The fields of an FFT spec that the large-FFT level-table builder writes. The spec embeds
// them; the initialisation zero-fills them before any builder runs.
struct FftTableFields {
  void* twiddle;       // per-stage twiddle table of the innermost rows
  void* level[3];      // level table of recursion depth 0, 1, 2
  int32_t work_bytes;  // work-buffer size
};

}  // namespace zari

#endif
