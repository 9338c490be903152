// Fixed-length DFT kernels of length 15: prime-factor 3 x 5. Input n = (5 g + 3 m) mod 15 and
// output k = (10 k1 + 6 k2) mod 15 split exp(-2 pi i n k / 15) into a 5-point and a 3-point
// root: three 5-point transforms, then five 3-point transforms, no twiddle and no constant of
// order 15. The real kernels form only what the packed half spectrum needs.
#include "api.h"
#include "dft/small_kernel.h"

ZARI_BUILD_BEGIN
namespace dft {

// Five-point butterfly of the complex kernels. Lead selects the nesting of A2 in the fused
// order: group 0 fuses c2*a1 last, groups 1 and 2 fuse c1*a2 last.
template <bool Inv, bool Lead>
ZARI_DFT_INLINE void b5(const cv* u, cv* y) {
  const RowSet<5>& R = rows<5>;
  const float *c1 = R.cc[1].v, *c2 = R.cc[2].v, *s1 = R.ss[1].v, *s2 = R.ss[2].v;
  const cv a1 = u[1] + u[4], b1 = swap(u[1] - u[4]), a2 = u[2] + u[3], b2 = swap(u[2] - u[3]);
  y[0] = (a1 + a2) + u[0];
  cv A1, A2, B1, B2;
  if constexpr (kFused) {
    A1 = fmadd(c1, a1, fmadd(c2, a2, u[0]));
    A2 = Lead ? fmadd(c2, a1, fmadd(c1, a2, u[0])) : fmadd(c1, a2, fmadd(c2, a1, u[0]));
    B1 = fmadd(s1, b1, mul(s2, b2));
    B2 = fmadd(s2, b1, -mul(s1, b2));
  } else {
    A1 = (mul(c1, a1) + mul(c2, a2)) + u[0];
    A2 = (mul(c2, a1) + mul(c1, a2)) + u[0];
    B1 = mul(s1, b1) + mul(s2, b2);
    B2 = mul(s2, b1) - mul(s1, b2);
  }
  y[1] = Inv ? A1 - B1 : A1 + B1;
  y[4] = Inv ? A1 + B1 : A1 - B1;
  y[2] = Inv ? A2 - B2 : A2 + B2;
  y[3] = Inv ? A2 + B2 : A2 - B2;
}

template <int N, bool Inv, bool Scaled>
ZARI_DFT_INLINE void c15(const float* src, float* dst, float f) {
  static_assert(N == 15, "length 15 only");
  cv x[15], Y[3][5], y[15];
  cload_all(src, x, 15);
#pragma GCC unroll 3
  for (int g = 0; g < 3; ++g) {
    cv u[5];
#pragma GCC unroll 5
    for (int m = 0; m < 5; ++m) u[m] = x[(5 * g + 3 * m) % 15];
    if (g == 0)
      b5<Inv, true>(u, Y[g]);
    else
      b5<Inv, false>(u, Y[g]);
  }
#pragma GCC unroll 5
  for (int k2 = 0; k2 < 5; ++k2)
    b3<Inv>(Y[0][k2], Y[1][k2], Y[2][k2], y[(6 * k2) % 15], y[(10 + 6 * k2) % 15],
            y[(20 + 6 * k2) % 15]);
  cstore_all<Scaled>(dst, y, 15, f);
}

constexpr float kC1 = Trig<5>::c[1], kC2 = Trig<5>::c[2], kG1 = -Trig<5>::s[1],
                kG2 = -Trig<5>::s[2], kG3 = -Trig<3>::s[1];

// The real parts of a 5-point transform's symmetric sums: centre u0 (scaled in a scaled twin,
// with its unscaled value v0 for the fused centre product), pair sums a1, a2.
template <bool Scaled>
ZARI_DFT_INLINE void rcos5(float u0, float v0, float f, float a1, float a2, float& y0, float& c1,
                  float& c2) {
  if constexpr (Scaled && kFused)
    y0 = fmadd(f, v0, a1) + a2;
  else
    y0 = (u0 + a1) + a2;
  if constexpr (kFused) {
    c1 = fmadd(kC2, a2, fmadd(kC1, a1, u0));
    c2 = fmadd(kC1, a2, fmadd(kC2, a1, u0));
  } else {
    c1 = (u0 + kC1 * a1) + kC2 * a2;
    c2 = (u0 + kC2 * a1) + kC1 * a2;
  }
}

// Negated sine sums of a 5-point transform over the pair differences b1, b2.
ZARI_DFT_INLINE void rsin5(float b1, float b2, float& w1, float& w2) {
  if constexpr (kFused) {
    w1 = fmadd(kG1, b1, kG2 * b2);
    w2 = fmadd(kG2, b1, -(kG1 * b2));
  } else {
    w1 = kG1 * b1 + kG2 * b2;
    w2 = kG2 * b1 - kG1 * b2;
  }
}

template <int N, bool Scaled>
ZARI_DFT_INLINE void rfwd15(const float* src, float* dst, float f) {
  float x[15];
#pragma GCC unroll 15
  for (int n = 0; n < 15; ++n) x[n] = src[n];
  float Y0[3], Yr[3][3], Yi[3][3];  // Y_g(0); Y_g(1), Y_g(2) as [g][k2]
#pragma GCC unroll 3
  for (int g = 0; g < 3; ++g) {
    float u[5];
#pragma GCC unroll 5
    for (int m = 0; m < 5; ++m) u[m] = x[(5 * g + 3 * m) % 15];
    float u0 = u[0], a1 = u[1] + u[4], b1 = u[1] - u[4], a2 = u[2] + u[3], b2 = u[2] - u[3];
    if constexpr (Scaled) u0 = u0 * f, a1 = a1 * f, b1 = b1 * f, a2 = a2 * f, b2 = b2 * f;
    rcos5<Scaled>(u0, u[0], f, a1, a2, Y0[g], Yr[g][1], Yr[g][2]);
    rsin5(b1, b2, Yi[g][1], Yi[g][2]);
  }
  float y[15];
  {
    const float s = Y0[1] + Y0[2];
    y[0] = s + Y0[0];               // R0
    y[9] = -0.5f * s + Y0[0];       // R5
    y[10] = kG3 * (Y0[2] - Y0[1]);  // I5
  }
#pragma GCC unroll 2
  for (int k2 = 1; k2 <= 2; ++k2) {
    const float sr = Yr[1][k2] + Yr[2][k2], si = Yi[1][k2] + Yi[2][k2];
    const float dr = Yr[1][k2] - Yr[2][k2], di = Yi[1][k2] - Yi[2][k2];
    const float zr = Yr[0][k2] + sr, zi = Yi[0][k2] + si;
    const float tr = -0.5f * sr + Yr[0][k2], ti = -0.5f * si + Yi[0][k2];
    const float gp = kG3 * di, gq = kG3 * dr;  // -P and -Q
    if (k2 == 1) {
      y[11] = zr;         // R6
      y[12] = zi;         // I6
      y[1] = tr - gp;     // R1
      y[2] = ti + gq;     // I1
      y[7] = tr + gp;     // R4: X11 is the conjugate of X4
      y[8] = -(ti - gq);  // I4
    } else {
      y[5] = zr;        // R3: X12 is the conjugate of X3
      y[6] = -zi;       // I3
      y[13] = tr - gp;  // R7
      y[14] = ti + gq;  // I7
      y[3] = tr + gp;   // R2
      y[4] = ti - gq;   // I2
    }
  }
#pragma GCC unroll 15
  for (int n = 0; n < 15; ++n) dst[n] = y[n];
}

template <int N, bool Scaled>
ZARI_DFT_INLINE void rinv15(const float* src, float* dst, float f) {
  float s[15];
#pragma GCC unroll 15
  for (int n = 0; n < 15; ++n) s[n] = src[n];
  // R_k = slot 2k - 1 and I_k = slot 2k (R_0 = slot 0).
  float R[8], I[8];
  R[0] = s[0];
  I[0] = 0.0f;
#pragma GCC unroll 7
  for (int k = 1; k <= 7; ++k) {
    R[k] = s[2 * k - 1];
    I[k] = s[2 * k];
  }
  // Group 0, (X0, X6, conj X3, X3, conj X6), is Hermitian: its inverse 5-point transform is
  // real and every value but X0 is doubled (exactly).
  float z[5];
  {
    float r0 = R[0], p3 = R[3] + R[3], p6 = R[6] + R[6], q3 = I[3] + I[3], q6 = I[6] + I[6];
    if constexpr (Scaled) r0 = r0 * f, p3 = p3 * f, p6 = p6 * f, q3 = q3 * f, q6 = q6 * f;
    float u1, u2, w1, w2;
    rcos5<Scaled>(r0, R[0], f, p3, p6, z[0], u1, u2);
    rsin5(q3, q6, w1, w2);
    z[1] = u2 - w2;
    z[2] = u1 + w1;
    z[3] = u1 - w1;
    z[4] = u2 + w2;
  }
  // Group 1, (conj X5, X1, X7, conj X2, X4), through the inverse 5-point butterfly; group 2 is
  // its conjugate.
  float yr[5], yi[5];
  {
    float u0r = R[5], u0i = -I[5];
    float a1r = R[1] + R[4], a1i = I[1] + I[4], b1r = R[1] - R[4], b1i = I[1] - I[4];
    float a2r = R[7] + R[2], a2i = I[7] - I[2], b2r = R[7] - R[2], b2i = I[7] + I[2];
    if constexpr (Scaled) {
      u0r = u0r * f, u0i = u0i * f, a1r = a1r * f, a1i = a1i * f, b1r = b1r * f;
      b1i = b1i * f, a2r = a2r * f, a2i = a2i * f, b2r = b2r * f, b2i = b2i * f;
    }
    float a1cr, a2cr, a1ci, a2ci, w1r, w2r, w1i, w2i;
    rcos5<Scaled>(u0r, R[5], f, a1r, a2r, yr[0], a1cr, a2cr);
    rcos5<Scaled>(u0i, -I[5], f, a1i, a2i, yi[0], a1ci, a2ci);
    rsin5(b1r, b2r, w1r, w2r);
    rsin5(b1i, b2i, w1i, w2i);
    // W = -(s1 b1 + s2 b2) etc., so B = -i (-W) = (-Im W, Re W); inverse: Y1 = A1 - B1.
    yr[1] = a1cr + w1i;
    yi[1] = a1ci - w1r;
    yr[4] = a1cr - w1i;
    yi[4] = a1ci + w1r;
    yr[2] = a2cr + w2i;
    yi[2] = a2ci - w2r;
    yr[3] = a2cr - w2i;
    yi[3] = a2ci + w2r;
  }
  float x[15];
#pragma GCC unroll 5
  for (int j = 0; j < 5; ++j) {
    const float wr = yr[j] + yr[j], wi = yi[j] + yi[j];
    const float t = -0.5f * wr + z[j], g = kG3 * wi;
    x[(3 * j) % 15] = z[j] + wr;
    x[(5 + 3 * j) % 15] = t + g;
    x[(10 + 3 * j) % 15] = t - g;
  }
#pragma GCC unroll 15
  for (int n = 0; n < 15; ++n) dst[n] = x[n];
}

}  // namespace dft
ZARI_BUILD_END

ZARI_SMALL_DFT_KERNELS(15, c15, rfwd15, rinv15)
