// Scalar models of the single-precision fixed-size kernels, one float operation per step in the
// order the kernels round them. `fused` selects the rounding of the builds with
// FMA (each fused step one std::fmaf), `wide` the AVX family's arrangement where it changes a
// result bit: which trivial twiddles are multiplied and where the scale factor sits.
#ifndef ZARI_TESTS_FFT_SMALL_32F_MODELS_H
#define ZARI_TESTS_FFT_SMALL_32F_MODELS_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zari_test {
namespace model {

struct C {
  float re, im;
};

struct Rounding {
  bool fused;  // avx2, avx512
  bool wide;   // avx, avx2, avx512
};

inline float bits_f(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
inline const float kC = bits_f(0x3F3504F3u);  // sqrt(1/2), nearest float

// cos and sin of 2 pi e / n as nearest floats, exact zeros where the value is zero.
inline float cos_n(int e, int n) {
  e = ((e % n) + n) % n;
  if (4 * e == n || 4 * e == 3 * n) return 0.0f;
  const long double pi = 3.141592653589793238462643383279502884L;
  return static_cast<float>(std::cos(2 * pi * e / n));
}
inline float sin_n(int e, int n) { return cos_n(e - n / 4, n); }

inline C add(C a, C b) { return {a.re + b.re, a.im + b.im}; }
inline C sub(C a, C b) { return {a.re - b.re, a.im - b.im}; }
inline C mi(C a) { return {a.im, -a.re}; }  // -i a, exact
inline C scl(C a, float s) { return {a.re * s, a.im * s}; }
inline float fma_or(bool fused, float a, float b, float c) {
  return fused ? std::fmaf(a, b, c) : a * b + c;
}

// z times W_n^e (forward) or its conjugate (inverse), from the rows (cos, cos) and
// (sin, -sin); the angle-0 lane holds +0 in both floats of the sine row.
inline C twiddle(C z, int e, int n, bool inv, bool fused) {
  const float c = cos_n(e, n), s = sin_n(e, n);
  const float s_hi = (e % n == 0) ? 0.0f : -s;
  const float h_re = z.im * s, h_im = z.re * s_hi;
  if (inv) return {fma_or(fused, z.re, c, -h_re), fma_or(fused, z.im, c, -h_im)};
  return {fma_or(fused, z.re, c, h_re), fma_or(fused, z.im, c, h_im)};
}

inline void bfly4(C a0, C a1, C a2, C a3, bool inv, C b[4]) {
  const C s02 = add(a0, a2), d02 = sub(a0, a2), s13 = add(a1, a3), r = mi(sub(a1, a3));
  b[0] = add(s02, s13);
  b[2] = sub(s02, s13);
  b[1] = inv ? sub(d02, r) : add(d02, r);
  b[3] = inv ? add(d02, r) : sub(d02, r);
}

// ---- complex kernels -------------------------------------------------------------------------

inline std::vector<C> c8(const std::vector<C>& x, bool inv, Rounding r) {
  C a[4], b[4];
  for (int j = 0; j < 4; ++j) a[j] = add(x[j], x[j + 4]), b[j] = sub(x[j], x[j + 4]);
  const C w2 = mi(b[2]), w3 = mi(b[3]);
  const C E0 = add(a[0], a[2]), E2 = sub(a[0], a[2]), O0 = add(a[1], a[3]), O2 = sub(a[1], a[3]);
  const C E1 = inv ? sub(b[0], w2) : add(b[0], w2), E3 = inv ? add(b[0], w2) : sub(b[0], w2);
  const C O1 = inv ? sub(b[1], w3) : add(b[1], w3), O3 = inv ? add(b[1], w3) : sub(b[1], w3);
  const C P2 = inv ? C{-O2.im, O2.re} : mi(O2);
  const C T1 = inv ? C{O1.re - O1.im, O1.im + O1.re} : C{O1.re + O1.im, O1.im - O1.re};
  const C T3 = inv ? C{O3.re + O3.im, O3.im - O3.re} : C{O3.re - O3.im, O3.re + O3.im};
  const float c = kC, nc = -kC;
  std::vector<C> y(8);
  y[0] = add(E0, O0);
  y[4] = sub(E0, O0);
  y[2] = add(E2, P2);
  y[6] = sub(E2, P2);
  // y1 = E1 + c T1, y5 = E1 - c T1, y3 = E3 - c T3, y7 = E3 + c T3.
  y[1] = {fma_or(r.fused, c, T1.re, E1.re), fma_or(r.fused, c, T1.im, E1.im)};
  y[5] = {fma_or(r.fused, -c, T1.re, E1.re), fma_or(r.fused, -c, T1.im, E1.im)};
  y[3] = {fma_or(r.fused, nc, T3.re, E3.re), fma_or(r.fused, nc, T3.im, E3.im)};
  y[7] = {fma_or(r.fused, c, T3.re, E3.re), fma_or(r.fused, c, T3.im, E3.im)};
  return y;
}

inline std::vector<C> c16(const std::vector<C>& x, bool inv, bool scaled, float s, Rounding r) {
  C Y[4][4];  // Y[n1][k2]
  for (int n1 = 0; n1 < 4; ++n1) {
    C b[4];
    bfly4(x[n1], x[n1 + 4], x[n1 + 8], x[n1 + 12], inv, b);
    for (int k2 = 0; k2 < 4; ++k2) {
      const bool multiplied = r.wide ? k2 > 0 : (n1 * k2 > 0 || (n1 == 1 && k2 == 0));
      Y[n1][k2] = multiplied ? twiddle(b[k2], n1 * k2, 16, inv, r.fused) : b[k2];
    }
  }
  std::vector<C> X(16);
  for (int k2 = 0; k2 < 4; ++k2) {
    C b[4];
    if (scaled && !r.wide) {
      const C s02 = scl(add(Y[0][k2], Y[2][k2]), s), d02 = scl(sub(Y[0][k2], Y[2][k2]), s);
      const C s13 = scl(add(Y[1][k2], Y[3][k2]), s), rr = scl(mi(sub(Y[1][k2], Y[3][k2])), s);
      b[0] = add(s02, s13);
      b[2] = sub(s02, s13);
      b[1] = inv ? sub(d02, rr) : add(d02, rr);
      b[3] = inv ? add(d02, rr) : sub(d02, rr);
    } else {
      bfly4(Y[0][k2], Y[1][k2], Y[2][k2], Y[3][k2], inv, b);
      if (scaled)
        for (C& v : b) v = scl(v, s);
    }
    for (int m = 0; m < 4; ++m) X[k2 + 4 * m] = b[m];
  }
  return X;
}

// The radix-8 column stage of the 32-point kernels.
inline void radix8_32(const C t[8], bool inv, bool fused, C out[8]) {
  const C a04 = add(t[0], t[4]), s04 = sub(t[0], t[4]), a15 = add(t[1], t[5]),
          d15 = sub(t[1], t[5]), a26 = add(t[2], t[6]), d62 = sub(t[6], t[2]),
          a37 = add(t[3], t[7]), d73 = sub(t[7], t[3]);
  const C E0 = add(a04, a26), E2 = sub(a04, a26), O0 = add(a15, a37), O2 = sub(a37, a15);
  out[0] = add(E0, O0);
  out[4] = sub(E0, O0);
  const C u = mi(O2);
  out[2] = inv ? add(E2, u) : sub(E2, u);
  out[6] = inv ? sub(E2, u) : add(E2, u);
  const C m7 = scl(d73, kC);
  const C P = {fma_or(fused, kC, d15.re, m7.re), fma_or(fused, kC, d15.im, m7.im)};
  const C Q = {fma_or(fused, -kC, d15.re, m7.re), fma_or(fused, -kC, d15.im, m7.im)};
  const C R1 = add(s04, P), R2 = sub(s04, P), J1 = mi(add(Q, d62)), J2 = mi(sub(Q, d62));
  out[1] = inv ? add(R1, J1) : sub(R1, J1);
  out[7] = inv ? sub(R1, J1) : add(R1, J1);
  out[3] = inv ? add(R2, J2) : sub(R2, J2);
  out[5] = inv ? sub(R2, J2) : add(R2, J2);
}

inline std::vector<C> c32(const std::vector<C>& x, bool inv, bool scaled, float s, Rounding r) {
  C Y[4][8];  // Y[q][l]
  for (int l = 0; l < 8; ++l) {
    const C a = x[l], b = x[l + 8], c = x[l + 16], d = x[l + 24];
    C s0, d0, s1, d1;
    if (scaled && r.wide && r.fused) {
      const C cs = scl(c, s), ds = scl(d, s);
      s0 = {std::fmaf(a.re, s, cs.re), std::fmaf(a.im, s, cs.im)};
      d0 = {std::fmaf(a.re, s, -cs.re), std::fmaf(a.im, s, -cs.im)};
      s1 = {std::fmaf(b.re, s, ds.re), std::fmaf(b.im, s, ds.im)};
      d1 = {std::fmaf(b.re, s, -ds.re), std::fmaf(b.im, s, -ds.im)};
    } else if (scaled && r.wide) {
      s0 = add(scl(a, s), scl(c, s));
      d0 = sub(scl(a, s), scl(c, s));
      s1 = add(scl(b, s), scl(d, s));
      d1 = sub(scl(b, s), scl(d, s));
    } else {
      s0 = add(a, c), d0 = sub(a, c), s1 = add(b, d), d1 = sub(b, d);
    }
    const C rr = mi(d1);
    const C yq[4] = {add(s0, s1), inv ? sub(d0, rr) : add(d0, rr), sub(s0, s1),
                     inv ? add(d0, rr) : sub(d0, rr)};
    for (int q = 0; q < 4; ++q) {
      const bool multiplied = r.wide ? q > 0 : (q * l > 0 || (q == 0 && l == 1));
      Y[q][l] = multiplied ? twiddle(yq[q], q * l, 32, inv, r.fused) : yq[q];
    }
  }
  std::vector<C> X(32);
  for (int q = 0; q < 4; ++q) {
    C out[8];
    radix8_32(Y[q], inv, r.fused, out);
    for (int p = 0; p < 8; ++p) X[q + 4 * p] = (scaled && !r.wide) ? scl(out[p], s) : out[p];
  }
  return X;
}

// The radix-8 butterfly of the 64-point kernels, from its first layer.
inline void radix8_64(C a0, C a1, C b0, C b1, C c0, C c1, C d0, C d1, bool inv, bool fused,
                      C U[8]) {
  const C e0 = add(a0, c0), e1 = sub(a0, c0), f0 = add(b0, d0), f1 = sub(d0, b0);
  U[0] = add(e0, f0);
  U[4] = sub(e0, f0);
  const C g = mi(f1);
  U[2] = inv ? add(e1, g) : sub(e1, g);
  U[6] = inv ? sub(e1, g) : add(e1, g);
  const C q = scl(d1, kC);
  const C r1 = {fma_or(fused, kC, b1.re, q.re), fma_or(fused, kC, b1.im, q.im)};
  const C r0 = {fma_or(fused, -kC, b1.re, q.re), fma_or(fused, -kC, b1.im, q.im)};
  const C s0 = add(r0, c1), s1 = sub(r0, c1), t0 = add(r1, a1), t1 = sub(a1, r1);
  const C h0 = mi(s0), h1 = mi(s1);
  U[1] = inv ? add(t0, h0) : sub(t0, h0);
  U[7] = inv ? sub(t0, h0) : add(t0, h0);
  U[3] = inv ? add(t1, h1) : sub(t1, h1);
  U[5] = inv ? sub(t1, h1) : add(t1, h1);
}

inline std::vector<C> c64(const std::vector<C>& x, bool inv, bool scaled, float s, Rounding r) {
  C Y[8][8];  // Y[l][k1]
  for (int l = 0; l < 8; ++l) {
    C u[8];
    for (int m = 0; m < 8; ++m) u[m] = x[l + 8 * m];
    C a0, a1, b0, b1, c0, c1, d0, d1;
    if (scaled && r.fused) {
      C w[8];
      for (int m = 4; m < 8; ++m) w[m] = scl(u[m], s);
      auto f = [&](C v, C ws, float sign) {
        return C{std::fmaf(s, v.re, sign * ws.re), std::fmaf(s, v.im, sign * ws.im)};
      };
      auto g = [&](C v, C ws) {  // ws - s v
        return C{std::fmaf(-s, v.re, ws.re), std::fmaf(-s, v.im, ws.im)};
      };
      a0 = f(u[0], w[4], 1), a1 = f(u[0], w[4], -1), b0 = f(u[1], w[5], 1), b1 = f(u[1], w[5], -1);
      c0 = f(u[2], w[6], 1), c1 = g(u[2], w[6]), d0 = f(u[3], w[7], 1), d1 = g(u[3], w[7]);
    } else {
      if (scaled)
        for (C& v : u) v = scl(v, s);
      a0 = add(u[0], u[4]), a1 = sub(u[0], u[4]), b0 = add(u[1], u[5]), b1 = sub(u[1], u[5]);
      c0 = add(u[6], u[2]), c1 = sub(u[6], u[2]), d0 = add(u[7], u[3]), d1 = sub(u[7], u[3]);
    }
    C U[8];
    radix8_64(a0, a1, b0, b1, c0, c1, d0, d1, inv, r.fused, U);
    for (int k1 = 0; k1 < 8; ++k1) {
      const bool multiplied = (l >= 1 && l <= 3) || (l >= 4 && k1 >= 1);
      Y[l][k1] = multiplied ? twiddle(U[k1], l * k1, 64, inv, r.fused) : U[k1];
    }
  }
  std::vector<C> X(64);
  for (int k1 = 0; k1 < 8; ++k1) {
    const C* u = nullptr;
    C col[8];
    for (int l = 0; l < 8; ++l) col[l] = Y[l][k1];
    u = col;
    C U[8];
    radix8_64(add(u[0], u[4]), sub(u[0], u[4]), add(u[1], u[5]), sub(u[1], u[5]),
              add(u[6], u[2]), sub(u[6], u[2]), add(u[7], u[3]), sub(u[7], u[3]), inv, r.fused,
              U);
    for (int k2 = 0; k2 < 8; ++k2) X[k1 + 8 * k2] = U[k2];
  }
  return X;
}

// The complex kernel of n points (1 to 64) as the given builds compute it.
inline std::vector<C> complex_fft(const std::vector<C>& x, bool inv, bool scaled, float s,
                                  Rounding r) {
  const std::size_t n = x.size();
  std::vector<C> y;
  switch (n) {
    case 1:
      y = x;
      break;
    case 2:
      y = {add(x[0], x[1]), sub(x[0], x[1])};
      break;
    case 4: {
      C b[4];
      bfly4(x[0], x[1], x[2], x[3], inv, b);
      y = {b[0], b[1], b[2], b[3]};
      break;
    }
    case 8:
      y = c8(x, inv, r);
      break;
    case 16:
      return c16(x, inv, scaled, s, r);
    case 32:
      return c32(x, inv, scaled, s, r);
    default:
      return c64(x, inv, scaled, s, r);
  }
  if (scaled)
    for (C& v : y) v = scl(v, s);
  return y;
}

// ---- real kernels ----------------------------------------------------------------------------

// Bins 0..L/2 of the real split-radix forward transform of length L; `own` marks the kernel's
// own length, whose first-stage values a scaled twin scales.
inline std::vector<C> real_fwd_rec(const std::vector<float>& a, bool own, bool scaled, float s,
                                   bool fused) {
  const int L = static_cast<int>(a.size());
  std::vector<C> A(L / 2 + 1, C{0, 0});
  if (L == 2) {
    A[0].re = a[0] + a[1];
    A[1].re = a[0] - a[1];
    return A;
  }
  const int H = L / 2, M = L / 4;
  std::vector<float> p(H), q(H);
  for (int n = 0; n < H; ++n) {
    p[n] = a[n] + a[n + H];
    q[n] = a[n] - a[n + H];
    if (own && scaled) p[n] *= s, q[n] *= s;
  }
  const std::vector<C> even = real_fwd_rec(p, false, false, s, fused);
  for (int k = 0; k <= M; ++k) A[2 * k] = even[k];
  if (L == 4) {
    A[1] = {q[0], a[3] - a[1]};
    return A;
  }
  std::vector<C> y(M);
  for (int n = 0; n < M; ++n) {
    const float re = q[n], im = -q[n + M];
    if (n == 0) {
      y[n] = {re, im};
    } else if (8 * n == L) {
      if (own) {
        y[n] = {(re + im) * kC, (im - re) * kC};
      } else {
        const float P = re * kC, Q = im * kC;
        y[n] = {P + Q, Q - P};
      }
    } else {
      const float c = cos_n(n, L), sn = sin_n(n, L);
      y[n] = {fma_or(fused, re, c, im * sn), fma_or(fused, im, c, -(re * sn))};
    }
  }
  std::vector<C> Y(M);
  if (M == 2) {
    Y[0] = add(y[0], y[1]);
    Y[1] = sub(y[0], y[1]);
  } else if (M == 4) {
    C b[4];
    bfly4(y[0], y[1], y[2], y[3], false, b);
    for (int k = 0; k < 4; ++k) Y[k] = b[k];
  } else {
    C E[4], O[4];
    bfly4(y[0], y[2], y[4], y[6], false, E);
    bfly4(y[1], y[3], y[5], y[7], false, O);
    const float p1 = kC * O[1].re, q1 = kC * O[1].im, p3 = kC * O[3].re, q3 = kC * O[3].im;
    const C T[4] = {O[0], {p1 + q1, q1 - p1}, mi(O[2]), {q3 - p3, -(p3 + q3)}};
    for (int k = 0; k < 4; ++k) Y[k] = add(E[k], T[k]), Y[k + 4] = sub(E[k], T[k]);
  }
  for (int k = 0; k < M; ++k) {
    const int bin = 4 * k + 1;
    if (bin < H)
      A[bin] = Y[k];
    else
      A[L - bin] = {Y[k].re, -Y[k].im};
  }
  return A;
}

// z e^(+it) as the inverse rotations round it.
inline C rot_inv(C z, float c, float s, bool fused) {
  return {fma_or(fused, z.re, c, -(z.im * s)), fma_or(fused, z.re, s, z.im * c)};
}

inline std::vector<float> real_inv_rec(const std::vector<C>& B, bool scaled, float s,
                                       bool fused) {
  const int L = 2 * (static_cast<int>(B.size()) - 1);
  std::vector<float> b(L);
  if (L == 2) {
    b[0] = B[0].re + B[1].re;
    b[1] = B[0].re - B[1].re;
    if (scaled) b[0] *= s, b[1] *= s;
    return b;
  }
  const int H = L / 2, M = L / 4;
  std::vector<C> eb(M + 1);
  for (int k = 0; k <= M; ++k) eb[k] = B[2 * k];
  const std::vector<float> e = real_inv_rec(eb, scaled, s, fused);
  std::vector<C> V(M);
  for (int k = 0; k < M; ++k) {
    const int bin = 4 * k + 1;
    V[k] = bin < H ? B[bin] : C{B[L - bin].re, -B[L - bin].im};
  }
  const float r2 = bits_f(0x3FB504F3u);
  std::vector<float> o(H);
  auto dbl = [&](C w, int n) {
    o[n] = w.re + w.re;
    o[n + M] = -(w.im + w.im);
  };
  auto dbl45 = [&](C v, int n) {
    o[n] = r2 * (v.re - v.im);
    o[n + M] = -(r2 * (v.re + v.im));
  };
  auto sc = [&](C v) { return scaled ? scl(v, s) : v; };
  auto ip = [](C v) { return C{-v.im, v.re}; };  // +i v
  const float C8 = cos_n(1, 16), S8 = sin_n(1, 16), C16 = cos_n(1, 32), S16 = sin_n(1, 32);
  const float C316 = cos_n(3, 32), S316 = sin_n(3, 32);
  if (L == 4) {
    float u = V[0].re + V[0].re, v = V[0].im + V[0].im;
    if (scaled) u *= s, v *= s;
    o[0] = u;
    o[1] = -v;
  } else if (L == 8) {
    dbl(sc(add(V[0], V[1])), 0);
    dbl45(sc(sub(V[0], V[1])), 1);
  } else if (L == 16) {
    const C E0 = sc(add(V[0], V[2])), E1 = sc(add(V[1], V[3]));
    const C D0 = sc(sub(V[0], V[2])), D1 = sc(sub(V[1], V[3]));
    dbl(add(E0, E1), 0);
    dbl(rot_inv(add(D0, ip(D1)), C8, S8, fused), 1);
    dbl45(sub(E0, E1), 2);
    dbl(rot_inv(sub(D0, ip(D1)), S8, C8, fused), 3);
  } else {
    C E[4], D[4];
    for (int k = 0; k < 4; ++k) E[k] = sc(add(V[k], V[k + 4])), D[k] = sc(sub(V[k], V[k + 4]));
    const C P[4] = {add(E[0], E[2]), rot_inv(add(D[0], ip(D[2])), C16, S16, fused),
                    rot_inv(sub(E[0], E[2]), C8, S8, fused),
                    rot_inv(sub(D[0], ip(D[2])), C316, S316, fused)};
    const C Q[4] = {add(E[1], E[3]), rot_inv(add(D[1], ip(D[3])), S316, C316, fused),
                    rot_inv(ip(sub(E[1], E[3])), C8, S8, fused),
                    rot_inv(sub(D[1], ip(D[3])), -C16, S16, fused)};
    for (int n = 0; n < 4; ++n) {
      dbl(add(P[n], Q[n]), n);
      dbl45(sub(P[n], Q[n]), n + 4);
    }
  }
  for (int n = 0; n < H; ++n) b[n] = e[n] + o[n], b[n + H] = e[n] - o[n];
  return b;
}

// The real kernel of n points (1 to 32), Perm in or out.
inline std::vector<float> real_fft(const std::vector<float>& x, bool inv, bool scaled, float s,
                                   bool fused) {
  const int n = static_cast<int>(x.size());
  std::vector<float> y(n);
  if (n == 1) {
    y[0] = scaled ? x[0] * s : x[0];
    return y;
  }
  if (n == 2) {
    y = {x[0] + x[1], x[0] - x[1]};
    if (scaled) y[0] *= s, y[1] *= s;
    return y;
  }
  if (!inv) {
    std::vector<C> A;
    if (n == 4) {  // the 4-point kernel's own forms
      float a = x[0] + x[2], b = x[0] - x[2], p = x[1] + x[3], q = x[3] - x[1];
      if (scaled) a *= s, b *= s, p *= s, q *= s;
      return {a + p, a - p, b, q};
    }
    A = real_fwd_rec(x, true, scaled, s, fused);
    y[0] = A[0].re;
    y[1] = A[n / 2].re;
    for (int k = 1; k < n / 2; ++k) y[2 * k] = A[k].re, y[2 * k + 1] = A[k].im;
    return y;
  }
  std::vector<C> B(n / 2 + 1);
  B[0] = {x[0], 0};
  B[n / 2] = {x[1], 0};
  for (int k = 1; k < n / 2; ++k) B[k] = {x[2 * k], x[2 * k + 1]};
  return real_inv_rec(B, scaled, s, fused);
}

}  // namespace model
}  // namespace zari_test

#endif
