// Real double-precision FFT kernels of 1 to 32 points (signal to Perm and back) for one build,
// and the build's four real kernel tables.
//
// One real split-radix decomposition serves every size: the first stage forms x_j +- x_(j+N/2),
// the sums give the even bins as the half-length real transform, the differences are rotated
// and put through a quarter-length complex DFT for the odd bins. The inverse runs the graph
// backwards. Every build computes the same operations in the same order, except that the FMA
// builds fuse the cosine product of each general rotation; a scaled twin multiplies the N
// values of the first stage, so the scale never enters a fused operation. Every kernel reads all
// of its input before it writes, so src may equal dst.
#include "fft/small_64f_vec.h"

ZARI_BUILD_BEGIN
namespace k64 {
namespace {

// The one constant pool of the real kernels, with the negations they multiply by.
constexpr double c = 0x1.6a09e667f3bcdp-1, nc = -c;  // cos(pi/4)
constexpr double r2 = 0x1.6a09e667f3bcdp+0, nr2 = -r2;  // sqrt(2), exactly 2c
constexpr double c1 = 0x1.d906bcf328d46p-1;             // cos(pi/8)
constexpr double s1 = 0x1.87de2a6aea963p-2;             // sin(pi/8)
constexpr double c2 = 0x1.f6297cff75cb0p-1;             // cos(pi/16)
// sin(pi/16), one unit in the last place below the nearest double: the results the kernels
// are held to were computed with this value.
constexpr double s2 = 0x1.8f8b83c69a60ap-3;
constexpr double c3 = 0x1.a9b66290ea1a3p-1;  // cos(3pi/16)
constexpr double s3 = 0x1.1c73b39ae68c8p-1;  // sin(3pi/16)

// cs*u - sn*v and sn*u + cs*v: the two components of a rotation. Fused, the cosine product
// goes into the fused multiply-add and the sine product is rounded.
K64_INLINE double rot_re(double cs, double sn, double u, double v) {
  if constexpr (fused)
    return __builtin_fma(cs, u, -(sn * v));
  else
    return cs * u - sn * v;
}
K64_INLINE double rot_im(double cs, double sn, double u, double v) {
  if constexpr (fused)
    return __builtin_fma(cs, v, sn * u);
  else
    return sn * u + cs * v;
}

template <int N>
K64_INLINE void scale_all(double* v, bool on, double s) {
  if (on) {
#pragma GCC unroll 32
    for (int i = 0; i < N; ++i) v[i] *= s;
  }
}

// ------------------------------------------------------------------------------- forward

// From the first-stage sums a[0..3] and differences d[0..3] to the 8-point Perm spectrum.
K64_INLINE void rf8_core(const double* a, const double* d, double* y) {
  const double e = a[0] + a[2], f = a[1] + a[3];
  y[0] = e + f;
  y[1] = e - f;
  y[4] = a[0] - a[2];
  y[5] = a[3] - a[1];
  const double g1 = (d[1] - d[3]) * c, g2 = (d[1] + d[3]) * nc;
  y[2] = d[0] + g1;
  y[3] = g2 - d[2];
  y[6] = d[0] - g1;
  y[7] = d[2] + g2;
}

// From a[0..7], d[0..7] to the 16-point Perm spectrum.
K64_INLINE void rf16_core(const double* a, const double* d, double* y) {
  double aa[4], dd[4], e[8];
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
    aa[j] = a[j] + a[j + 4];
    dd[j] = a[j] - a[j + 4];
  }
  rf8_core(aa, dd, e);
  y[0] = e[0];
  y[1] = e[1];
#pragma GCC unroll 3
  for (int k = 1; k < 4; ++k) {
    y[4 * k] = e[2 * k];
    y[4 * k + 1] = e[2 * k + 1];
  }
  const S z0{d[0], -d[4]};
  const S z1{rot_re(c1, s1, d[1], d[5]), -rot_im(c1, s1, d[1], d[5])};
  const S z2{(d[2] - d[6]) * c, (d[2] + d[6]) * nc};
  const S z3{rot_re(s1, c1, d[3], d[7]), -rot_im(s1, c1, d[3], d[7])};
  const S A = z0 + z2, B = z1 + z3, C = z0 - z2, D = neg_i(z1 - z3);
  const S Z0 = A + B, Z2 = A - B, Z1 = C + D, Z3 = C - D;
  y[2] = Z0.re, y[3] = Z0.im;     // X1
  y[10] = Z1.re, y[11] = Z1.im;   // X5
  y[14] = Z2.re, y[15] = -Z2.im;  // X7 = conj Z2
  y[6] = Z3.re, y[7] = -Z3.im;    // X3 = conj Z3
}

// cos and sin of pi*m/16, m = 0..7.
constexpr double cos32[8] = {1.0, c2, c1, c3, c, s3, s1, s2};
constexpr double sin32[8] = {0.0, s2, s1, s3, c, c3, c1, c2};

// From a[0..15], d[0..15] to the 32-point Perm spectrum.
K64_INLINE void rf32_core(const double* a, const double* d, double* y) {
  double aa[8], dd[8], e[16];
#pragma GCC unroll 8
  for (int j = 0; j < 8; ++j) {
    aa[j] = a[j] + a[j + 8];
    dd[j] = a[j] - a[j + 8];
  }
  rf16_core(aa, dd, e);
  y[0] = e[0];
  y[1] = e[1];
#pragma GCC unroll 7
  for (int k = 1; k < 8; ++k) {
    y[4 * k] = e[2 * k];
    y[4 * k + 1] = e[2 * k + 1];
  }
  S z[8];
  z[0] = {d[0], -d[8]};
  z[4] = {(d[4] - d[12]) * c, (d[4] + d[12]) * nc};
#pragma GCC unroll 8
  for (int m = 1; m < 8; ++m)
    if (m != 4)
      z[m] = {rot_re(cos32[m], sin32[m], d[m], d[m + 8]),
              -rot_im(cos32[m], sin32[m], d[m], d[m + 8])};
  S u[4], v[4];
#pragma GCC unroll 4
  for (int m = 0; m < 4; ++m) {
    u[m] = z[m] + z[m + 4];
    v[m] = z[m] - z[m + 4];
  }
  const S A = u[0] + u[2], B = u[1] + u[3], C = u[0] - u[2], D = neg_i(u[1] - u[3]);
  const S Z0 = A + B, Z4 = A - B, Z2 = C + D, Z6 = C - D;
  const S g0 = v[0] + neg_i(v[2]), g1 = v[1] + neg_i(v[3]);
  const S h0 = v[0] - neg_i(v[2]), h1 = v[1] - neg_i(v[3]);
  const S g1r{(g1.re + g1.im) * c, (g1.im - g1.re) * c};     // g1 e^(-i pi/4)
  const S h1r{(h1.re - h1.im) * nc, (h1.re + h1.im) * nc};  // h1 e^(-3i pi/4)
  const S Z1 = g0 + g1r, Z5 = g0 - g1r, Z3 = h0 + h1r, Z7 = h0 - h1r;
  const S up[4] = {Z0, Z1, Z2, Z3};  // X1, X5, X9, X13
  const S dn[4] = {Z4, Z5, Z6, Z7};  // conj of X15, X11, X7, X3
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    y[2 * (4 * k + 1)] = up[k].re;
    y[2 * (4 * k + 1) + 1] = up[k].im;
    y[2 * (15 - 4 * k)] = dn[k].re;
    y[2 * (15 - 4 * k) + 1] = -dn[k].im;
  }
}

template <bool Sc>
K64_INLINE void rf4(const double* x, double* y, double s) {
  double v[4] = {x[0] + x[2], x[1] + x[3], x[0] - x[2], x[3] - x[1]};
  scale_all<4>(v, Sc, s);
  y[0] = v[0] + v[1];
  y[1] = v[0] - v[1];
  y[2] = v[2];
  y[3] = v[3];
}

// N = 8, 16, 32: first stage, scale, then the core.
template <int N, bool Sc>
K64_INLINE void rfwd(const double* x, double* y, double s) {
  constexpr int M = N / 2;
  double ad[N];  // a[0..M-1], d[0..M-1]
#pragma GCC unroll 16
  for (int j = 0; j < M; ++j) {
    ad[j] = x[j] + x[j + M];
    ad[M + j] = x[j] - x[j + M];
  }
  scale_all<N>(ad, Sc, s);
  if constexpr (N == 8) rf8_core(ad, ad + M, y);
  if constexpr (N == 16) rf16_core(ad, ad + M, y);
  if constexpr (N == 32) rf32_core(ad, ad + M, y);
}

// ------------------------------------------------------------------------------- inverse

// First-stage values of the 8-point inverse from a Perm spectrum p: R0 +- R4, the doubled
// parts of X2, and the sums and differences of X1 with X3.
K64_INLINE void ri8_first(const double* p, double* f) {
  f[0] = p[0] + p[1];
  f[1] = p[0] - p[1];
  f[2] = p[4] + p[4];
  f[3] = p[5] + p[5];
  f[4] = p[2] + p[6];
  f[5] = p[3] - p[7];
  f[6] = p[2] - p[6];
  f[7] = p[3] + p[7];
}
K64_INLINE void ri8_core(const double* f, double* x) {
  const double A0 = f[0] + f[2], A2 = f[0] - f[2], A1 = f[1] - f[3], A3 = f[1] + f[3];
  const double G = f[4] + f[4], H = f[5] + f[5];
  const double B1 = (f[6] - f[7]) * r2, B3 = (f[6] + f[7]) * nr2;
  x[0] = A0 + G;
  x[4] = A0 - G;
  x[1] = A1 + B1;
  x[5] = A1 - B1;
  x[2] = A2 - H;
  x[6] = A2 + H;
  x[3] = A3 + B3;
  x[7] = A3 - B3;
}

// The 16-point inverse's first stage: the 8-point one of the even bins (X0, X8, X2, X4, X6),
// then X1 +- conj X7 and X5 +- conj X3.
K64_INLINE void ri16_first(const double* p, double* f) {
  const double even[8] = {p[0], p[1], p[4], p[5], p[8], p[9], p[12], p[13]};
  ri8_first(even, f);
  f[8] = p[2] + p[14], f[9] = p[3] - p[15];    // a0 = Y0 + Y2
  f[10] = p[2] - p[14], f[11] = p[3] + p[15];  // b0 = Y0 - Y2
  f[12] = p[10] + p[6], f[13] = p[11] - p[7];  // a1 = Y1 + Y3
  f[14] = p[10] - p[6], f[15] = p[11] + p[7];  // b1 = Y1 - Y3
}

// x_m = A_m + 2 Re u, x_(m+M) = A_m - 2 Re u, x_(m+Q) = A_(m+Q) - 2 Im u,
// x_(m+Q+M) = A_(m+Q) + 2 Im u, for u = w rotated by (cs, sn).
template <int M>
K64_INLINE void ri_out(const double* A, S w, double cs, double sn, int m, double* x) {
  const double ur = rot_re(cs, sn, w.re, w.im), ui = rot_im(cs, sn, w.re, w.im);
  const double B = ur + ur, H = ui + ui;
  x[m] = A[m] + B;
  x[m + M] = A[m] - B;
  x[m + M / 2] = A[m + M / 2] - H;
  x[m + M / 2 + M] = A[m + M / 2] + H;
}
// The same for the rotation by pi/4, as sums times sqrt(2), and for no rotation.
template <int M>
K64_INLINE void ri_out_eighth(const double* A, S w, int m, double* x) {
  const double B = (w.re - w.im) * r2, H = (w.re + w.im) * r2;
  x[m] = A[m] + B;
  x[m + M] = A[m] - B;
  x[m + M / 2] = A[m + M / 2] - H;
  x[m + M / 2 + M] = A[m + M / 2] + H;
}
template <int M>
K64_INLINE void ri_out_zero(const double* A, S w, double* x) {
  const double B = w.re + w.re, H = w.im + w.im;
  x[0] = A[0] + B;
  x[M] = A[0] - B;
  x[M / 2] = A[M / 2] - H;
  x[M / 2 + M] = A[M / 2] + H;
}

K64_INLINE void ri16_core(const double* f, double* x) {
  double A[8];
  ri8_core(f, A);
  const S a0{f[8], f[9]}, b0{f[10], f[11]}, a1{f[12], f[13]}, b1{f[14], f[15]};
  const S w0 = a0 + a1, w2 = a0 - a1, w1 = b0 - neg_i(b1), w3 = b0 + neg_i(b1);
  ri_out_zero<8>(A, w0, x);
  ri_out<8>(A, w1, c1, s1, 1, x);
  ri_out_eighth<8>(A, w2, 2, x);
  ri_out<8>(A, w3, s1, c1, 3, x);
}

// The 32-point inverse's first stage: the 16-point one of the even bins, then
// X(4m+1) +- conj X(15-4m) for m = 0..3.
K64_INLINE void ri32_first(const double* p, double* f) {
  double even[16];
  even[0] = p[0];
  even[1] = p[1];
#pragma GCC unroll 7
  for (int k = 1; k < 8; ++k) {
    even[2 * k] = p[4 * k];
    even[2 * k + 1] = p[4 * k + 1];
  }
  ri16_first(even, f);
#pragma GCC unroll 4
  for (int m = 0; m < 4; ++m) {
    const double* lo = p + 2 * (4 * m + 1);
    const double* hi = p + 2 * (15 - 4 * m);
    f[16 + 4 * m] = lo[0] + hi[0];
    f[17 + 4 * m] = lo[1] - hi[1];
    f[18 + 4 * m] = lo[0] - hi[0];
    f[19 + 4 * m] = lo[1] + hi[1];
  }
}

K64_INLINE void ri32_core(const double* f, double* x) {
  double A[16];
  ri16_core(f, A);
  S u[4], v[4];
#pragma GCC unroll 4
  for (int m = 0; m < 4; ++m) {
    u[m] = {f[16 + 4 * m], f[17 + 4 * m]};
    v[m] = {f[18 + 4 * m], f[19 + 4 * m]};
  }
  const S A0 = u[0] + u[2], B0 = u[1] + u[3], C0 = u[0] - u[2], D0 = neg_i(u[1] - u[3]);
  S w[8];
  w[0] = A0 + B0;
  w[4] = A0 - B0;
  w[2] = C0 - D0;
  w[6] = C0 + D0;
  const S g0 = v[0] - neg_i(v[2]), g1 = v[1] - neg_i(v[3]);
  const S h0 = v[0] + neg_i(v[2]), h1 = v[1] + neg_i(v[3]);
  const S g1r{(g1.re - g1.im) * c, (g1.re + g1.im) * c};    // g1 e^(i pi/4)
  const S h1r{(h1.re + h1.im) * nc, (h1.im - h1.re) * nc};  // h1 e^(3i pi/4)
  w[1] = g0 + g1r;
  w[5] = g0 - g1r;
  w[3] = h0 + h1r;
  w[7] = h0 - h1r;
  ri_out_zero<16>(A, w[0], x);
  ri_out_eighth<16>(A, w[4], 4, x);
#pragma GCC unroll 8
  for (int m = 1; m < 8; ++m)
    if (m != 4) ri_out<16>(A, w[m], cos32[m], sin32[m], m, x);
}

template <bool Sc>
K64_INLINE void ri4(const double* p, double* x, double s) {
  double v[4] = {p[0] + p[1], p[0] - p[1], p[2] + p[2], p[3] + p[3]};
  scale_all<4>(v, Sc, s);
  x[0] = v[0] + v[2];
  x[1] = v[1] - v[3];
  x[2] = v[0] - v[2];
  x[3] = v[1] + v[3];
}

template <int N, bool Sc>
K64_INLINE void rinv(const double* p, double* x, double s) {
  double f[N];
  if constexpr (N == 8) ri8_first(p, f);
  if constexpr (N == 16) ri16_first(p, f);
  if constexpr (N == 32) ri32_first(p, f);
  scale_all<N>(f, Sc, s);
  if constexpr (N == 8) ri8_core(f, x);
  if constexpr (N == 16) ri16_core(f, x);
  if constexpr (N == 32) ri32_core(f, x);
}

}  // namespace
}  // namespace k64

void ZOWNS(rFFT_1_64f)(const Zari64f* src, Zari64f* dst) { *dst = *src; }
void ZOWNS(rFFT_1_scale_64f)(const Zari64f* src, Zari64f* dst, double scale) {
  *dst = *src * scale;
}
// Forward: the signal x0, x1 to its Perm spectrum X0, X1; inverse: R0, R1 to the signal.
void ZOWNS(rFFT_2_64f)(const Zari64f* src, Zari64f* dst) {
  const double x0 = src[0], x1 = src[1];
  dst[1] = x0 - x1;
  dst[0] = x0 + x1;
}
void ZOWNS(rFFT_2_scale_64f)(const Zari64f* src, Zari64f* dst, double scale) {
  const double x0 = src[0], x1 = src[1];
  dst[1] = (x0 - x1) * scale;
  dst[0] = (x0 + x1) * scale;
}

void ZOWNS(rFFTfwd_4_64f)(const Zari64f* src, Zari64f* dst) { k64::rf4<false>(src, dst, 1.0); }
void ZOWNS(rFFTfwd_4_scale_64f)(const Zari64f* src, Zari64f* dst, double scale) {
  k64::rf4<true>(src, dst, scale);
}
void ZOWNS(rFFTinv_4_64f)(const Zari64f* src, Zari64f* dst) { k64::ri4<false>(src, dst, 1.0); }
void ZOWNS(rFFTinv_4_scale_64f)(const Zari64f* src, Zari64f* dst, double scale) {
  k64::ri4<true>(src, dst, scale);
}

#define ZARI_K64_DEFINE_R(n)                                                                  \
  void ZOWNS(rFFTfwd_##n##_64f)(const Zari64f* src, Zari64f* dst) {                            \
    k64::rfwd<n, false>(src, dst, 1.0);                                                       \
  }                                                                                           \
  void ZOWNS(rFFTinv_##n##_64f)(const Zari64f* src, Zari64f* dst) {                            \
    k64::rinv<n, false>(src, dst, 1.0);                                                       \
  }                                                                                           \
  void ZOWNS(rFFTfwd_##n##_scale_64f)(const Zari64f* src, Zari64f* dst, double scale) {        \
    k64::rfwd<n, true>(src, dst, scale);                                                      \
  }                                                                                           \
  void ZOWNS(rFFTinv_##n##_scale_64f)(const Zari64f* src, Zari64f* dst, double scale) {        \
    k64::rinv<n, true>(src, dst, scale);                                                      \
  }
ZARI_K64_DEFINE_R(8)
ZARI_K64_DEFINE_R(16)
ZARI_K64_DEFINE_R(32)

// The 1- and 2-point kernels serve both directions, so they stand in both tables.
#define ZARI_K64_RTABLE(dir, sfx)                                                             \
  {ZOWNS(rFFT_1##sfx##_64f),         ZOWNS(rFFT_2##sfx##_64f),                                \
   ZOWNS(rFFT##dir##_4##sfx##_64f),  ZOWNS(rFFT##dir##_8##sfx##_64f),                         \
   ZOWNS(rFFT##dir##_16##sfx##_64f), ZOWNS(rFFT##dir##_32##sfx##_64f)}

const rfft64_fn ZB(tbl_rFFTfwd_small_64f)[ZARI_K64_REAL_ORDERS] = ZARI_K64_RTABLE(fwd, );
const rfft64_fn ZB(tbl_rFFTinv_small_64f)[ZARI_K64_REAL_ORDERS] = ZARI_K64_RTABLE(inv, );
const rfft64_scale_fn ZB(tbl_rFFTfwd_small_scale_64f)[ZARI_K64_REAL_ORDERS] =
    ZARI_K64_RTABLE(fwd, _scale);
const rfft64_scale_fn ZB(tbl_rFFTinv_small_scale_64f)[ZARI_K64_REAL_ORDERS] =
    ZARI_K64_RTABLE(inv, _scale);

ZARI_BUILD_END
