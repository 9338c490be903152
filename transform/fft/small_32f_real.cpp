// Real kernels of 1, 2, 4 and 8 points, to and from the Perm layout. Scalar in every build:
// the transforms are too short to fill a vector. Every input is read before the first output
// is written, which is what lets the inverse driver pass one array as both.
//
// The builds with FMA form the inverse kernels' doubled terms as g + 2 * x in one operation.
// Doubling is exact, so this changes nothing unless 2 * x overflows while the sum does not.
#include <cstring>

#include "api.h"
#include "core/build.h"
#include "fft/small_32f_simd.h"

ZARI_BUILD_BEGIN
namespace {
using namespace s32;

// g + 2 x: one rounding where the build fuses, the doubling then an addition elsewhere.
inline float add_twice(float g, float x) {
#if defined(__FMA__)
  return madd(2.0f, x, g);
#else
  return g + (x + x);
#endif
}

template <bool Scaled>
inline void fwd4(const float* src, float* dst, float s) {
  const float x0 = src[0], x1 = src[1], x2 = src[2], x3 = src[3];
  float a = x0 + x2, b = x0 - x2, p = x1 + x3, q = x3 - x1;
  if (Scaled) a *= s, b *= s, p *= s, q *= s;
  dst[0] = a + p;
  dst[1] = a - p;
  dst[2] = b;
  dst[3] = q;
}

template <bool Scaled>
inline void inv4(const float* src, float* dst, float s) {
  const float X0 = src[0], X2 = src[1], re1 = src[2], im1 = src[3];
  float g = X0 + X2, h = X0 - X2;
  if (Scaled) {
    g *= s, h *= s;
    const float u = (re1 + re1) * s, v = (im1 + im1) * s;
    dst[0] = g + u;
    dst[1] = h - v;
    dst[2] = g - u;
    dst[3] = h + v;
  } else {
    const float u = re1 + re1, v = im1 + im1;
    dst[0] = add_twice(g, re1);
    dst[1] = h - v;
    dst[2] = g - u;
    dst[3] = add_twice(h, im1);
  }
}

template <bool Scaled>
inline void fwd8(const float* src, float* dst, float s) {
  const float c = f32(kC), nc = f32(kNegC);
  float a[4], b[4];
  for (int j = 0; j < 4; ++j) {
    a[j] = src[j] + src[j + 4];
    b[j] = src[j] - src[j + 4];
  }
  if (Scaled)
    for (int j = 0; j < 4; ++j) a[j] *= s, b[j] *= s;
  const float e = a[0] + a[2], f = a[1] + a[3];
  const float P = c * (b[1] - b[3]), M = nc * (b[1] + b[3]);
  dst[0] = e + f;
  dst[1] = e - f;
  dst[2] = b[0] + P;
  dst[3] = M - b[2];
  dst[4] = a[0] - a[2];
  dst[5] = a[3] - a[1];
  dst[6] = b[0] - P;
  dst[7] = b[2] + M;
}

template <bool Scaled>
inline void inv8(const float* src, float* dst, float s) {
  const float r2 = f32(0x3FB504F3u), nr2 = f32(0xBFB504F3u);
  const float X0 = src[0], X4 = src[1], re1 = src[2], im1 = src[3], re2 = src[4], im2 = src[5],
              re3 = src[6], im3 = src[7];
  float g = X0 + X4, h = X0 - X4, u = re2 + re2, v = im2 + im2;
  float rs = re1 + re3, rd = re1 - re3, is = im1 + im3, id = im1 - im3;
  if (Scaled) g *= s, h *= s, u *= s, v *= s, rs *= s, rd *= s, is *= s, id *= s;
  const float A = rs + rs, D = id + id;
  const float P = r2 * (rd - is), M = nr2 * (rd + is);
  // g + u and h + v come straight from the source in the plain kernel, so they fuse there.
  const float gpu = Scaled ? g + u : add_twice(g, re2);
  const float hpv = Scaled ? h + v : add_twice(h, im2);
  const float gmu = g - u, hmv = h - v;
  dst[0] = add_twice(gpu, rs);
  dst[4] = gpu - A;
  dst[2] = gmu - D;
  dst[6] = add_twice(gmu, id);
  dst[1] = hmv + P;
  dst[5] = hmv - P;
  dst[3] = hpv + M;
  dst[7] = hpv - M;
}

}  // namespace

// Copied as a 32-bit word, so signalling NaNs and -0 pass unchanged.
void ZOWNS(rFFT_1_32f)(const Zari32f* src, Zari32f* dst) {
  uint32_t w;
  std::memcpy(&w, src, sizeof w);
  std::memcpy(dst, &w, sizeof w);
}
void ZOWNS(rFFT_1_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  dst[0] = src[0] * scale;
}

// Index 1 is written before index 0 is read again, which is safe in place.
void ZOWNS(rFFT_2_32f)(const Zari32f* src, Zari32f* dst) {
  const float x0 = src[0], x1 = src[1];
  dst[0] = x0 + x1;
  dst[1] = x0 - x1;
}
void ZOWNS(rFFT_2_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  const float x0 = src[0], x1 = src[1];
  dst[0] = (x0 + x1) * scale;
  dst[1] = (x0 - x1) * scale;
}

void ZOWNS(rFFTfwd_4_32f)(const Zari32f* src, Zari32f* dst) { fwd4<false>(src, dst, 1); }
void ZOWNS(rFFTfwd_4_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  fwd4<true>(src, dst, scale);
}
void ZOWNS(rFFTinv_4_32f)(const Zari32f* src, Zari32f* dst) { inv4<false>(src, dst, 1); }
void ZOWNS(rFFTinv_4_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  inv4<true>(src, dst, scale);
}
void ZOWNS(rFFTfwd_8_32f)(const Zari32f* src, Zari32f* dst) { fwd8<false>(src, dst, 1); }
void ZOWNS(rFFTfwd_8_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  fwd8<true>(src, dst, scale);
}
void ZOWNS(rFFTinv_8_32f)(const Zari32f* src, Zari32f* dst) { inv8<false>(src, dst, 1); }
void ZOWNS(rFFTinv_8_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  inv8<true>(src, dst, scale);
}

ZARI_BUILD_END
