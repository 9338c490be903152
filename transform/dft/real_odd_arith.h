// The rounding policies of the real odd-length engine, for the one build this translation unit
// is compiled for. The engine is scalar in every build; what differs is only how products meet
// the sums that take them.
//
// - sse3, sse42, avx: every product and sum rounded on its own, in the order the source spells
//   out; the three give the same bits.
// - sse42, avx: one sum of two twiddled imaginary parts is a four-term dot product, which rounds
//   as ((p + p) + (p + p)): the same bits as the separate form sse3 writes.
// - avx2, avx512: products fused into the sums that take them; the same bits, except where
//   avx512 fuses the second term of a two-term step that avx2 rounds separately.
#ifndef ZARI_DFT_REAL_ODD_ARITH_H
#define ZARI_DFT_REAL_ODD_ARITH_H

#include <immintrin.h>

#include "core/build.h"
#include "zari.h"

ZARI_BUILD_BEGIN
namespace rodd {

#define ZARI_RODD_INLINE inline __attribute__((always_inline))

constexpr bool kFused = Build::has_fma;
constexpr bool kDot = Build::has_sse41 && !Build::has_fma;
// In the two-terms-per-step sums of the generic passes, avx512 fuses the second term too.
constexpr bool kFuseSecond = Build::index == 4;

#if defined(__FMA__)
ZARI_RODD_INLINE float fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
#else
// Declared only so that the fused branches parse; the policy keeps them out of this build.
float fma(float a, float b, float c);
#endif

// (xr + i xi)(wr + i wi).
ZARI_RODD_INLINE void twiddle(float xr, float xi, float wr, float wi, float& re, float& im) {
  if constexpr (kFused) {
    re = fma(xr, wr, -(xi * wi));
    im = fma(xr, wi, xi * wr);
  } else {
    re = xr * wr - xi * wi;
    im = xr * wi + xi * wr;
  }
}

// (zr + i zi) times the conjugate of (wr + i wi).
ZARI_RODD_INLINE void twiddle_conj(float zr, float zi, float wr, float wi, float& re, float& im) {
  if constexpr (kFused) {
    re = fma(wr, zr, wi * zi);
    im = fma(wr, zi, -(wi * zr));
  } else {
    re = wr * zr + wi * zi;
    im = wr * zi - wi * zr;
  }
}

// Im(x1 w1) + Im(x2 w2) in the separately rounded builds, im1 and im2 being those two parts as
// twiddle() formed them: the dot product where the build has one, else their sum, the same bits.
ZARI_RODD_INLINE float im_pair_sum(float xr1, float xi1, float wr1, float wi1, float xr2, float xi2, float wr2,
                                   float wi2, float im1, float im2) {
#if defined(__SSE4_1__)
  if constexpr (kDot) {
    const __m128 x = _mm_setr_ps(xr1, xi1, xr2, xi2);
    const __m128 w = _mm_setr_ps(wi1, wr1, wi2, wr2);
    return _mm_cvtss_f32(_mm_dp_ps(x, w, 0xF1));
  }
#endif
  (void)xr1, (void)xi1, (void)wr1, (void)wi1, (void)xr2, (void)xi2, (void)wr2, (void)wi2;
  return im1 + im2;
}

// acc + c*v: fused where the build fuses.
ZARI_RODD_INLINE float madd(float c, float v, float acc) {
  if constexpr (kFused)
    return fma(c, v, acc);
  else
    return acc + c * v;
}
// The second term of a two-term step of the generic passes' column-0 sums.
ZARI_RODD_INLINE float madd_second(float c, float v, float acc) {
  if constexpr (kFuseSecond)
    return fma(c, v, acc);
  else
    return acc + c * v;
}

// The running root number of the generic passes: t = j*m mod p for m = 1, 2, ..., advanced by j
// and reduced by one subtraction.
ZARI_RODD_INLINE int next_root(int t, int j, int p) {
  t += j;
  return t >= p ? t - p : t;
}

// The cosine sum c0 + sum cos(2 pi j r/p) a_r and the sine sum (from zero)
// sum -sin(2 pi j r/p) b_r over h (a, b) records of sc, with the p roots (cos, -sin) of dir:
// two records per step, the first product fused where the build fuses, the second only in
// avx512. The generic radix passes' column 0, and the drivers' generic first and last passes.
inline void two_step_sums(const float* sc, int h, int j, int p, const Zari32fc* dir, float c0, float* cs,
                          float* sn) {
  float a = c0, b = 0.0f;
  int t = j;
  int r = 1;
  for (; r + 1 <= h; r += 2) {
    const float* g = sc + 2 * (r - 1);
    a = madd(dir[t].re, g[0], a);
    b = madd(dir[t].im, g[1], b);
    t = next_root(t, j, p);
    a = madd_second(dir[t].re, g[2], a);
    b = madd_second(dir[t].im, g[3], b);
    t = next_root(t, j, p);
  }
  if (r == h) {
    const float* g = sc + 2 * (r - 1);
    a = madd(dir[t].re, g[0], a);
    b = madd(dir[t].im, g[1], b);
  }
  *cs = a;
  *sn = b;
}

}  // namespace rodd
ZARI_BUILD_END

#endif
