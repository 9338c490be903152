// What a per-build source knows about the build it is compiled for.
//
// Every per-build translation unit is compiled with ZARI_BUILD set to the build's name
// (sse3, sse3m, sse42, avx, avx2, avx512). The name is both the namespace that holds all of the
// build's code and the prefix of each symbol, so two builds never share an inline function,
// template instance or table, and a symbol's name alone tells which instruction set it uses.
#ifndef ZARI_CORE_BUILD_H
#define ZARI_CORE_BUILD_H

#include "core/builds.h"

#ifndef ZARI_BUILD
#error "per-build sources are compiled with ZARI_BUILD set to the build's name"
#endif

namespace zari {
namespace ZARI_BUILD {

// Vector width and fused operations of this build; kernels that differ between builds only in
// these facts are written once against them.
struct Build {
#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE3M)
  static constexpr int index = 0;
  static constexpr int vector_bytes = 16;
  static constexpr bool has_fma = false;
  static constexpr bool has_sse41 = false;
#elif defined(ZARI_BUILD_SSE42)
  static constexpr int index = 1;
  static constexpr int vector_bytes = 16;
  static constexpr bool has_fma = false;
  static constexpr bool has_sse41 = true;
#elif defined(ZARI_BUILD_AVX)
  static constexpr int index = 2;
  static constexpr int vector_bytes = 32;
  static constexpr bool has_fma = false;
  static constexpr bool has_sse41 = true;
#elif defined(ZARI_BUILD_AVX2)
  static constexpr int index = 3;
  static constexpr int vector_bytes = 32;
  static constexpr bool has_fma = true;
  static constexpr bool has_sse41 = true;
#elif defined(ZARI_BUILD_AVX512)
  static constexpr int index = 4;
  static constexpr int vector_bytes = 32;  // 512-bit only in the routines that ask for it
  static constexpr bool has_fma = true;
  static constexpr bool has_sse41 = true;
#else
#error "unknown ZARI_BUILD"
#endif
  static constexpr const char* name = ZARI_STR(ZARI_BUILD);
};

}  // namespace ZARI_BUILD
}  // namespace zari

#endif
