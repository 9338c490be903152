// Fixed-length DFT kernels of length 9: Cooley-Tukey 3 x 3 with twiddles. Three 3-point
// transforms down the columns x[n1], x[n1+3], x[n1+6], four of their results rotated by
// W^(n1*k1) (W = exp(-2 pi i / 9), conjugated in the inverse), three 3-point transforms along
// the rows. The real kernels form only what the packed half spectrum needs.
#include "api.h"
#include "dft/small_kernel.h"

ZARI_BUILD_BEGIN
namespace dft {

// cos and sin of 2*pi*e/9 for the twiddle exponents e = 1, 2, 4.
constexpr float kC9[5] = {0.0f, 0x1.8836fap-1f, 0x1.63a1a8p-3f, 0.0f, -0x1.e11f64p-1f};
constexpr float kS9[5] = {0.0f, 0x1.491b76p-1f, 0x1.f838b8p-1f, 0.0f, 0x1.5e3a88p-2f};
constexpr float kH = 0x1.bb67aep-1f;  // sin(2 pi / 3)

struct Rows9 {
  Row cc[5], ss[5];
};
constexpr Rows9 make_rows9() {
  Rows9 r{};
  for (int e = 1; e <= 4; e *= 2) {
    r.cc[e] = Row{{kC9[e], kC9[e], kC9[e], kC9[e]}};
    r.ss[e] = Row{{kS9[e], -kS9[e], kS9[e], -kS9[e]}};
  }
  return r;
}
inline constexpr Rows9 rows9 = make_rows9();

// z * exp(-+2 pi i e / 9): the cosine product plus or minus the sine product of the swapped z.
// Fused, the sine product is rounded first and the cosine product fused onto it.
template <bool Inv>
ZARI_DFT_INLINE cv rot(cv z, int e) {
  const float* c = rows9.cc[e].v;
  const cv t = mul(rows9.ss[e].v, swap(z));
  if constexpr (kFused) return fmadd(c, z, Inv ? -t : t);
  return Inv ? mul(c, z) - t : mul(c, z) + t;
}

template <int N, bool Inv, bool Scaled>
ZARI_DFT_INLINE void c9(const float* src, float* dst, float f) {
  static_assert(N == 9, "length 9 only");
  cv x[9], C[3][3], y[9];
  cload_all(src, x, 9);
#pragma GCC unroll 3
  for (int n1 = 0; n1 < 3; ++n1) b3<Inv>(x[n1], x[n1 + 3], x[n1 + 6], C[n1][0], C[n1][1], C[n1][2]);
  C[1][1] = rot<Inv>(C[1][1], 1);
  C[2][1] = rot<Inv>(C[2][1], 2);
  C[1][2] = rot<Inv>(C[1][2], 2);
  C[2][2] = rot<Inv>(C[2][2], 4);
#pragma GCC unroll 3
  for (int k1 = 0; k1 < 3; ++k1) b3<Inv>(C[0][k1], C[1][k1], C[2][k1], y[k1], y[k1 + 3], y[k1 + 6]);
  cstore_all<Scaled>(dst, y, 9, f);
}

template <int N, bool Scaled>
ZARI_DFT_INLINE void rfwd9(const float* src, float* dst, float f) {
  float x[9];
#pragma GCC unroll 9
  for (int n = 0; n < 9; ++n) x[n] = src[n];
  const float c1 = kC9[1], g1 = -kS9[1], c2 = kC9[2], g2 = -kS9[2], gh = -kH;
  float C0[3], Cr[3], Ci[3];
#pragma GCC unroll 3
  for (int n1 = 0; n1 < 3; ++n1) r3<Scaled>(x[n1], x[n1 + 3], x[n1 + 6], f, C0[n1], Cr[n1], Ci[n1]);
  // T1 = C_1(1) W^1, T2 = C_2(1) W^2.
  float t1r, t1i, t2r, t2i;
  if constexpr (kFused) {
    t1r = fmadd(c1, Cr[1], -(g1 * Ci[1]));
    t1i = fmadd(g1, Cr[1], c1 * Ci[1]);
    t2i = fmadd(g2, Cr[2], c2 * Ci[2]);
    if constexpr (Scaled) {
      // The cosine product of Re T2 takes the unscaled column value times the rounded c2*f.
      const float cr2 = x[2] + -0.5f * (x[5] + x[8]);
      t2r = fmadd(-g2, Ci[2], (c2 * f) * cr2);
    } else {
      t2r = fmadd(-g2, Ci[2], c2 * Cr[2]);
    }
  } else {
    t1r = c1 * Cr[1] - g1 * Ci[1];
    t1i = g1 * Cr[1] + c1 * Ci[1];
    t2r = c2 * Cr[2] - g2 * Ci[2];
    t2i = g2 * Cr[2] + c2 * Ci[2];
  }
  float y[9];
  const float s12 = C0[1] + C0[2];
  y[0] = C0[0] + s12;           // R0
  y[5] = C0[0] + -0.5f * s12;   // R3
  y[6] = gh * (C0[1] - C0[2]);  // I3
  const float pr = t1r + t2r, pi = t1i + t2i, qr = t1r - t2r, qi = t1i - t2i;
  const float mr = Cr[0] + -0.5f * pr, mi = Ci[0] + -0.5f * pi;
  y[1] = Cr[0] + pr;  // R1
  y[2] = Ci[0] + pi;  // I1
  const float hqi = gh * qi, hqr = gh * qr;
  y[7] = mr - hqi;  // R4
  y[8] = mi + hqr;  // I4
  y[3] = mr + hqi;  // R2
  y[4] = hqr - mi;  // I2: X2 is the conjugate of X7
#pragma GCC unroll 9
  for (int n = 0; n < 9; ++n) dst[n] = y[n];
}

template <int N, bool Scaled>
ZARI_DFT_INLINE void rinv9(const float* src, float* dst, float f) {
  float s[9];
#pragma GCC unroll 9
  for (int n = 0; n < 9; ++n) s[n] = src[n];
  const float c1 = kC9[1], g1 = -kS9[1], c2 = kC9[2], g2 = -kS9[2], gh = -kH;
  // Spectrum groups {X0, X3, X6} (Hermitian, real results) and {X1, X4, X7}; the third group
  // is the conjugate of the second.
  float r0 = s[0], p = s[5] + s[5], q = s[6] + s[6];
  float r1 = s[1], i1 = s[2], sr = s[3] + s[7], si = s[8] - s[4], dr = s[7] - s[3],
        di = s[4] + s[8];
  float u00, u10r, u10i;
  if constexpr (Scaled) {
    if constexpr (kFused) {
      u00 = fmadd(f, r0, p * f);
      u10r = fmadd(f, r1, sr * f);
      u10i = fmadd(f, i1, si * f);
    }
    r0 = r0 * f, p = p * f, q = q * f, r1 = r1 * f, i1 = i1 * f;
    sr = sr * f, si = si * f, dr = dr * f, di = di * f;
    if constexpr (!kFused) {
      u00 = r0 + p;
      u10r = r1 + sr;
      u10i = i1 + si;
    }
  } else {
    u00 = r0 + p;
    u10r = r1 + sr;
    u10i = i1 + si;
  }
  float u0[3];
  u0[0] = u00;
  const float g = r0 + -0.5f * p, hq = gh * q;
  u0[1] = g + hq;
  u0[2] = g - hq;
  const float mr = r1 + -0.5f * sr, mi = i1 + -0.5f * si;
  const float t1 = gh * di, t2 = gh * dr;
  const float u11r = mr + t1, u11i = mi - t2, u12r = mr - t1, u12i = mi + t2;
  float vr[3], vi[3];
  vr[0] = u10r;
  vi[0] = u10i;
  if constexpr (kFused) {
    vr[1] = fmadd(c1, u11r, g1 * u11i);
    vi[1] = fmadd(c1, u11i, -(g1 * u11r));
    vr[2] = fmadd(c2, u12r, g2 * u12i);
    vi[2] = fmadd(c2, u12i, -(g2 * u12r));
  } else {
    vr[1] = c1 * u11r + g1 * u11i;
    vi[1] = c1 * u11i - g1 * u11r;
    vr[2] = c2 * u12r + g2 * u12i;
    vi[2] = c2 * u12i - g2 * u12r;
  }
  float x[9];
#pragma GCC unroll 3
  for (int n1 = 0; n1 < 3; ++n1) {
    const float P = vr[n1] + vr[n1], Q = vi[n1] + vi[n1];
    x[n1] = P + u0[n1];
    const float base = u0[n1] + -0.5f * P, hQ = gh * Q;
    x[n1 + 3] = base + hQ;
    x[n1 + 6] = base - hQ;
  }
#pragma GCC unroll 9
  for (int n = 0; n < 9; ++n) dst[n] = x[n];
}

}  // namespace dft
ZARI_BUILD_END

ZARI_SMALL_DFT_KERNELS(9, c9, rfwd9, rinv9)
