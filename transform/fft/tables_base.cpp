// The quarter-wave sine table, from which every twiddle factor of the power-of-two FFTs is taken:
// S[k] = sin(2*pi*k/N), k = 0..N/4, N = 2^m.
#include <cstddef>
#include <cstdint>

#include "core/build.h"
#include "api.h"
#include "fft/tables_common.h"
#include "fft/tables_fixed.inc"
#if defined(ZARI_BUILD_SSE3M)
// sse3's vector sine and cosine, which this build calls.
#undef ZARI_BUILD
#define ZARI_BUILD sse3
#include "vm/sincos_api.h"
#undef ZARI_BUILD
#define ZARI_BUILD sse3m
#endif

ZARI_BUILD_BEGIN

alignas(64) const double _fft_fix_twiddle_table_64f[260] = {ZARI_FIX_TWIDDLE_64F};
alignas(64) const float _fft_fix_twiddle_table_32f[264] = {ZARI_FIX_TWIDDLE_32F};

namespace {

// The vector sine and cosine of this build; sse3m has none of its own and takes sse3's.
#if defined(ZARI_BUILD_SSE3M)
#define ZARI_VM(name) ::zari::sse3::sse3_##name
#else
#define ZARI_VM(name) ZB(name)
#endif
inline void sine(double* v, int n) { ZARI_VM(zariSin_64f_A53)(v, v, n); }
inline void sine(float* v, int n) { ZARI_VM(zariSin_32f_A24)(v, v, n); }
inline void cosine(double* v, int n) { ZARI_VM(zariCos_64f_A53)(v, v, n); }
inline void cosine(float* v, int n) { ZARI_VM(zariCos_32f_A24)(v, v, n); }

template <class T>
void* base_table(int m, T* dst, const T* fixed) {
  const int64_t Q = m >= 2 ? int64_t(1) << (m - 2) : 0;
  if (m <= 10) {
    const int64_t s = int64_t(1) << (10 - m);
    for (int64_t k = 0; k < Q; ++k) dst[k] = fixed[k * s];
    dst[Q] = T(1);
  } else {
    // Angles k*r up to N/8 for the sine, (Q - k)*r beyond for the cosine: every argument stays
    // within [0, pi/4]. r = 2*pi/N exactly, N being a power of two; one rounding per angle.
    const int64_t E = Q / 2;
    const double r = 6.283185307179586 / double(int64_t(1) << m);
    for (int64_t k = 0; k <= E; ++k) dst[k] = T(double(k) * r);
    for (int64_t k = E + 1; k <= Q; ++k) dst[k] = T(double(Q - k) * r);
    sine(dst, int(E + 1));
    cosine(dst + E + 1, int(Q - E));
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
