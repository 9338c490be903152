// The square root of one double or one float, IEEE special values sorted out before the
// processor's square root (which is correctly rounded, as IEEE 754 asks of it).
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN
namespace {

// The processor's default NaN (sign set) comes from 0 * Inf computed at run time; a compiler
// folding the product would give the positive NaN of its own arithmetic and raise no flag.
inline double default_nan_64f() {
  __m128d zero = _mm_setzero_pd();
  __asm__("" : "+x"(zero));
  return _mm_cvtsd_f64(_mm_mul_sd(zero, _mm_set_sd(__builtin_inf())));
}
inline float default_nan_32f() {
  __m128 zero = _mm_setzero_ps();
  __asm__("" : "+x"(zero));
  return _mm_cvtss_f32(_mm_mul_ss(zero, _mm_set_ss(__builtin_inff())));
}

}  // namespace

double ZB(ownsSqrtOne)(double x) {
  uint64_t b;
  std::memcpy(&b, &x, 8);
  if (b <= 0x7FF0000000000000ull) {
    const __m128d v = _mm_set_sd(x);
    return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
  }
  if (b == 0x8000000000000000ull) return x;
  if ((b & 0x7FFFFFFFFFFFFFFFull) > 0x7FF0000000000000ull) return x + x;  // quiets, keeps payload
  return default_nan_64f();
}

float ZB(ownsSqrtOneF)(float x) {
  uint32_t b;
  std::memcpy(&b, &x, 4);
  if (b <= 0x7F800000u) return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x)));
  if ((b & 0x7FFFFFFFu) > 0x7F800000u) return x + x;
  if (b == 0x80000000u) return x;
  return default_nan_32f();
}

double ZB(zariSqrtOne)(double x) { return ZB(ownsSqrtOne)(x); }
float ZB(zariSqrtOneF)(float x) { return ZB(ownsSqrtOneF)(x); }

ZARI_BUILD_END
