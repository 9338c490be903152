// The stage schedule of a build's in-cache radix-4 passes: the bits of the first stage, then
// the radix of each later stage. The per-stage twiddle tables follow it, and so must the passes.
#ifndef ZARI_FFT_TABLES_STAGE_PLAN_H
#define ZARI_FFT_TABLES_STAGE_PLAN_H

#include "core/build.h"

ZARI_BUILD_BEGIN
namespace stage_plan {

// Plan 1: double, sse3m and sse42. Plan 2: double, the 256-bit builds. Plan 3: float, the SSE
// builds. Plan 4: float, the 256-bit builds. (The sse3 double passes are scalar, planless.)
#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE3M) || defined(ZARI_BUILD_SSE42)
constexpr int kDouble = 1, kDoubleGroup = 2, kFloat = 3, kFloatGroup = 4;
#else
constexpr int kDouble = 2, kDoubleGroup = 4, kFloat = 4, kFloatGroup = 8;
#endif

constexpr int first_bits(int plan, int m) {
  switch (plan) {
    case 1: return m == 4 || m == 5 || m == 7 || m == 8 || m == 10 ? 2 : 3;
    case 2: return m == 4 || m >= 11 ? 2 : 3;
    default: return 2;
  }
}

// Radix of the next stage with c bits consumed (first stage included) of m.
constexpr int next_radix(int plan, int m, int c) {
  const int r = m - c;
  switch (plan) {
    case 1: return r == 2 || r == 4 || r == 5 || r == 7 ? 4 : 8;
    case 2:
      if (r == 2 || r == 4) return 4;
      if (m <= 10) return 8;
      if (m % 2 == 0) return 4;
      if (m == 11) return c < 5 ? 8 : 4;
      if (m == 13) return 8;
      return c == 8 ? 4 : 8;
    case 3: return r % 3 != 0 ? 4 : 8;
    default:
      if (r == 3) return 8;
      if (r <= 4 || m >= 12) return c == 4 && m % 2 == 1 ? 8 : 4;
      return c == 2 ? 4 : 8;
  }
}

}  // namespace stage_plan
ZARI_BUILD_END

#endif
