// Fixed-length DFT kernels of length 12: prime-factor 4 x 3. Input n = (3 n1 + 4 n2) mod 12
// and output k = (9 k1 + 4 k2) mod 12 split exp(-2 pi i n k / 12) into a 3-point and a
// 4-point root, so four 3-point transforms and three 4-point transforms need no twiddle. The
// only constants are -0.5 and sqrt(3)/2; the 4-point stage has no multiplication at all.
#include "api.h"
#include "dft/small_kernel.h"

ZARI_BUILD_BEGIN
namespace dft {

constexpr float kH12 = 0x1.bb67aep-1f;  // sin(2 pi / 3)

// Four-point butterfly; -i*V (+i*V inverse) is a swap and one exact sign flip.
template <bool Inv>
ZARI_DFT_INLINE void b4(cv g0, cv g1, cv g2, cv g3, cv* z) {
  const cv p = g0 + g2, q = g0 - g2, u = g1 + g3, v = swap(g1 - g3);
  // v = (Im V, Re V); forward -i V = (Im V, -Re V), inverse +i V = (-Im V, Re V).
  const cv t = Inv ? cv{_mm_xor_ps(v.v, _mm_setr_ps(-0.0f, 0.0f, 0.0f, 0.0f))}
                   : cv{_mm_xor_ps(v.v, _mm_setr_ps(0.0f, -0.0f, 0.0f, 0.0f))};
  z[0] = p + u;
  z[2] = p - u;
  z[1] = q + t;
  z[3] = q - t;
}

template <int N, bool Inv, bool Scaled>
ZARI_DFT_INLINE void c12(const float* src, float* dst, float f) {
  static_assert(N == 12, "length 12 only");
  cv x[12], G[4][3], y[12];
  cload_all(src, x, 12);
#pragma GCC unroll 4
  for (int n1 = 0; n1 < 4; ++n1)
    b3<Inv>(x[3 * n1], x[(3 * n1 + 4) % 12], x[(3 * n1 + 8) % 12], G[n1][0], G[n1][1], G[n1][2]);
#pragma GCC unroll 3
  for (int k2 = 0; k2 < 3; ++k2) {
    cv z[4];
    b4<Inv>(G[0][k2], G[1][k2], G[2][k2], G[3][k2], z);
#pragma GCC unroll 4
    for (int k1 = 0; k1 < 4; ++k1) y[(9 * k1 + 4 * k2) % 12] = z[k1];
  }
  cstore_all<Scaled>(dst, y, 12, f);
}

template <int N, bool Scaled>
ZARI_DFT_INLINE void rfwd12(const float* src, float* dst, float f) {
  float x[12];
#pragma GCC unroll 12
  for (int n = 0; n < 12; ++n) x[n] = src[n];
  float G0[4], Gr[4], Gi[4];
#pragma GCC unroll 4
  for (int n1 = 0; n1 < 4; ++n1)
    r3<Scaled>(x[3 * n1], x[(3 * n1 + 4) % 12], x[(3 * n1 + 8) % 12], f, G0[n1], Gr[n1], Gi[n1]);
  float y[12];
  const float p0 = G0[0] + G0[2], u0 = G0[1] + G0[3];
  y[0] = p0 + u0;        // R0
  y[1] = p0 - u0;        // R6
  y[6] = G0[0] - G0[2];  // R3
  y[7] = G0[1] - G0[3];  // I3
  const float pr = Gr[0] + Gr[2], pi = Gi[0] + Gi[2], qr = Gr[0] - Gr[2], qi = Gi[0] - Gi[2];
  const float ur = Gr[1] + Gr[3], ui = Gi[1] + Gi[3], vr = Gr[1] - Gr[3], vi = Gi[1] - Gi[3];
  y[8] = pr + ur;      // R4
  y[9] = pi + ui;      // I4
  y[4] = pr - ur;      // R2
  y[5] = ui - pi;      // I2: X2 is the conjugate of X10
  y[2] = qr + vi;      // R1
  y[3] = qi - vr;      // I1
  y[10] = qr - vi;     // R5
  y[11] = -(vr + qi);  // I5: X5 is the conjugate of X7
#pragma GCC unroll 12
  for (int n = 0; n < 12; ++n) dst[n] = y[n];
}

template <int N, bool Scaled>
ZARI_DFT_INLINE void rinv12(const float* src, float* dst, float f) {
  float s[12];
#pragma GCC unroll 12
  for (int n = 0; n < 12; ++n) s[n] = src[n];
  const float gh = -kH12;
  const float R0 = s[0], R6 = s[1], R1 = s[2], I1 = s[3], R2 = s[4], I2 = s[5], R3 = s[6],
              I3 = s[7], R4 = s[8], I4 = s[9], R5 = s[10], I5 = s[11];
  // Spectrum groups (X0, X4, X8), (X9, X1, X5), (X6, X10, X2); the fourth is the conjugate of
  // the second. Groups 0 and 2 are Hermitian, so their 3-point results are real.
  float p4 = R4 + R4, q4 = I4 + I4, p2 = R2 + R2, q2 = I2 + I2;
  float sr = R1 + R5, si = I1 + I5, dr = R1 - R5, di = I5 - I1;
  float r0 = R0, r6 = R6, r3 = R3, i3 = I3;
  float h00, h20, h10r, h10i;
  if constexpr (Scaled) {
    p4 = p4 * f, q4 = q4 * f, p2 = p2 * f, q2 = q2 * f;
    sr = sr * f, si = si * f, dr = dr * f, di = di * f;
    r0 = R0 * f, r6 = R6 * f, r3 = R3 * f, i3 = I3 * f;
    if constexpr (kFused) {
      // The lead values' factor products are fused into the zero-frequency sums.
      h00 = fmadd(f, R0, p4);
      h20 = fmadd(f, R6, p2);
      h10r = fmadd(f, R3, sr);
      h10i = fmadd(-I3, f, si);
    }
  }
  if constexpr (!(Scaled && kFused)) {
    h00 = r0 + p4;
    h20 = r6 + p2;
    h10r = r3 + sr;
    h10i = si - i3;
  }
  float A[3], B[3], Hr[3], Hi[3];
  const float g = r0 + -0.5f * p4, hq4 = gh * q4;
  A[0] = h00;
  A[1] = g + hq4;
  A[2] = g - hq4;
  const float g2 = r6 + -0.5f * p2, hq2 = gh * q2;
  B[0] = h20;
  B[1] = g2 - hq2;
  B[2] = g2 + hq2;
  const float mr = r3 + -0.5f * sr, mi = -0.5f * si - i3;
  const float hdi = gh * di, hdr = gh * dr;
  Hr[0] = h10r;
  Hi[0] = h10i;
  Hr[1] = mr - hdi;
  Hi[1] = mi - hdr;
  Hr[2] = mr + hdi;
  Hi[2] = mi + hdr;
  float x[12];
#pragma GCC unroll 3
  for (int n2 = 0; n2 < 3; ++n2) {
    const float P = Hr[n2] + Hr[n2], Q = Hi[n2] + Hi[n2];
    const float apb = A[n2] + B[n2], amb = A[n2] - B[n2];
    x[(4 * n2) % 12] = apb + P;
    x[(3 + 4 * n2) % 12] = amb - Q;
    x[(6 + 4 * n2) % 12] = apb - P;
    x[(9 + 4 * n2) % 12] = amb + Q;
  }
#pragma GCC unroll 12
  for (int n = 0; n < 12; ++n) dst[n] = x[n];
}

}  // namespace dft
ZARI_BUILD_END

ZARI_SMALL_DFT_KERNELS(12, c12, rfwd12, rinv12)
