// Complex 16-point kernels: 4 x 4 decimation in time, two samples per vector in the SSE builds
// and four in the AVX builds. Both families multiply every factor W^(n1 k2) with n1 k2 > 0 by
// the same rows and butterflies, so their plain results agree; they part in where the scaled
// twins apply the factor (SSE: the second stage's partials; AVX: the outputs) and, in the
// builds with FMA, in the twiddle products.
#include "api.h"
#include "core/build.h"
#include "fft/small_32f_simd.h"

ZARI_BUILD_BEGIN
namespace {
using namespace s32;

// W = e^(-2 pi i / 16). cos and sin of the angles that occur, nearest floats.
constexpr uint32_t k1 = 0x3F800000u, kN1 = 0xBF800000u;
constexpr uint32_t kC8 = 0x3F6C835Eu, kNC8 = 0xBF6C835Eu;  // cos(pi/8)
constexpr uint32_t kS8 = 0x3EC3EF15u, kNS8 = 0xBEC3EF15u;  // sin(pi/8)

#if !defined(__AVX__)
// Row pairs of two lanes: (W^0, W^1), (W^2, W^3), (W^4, W^6), (W^6, W^9).
alignas(16) constexpr uint32_t c_re_1_16[4] = {k1, k1, kC8, kC8};
alignas(16) constexpr uint32_t c_im_1_16[4] = {0, 0, kS8, kNS8};
alignas(16) constexpr uint32_t c_re_2_16[4] = {kC, kC, kS8, kS8};
alignas(16) constexpr uint32_t c_im_2_16[4] = {kC, kNegC, kC8, kNC8};
alignas(16) constexpr uint32_t c_re_3_16[4] = {0, 0, kNegC, kNegC};
alignas(16) constexpr uint32_t c_im_3_16[4] = {k1, kN1, kC, kNegC};
alignas(16) constexpr uint32_t c_re_4_16[4] = {kNegC, kNegC, kNC8, kNC8};
alignas(16) constexpr uint32_t c_im_4_16[4] = {kC, kNegC, kNS8, kS8};

template <bool Inv>
inline v4 tw(v4 v, const uint32_t* re, const uint32_t* im) {
  return twiddle<Inv>(v, row4(re), row4(im));
}

// The SSE scaled twins scale the four partials of each second-stage butterfly.
template <bool Inv>
inline void bfly4_scaled(v4 a0, v4 a1, v4 a2, v4 a3, v4 s, v4& b0, v4& b1, v4& b2, v4& b3) {
  const v4 s02 = mul(add(a0, a2), s), d02 = mul(sub(a0, a2), s);
  const v4 s13 = mul(add(a1, a3), s), r = mul(mul_mi(sub(a1, a3)), s);
  b0 = add(s02, s13);
  b2 = sub(s02, s13);
  b1 = Inv ? sub(d02, r) : add(d02, r);
  b3 = Inv ? add(d02, r) : sub(d02, r);
}

template <bool Inv, bool Scaled, bool Aligned>
inline void fft16(const Zari32fc* src, Zari32fc* dst, float scale) {
  const float* in = reinterpret_cast<const float*>(src);
  v4 v[8];
  for (int j = 0; j < 8; ++j) v[j] = Aligned ? _mm_load_ps(in + 4 * j) : _mm_loadu_ps(in + 4 * j);
  v4 e[4], o[4];
  bfly4<Inv>(v[0], v[2], v[4], v[6], e[0], e[1], e[2], e[3]);  // (Y[0][m], Y[1][m])
  bfly4<Inv>(v[1], v[3], v[5], v[7], o[0], o[1], o[2], o[3]);  // (Y[2][m], Y[3][m])
  o[1] = tw<Inv>(o[1], c_re_2_16, c_im_2_16);
  // P_n1 = (Y[n1][0], Y[n1][1]), Q_n1 = (Y[n1][2], Y[n1][3]).
  const v4 p0 = _mm_movelh_ps(e[0], e[1]);
  const v4 p1 = tw<Inv>(_mm_movehl_ps(e[1], e[0]), c_re_1_16, c_im_1_16);
  const v4 p2 = _mm_movelh_ps(o[0], o[1]);
  const v4 p3 = _mm_movehl_ps(o[1], o[0]);
  const v4 q0 = _mm_movelh_ps(e[2], e[3]);
  const v4 q1 = tw<Inv>(_mm_movehl_ps(e[3], e[2]), c_re_2_16, c_im_2_16);
  const v4 q2 = tw<Inv>(_mm_movelh_ps(o[2], o[3]), c_re_3_16, c_im_3_16);
  const v4 q3 = tw<Inv>(_mm_movehl_ps(o[3], o[2]), c_re_4_16, c_im_4_16);
  v4 x[8];  // (X0, X1), (X4, X5), (X8, X9), (X12, X13), then the same shifted by 2
  if (Scaled) {
    const v4 s = _mm_set1_ps(scale);
    bfly4_scaled<Inv>(p0, p1, p2, p3, s, x[0], x[1], x[2], x[3]);
    bfly4_scaled<Inv>(q0, q1, q2, q3, s, x[4], x[5], x[6], x[7]);
  } else {
    bfly4<Inv>(p0, p1, p2, p3, x[0], x[1], x[2], x[3]);
    bfly4<Inv>(q0, q1, q2, q3, x[4], x[5], x[6], x[7]);
  }
  float* out = reinterpret_cast<float*>(dst);
  for (int m = 0; m < 4; ++m) {
    float* at = out + 8 * m;
    if (Aligned) {
      _mm_store_ps(at, x[m]);
      _mm_store_ps(at + 4, x[4 + m]);
    } else {
      store_lo(at, x[m]);
      store_hi(at + 2, x[m]);
      store_lo(at + 4, x[4 + m]);
      store_hi(at + 6, x[4 + m]);
    }
  }
}

constexpr uintptr_t kAlignMask = 15;
#else
// Row pairs of four lanes: (W^0..W^3), (W^0, W^2, W^4, W^6), (W^0, W^3, W^6, W^9).
alignas(32) constexpr uint32_t c_re_1_16[8] = {k1, k1, kC8, kC8, kC, kC, kS8, kS8};
alignas(32) constexpr uint32_t c_im_1_16[8] = {0, 0, kS8, kNS8, kC, kNegC, kC8, kNC8};
alignas(32) constexpr uint32_t c_re_2_16[8] = {k1, k1, kC, kC, 0, 0, kNegC, kNegC};
alignas(32) constexpr uint32_t c_im_2_16[8] = {0, 0, kC, kNegC, k1, kN1, kC, kNegC};
alignas(32) constexpr uint32_t c_re_3_16[8] = {k1, k1, kS8, kS8, kNegC, kNegC, kNC8, kNC8};
alignas(32) constexpr uint32_t c_im_3_16[8] = {0, 0, kC8, kNC8, kC, kNegC, kNS8, kS8};

template <bool Inv, bool Scaled, bool Aligned>
inline void fft16(const Zari32fc* src, Zari32fc* dst, float scale) {
  v8 t[4];
  for (int j = 0; j < 4; ++j) t[j] = load8<Aligned>(src + 4 * j);
  // Lane n1 of t[m] becomes Y[n1][m].
  bfly4<Inv>(t[0], t[1], t[2], t[3], t[0], t[1], t[2], t[3]);
  t[1] = twiddle<Inv>(t[1], row8(c_re_1_16), row8(c_im_1_16));
  t[2] = twiddle<Inv>(t[2], row8(c_re_2_16), row8(c_im_2_16));
  t[3] = twiddle<Inv>(t[3], row8(c_re_3_16), row8(c_im_3_16));
  transpose4(t[0], t[1], t[2], t[3]);
  bfly4<Inv>(t[0], t[1], t[2], t[3], t[0], t[1], t[2], t[3]);
  if (Scaled) {
    const v8 s = _mm256_set1_ps(scale);
    for (v8& v : t) v = mul(v, s);
  }
  for (int j = 0; j < 4; ++j) store8<Aligned>(dst + 4 * j, t[j]);
}

constexpr uintptr_t kAlignMask = 31;
#endif

template <bool Inv, bool Scaled>
inline void run(const Zari32fc* src, Zari32fc* dst, float scale) {
  if (((reinterpret_cast<uintptr_t>(src) | reinterpret_cast<uintptr_t>(dst)) & kAlignMask) == 0)
    fft16<Inv, Scaled, true>(src, dst, scale);
  else
    fft16<Inv, Scaled, false>(src, dst, scale);
}

}  // namespace

void ZOWNS(cFFTfwd_16_32fc)(const Zari32fc* src, Zari32fc* dst) { run<false, false>(src, dst, 1); }
void ZOWNS(cFFTinv_16_32fc)(const Zari32fc* src, Zari32fc* dst) { run<true, false>(src, dst, 1); }
void ZOWNS(cFFTfwd_16_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale) {
  run<false, true>(src, dst, scale);
}
void ZOWNS(cFFTinv_16_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale) {
  run<true, true>(src, dst, scale);
}

ZARI_BUILD_END
