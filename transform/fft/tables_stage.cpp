// Per-stage twiddle tables of the in-cache radix-4/radix-8 passes: for every stage after the
// first, the factors W_L^(jk), in the order and vector grouping in which the same build's
// passes read them.
#include <cstdint>

#include "core/build.h"
#include "api.h"
#include "fft/tables_common.h"
#include "fft/tables_stage_plan.h"

ZARI_BUILD_BEGIN
namespace {

using tables::factor;

// Split-block form: groups of g consecutive j, each holding for k = 1..R-1 the g real parts,
// then the g imaginary parts.
template <class T>
void* split_block(int m, const T* S, int mb, T* dst, int plan, int g_wide) {
  const int64_t N = int64_t(1) << m;
  if (N <= 8) return dst;
  const int64_t Q = (int64_t(1) << mb) / 4;
  T* out = dst;
  int c = stage_plan::first_bits(plan, m);
  while (c < m) {
    const int R = stage_plan::next_radix(plan, m, c);
    c += R == 4 ? 2 : 3;
    const int64_t L = int64_t(1) << c, J = L / R, s = int64_t(1) << (mb - c);
    // The float passes of the 256-bit builds run the radix-4 stage of 16 points at half width.
    const int g = plan == 4 && R == 4 && L == 16 ? 4 : g_wide;
    for (int64_t j0 = 0; j0 < J; j0 += g) {
      for (int k = 1; k < R; ++k) {
        for (int i = 0; i < g; ++i) {
          const int64_t j = j0 + i;
          T re = T(0), im = T(0);  // lanes past the stage's last j (order 5 only) hold no factor
          if (j < J) factor(S, Q, j * k * s, &re, &im);
          out[i] = re;
          out[g + i] = im;
        }
        out += 2 * g;
      }
    }
  }
  return tables::align64(dst + 2 * N);
}

// Scalar form of the sse3 double passes: one run of W^j, W^2j, W^3j for j = 0..N/4.
void* scalar_form(int m, const double* S, int mb, double* dst) {
  const int64_t N = int64_t(1) << m, Q = (int64_t(1) << mb) / 4, s = int64_t(1) << (mb - m);
  double* out = dst;
  for (int64_t j = 0; j <= N / 4; ++j)
    for (int k = 1; k <= 3; ++k, out += 2) factor(S, Q, j * k * s, out, out + 1);
  return tables::align64(dst + 6 * (N / 4 + 1));
}

}  // namespace

void* ZOWNS(initTabTwd_L1_64f)(int m, const double* sine, int mb, double* dst) {
#if defined(ZARI_BUILD_SSE3)
  return scalar_form(m, sine, mb, dst);
#else
  return split_block(m, sine, mb, dst, stage_plan::kDouble, stage_plan::kDoubleGroup);
#endif
}

void* ZOWNS(initTabTwd_L1_32f)(int m, const float* sine, int mb, float* dst) {
  return split_block(m, sine, mb, dst, stage_plan::kFloat, stage_plan::kFloatGroup);
}

ZARI_BUILD_END
