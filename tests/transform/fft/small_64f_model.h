// Scalar models of the rounding orders of the double-precision fixed-size FFT kernels: one
// complex value (or one double) per operation, written from the decompositions as formulas over
// index tables rather than as the kernels' register layouts. Each SIMD build must match the model
// of its order bit for bit. The complex models are forward only: a complex inverse kernel is
// conj(forward(conj x)) bit for bit, so the test compares it with the conjugated model.
#ifndef ZARI_TESTS_FFT_SMALL_64F_MODEL_H
#define ZARI_TESTS_FFT_SMALL_64F_MODEL_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zari_model {

// Twiddle magnitudes as bit patterns, typed apart from the kernels' own hexadecimal literals.
inline double from_bits(uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}
inline const std::vector<double>& quarter64() {
  static const std::vector<double> c = [] {
    const uint64_t bits[17] = {
        0x3FF0000000000000, 0x3FEFD88DA3D12526, 0x3FEF6297CFF75CB0, 0x3FEE9F4156C62DDA,
        0x3FED906BCF328D46, 0x3FEC38B2F180BDB1, 0x3FEA9B66290EA1A3, 0x3FE8BC806B151741,
        0x3FE6A09E667F3BCD, 0x3FE44CF325091DD6, 0x3FE1C73B39AE68C8, 0x3FDE2B5D3806F63B,
        0x3FD87DE2A6AEA963, 0x3FD294062ED59F05, 0x3FC8F8B83C69A60A, 0x3FB917A6BC29B42C,
        0};
    std::vector<double> v;
    for (uint64_t b : bits) v.push_back(from_bits(b));
    return v;
  }();
  return c;
}
// cos and sin of 2 pi m / n for n dividing 64, zeros as +0.0.
inline double cosn(int n, int m) {
  const auto& c = quarter64();
  m = ((m % n) + n) % n;
  const int k = m * (64 / n);
  const double v = k <= 16 ? c[k] : k <= 32 ? -c[32 - k] : k <= 48 ? -c[k - 32] : c[64 - k];
  return v == 0 ? 0.0 : v;
}
inline double sinn(int n, int m) { return cosn(n, n / 4 - m); }
inline const double R = from_bits(0x3FE6A09E667F3BCD);

struct C {
  double re, im;
};
inline C operator+(C a, C b) { return {a.re + b.re, a.im + b.im}; }
inline C operator-(C a, C b) { return {a.re - b.re, a.im - b.im}; }
inline C operator*(C a, double s) { return {a.re * s, a.im * s}; }
inline C neg_i(C z) { return {z.im, -z.re}; }

// z (c - i s): all four products rounded, or the cosine products fused into the sums.
inline C tw(C z, double c, double s, bool fused) {
  if (fused) return {std::fma(z.re, c, z.im * s), std::fma(z.im, c, -(z.re * s))};
  return {z.re * c + z.im * s, z.im * c - z.re * s};
}
inline C twn(C z, int n, int m, bool fused) { return tw(z, cosn(n, m), sinn(n, m), fused); }
// The scalar build's eighth-turn factors: sum or difference first, then one product each.
inline C eighth(C z) { return {R * (z.re + z.im), R * (z.im - z.re)}; }
inline C three_eighths(C z) { return {R * (z.im - z.re), -(R * (z.re + z.im))}; }

// Where the scaled kernel multiplies by its scale.
enum class At { none, inputs, first, fused_first, outputs };

// x + y and x - y with the scale applied as `at` says.
inline void bf(C x, C y, double s, At at, C& sum, C& dif) {
  if (at == At::fused_first) {
    const C h = y * s;
    sum = {std::fma(x.re, s, h.re), std::fma(x.im, s, h.im)};
    dif = {std::fma(x.re, s, -h.re), std::fma(x.im, s, -h.im)};
    return;
  }
  sum = x + y;
  dif = x - y;
  if (at == At::first) {
    sum = sum * s;
    dif = dif * s;
  }
}

inline std::vector<C> prescale(std::vector<C> x, double s, At at) {
  if (at == At::inputs)
    for (auto& v : x) v = v * s;
  return x;
}
inline std::vector<C> postscale(std::vector<C> y, double s, At at) {
  if (at == At::outputs)
    for (auto& v : y) v = v * s;
  return y;
}

// ---- 4 points
inline std::vector<C> c4(std::vector<C> x, double s, At at) {
  x = prescale(x, s, at);
  C s02, d02, s13, d13;
  bf(x[0], x[2], s, at, s02, d02);
  bf(x[1], x[3], s, at, s13, d13);
  const C r = neg_i(d13);
  return postscale({s02 + s13, d02 + r, s02 - s13, d02 - r}, s, at);
}

// ---- 8 points: form P, form Q one value at a time, form Q on pairs (W^0..W^3 as products)
enum class F8 { p, q, q_pairs };
inline std::vector<C> c8(std::vector<C> x, F8 form, bool fused, double s, At at) {
  x = prescale(x, s, at);
  C a[4], b[4];
  for (int k = 0; k < 4; ++k) bf(x[k], x[k + 4], s, at, a[k], b[k]);
  std::vector<C> X(8);
  const C s0 = a[0] + a[2], d0 = a[0] - a[2], s1 = a[1] + a[3], e = a[1] - a[3];
  if (form == F8::q_pairs) {
    const C o0 = twn(s1, 8, 0, fused), o2 = twn(e, 8, 2, fused);
    X[0] = s0 + o0, X[4] = s0 - o0, X[2] = d0 + o2, X[6] = d0 - o2;
  } else {
    X[0] = s0 + s1, X[4] = s0 - s1, X[2] = d0 + neg_i(e), X[6] = d0 - neg_i(e);
  }
  if (form == F8::p) {
    const C p = b[1] * R, q = (x[7] - x[3]) * R, t1 = p + q, t2 = q - p;
    const C E = b[0] + t1, F = b[0] - t1, G = neg_i(t2 - b[2]), H = neg_i(t2 + b[2]);
    X[1] = E - G, X[7] = E + G, X[3] = F - H, X[5] = F + H;
  } else {
    const C c1 = b[0] + neg_i(b[2]), c3 = b[0] - neg_i(b[2]);
    const C o1 = b[1] + neg_i(b[3]), o3 = b[1] - neg_i(b[3]);
    const C u = twn(o1, 8, 1, fused), v = twn(o3, 8, 3, fused);
    X[1] = c1 + u, X[5] = c1 - u, X[3] = c3 + v, X[7] = c3 - v;
  }
  return postscale(X, s, at);
}

// ---- 16 points
inline void p4(const C* t, C* o) {  // from t0 = p0 + p2, t1 = p0 - p2, t2 = p1 + p3, t3 = p1 - p3
  o[0] = t[0] + t[2], o[2] = t[0] - t[2], o[1] = t[1] + neg_i(t[3]), o[3] = t[1] - neg_i(t[3]);
}
enum class F16 { radix4_scalar, halving, radix4_pairs };
inline std::vector<C> c16(std::vector<C> x, F16 form, bool fused, double s, At at) {
  x = prescale(x, s, at);
  std::vector<C> X(16);
  if (form == F16::halving) {
    C e[8], o[8], u[4], v[4];
    for (int n = 0; n < 8; ++n) e[n] = x[n] + x[n + 8], o[n] = x[n] - x[n + 8];
    for (int n = 0; n < 4; ++n) u[n] = e[n] + e[n + 4], v[n] = e[n] - e[n + 4];
    const double c = cosn(16, 1), sn = sinn(16, 1);
    const C G = v[1] * R - v[3] * R, H = v[1] * R + v[3] * R;
    X[0] = (u[0] + u[2]) + (u[1] + u[3]);
    X[8] = (u[0] + u[2]) - (u[1] + u[3]);
    X[4] = (u[0] - u[2]) + neg_i(u[1] - u[3]);
    X[12] = (u[0] - u[2]) - neg_i(u[1] - u[3]);
    X[2] = (v[0] + G) + neg_i(v[2] + H);
    X[14] = (v[0] + G) - neg_i(v[2] + H);
    X[6] = (v[0] - G) - neg_i(v[2] - H);
    X[10] = (v[0] - G) + neg_i(v[2] - H);
    const C K = o[2] * R - o[6] * R, J = o[2] * R + o[6] * R;
    const C L = o[1] * c - o[5] * sn, L1 = o[1] * sn + o[5] * c;
    const C M = o[3] * sn - o[7] * c, M1 = o[3] * c + o[7] * sn;
    const C Q1 = o[0] + K, Q3 = o[0] - K, T1 = o[4] + J, T3 = o[4] - J;
    X[1] = (Q1 + (L + M)) + neg_i(T1 + (L1 + M1));
    X[15] = (Q1 + (L + M)) - neg_i(T1 + (L1 + M1));
    X[7] = (Q1 - (L + M)) - neg_i(T1 - (L1 + M1));
    X[9] = (Q1 - (L + M)) + neg_i(T1 - (L1 + M1));
    X[3] = (Q3 + (L1 - M1)) - neg_i(T3 - (L - M));
    X[13] = (Q3 + (L1 - M1)) + neg_i(T3 - (L - M));
    X[5] = (Q3 - (L1 - M1)) + neg_i(T3 + (L - M));
    X[11] = (Q3 - (L1 - M1)) - neg_i(T3 + (L - M));
    return postscale(X, s, at);
  }
  C Y[4][4];
  for (int q = 0; q < 4; ++q) {
    C t[4];
    bf(x[q], x[q + 8], s, at, t[0], t[1]);
    bf(x[q + 4], x[q + 12], s, at, t[2], t[3]);
    p4(t, Y[q]);
  }
  for (int q = 1; q < 4; ++q)
    for (int k = 1; k < 4; ++k) {
      const int m = q * k;
      C& z = Y[q][k];
      if (form == F16::radix4_pairs)
        z = twn(z, 16, m, fused);
      else if (m == 2)
        z = eighth(z);
      else if (m == 6)
        z = three_eighths(z);
      else if (m == 4)
        z = neg_i(z);
      else
        z = twn(z, 16, m, false);
    }
  if (form == F16::radix4_pairs) Y[1][0] = twn(Y[1][0], 16, 0, fused);
  for (int k = 0; k < 4; ++k) {
    C t[4], o[4];
    bf(Y[0][k], Y[2][k], s, At::none, t[0], t[1]);
    bf(Y[1][k], Y[3][k], s, At::none, t[2], t[3]);
    p4(t, o);
    for (int p = 0; p < 4; ++p) X[k + 4 * p] = o[p];
  }
  return postscale(X, s, at);
}

// ---- 32 points: 8 x 4 with the four groupings
enum class F32 { scalar, reference, reference_pairs, fused_pairs };
inline std::vector<C> c32(std::vector<C> x, F32 form, double s, At at) {
  x = prescale(x, s, at);
  const bool pairs = form == F32::reference_pairs || form == F32::fused_pairs;
  const bool fused = form == F32::fused_pairs;
  C V[8][4];
  for (int j = 0; j < 8; ++j) {
    C t[4];
    bf(x[j], x[j + 16], s, at, t[0], t[1]);
    bf(x[j + 8], x[j + 24], s, at, t[2], t[3]);
    p4(t, V[j]);
  }
  for (int j = 1; j < 8; ++j)
    for (int q = 1; q < 4; ++q) {
      const int m = j * q;
      C& z = V[j][q];
      if (pairs)
        z = twn(z, 32, m, fused);
      else if (m == 8)
        z = neg_i(z);
      else if (form == F32::scalar && m == 4)
        z = eighth(z);
      else if (form == F32::scalar && m == 12)
        z = three_eighths(z);
      else
        z = twn(z, 32, m, false);
    }
  if (pairs) V[1][0] = twn(V[1][0], 32, 0, fused);
  std::vector<C> X(32);
  for (int q = 0; q < 4; ++q) {
    C v[8];
    for (int j = 0; j < 8; ++j) v[j] = V[j][q];
    const C S0 = v[0] + v[4], S1 = v[1] + v[5], S2 = v[2] + v[6], S3 = v[3] + v[7];
    const C g = neg_i(S1 - S3);
    X[q] = (S0 + S2) + (S1 + S3);
    X[q + 16] = (S0 + S2) - (S1 + S3);
    X[q + 8] = (S0 - S2) + g;
    X[q + 24] = (S0 - S2) - g;
    if (form == F32::scalar) {
      const C E0 = v[0] - v[4], E1 = v[1] - v[5], E2 = v[2] - v[6], E3 = v[3] - v[7];
      const C A = E0 + neg_i(E2), B = E0 - neg_i(E2);
      const C T = tw(E1 + neg_i(E3), R, R, false), U = tw(E1 - neg_i(E3), -R, R, false);
      X[q + 4] = A + T, X[q + 20] = A - T, X[q + 12] = B + U, X[q + 28] = B - U;
    } else if (fused) {
      const C D = v[0] - v[4], Rr = v[6] - v[2], P = v[1] - v[5], w = (v[7] - v[3]) * R;
      const C G = {std::fma(R, P.re, w.re), std::fma(R, P.im, w.im)};
      const C K = {std::fma(R, P.re, -w.re), std::fma(R, P.im, -w.im)};
      const C t = neg_i(Rr - K), u = neg_i(K + Rr);
      X[q + 4] = (G + D) - t, X[q + 28] = (G + D) + t;
      X[q + 12] = (D - G) + u, X[q + 20] = (D - G) - u;
    } else {
      const C D = v[0] - v[4], P = (v[1] - v[5]) * R, Q = (v[7] - v[3]) * R, Rr = v[6] - v[2];
      const C G = P + Q, H = Q - P, t = neg_i(H + Rr), u = neg_i(H - Rr);
      X[q + 4] = (G + D) - t, X[q + 28] = (G + D) + t;
      X[q + 12] = (D - G) - u, X[q + 20] = (D - G) + u;
    }
  }
  return postscale(X, s, at);
}

// ---- 64 points: radix 8 x 8
inline void bf8(const C* a, bool fused, double s, At at, C* y) {
  C S[4], D[4];
  for (int m = 0; m < 4; ++m) {
    if (at == At::fused_first) {
      const C v = a[m + 4] * s;
      S[m] = {std::fma(s, a[m].re, v.re), std::fma(s, a[m].im, v.im)};
      D[m] = m < 2 ? C{std::fma(s, a[m].re, -v.re), std::fma(s, a[m].im, -v.im)}
                   : C{std::fma(-s, a[m].re, v.re), std::fma(-s, a[m].im, v.im)};
    } else {
      S[m] = a[m] + a[m + 4];
      D[m] = m < 2 ? a[m] - a[m + 4] : a[m + 4] - a[m];
    }
  }
  const C e0 = S[0] + S[2], e2 = S[0] - S[2], o0 = S[1] + S[3], o2 = S[3] - S[1];
  C p, q;
  if (fused) {
    const C w = D[3] * R;
    p = {std::fma(R, D[1].re, w.re), std::fma(R, D[1].im, w.im)};
    q = {std::fma(-R, D[1].re, w.re), std::fma(-R, D[1].im, w.im)};
  } else {
    const C u = D[1] * R, w = D[3] * R;
    p = u + w, q = w - u;
  }
  const C h1 = p + D[0], h3 = D[0] - p, h5 = q + D[2], h7 = q - D[2];
  const C t = neg_i(o2), t5 = neg_i(h5), t7 = neg_i(h7);
  y[0] = e0 + o0, y[4] = e0 - o0, y[2] = e2 - t, y[6] = e2 + t;
  y[1] = h1 - t5, y[7] = h1 + t5, y[3] = h3 - t7, y[5] = h3 + t7;
}
inline std::vector<C> c64(std::vector<C> x, bool fused, double s, At at) {
  x = prescale(x, s, at);
  C Y[8][8];
  for (int n2 = 0; n2 < 8; ++n2) {
    C a[8];
    for (int m = 0; m < 8; ++m) a[m] = x[8 * m + n2];
    bf8(a, fused, s, at, Y[n2]);
  }
  for (int n2 = 1; n2 < 8; ++n2)
    for (int k1 = 1; k1 < 8; ++k1) Y[n2][k1] = twn(Y[n2][k1], 64, n2 * k1, fused);
  Y[1][0] = twn(Y[1][0], 64, 0, fused);
  std::vector<C> X(64);
  for (int k1 = 0; k1 < 8; ++k1) {
    C b[8], o[8];
    for (int m = 0; m < 8; ++m) b[m] = Y[m][k1];
    bf8(b, fused, s, At::none, o);
    for (int k2 = 0; k2 < 8; ++k2) X[k1 + 8 * k2] = o[k2];
  }
  return X;
}


// ---- real kernels: the split-radix decomposition, one double per operation. Fused, the
// cosine product of each general rotation goes into a fused multiply-add.
inline double rot_re(double cs, double sn, double u, double v, bool fused) {
  return fused ? std::fma(cs, u, -(sn * v)) : cs * u - sn * v;
}
inline double rot_im(double cs, double sn, double u, double v, bool fused) {
  return fused ? std::fma(cs, v, sn * u) : sn * u + cs * v;
}
inline double scaled(double v, double s, bool on) { return on ? v * s : v; }

// The Q-point forward DFT of the rotated differences (Q = 2, 4, 8).
inline std::vector<C> odd_dft(const std::vector<C>& z) {
  const std::size_t q = z.size();
  if (q == 2) return {z[0] + z[1], z[0] - z[1]};
  if (q == 4) {
    const C A = z[0] + z[2], B = z[1] + z[3], Cc = z[0] - z[2], D = neg_i(z[1] - z[3]);
    return {A + B, Cc + D, A - B, Cc - D};
  }
  C u[4], v[4];
  for (int m = 0; m < 4; ++m) u[m] = z[m] + z[m + 4], v[m] = z[m] - z[m + 4];
  const C A = u[0] + u[2], B = u[1] + u[3], Cc = u[0] - u[2], D = neg_i(u[1] - u[3]);
  const C g0 = v[0] + neg_i(v[2]), g1 = v[1] + neg_i(v[3]);
  const C h0 = v[0] - neg_i(v[2]), h1 = v[1] - neg_i(v[3]);
  const C g1r = {(g1.re + g1.im) * R, (g1.im - g1.re) * R};
  const C h1r = {(h1.re - h1.im) * -R, (h1.re + h1.im) * -R};
  return {A + B, g0 + g1r, Cc + D, h0 + h1r, A - B, g0 - g1r, Cc - D, h0 - h1r};
}

// Forward real transform of N = 4 .. 32 to Perm; the scale multiplies the N first-stage values.
inline std::vector<double> rfwd(const std::vector<double>& x, bool fused, double s, bool sc) {
  const int n = int(x.size()), m = n / 2, q = n / 4;
  std::vector<double> a(m), d(m), y(n);
  for (int j = 0; j < m; ++j) a[j] = scaled(x[j] + x[j + m], s, sc), d[j] = scaled(x[j] - x[j + m], s, sc);
  if (n == 4) return {a[0] + a[1], a[0] - a[1], d[0], scaled(x[3] - x[1], s, sc)};
  if (n == 8) {
    const double g1 = (d[1] - d[3]) * R, g2 = (d[1] + d[3]) * -R;
    return {(a[0] + a[2]) + (a[1] + a[3]), (a[0] + a[2]) - (a[1] + a[3]), d[0] + g1, g2 - d[2],
            a[0] - a[2], a[3] - a[1], d[0] - g1, d[2] + g2};
  }
  const std::vector<double> e = rfwd(a, fused, 1.0, false);
  y[0] = e[0], y[1] = e[1];
  for (int k = 1; k < m / 2; ++k) y[4 * k] = e[2 * k], y[4 * k + 1] = e[2 * k + 1];
  std::vector<C> z(q);
  for (int k = 0; k < q; ++k) {
    const double u = d[k], v = d[k + q];
    if (k == 0)
      z[k] = {u, -v};
    else if (2 * k == q)
      z[k] = {(u - v) * R, (u + v) * -R};
    else
      z[k] = {rot_re(cosn(n, k), sinn(n, k), u, v, fused), -rot_im(cosn(n, k), sinn(n, k), u, v, fused)};
  }
  const std::vector<C> Z = odd_dft(z);
  for (int k = 0; k < q; ++k) {
    if (4 * k + 1 < m)
      y[2 * (4 * k + 1)] = Z[k].re, y[2 * (4 * k + 1) + 1] = Z[k].im;
    else
      y[2 * (n - 4 * k - 1)] = Z[k].re, y[2 * (n - 4 * k - 1) + 1] = -Z[k].im;
  }
  return y;
}

// Inverse real transform of N = 4 .. 32 from Perm; the scale multiplies the first-stage values,
// which pair every bin k with bin N/4 - k at each level.
inline std::vector<double> rinv(const std::vector<double>& p, bool fused, double s, bool sc) {
  const int n = int(p.size()), m = n / 2, q = n / 4;
  if (n == 4) {
    const double s0 = scaled(p[0] + p[1], s, sc), t0 = scaled(p[0] - p[1], s, sc);
    const double u = scaled(p[2] + p[2], s, sc), v = scaled(p[3] + p[3], s, sc);
    return {s0 + u, t0 - v, s0 - u, t0 + v};
  }
  std::vector<double> x(n), A;
  if (n == 8) {
    const double s0 = p[0] + p[1], t0 = p[0] - p[1], e = p[4] + p[4], f = p[5] + p[5];
    const double g = p[2] + p[6], h = p[3] - p[7], u = p[2] - p[6], v = p[3] + p[7];
    const double S0 = scaled(s0, s, sc), T0 = scaled(t0, s, sc), E = scaled(e, s, sc),
                 F = scaled(f, s, sc), G = scaled(g, s, sc), H = scaled(h, s, sc),
                 U = scaled(u, s, sc), V = scaled(v, s, sc);
    A = {S0 + E, T0 - F, S0 - E, T0 + F};
    const std::vector<C> w = {{G, H}, {U, V}};
    const double B0 = w[0].re + w[0].re, H0 = w[0].im + w[0].im;
    const double B1 = (w[1].re - w[1].im) * (R + R), H1 = (w[1].re + w[1].im) * (R + R);
    return {A[0] + B0, A[1] + B1, A[2] - H0, A[3] - H1, A[0] - B0, A[1] - B1, A[2] + H0, A[3] + H1};
  }
  std::vector<double> even(m);
  even[0] = p[0], even[1] = p[1];
  for (int k = 1; k < m / 2; ++k) even[2 * k] = p[4 * k], even[2 * k + 1] = p[4 * k + 1];
  A = rinv(even, fused, s, sc);
  std::vector<C> Y(q), u(q / 2), v(q / 2), w(q);
  for (int k = 0; k < q; ++k)
    Y[k] = 4 * k + 1 < m ? C{p[2 * (4 * k + 1)], p[2 * (4 * k + 1) + 1]}
                         : C{p[2 * (n - 4 * k - 1)], -p[2 * (n - 4 * k - 1) + 1]};
  for (int k = 0; k < q / 2; ++k) u[k] = (Y[k] + Y[k + q / 2]) * (sc ? s : 1.0), v[k] = (Y[k] - Y[k + q / 2]) * (sc ? s : 1.0);
  if (q == 4) {
    w = {u[0] + u[1], v[0] - neg_i(v[1]), u[0] - u[1], v[0] + neg_i(v[1])};
  } else {
    const C A0 = u[0] + u[2], B0 = u[1] + u[3], C0 = u[0] - u[2], D0 = neg_i(u[1] - u[3]);
    const C g0 = v[0] - neg_i(v[2]), g1 = v[1] - neg_i(v[3]);
    const C h0 = v[0] + neg_i(v[2]), h1 = v[1] + neg_i(v[3]);
    const C g1r = {(g1.re - g1.im) * R, (g1.re + g1.im) * R};
    const C h1r = {(h1.re + h1.im) * -R, (h1.im - h1.re) * -R};
    w = {A0 + B0, g0 + g1r, C0 - D0, h0 + h1r, A0 - B0, g0 - g1r, C0 + D0, h0 - h1r};
  }
  for (int k = 0; k < q; ++k) {
    double B, H;
    if (k == 0) {
      B = w[k].re + w[k].re, H = w[k].im + w[k].im;
    } else if (2 * k == q) {
      B = (w[k].re - w[k].im) * (R + R), H = (w[k].re + w[k].im) * (R + R);
    } else {
      const double ur = rot_re(cosn(n, k), sinn(n, k), w[k].re, w[k].im, fused);
      const double ui = rot_im(cosn(n, k), sinn(n, k), w[k].re, w[k].im, fused);
      B = ur + ur, H = ui + ui;
    }
    x[k] = A[k] + B, x[k + m] = A[k] - B, x[k + q] = A[k + q] - H, x[k + q + m] = A[k + q] + H;
  }
  return x;
}

}  // namespace zari_model

#endif
