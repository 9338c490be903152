// Complex kernels of 1, 2, 4 and 8 points. The 1- and 2-point kernels work on scalar floats,
// the 4-point kernels on one sample per 128-bit register, the 8-point kernels on two; no build
// widens them, since four samples would not fill a 256-bit pass. Only the 8-point kernels of
// the builds with FMA round differently: their twiddle product joins the last stage.
#include <cstring>

#include "api.h"
#include "core/build.h"
#include "fft/small_32f_simd.h"

ZARI_BUILD_BEGIN
namespace {
using namespace s32;

// Lanes 3..0 of the digit names; 1 is a set sign bit.
alignas(16) constexpr uint32_t kSign0110[4] = {0, kSign, kSign, 0};
alignas(16) constexpr uint32_t kSign1000[4] = {0, 0, 0, kSign};
alignas(16) constexpr uint32_t kSign0100[4] = {0, 0, kSign, 0};
alignas(16) constexpr uint32_t kCS_1_8[4] = {kC, kC, kNegC, kNegC};

// y[k] in the low half of each register. Every input is loaded before anything is stored.
template <bool Inv>
inline void fft4(const Zari32fc* src, v4 y[4]) {
  const v4 x0 = load1(src), x1 = load1(src + 1), x2 = load1(src + 2), x3 = load1(src + 3);
  const v4 a = add(x0, x2), b = sub(x0, x2), p = add(x1, x3), q = sub(x1, x3);
  const v4 d = mul_mi(q);
  y[0] = add(a, p);
  y[2] = sub(a, p);
  y[1] = Inv ? sub(b, d) : add(b, d);
  y[3] = Inv ? add(b, d) : sub(b, d);
}

// Returns the rows (y0, y2), (y4, y6), (y1, y3), (y5, y7).
template <bool Inv>
inline void fft8(const Zari32fc* src, v4 r[4]) {
  const v4 x01 = loadu(src), x23 = loadu(src + 2), x45 = loadu(src + 4), x67 = loadu(src + 6);
  const v4 a01 = add(x01, x45), a23 = add(x23, x67);
  const v4 b01 = sub(x01, x45), b23 = sub(x23, x67);
  const v4 w23 = mul_mi(b23);
  const v4 eo0 = add(a01, a23), eo2 = sub(a01, a23);  // (E0, O0), (E2, O2)
  const v4 eo1 = Inv ? sub(b01, w23) : add(b01, w23);  // (E1, O1)
  const v4 eo3 = Inv ? add(b01, w23) : sub(b01, w23);  // (E3, O3)
  const v4 e02 = _mm_movelh_ps(eo0, eo2), e13 = _mm_movelh_ps(eo1, eo3);
  // (O0, -i O2) forward, (O0, +i O2) inverse: O2's parts exchanged, one sign bit flipped.
  const v4 o02 = flip(_mm_shuffle_ps(eo0, eo2, _MM_SHUFFLE(2, 3, 3, 2)),
                      row4(Inv ? kSign0100 : kSign1000));
  const v4 o13 = _mm_shuffle_ps(eo1, eo3, _MM_SHUFFLE(3, 2, 3, 2));
  const v4 o13s = flip(_mm_shuffle_ps(eo1, eo3, _MM_SHUFFLE(2, 3, 2, 3)), row4(kSign0110));
  const v4 t = Inv ? sub(o13, o13s) : add(o13, o13s);
  const v4 cs = row4(kCS_1_8);
  r[0] = add(e02, o02);
  r[1] = sub(e02, o02);
  // (E1, E3) +- (c T1, -c T3): one rounding each where the build fuses.
  r[2] = madd(cs, t, e13);
  r[3] = nmadd(cs, t, e13);
}

inline void store8(Zari32fc* dst, const v4 r[4]) {
  store_lo(dst + 0, r[0]);
  store_hi(dst + 2, r[0]);
  store_lo(dst + 4, r[1]);
  store_hi(dst + 6, r[1]);
  store_lo(dst + 1, r[2]);
  store_hi(dst + 3, r[2]);
  store_lo(dst + 5, r[3]);
  store_hi(dst + 7, r[3]);
}

template <bool Inv>
inline void fft4_plain(const Zari32fc* src, Zari32fc* dst) {
  v4 y[4];
  fft4<Inv>(src, y);
  for (int k = 0; k < 4; ++k) store_lo(dst + k, y[k]);
}
template <bool Inv>
inline void fft4_scale(const Zari32fc* src, Zari32fc* dst, float scale) {
  v4 y[4];
  fft4<Inv>(src, y);
  const v4 s = _mm_set1_ps(scale);
  for (int k = 0; k < 4; ++k) store_lo(dst + k, mul(y[k], s));
}
template <bool Inv>
inline void fft8_plain(const Zari32fc* src, Zari32fc* dst) {
  v4 r[4];
  fft8<Inv>(src, r);
  store8(dst, r);
}
template <bool Inv>
inline void fft8_scale(const Zari32fc* src, Zari32fc* dst, float scale) {
  v4 r[4];
  fft8<Inv>(src, r);
  const v4 s = _mm_set1_ps(scale);
  for (v4& v : r) v = mul(v, s);
  store8(dst, r);
}

}  // namespace

// Copied as two 32-bit words, so signalling NaNs and -0 pass unchanged.
void ZOWNS(cFFT_1_32fc)(const Zari32fc* src, Zari32fc* dst) {
  uint64_t w;
  std::memcpy(&w, src, sizeof w);
  std::memcpy(dst, &w, sizeof w);
}

void ZOWNS(cFFT_1_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale) {
  const float re = src->re * scale, im = src->im * scale;
  dst->re = re;
  dst->im = im;
}

void ZOWNS(cFFT_2_32fc)(const Zari32fc* src, Zari32fc* dst) {
  const float r0 = src[0].re, i0 = src[0].im, r1 = src[1].re, i1 = src[1].im;
  dst[0].re = r0 + r1;
  dst[0].im = i0 + i1;
  dst[1].re = r0 - r1;
  dst[1].im = i0 - i1;
}

void ZOWNS(cFFT_2_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale) {
  const float r0 = src[0].re, i0 = src[0].im, r1 = src[1].re, i1 = src[1].im;
  dst[0].re = (r0 + r1) * scale;
  dst[0].im = (i0 + i1) * scale;
  dst[1].re = (r0 - r1) * scale;
  dst[1].im = (i0 - i1) * scale;
}

void ZOWNS(cFFTfwd_4_32fc)(const Zari32fc* src, Zari32fc* dst) { fft4_plain<false>(src, dst); }
void ZOWNS(cFFTinv_4_32fc)(const Zari32fc* src, Zari32fc* dst) { fft4_plain<true>(src, dst); }
void ZOWNS(cFFTfwd_4_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale) {
  fft4_scale<false>(src, dst, scale);
}
void ZOWNS(cFFTinv_4_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale) {
  fft4_scale<true>(src, dst, scale);
}

void ZOWNS(cFFTfwd_8_32fc)(const Zari32fc* src, Zari32fc* dst) { fft8_plain<false>(src, dst); }
void ZOWNS(cFFTinv_8_32fc)(const Zari32fc* src, Zari32fc* dst) { fft8_plain<true>(src, dst); }
void ZOWNS(cFFTfwd_8_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale) {
  fft8_scale<false>(src, dst, scale);
}
void ZOWNS(cFFTinv_8_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale) {
  fft8_scale<true>(src, dst, scale);
}

ZARI_BUILD_END
