// Double-precision radix-4/radix-8 FFT passes of every build.
//
// The tables the passes read are built here from their layout description, independently of the
// library's builders. A scalar model evaluates each vector build's passes with the rounding the
// build promises (which products are fused, how the first radix-8 pass groups its sqrt(1/2)
// rotations); the kernels must match it bit for bit, and a long-double FFT bounds its error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"

namespace {

using zari_test::Guarded;
using zari_test::same_bits;
using cd = std::complex<double>;
using cld = std::complex<long double>;

using InFn = void (*)(Zari64fc*, int64_t, const double*, void*, int32_t);
using NormFn = void (*)(const Zari64fc*, Zari64fc*, int64_t, const double*, const int32_t*, void*);
using CoreFn = void (*)(const Zari64fc*, Zari64fc*, intptr_t, const double*, const int32_t*, void*);
using ScalarFn = void (*)(Zari64fc*, int, const double*);

// Split blocks of 2 points in 128-bit builds, of 4 in 256-bit ones; sse3 has a scalar kernel.
enum class Family { scalar, sse2, avx };

struct Row {
  const char* build;
  Family family;
  bool fused;
  InFn fwd, inv;
  NormFn nfwd, ninv;
  int inplace_lo, inplace_hi;  // orders the in-place kernels serve
  int norm_lo, norm_hi;        // orders the normal-order entries serve
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.build; }
struct RowName {
  template <class R>
  std::string operator()(const ::testing::TestParamInfo<R>& info) const {
    return info.param.build;
  }
};

// Pointers to one build's routines; sse3m spells owns_ as zari_.
#define R64_INPLACE(b, owns) \
  &zari::b::b##_##owns##_cRadix4Fwd_64fc, &zari::b::b##_##owns##_cRadix4Inv_64fc
#define R64_NORM(b, owns) \
  &zari::b::b##_##owns##_cRadix4FwdNorm_64fc, &zari::b::b##_##owns##_cRadix4InvNorm_64fc
#define R64_CORE(b, owns) \
  &zari::b::b##_##owns##_cFftFwd_CoreMT_64fc, &zari::b::b##_##owns##_cFftInv_CoreMT_64fc

// The 128-bit in-place kernels serve 16 to 2^17 points, their entries 8 and 16 to 2^17; the
// 256-bit in-place kernels serve 2^11 to 2^18 (their callers' rows), their entries 16 to 2^18.
const Row kRows[] = {
    {"sse3m", Family::sse2, false, R64_INPLACE(sse3m, zari), R64_NORM(sse3m, zari), 4, 17, 3, 17},
    {"sse42", Family::sse2, false, R64_INPLACE(sse42, owns), R64_NORM(sse42, owns), 4, 17, 3, 17},
    {"avx", Family::avx, false, R64_INPLACE(avx, owns), R64_NORM(avx, owns), 11, 18, 4, 18},
    {"avx2", Family::avx, true, R64_INPLACE(avx2, owns), R64_NORM(avx2, owns), 11, 18, 4, 18},
    {"avx512", Family::avx, true, R64_INPLACE(avx512, owns), R64_NORM(avx512, owns), 11, 18, 4, 18},
};

// ---- tables, from their description ------------------------------------------------------

uint64_t rev(uint64_t v, int bits) {
  uint64_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1) << (bits - 1 - i);
  return r;
}

const long double kTwoPi = 6.283185307179586476925286766559005768L;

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
Sine sine_for(int m) { return Sine(m + 1 > 10 ? m + 1 : 10); }

// Bits combined by each pass, the first pass included: the stage plan the table is laid out by.
std::vector<int> stage_bits(Family f, int m) {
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
std::vector<double> twiddle_table(Family f, int m, const Sine& s) {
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
std::vector<double> scalar_table(int m, const Sine& s) {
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
std::vector<int32_t> norm_index(int m) {
  const uint64_t q = (uint64_t(1) << m) / 4;
  std::vector<int32_t> t(q + 1, 0);
  for (uint64_t i = 0; i < q; ++i) t[i] = int32_t(2 * rev(i, m - 2));
  return t;
}

std::vector<double> twiddles_for(Family f, int m) {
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
std::vector<cld> ref_fft(const std::vector<cd>& x, int sign) {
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
Err error_of(const std::vector<cd>& got, const std::vector<cld>& ref) {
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
void expect_accurate(const std::vector<cd>& got, const std::vector<cd>& x, bool inv, int m,
                     const std::string& what) {
  const Err e = error_of(got, ref_fft(x, inv ? 1 : -1));
  const long double eps = 0x1p-53L;
  EXPECT_LT(e.rms, std::sqrt((long double)m) * eps) << what;
  EXPECT_LT(e.max, m * eps) << what;
}

// ---- the model of the vector builds' passes -----------------------------------------------

struct C {
  double re, im;
};
C operator+(C a, C b) { return {a.re + b.re, a.im + b.im}; }
C operator-(C a, C b) { return {a.re - b.re, a.im - b.im}; }
C times(double s, C a) { return {s * a.re, s * a.im}; }
C minus_i(C a, C b) { return {a.re + b.im, a.im - b.re}; }  // a - i*b
C plus_i(C a, C b) { return {a.re - b.im, a.im + b.re}; }   // a + i*b
C rm(bool inv, C a, C b) { return inv ? plus_i(a, b) : minus_i(a, b); }
C rp(bool inv, C a, C b) { return inv ? minus_i(a, b) : plus_i(a, b); }

const double kC = 0x1.6a09e667f3bccp-1;  // sqrt(1/2), one unit below its nearest double

void m_bf4(bool inv, const C* a, C* z) {
  const C s0 = a[0] + a[2], s1 = a[0] - a[2], s2 = a[1] + a[3], s3 = a[1] - a[3];
  z[0] = s0 + s2;
  z[2] = s0 - s2;
  z[1] = rm(inv, s1, s3);
  z[3] = rp(inv, s1, s3);
}
// Radix 8 on residues; `form` says how the sqrt(1/2) rotations of the odd half are grouped.
enum class R8 { products, sums, scaled };
void m_bf8(bool inv, R8 form, const C* a, C* z) {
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
C m_twiddle(bool inv, bool fused, C y, cd w) {
  const double c = w.real(), s = w.imag();
  if (fused)
    return inv ? C{std::fma(y.im, s, y.re * c), std::fma(-y.re, s, y.im * c)}
               : C{std::fma(-y.im, s, y.re * c), std::fma(y.re, s, y.im * c)};
  return inv ? C{y.re * c + y.im * s, c * y.im - s * y.re}
             : C{y.re * c - y.im * s, c * y.im + s * y.re};
}

int rho(int u, int bits) { return int(rev(uint64_t(u), bits)); }

// Natural-order transform of x as the build's passes compute it, stage by stage.
std::vector<cd> model(const Row& row, bool inv, int m, const std::vector<cd>& x) {
  const uint64_t n = uint64_t(1) << m;
  const Sine s = sine_for(m);
  const std::vector<int> bits = stage_bits(row.family, m);
  std::vector<C> y(n);
  for (uint64_t p = 0; p < n; ++p) y[p] = {x[rev(p, m)].real(), x[rev(p, m)].imag()};
  int done = 0;
  for (size_t st = 0; st < bits.size(); ++st) {
    const int r = 1 << bits[st];
    const uint64_t d = uint64_t(1) << done, L = r * d;
    const R8 form = st > 0 ? R8::products : row.family == Family::sse2 ? R8::sums : R8::scaled;
    for (uint64_t g = 0; g < n; g += L)
      for (uint64_t k = 0; k < d; ++k) {
        C a[8], z[8];
        for (int u = 0; u < r; ++u) {
          const int t = rho(u, bits[st]);
          const C v = y[g + u * d + k];
          a[t] = t == 0 || st == 0 ? v : m_twiddle(inv, row.fused, v, s.w(t * k * (n / L), m));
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

std::vector<cd> random_signal(size_t n, uint32_t seed) {
  const std::vector<double> v = zari_test::random_values<double>(2 * n, seed);
  std::vector<cd> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = {v[2 * i], v[2 * i + 1]};
  return x;
}
std::vector<cd> bit_reversed(const std::vector<cd>& x, int m) {
  std::vector<cd> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) y[rev(i, m)] = x[i];
  return y;
}
std::vector<cd> conj(std::vector<cd> x) {
  for (cd& v : x) v = std::conj(v);
  return x;
}
Zari64fc* zc(Guarded<cd>& g) { return reinterpret_cast<Zari64fc*>(g.data()); }
// A work buffer whose every byte still holds the guard pattern was neither read into nor
// written.
bool untouched(const Guarded<cd>& g) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(g.data());
  for (size_t i = 0; i < g.size() * sizeof(cd); ++i)
    if (p[i] != Guarded<cd>::kPattern) return false;
  return g.guards_intact();
}
// Values equal (so +0 and -0 match), as the direction symmetry holds up to the sign of zeros.
bool same_values(const std::vector<cd>& a, const std::vector<cd>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return a.size() == b.size();
}
// The mode-0 output (split blocks of `lanes` points) read back as interleaved points.
std::vector<cd> from_split(const std::vector<cd>& v, int lanes) {
  const double* d = reinterpret_cast<const double*>(v.data());
  std::vector<cd> out(v.size());
  for (size_t k = 0; k < v.size(); ++k) {
    const size_t b = k / lanes * 2 * lanes, l = k % lanes;
    out[k] = {d[b + l], d[b + lanes + l]};
  }
  return out;
}

std::string tag(const char* what, int m, bool inv) {
  return std::string(what) + " order " + std::to_string(m) + (inv ? " inverse" : " forward");
}

class Radix4_64f : public ::testing::TestWithParam<Row> {};

// The in-place kernels on bit-reversed input, aligned, with no work buffer at all: bit for bit
// the model of the build's rounding, within rounding of the exact transform, and the inverse the
// mirror image of the forward.
TEST_P(Radix4_64f, InPlaceMatchesModelAndReference) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  for (int m = row.inplace_lo; m <= row.inplace_hi; ++m) {
    const size_t n = size_t(1) << m;
    Tables t(row.family, m);
    const std::vector<cd> x = random_signal(n, 100 + m);
    std::vector<cd> out[2];
    for (bool inv : {false, true}) {
      Guarded<cd> data(n);
      data.fill(bit_reversed(inv ? conj(x) : x, m));
      (inv ? row.inv : row.fwd)(zc(data), int64_t(n), t.tw.data(), nullptr, 1);
      out[inv] = data.values();
      ASSERT_TRUE(data.guards_intact()) << tag("in place", m, inv);
      const std::vector<cd> want = model(row, inv, m, inv ? conj(x) : x);
      EXPECT_TRUE(same_bits(out[inv].data(), want.data(), n)) << tag("model", m, inv);
      expect_accurate(out[inv], inv ? conj(x) : x, inv, m, tag("accuracy", m, inv));
    }
    EXPECT_TRUE(same_values(out[1], conj(out[0])))
        << "inverse(conj x) != conj forward(x), order " << m;
  }
}

// The fused products are where the build says and nowhere else: the model with the other
// choice of fusion gives other bits on the same data.
TEST_P(Radix4_64f, FusionIsTheBuildsOwn) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  Row other = row;
  other.fused = !row.fused;
  for (int m : {row.norm_lo + 2, row.inplace_lo}) {
    const size_t n = size_t(1) << m;
    Tables t(row.family, m);
    const std::vector<cd> x = random_signal(n, 7 + m);
    Guarded<cd> dst(n);
    row.nfwd(reinterpret_cast<const Zari64fc*>(x.data()), zc(dst), int64_t(n), t.tw.data(),
             t.index.data(), nullptr);
    const std::vector<cd> got = dst.values();
    const std::vector<cd> mine = model(row, false, m, x), theirs = model(other, false, m, x);
    EXPECT_TRUE(same_bits(got.data(), mine.data(), n)) << "order " << m;
    EXPECT_FALSE(same_bits(got.data(), theirs.data(), n)) << "order " << m;
  }
}

// Where the passes run (data when it is aligned to the vector width, else the work buffer)
// changes no bit of the result; the work buffer is untouched when data is aligned and otherwise
// receives exactly 16n bytes; mode 0 is mode 1 in split blocks, and any mode but 1 is mode 0.
TEST_P(Radix4_64f, InPlaceAlignmentModesAndWorkBuffer) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const size_t vec = row.family == Family::sse2 ? 16 : 32;
  const int lanes = row.family == Family::sse2 ? 2 : 4;
  for (int m : {row.inplace_lo, row.inplace_lo + 1, 13, row.inplace_hi}) {
    const size_t n = size_t(1) << m;
    Tables t(row.family, m);
    const std::vector<cd> x = bit_reversed(random_signal(n, 300 + m), m);
    for (bool inv : {false, true}) {
      const InFn fn = inv ? row.inv : row.fwd;
      Guarded<cd> base(n);
      base.fill(x);
      fn(zc(base), int64_t(n), t.tw.data(), nullptr, 1);
      const std::vector<cd> want = base.values();
      for (size_t offset : {0, 8, 16, 24, 32, 56}) {
        for (int mode : {1, 0, 2, -1}) {
          Guarded<cd> data(n, offset), work(n);
          data.fill(x);
          fn(zc(data), int64_t(n), t.tw.data(), work.data(), mode);
          const std::string what = tag("in place", m, inv) + " offset " + std::to_string(offset) +
                                   " mode " + std::to_string(mode);
          const std::vector<cd> got = mode == 1 ? data.values() : from_split(data.values(), lanes);
          EXPECT_TRUE(same_bits(got.data(), want.data(), n)) << what;
          EXPECT_TRUE(data.guards_intact()) << what;
          if (offset % vec == 0)
            EXPECT_TRUE(untouched(work)) << what;
          else
            EXPECT_TRUE(work.guards_intact()) << what;
        }
      }
    }
  }
}

// The normal-order entries equal the in-place kernel on bit-reversed input (the model where the
// build has no in-place kernel of that order), wherever they run: into an aligned distinct
// destination without a work buffer, into a misaligned one, in place, from a misaligned source.
TEST_P(Radix4_64f, NormalOrderEqualsInPlaceOnBitReversedInput) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  // A work buffer off its usual 64-byte alignment is read and written with unaligned accesses
  // like everything else the caller hands in.
  struct Case {
    size_t src_off, dst_off;
    bool in_place, null_work;
    size_t work_off;
  };
  const Case cases[] = {{0, 0, false, true, 0},  {0, 0, false, false, 0},   {8, 0, false, false, 0},
                        {0, 8, false, false, 0}, {24, 16, false, false, 0}, {0, 0, true, false, 0},
                        {8, 8, true, false, 0},  {16, 16, true, false, 0},  {0, 0, true, false, 8},
                        {0, 8, false, false, 16}};
  const size_t vec = row.family == Family::sse2 ? 16 : 32;
  for (int m = row.norm_lo; m <= row.norm_hi; ++m) {
    const size_t n = size_t(1) << m;
    Tables t(row.family, m);
    const std::vector<cd> x = random_signal(n, 500 + m);
    for (bool inv : {false, true}) {
      std::vector<cd> want;
      if (m >= row.inplace_lo && m <= row.inplace_hi) {
        Guarded<cd> d(n);
        d.fill(bit_reversed(x, m));
        (inv ? row.inv : row.fwd)(zc(d), int64_t(n), t.tw.data(), nullptr, 1);
        want = d.values();
      } else {
        want = model(row, inv, m, x);
      }
      const NormFn fn = inv ? row.ninv : row.nfwd;
      for (const Case& c : cases) {
        // Eight points have a path of their own that reads no table and no work buffer.
        const bool in_dst = n == 8 || (!c.in_place && c.dst_off % vec == 0);
        if (c.null_work && !in_dst) continue;
        const std::string what =
            tag("normal order", m, inv) + " src+" + std::to_string(c.src_off) + " dst+" +
            std::to_string(c.dst_off) + (c.in_place ? " in place" : "") +
            (c.null_work ? " no work buffer" : "") + " work+" + std::to_string(c.work_off);
        Guarded<cd> src(n, c.src_off), dst(n, c.dst_off), work(n, c.work_off);
        src.fill(x);
        Guarded<cd>& out = c.in_place ? src : dst;
        fn(reinterpret_cast<const Zari64fc*>(src.data()), zc(out), int64_t(n),
           n == 8 ? nullptr : t.tw.data(), n == 8 ? nullptr : t.index.data(),
           c.null_work ? nullptr : work.data());
        EXPECT_TRUE(same_bits(out.values().data(), want.data(), n)) << what;
        EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact()) << what;
        if (!c.in_place) EXPECT_TRUE(same_bits(src.values().data(), x.data(), n)) << what;
        if (in_dst) EXPECT_TRUE(untouched(work)) << what;
      }
    }
  }
}

// The gathering first pass counts its groups from n: an index table whose last entry is not the
// terminating 0 gives the same transform, and nothing past the table is read.
TEST_P(Radix4_64f, GatherCountsItsGroupsFromTheLength) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  for (int m = 4; m <= row.norm_hi; ++m) {
    const size_t n = size_t(1) << m;
    Tables t(row.family, m);
    std::vector<int32_t> index = norm_index(m);
    index.back() = index[1];
    Guarded<int32_t> unterminated(index.size(), 16);
    unterminated.fill(index);
    const std::vector<cd> x = random_signal(n, 700 + m);
    for (bool inv : {false, true}) {
      const NormFn fn = inv ? row.ninv : row.nfwd;
      Guarded<cd> want(n), got(n);
      fn(reinterpret_cast<const Zari64fc*>(x.data()), zc(want), int64_t(n), t.tw.data(),
         t.index.data(), nullptr);
      fn(reinterpret_cast<const Zari64fc*>(x.data()), zc(got), int64_t(n), t.tw.data(),
         unterminated.data(), nullptr);
      EXPECT_TRUE(same_bits(got.data(), want.data(), n)) << tag("unterminated", m, inv);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Radix4_64f, ::testing::ValuesIn(kRows), RowName());

// ---- the two-residue core variant of the 128-bit builds ----------------------------------

struct CoreRow {
  const char* build;
  CoreFn fwd, inv;
  NormFn nfwd, ninv;
};
void PrintTo(const CoreRow& r, std::ostream* os) { *os << r.build; }
const CoreRow kCoreRows[] = {{"sse3m", R64_CORE(sse3m, zari), R64_NORM(sse3m, zari)},
                             {"sse42", R64_CORE(sse42, owns), R64_NORM(sse42, owns)}};

class Radix4Core_64f : public ::testing::TestWithParam<CoreRow> {};

// Each of the two spectra, read out of its split blocks, is bit for bit the normal-order entry's
// transform of that residue sequence; the other residues are never read (they hold NaN here),
// and neither the source's nor the destination's alignment nor in-place use changes a bit.
TEST_P(Radix4Core_64f, EachSpectrumIsTheEntrysTransformOfItsResidue) {
  const CoreRow& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  struct Case {
    size_t src_off, dst_off;
    bool in_place;
    size_t work_off;
  };
  const Case cases[] = {{0, 0, false, 0}, {8, 0, false, 0}, {0, 8, false, 0},
                        {0, 0, true, 0},  {8, 8, true, 0},  {0, 8, false, 8}};
  for (int m = 4; m <= 13; ++m) {
    const size_t n = size_t(1) << m;
    Tables t(Family::sse2, m);
    std::vector<cd> x(8 * n, cd(std::nan(""), std::nan("")));
    std::vector<cd> residue[2];
    for (int s = 0; s < 2; ++s) {
      residue[s] = random_signal(n, 900 + 2 * m + s);
      for (size_t j = 0; j < n; ++j) x[8 * j + s] = residue[s][j];
    }
    for (bool inv : {false, true}) {
      std::vector<cd> want(2 * n);
      for (int s = 0; s < 2; ++s) {
        Guarded<cd> d(n);
        (inv ? row.ninv : row.nfwd)(reinterpret_cast<const Zari64fc*>(residue[s].data()), zc(d),
                                    int64_t(n), t.tw.data(), t.index.data(), nullptr);
        const std::vector<cd> v = d.values();
        std::copy(v.begin(), v.end(), want.begin() + s * n);
      }
      for (const Case& c : cases) {
        const std::string what = tag("core", m, inv) + " src+" + std::to_string(c.src_off) +
                                 " dst+" + std::to_string(c.dst_off) +
                                 (c.in_place ? " in place" : "");
        Guarded<cd> src(8 * n, c.src_off), dst(2 * n, c.dst_off), work(2 * n, c.work_off);
        src.fill(x);
        const bool no_work = !c.in_place && c.dst_off % 16 == 0;
        Zari64fc* out = c.in_place ? zc(src) : zc(dst);
        (inv ? row.inv : row.fwd)(reinterpret_cast<const Zari64fc*>(src.data()), out, intptr_t(n),
                                  t.tw.data(), t.index.data(), no_work ? nullptr : work.data());
        std::vector<cd> got(2 * n);
        std::memcpy(got.data(), out, 2 * n * sizeof(cd));
        got = from_split(got, 2);
        EXPECT_TRUE(same_bits(got.data(), want.data(), 2 * n)) << what;
        EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact()) << what;
      }
      // Its gather, too, counts its groups from n rather than stopping on the terminator.
      std::vector<int32_t> index = norm_index(m);
      index.back() = index[1];
      Guarded<int32_t> unterminated(index.size(), 16);
      unterminated.fill(index);
      Guarded<cd> dst(2 * n);
      (inv ? row.inv : row.fwd)(reinterpret_cast<const Zari64fc*>(x.data()), zc(dst), intptr_t(n),
                                t.tw.data(), unterminated.data(), nullptr);
      EXPECT_TRUE(same_bits(from_split(dst.values(), 2).data(), want.data(), 2 * n))
          << tag("core, unterminated index", m, inv);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Radix4Core_64f, ::testing::ValuesIn(kCoreRows),
                         [](const ::testing::TestParamInfo<CoreRow>& i) {
                           return std::string(i.param.build);
                         });

// ---- the library's table builders ----------------------------------------------------------

#if __has_include("fft/tables_api.h")
using L1Fn = void* (*)(int, const double*, int, double*);
using NormTabFn = void* (*)(int, int32_t*);
struct TableRow {
  const char* build;
  Family family;
  L1Fn twiddles;
  NormTabFn index;
  int lo, hi;
};
void PrintTo(const TableRow& r, std::ostream* os) { *os << r.build; }
#define R64_BUILDERS(b, owns) \
  &zari::b::b##_##owns##_initTabTwd_L1_64f, &zari::b::b##_##owns##_initTabBitRevNorm
const TableRow kTableRows[] = {
    {"sse3", Family::scalar, R64_BUILDERS(sse3, owns), 2, 12},
    {"sse3m", Family::sse2, R64_BUILDERS(sse3m, zari), 4, 17},
    {"sse42", Family::sse2, R64_BUILDERS(sse42, owns), 4, 17},
    {"avx", Family::avx, R64_BUILDERS(avx, owns), 4, 18},
    {"avx2", Family::avx, R64_BUILDERS(avx2, owns), 4, 18},
    {"avx512", Family::avx, R64_BUILDERS(avx512, owns), 4, 18},
};

class Radix4Tables_64f : public ::testing::TestWithParam<TableRow> {};

// The builders lay out, from the same sine table, exactly the twiddle and index tables that the
// tests above build from the layout description and the passes are shown to read correctly.
TEST_P(Radix4Tables_64f, BuildersWriteTheTablesThePassesRead) {
  const TableRow& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  for (int m = row.lo; m <= row.hi; ++m) {
    const size_t n = size_t(1) << m;
    const Sine s = sine_for(m);
    const std::vector<double> want = twiddles_for(row.family, m);
    Guarded<double> tw(2 * n + 8);
    void* end = row.twiddles(m, s.b.data(), s.c, tw.data());
    EXPECT_TRUE(same_bits(tw.data(), want.data(), want.size())) << "twiddles, order " << m;
    EXPECT_GE(static_cast<double*>(end) - tw.data(), std::ptrdiff_t(want.size())) << m;
    const std::vector<int32_t> index = norm_index(m);
    Guarded<int32_t> got(index.size() + 16);
    row.index(m, got.data());
    EXPECT_EQ(std::vector<int32_t>(got.data(), got.data() + index.size()), index)
        << "index, order " << m;
    EXPECT_TRUE(tw.guards_intact() && got.guards_intact()) << m;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Radix4Tables_64f, ::testing::ValuesIn(kTableRows),
                         [](const ::testing::TestParamInfo<TableRow>& i) {
                           return std::string(i.param.build);
                         });
#endif

// ---- the sse3 scalar kernel -----------------------------------------------------------------

// Every order it serves (4 to 4096 points), forward and inverse, at any double alignment: within
// rounding of the exact transform, and for real input the inverse is exactly the conjugate of
// the forward (but for the sign of zero parts, which conjugation flips and the sums do not).
TEST(Radix4Scalar_64f, AccurateAtEveryOrderAndAlignment) {
  ZARI_REQUIRE_BUILD("sse3");
  for (int m = 2; m <= 12; ++m) {
    const size_t n = size_t(1) << m;
    Tables t(Family::scalar, m);
    std::vector<cd> x = random_signal(n, 1200 + m), real(n);
    for (size_t i = 0; i < n; ++i) real[i] = {x[i].real(), 0.0};
    std::vector<cd> fwd_real;
    for (bool inv : {false, true}) {
      const ScalarFn fn =
          inv ? &zari::sse3::sse3_owns_cRadix4Inv_64fc : &zari::sse3::sse3_owns_cRadix4Fwd_64fc;
      std::vector<cd> first;
      for (size_t offset : {0, 8, 24}) {
        Guarded<cd> data(n, offset);
        data.fill(bit_reversed(x, m));
        fn(zc(data), int(n), t.tw.data());
        const std::string what = tag("scalar", m, inv) + " offset " + std::to_string(offset);
        ASSERT_TRUE(data.guards_intact()) << what;
        if (offset == 0) {
          first = data.values();
          expect_accurate(first, x, inv, m, what);
        } else {
          EXPECT_TRUE(same_bits(data.values().data(), first.data(), n)) << what;
        }
      }
      Guarded<cd> r(n);
      r.fill(bit_reversed(real, m));
      fn(zc(r), int(n), t.tw.data());
      if (!inv)
        fwd_real = r.values();
      else
        EXPECT_TRUE(same_values(r.values(), conj(fwd_real))) << tag("real", m, true);
    }
  }
}

}  // namespace
