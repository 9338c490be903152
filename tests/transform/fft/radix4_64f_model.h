// What the double-precision radix-4/radix-8 passes are checked against, built here from the
// written layout of their tables and the written rounding of their passes, independently of the
// library's code: the quarter-wave sine table, the per-stage twiddle table of each build family,
// the Norm index table, a scalar model of the passes step by step, and a long-double FFT.
#ifndef ZARI_TESTS_FFT_RADIX4_64F_MODEL_H
#define ZARI_TESTS_FFT_RADIX4_64F_MODEL_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/buffers.h"
#include "support/reference.h"

namespace zari_test {
namespace r64model {

using cd = std::complex<double>;
using cld = std::complex<long double>;

// Split blocks of 2 points in 128-bit builds, of 4 in 256-bit ones; sse3 has a scalar kernel.
enum class Family { scalar, sse2, avx };

// ---- tables, from their description ------------------------------------------------------

inline uint64_t rev(uint64_t v, int bits) {
  uint64_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1) << (bits - 1 - i);
  return r;
}

inline const long double kTwoPi = 6.283185307179586476925286766559005768L;

// Quarter-wave sine table of order c: sin(2*pi*j/2^c) for j = 0 .. 2^c/4.
struct Sine {
  int c;
  std::vector<double> b;
  explicit Sine(int order) : c(order), b((size_t(1) << order) / 4 + 1) {
    for (size_t j = 0; j < b.size(); ++j)
      b[j] = double(std::sin(kTwoPi * (long double)j / (long double)(uint64_t(1) << c)));
  }
  // (cos, -sin) of 2*pi*i/2^m by index and quarter-wave symmetry, signs by negation.
  cd w(uint64_t i, int m) const {
    const uint64_t q = uint64_t(1) << c >> 2;
    i = (i << (c - m)) & (4 * q - 1);
    if (i <= q) return {b[q - i], -b[i]};
    if (i <= 2 * q) return {-b[i - q], -b[2 * q - i]};
    if (i <= 3 * q) return {-b[3 * q - i], b[i - 2 * q]};
    return {b[i - 3 * q], b[4 * q - i]};
  }
};
// The order the library's Init builds its sine table at: 10, or the real FFT order m + 1.
inline Sine sine_for(int m) { return Sine(m + 1 > 10 ? m + 1 : 10); }

// Bits combined by each pass, the first pass included: the stage plan the table is laid out by.
inline std::vector<int> stage_bits(Family f, int m) {
  std::vector<int> bits;
  int b;
  if (f == Family::sse2) {
    b = (m == 4 || m == 5 || m == 7 || m == 8 || m == 10) ? 2 : 3;
    if (m == 3) b = 3;
    bits.push_back(b);
    while (b < m) {
      const int left = m - b;
      const int s = (left == 2 || left == 4 || left == 5 || left == 7) ? 2 : 3;
      bits.push_back(s);
      b += s;
    }
  } else {
    b = (m == 4 || m >= 11) ? 2 : 3;
    bits.push_back(b);
    while (b < m) {
      const int left = m - b;
      const bool three =
          left != 2 && left != 4 &&
          (m < 11 || (m % 2 == 1 && ((m == 11 && b < 5) || m == 13 || (m >= 15 && b != 8))));
      bits.push_back(three ? 3 : 2);
      b += three ? 3 : 2;
    }
  }
  return bits;
}

// Per-stage twiddle table: per pass after the first, records of `lanes` columns; record j holds,
// for t = 1 .. r-1, the cosines of the columns and then their negated sines.
inline std::vector<double> twiddle_table(Family f, int m, const Sine& s) {
  const int lanes = f == Family::sse2 ? 2 : 4;
  const uint64_t n = uint64_t(1) << m;
  const std::vector<int> bits = stage_bits(f, m);
  std::vector<double> t;
  int done = bits[0];
  for (size_t i = 1; i < bits.size(); ++i) {
    const uint64_t r = uint64_t(1) << bits[i], d = uint64_t(1) << done, L = r * d;
    for (uint64_t j = 0; j < d / lanes; ++j)
      for (uint64_t tt = 1; tt < r; ++tt) {
        for (int l = 0; l < lanes; ++l) t.push_back(s.w(tt * (j * lanes + l) * (n / L), m).real());
        for (int l = 0; l < lanes; ++l) t.push_back(s.w(tt * (j * lanes + l) * (n / L), m).imag());
      }
    done += bits[i];
  }
  EXPECT_EQ(t.size(), 2 * (n - (uint64_t(1) << bits[0]))) << "order " << m;
  return t;
}

// The scalar kernel's table: entries j = 0 .. n/4 of (W^j, W^2j, W^3j), from the sine table by
// the quadrant of each angle.
inline std::vector<double> scalar_table(int m, const Sine& s) {
  const uint64_t n = uint64_t(1) << m, q = n / 4, st = uint64_t(1) << (s.c - m);
  const std::vector<double>& B = s.b;
  std::vector<double> t;
  for (uint64_t j = 0; j <= q; ++j) {
    t.push_back(B[(q - j) * st]);
    t.push_back(-B[j * st]);
    if (2 * j <= q) {
      t.push_back(B[(q - 2 * j) * st]);
      t.push_back(-B[2 * j * st]);
    } else {
      t.push_back(-B[(2 * j - q) * st]);
      t.push_back(-B[(2 * q - 2 * j) * st]);
    }
    if (3 * j <= q) {
      t.push_back(B[(q - 3 * j) * st]);
      t.push_back(-B[3 * j * st]);
    } else if (3 * j <= 2 * q) {
      t.push_back(-B[(3 * j - q) * st]);
      t.push_back(-B[(2 * q - 3 * j) * st]);
    } else {
      t.push_back(-B[(3 * q - 3 * j) * st]);
      t.push_back(B[(3 * j - 2 * q) * st]);
    }
  }
  return t;
}

// Norm index table: t[i] = 2*rev(i) over m-2 bits for i < n/4, then a terminating 0.
inline std::vector<int32_t> norm_index(int m) {
  const uint64_t q = (uint64_t(1) << m) / 4;
  std::vector<int32_t> t(q + 1, 0);
  for (uint64_t i = 0; i < q; ++i) t[i] = int32_t(2 * rev(i, m - 2));
  return t;
}

inline std::vector<double> twiddles_for(Family f, int m) {
  if (f == Family::scalar) return scalar_table(m, sine_for(m));
  return m >= 4 ? twiddle_table(f, m, sine_for(m)) : std::vector<double>();
}

// The tables of one order, each placed 16 bytes past a 64-byte boundary, where a transform
// spec's table memory begins: nothing may assume more alignment than that.
struct Tables {
  std::vector<double> tw_v;
  std::vector<int32_t> index_v;
  Guarded<double> tw;
  Guarded<int32_t> index;
  Tables(Family f, int m)
      : tw_v(twiddles_for(f, m)),
        index_v(m >= 2 ? norm_index(m) : std::vector<int32_t>()),
        tw(tw_v.size(), 16),
        index(index_v.size(), 16) {
    tw.fill(tw_v);
    index.fill(index_v);
  }
};

// ---- references ----------------------------------------------------------------------------

// Long-double radix-2 FFT with twiddles from exactly reduced angles; its error is far below a
// double's rounding.
inline std::vector<cld> ref_fft(const std::vector<cd>& x, int sign) {
  const size_t n = x.size();
  int m = 0;
  while ((size_t(1) << m) < n) ++m;
  std::vector<cld> a(n), w(n / 2 + 1);
  for (size_t i = 0; i < n; ++i) a[rev(i, m)] = cld(x[i].real(), x[i].imag());
  for (size_t k = 0; k <= n / 2; ++k) {
    const long double t = kTwoPi * (long double)k / (long double)n;
    w[k] = cld(std::cos(t), sign * std::sin(t));
  }
  for (size_t len = 2; len <= n; len *= 2)
    for (size_t g = 0; g < n; g += len)
      for (size_t k = 0; k < len / 2; ++k) {
        const cld u = a[g + k], v = a[g + k + len / 2] * w[k * (n / len)];
        a[g + k] = u + v;
        a[g + k + len / 2] = u - v;
      }
  return a;
}

// Worst error relative to the largest output, and relative rms error.
struct Err {
  long double max, rms;
};
inline Err error_of(const std::vector<cd>& got, const std::vector<cld>& ref) {
  long double peak = 0, worst = 0, num = 0, den = 0;
  for (size_t i = 0; i < ref.size(); ++i) {
    const long double e = std::abs(cld(got[i].real(), got[i].imag()) - ref[i]);
    peak = std::max(peak, std::abs(ref[i]));
    worst = std::max(worst, e);
    num += e * e;
    den += std::norm(ref[i]);
  }
  return {worst / peak, std::sqrt(num / den)};
}

// Random data gives an rms error near 0.6*sqrt(m) rounding units and a worst error near 0.4*m
// units relative to the largest output; a slip in a twiddle or a rounding order costs more.
inline void expect_accurate(const std::vector<cd>& got, const std::vector<cd>& x, bool inv,
                            int m, const std::string& what) {
  const Err e = error_of(got, ref_fft(x, inv ? 1 : -1));
  const long double eps = 0x1p-53L;
  EXPECT_LT(e.rms, std::sqrt((long double)m) * eps) << what;
  EXPECT_LT(e.max, m * eps) << what;
}

// ---- the model of the vector builds' passes -----------------------------------------------

struct C {
  double re, im;
};
inline C operator+(C a, C b) { return {a.re + b.re, a.im + b.im}; }
inline C operator-(C a, C b) { return {a.re - b.re, a.im - b.im}; }
inline C times(double s, C a) { return {s * a.re, s * a.im}; }
inline C minus_i(C a, C b) { return {a.re + b.im, a.im - b.re}; }  // a - i*b
inline C plus_i(C a, C b) { return {a.re - b.im, a.im + b.re}; }   // a + i*b
inline C rm(bool inv, C a, C b) { return inv ? plus_i(a, b) : minus_i(a, b); }
inline C rp(bool inv, C a, C b) { return inv ? minus_i(a, b) : plus_i(a, b); }

inline const double kC = 0x1.6a09e667f3bccp-1;  // sqrt(1/2), one unit below its nearest double

inline void m_bf4(bool inv, const C* a, C* z) {
  const C s0 = a[0] + a[2], s1 = a[0] - a[2], s2 = a[1] + a[3], s3 = a[1] - a[3];
  z[0] = s0 + s2;
  z[2] = s0 - s2;
  z[1] = rm(inv, s1, s3);
  z[3] = rp(inv, s1, s3);
}
// Radix 8 on residues; `form` says how the sqrt(1/2) rotations of the odd half are grouped.
enum class R8 { products, sums, scaled };
inline void m_bf8(bool inv, R8 form, const C* a, C* z) {
  if (form == R8::scaled) {
    const C d0 = a[0] - a[4], e0 = a[0] + a[4], s26 = a[6] + a[2], n2 = a[6] - a[2];
    const C d1 = a[1] - a[5], s15 = a[1] + a[5], s37 = a[7] + a[3], n3 = a[7] - a[3];
    const C cd1 = times(kC, d1), cn3 = times(kC, n3);
    const C f0 = e0 + s26, f2 = e0 - s26, g0 = s37 + s15, zz = s37 - s15;
    const C p7 = cn3 + cd1, p5 = cn3 - cd1, v2 = d0 + p7, v3 = d0 - p7, q5 = p5 + n2, q7 = p5 - n2;
    z[0] = f0 + g0;
    z[4] = f0 - g0;
    z[2] = rp(inv, f2, zz);
    z[6] = rm(inv, f2, zz);
    z[1] = rp(inv, v2, q5);
    z[7] = rm(inv, v2, q5);
    z[3] = rp(inv, v3, q7);
    z[5] = rm(inv, v3, q7);
    return;
  }
  const C ae[4] = {a[0], a[2], a[4], a[6]}, ao[4] = {a[1], a[3], a[5], a[7]};
  C e[4], o[4];
  m_bf4(inv, ae, e);
  m_bf4(inv, ao, o);
  C w1, w3;
  if (form == R8::sums) {
    w1 = inv ? C{kC * (o[1].re - o[1].im), kC * (o[1].im + o[1].re)}
             : C{kC * (o[1].re + o[1].im), kC * (o[1].im - o[1].re)};
    w3 = inv ? C{-kC * (o[3].re + o[3].im), -kC * (o[3].im - o[3].re)}
             : C{-kC * (o[3].re - o[3].im), -kC * (o[3].im + o[3].re)};
  } else {
    const double p = kC * o[1].re, q = kC * o[1].im, u = -kC * o[3].re, v = -kC * o[3].im;
    w1 = inv ? C{p - q, q + p} : C{p + q, q - p};
    w3 = inv ? C{u + v, v - u} : C{u - v, v + u};
  }
  z[0] = e[0] + o[0];
  z[4] = e[0] - o[0];
  z[1] = e[1] + w1;
  z[5] = e[1] - w1;
  z[2] = rm(inv, e[2], o[2]);
  z[6] = rp(inv, e[2], o[2]);
  z[3] = e[3] + w3;
  z[7] = e[3] - w3;
}
// y times w = (cos, -sin) or its conjugate; fused, the product with the sine is not rounded.
inline C m_twiddle(bool inv, bool fused, C y, cd w) {
  const double c = w.real(), s = w.imag();
  if (fused)
    return inv ? C{std::fma(y.im, s, y.re * c), std::fma(-y.re, s, y.im * c)}
               : C{std::fma(-y.im, s, y.re * c), std::fma(y.re, s, y.im * c)};
  return inv ? C{y.re * c + y.im * s, c * y.im - s * y.re}
             : C{y.re * c - y.im * s, c * y.im + s * y.re};
}

inline int rho(int u, int bits) { return int(rev(uint64_t(u), bits)); }

// Natural-order transform of x as a build's passes compute it, stage by stage: the stage plan
// of the family, fused twiddle products or not, and `first` the grouping of the sqrt(1/2)
// rotations of a radix-8 first pass (every later pass takes products first).
inline std::vector<cd> model(Family family, bool fused, R8 first, bool inv, int m,
                             const std::vector<cd>& x) {
  const uint64_t n = uint64_t(1) << m;
  const Sine s = sine_for(m);
  const std::vector<int> bits = stage_bits(family, m);
  std::vector<C> y(n);
  for (uint64_t p = 0; p < n; ++p) y[p] = {x[rev(p, m)].real(), x[rev(p, m)].imag()};
  int done = 0;
  for (size_t st = 0; st < bits.size(); ++st) {
    const int r = 1 << bits[st];
    const uint64_t d = uint64_t(1) << done, L = r * d;
    const R8 form = st > 0 ? R8::products : first;
    for (uint64_t g = 0; g < n; g += L)
      for (uint64_t k = 0; k < d; ++k) {
        C a[8], z[8];
        for (int u = 0; u < r; ++u) {
          const int t = rho(u, bits[st]);
          const C v = y[g + u * d + k];
          a[t] = t == 0 || st == 0 ? v : m_twiddle(inv, fused, v, s.w(t * k * (n / L), m));
        }
        if (r == 4)
          m_bf4(inv, a, z);
        else
          m_bf8(inv, form, a, z);
        for (int q = 0; q < r; ++q) y[g + q * d + k] = z[q];
      }
    done += bits[st];
  }
  std::vector<cd> out(n);
  for (uint64_t i = 0; i < n; ++i) out[i] = {y[i].re, y[i].im};
  return out;
}

// ---- helpers -------------------------------------------------------------------------------

inline std::vector<cd> random_signal(size_t n, uint32_t seed) {
  const std::vector<double> v = zari_test::random_values<double>(2 * n, seed);
  std::vector<cd> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = {v[2 * i], v[2 * i + 1]};
  return x;
}
inline std::vector<cd> bit_reversed(const std::vector<cd>& x, int m) {
  std::vector<cd> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) y[rev(i, m)] = x[i];
  return y;
}
inline std::vector<cd> conj(std::vector<cd> x) {
  for (cd& v : x) v = std::conj(v);
  return x;
}
// A work buffer whose every byte still holds the guard pattern was neither read into nor
// written.
template <class T>
inline bool untouched(const Guarded<T>& g) {
  return g.untouched() && g.guards_intact();
}
// Values equal (so +0 and -0 match), as the direction symmetry holds up to the sign of zeros.
inline bool same_values(const std::vector<cd>& a, const std::vector<cd>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return a.size() == b.size();
}
// The mode-0 output (split blocks of `lanes` points) read back as interleaved points.
inline std::vector<cd> from_split(const std::vector<cd>& v, int lanes) {
  const double* d = reinterpret_cast<const double*>(v.data());
  std::vector<cd> out(v.size());
  for (size_t k = 0; k < v.size(); ++k) {
    const size_t b = k / lanes * 2 * lanes, l = k % lanes;
    out[k] = {d[b + l], d[b + lanes + l]};
  }
  return out;
}

inline std::string tag(const char* what, int m, bool inv) {
  return std::string(what) + " order " + std::to_string(m) + (inv ? " inverse" : " forward");
}

}  // namespace r64model
}  // namespace zari_test

#endif
