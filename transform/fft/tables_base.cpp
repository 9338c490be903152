// The quarter-wave sine table, from which every twiddle factor of the power-of-two FFTs is taken:
// S[k] = sin(2*pi*k/N), k = 0..N/4, N = 2^m.
#include <cstddef>
#include <cstdint>

#include "core/build.h"
#include "api.h"
#include "fft/tables_common.h"
#include "fft/tables_fixed.inc"

ZARI_BUILD_BEGIN

alignas(64) const double _fft_fix_twiddle_table_64f[260] = {ZARI_FIX_TWIDDLE_64F};
alignas(64) const float _fft_fix_twiddle_table_32f[264] = {ZARI_FIX_TWIDDLE_32F};

namespace {

template <class T>
void* base_table(int m, T* dst, const T* fixed) {
  const int64_t Q = m >= 2 ? int64_t(1) << (m - 2) : 0;
  if (m <= 10) {
    const int64_t s = int64_t(1) << (10 - m);
    for (int64_t k = 0; k < Q; ++k) dst[k] = fixed[k * s];
    dst[Q] = T(1);
  } else {
    // Orders above 10 come with the vector sine and cosine.
    (void)0;
  }
  return tables::align64(dst + Q + 1);
}

}  // namespace

void* ZOWNS(initTabTwdBase_64f)(int m, double* dst) {
  return base_table(m, dst, _fft_fix_twiddle_table_64f);
}
void* ZOWNS(initTabTwdBase_32f)(int m, float* dst) {
  return base_table(m, dst, _fft_fix_twiddle_table_32f);
}

ZARI_BUILD_END
