// The FFT-spec fields shared by the table builders of every build.
#ifndef ZARI_FFT_TABLES_SPEC_H
#define ZARI_FFT_TABLES_SPEC_H

#include <cstdint>

#include "core/builds.h"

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
