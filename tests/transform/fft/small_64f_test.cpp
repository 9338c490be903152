// Double-precision fixed-size FFT kernels, reached the way the real FFT drivers reach them:
// through each build's order-indexed tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"
#include "transform/fft/small_64f_model.h"

namespace {

using zari_test::Guarded;
using zari_test::same_bits;
namespace zm = zari_model;

struct Tables {
  const char* build;
  const zari::cfft64_fn* cfwd;
  const zari::cfft64_fn* cinv;
  const zari::cfft64_scale_fn* cfwd_s;
  const zari::cfft64_scale_fn* cinv_s;
  int corders;
  const zari::rfft64_fn* rfwd;
  const zari::rfft64_fn* rinv;
  const zari::rfft64_scale_fn* rfwd_s;
  const zari::rfft64_scale_fn* rinv_s;
  int rorders;
};
void PrintTo(const Tables& t, std::ostream* os) { *os << t.build; }

#define K64_TABLES(b)                                                                        \
  Tables {                                                                                   \
    #b, zari::b::b##_tbl_cFFTfwd_small_64f, zari::b::b##_tbl_cFFTinv_small_64f,               \
        zari::b::b##_tbl_cFFTfwd_small_scale_64f, zari::b::b##_tbl_cFFTinv_small_scale_64f,   \
        int(sizeof zari::b::b##_tbl_cFFTfwd_small_64f / sizeof(zari::cfft64_fn)),             \
        zari::b::b##_tbl_rFFTfwd_small_64f, zari::b::b##_tbl_rFFTinv_small_64f,               \
        zari::b::b##_tbl_rFFTfwd_small_scale_64f, zari::b::b##_tbl_rFFTinv_small_scale_64f,   \
        int(sizeof zari::b::b##_tbl_rFFTfwd_small_64f / sizeof(zari::rfft64_fn))              \
  }
const Tables kBuilds[] = {K64_TABLES(sse3), K64_TABLES(sse3m), K64_TABLES(sse42),
                          K64_TABLES(avx),  K64_TABLES(avx2),  K64_TABLES(avx512)};

const Tables& build(const std::string& name) {
  for (const Tables& t : kBuilds)
    if (name == t.build) return t;
  throw std::runtime_error("no build " + name);
}

// One kernel of a build's tables.
struct Kernel {
  bool complex;
  int order;
  bool inv;
  bool scaled;
  int n() const { return 1 << order; }
  int doubles() const { return complex ? 2 * n() : n(); }
};
std::string describe(const Kernel& k) {
  return std::string(k.complex ? "c" : "r") + (k.inv ? "inv" : "fwd") + std::to_string(k.n()) +
         (k.scaled ? "_scale" : "");
}

void run(const Tables& t, const Kernel& k, const double* src, double* dst, double scale) {
  if (k.complex) {
    auto s = reinterpret_cast<const Zari64fc*>(src);
    auto d = reinterpret_cast<Zari64fc*>(dst);
    if (k.scaled)
      (k.inv ? t.cinv_s : t.cfwd_s)[k.order](s, d, scale);
    else
      (k.inv ? t.cinv : t.cfwd)[k.order](s, d);
  } else {
    if (k.scaled)
      (k.inv ? t.rinv_s : t.rfwd_s)[k.order](src, dst, scale);
    else
      (k.inv ? t.rinv : t.rfwd)[k.order](src, dst);
  }
}
std::vector<double> run(const Tables& t, const Kernel& k, const std::vector<double>& x,
                        double scale = 1.0) {
  std::vector<double> y(x.size());
  run(t, k, x.data(), y.data(), scale);
  return y;
}

// Every kernel of a build: complex and real, each order, both directions, plain and scaled.
std::vector<Kernel> kernels(const Tables& t) {
  std::vector<Kernel> ks;
  for (int cx = 1; cx >= 0; --cx)
    for (int o = 0; o < (cx ? t.corders : t.rorders); ++o)
      for (int inv = 0; inv < 2; ++inv)
        for (int sc = 0; sc < 2; ++sc) ks.push_back({cx == 1, o, inv == 1, sc == 1});
  return ks;
}

std::vector<double> conj(std::vector<double> v) {
  for (std::size_t i = 1; i < v.size(); i += 2) v[i] = -v[i];
  return v;
}

// The exact transform of what a kernel computes, in long double.
std::vector<zari_test::cld> exact(const Kernel& k, const std::vector<double>& x, double scale) {
  const int n = k.n();
  std::vector<zari_test::cld> in(n), out;
  if (k.complex) {
    for (int i = 0; i < n; ++i) in[i] = {x[2 * i], x[2 * i + 1]};
    out = zari_test::reference_dft(in, k.inv ? 1 : -1);
  } else if (!k.inv) {
    for (int i = 0; i < n; ++i) in[i] = x[i];
    const auto X = zari_test::reference_dft(in, -1);
    out.assign(n, 0);  // Perm, one real value per slot
    out[0] = X[0].real();
    if (n > 1) out[1] = X[n / 2].real();
    for (int j = 1; j < n / 2; ++j) out[2 * j] = X[j].real(), out[2 * j + 1] = X[j].imag();
  } else {
    in[0] = x[0];
    if (n > 1) in[n / 2] = x[1];
    for (int j = 1; j < n / 2; ++j) {
      in[j] = {x[2 * j], x[2 * j + 1]};
      in[n - j] = std::conj(in[j]);
    }
    out = zari_test::reference_dft(in, 1);
    for (auto& v : out) v = v.real();
  }
  if (k.scaled)
    for (auto& v : out) v *= scale;
  return out;
}

class Small64 : public ::testing::TestWithParam<Tables> {};

// Relative rms error against the long-double DFT, below eps * (1 + log2 N), for every kernel of
// every build (scaled twins with the scale of a normalised transform).
TEST_P(Small64, AgreesWithTheLongDoubleReference) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const double eps = std::numeric_limits<double>::epsilon();
  for (const Kernel& k : kernels(GetParam())) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      const auto x = zari_test::random_values<double>(k.doubles(), seed * 7919 + k.order);
      const double scale = 1.0 / k.n();
      const auto y = run(GetParam(), k, x, scale);
      const auto ref = exact(k, x, scale);
      std::vector<std::complex<double>> got;
      if (k.complex)
        for (int i = 0; i < k.n(); ++i) got.emplace_back(y[2 * i], y[2 * i + 1]);
      else
        for (double v : y) got.emplace_back(v, 0.0);
      const long double err = zari_test::relative_rms(got, ref);
      EXPECT_LT(err, eps * (1 + k.order)) << describe(k) << " seed " << seed;
    }
  }
}

// The in-place call, and every misalignment of source and destination by 8, 16 or 24 bytes, give
// the bits of the aligned out-of-place call, and nothing outside the destination is written.
TEST_P(Small64, InPlaceAndMisalignedCallsGiveTheSameBits) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (const Kernel& k : kernels(GetParam())) {
    const std::size_t n = k.doubles();
    const auto x = zari_test::random_values<double>(n, 11 + k.order);
    Guarded<double> src(n), dst(n);
    src.fill(x);
    run(GetParam(), k, src.data(), dst.data(), 0.3);
    const auto want = dst.values();
    ASSERT_TRUE(dst.guards_intact()) << describe(k);
    ASSERT_EQ(src.values(), x) << describe(k) << " wrote its source";
    for (std::size_t so : {0, 8, 16, 24})
      for (std::size_t dof : {0, 8, 16, 24}) {
        Guarded<double> s2(n, so), d2(n, dof);
        s2.fill(x);
        run(GetParam(), k, s2.data(), d2.data(), 0.3);
        EXPECT_TRUE(same_bits(d2.data(), want.data(), n)) << describe(k) << " " << so << "/" << dof;
        EXPECT_TRUE(d2.guards_intact()) << describe(k);
      }
    for (std::size_t off : {0, 8, 16, 24}) {
      Guarded<double> io(n, off);
      io.fill(x);
      run(GetParam(), k, io.data(), io.data(), 0.3);
      EXPECT_TRUE(same_bits(io.data(), want.data(), n)) << describe(k) << " in place " << off;
      EXPECT_TRUE(io.guards_intact()) << describe(k);
    }
  }
}

// Every complex inverse of 4 to 64 points is conj(forward(conj x)) bit for bit, plain and scaled.
TEST_P(Small64, ComplexInverseIsTheConjugatedForward) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (int o = 2; o < GetParam().corders; ++o)
    for (bool sc : {false, true}) {
      const Kernel fwd{true, o, false, sc}, inv{true, o, true, sc};
      const auto x = zari_test::random_values<double>(fwd.doubles(), 100 + o);
      const auto a = run(GetParam(), inv, x, 0.7);
      const auto b = conj(run(GetParam(), fwd, conj(x), 0.7));
      EXPECT_TRUE(same_bits(a.data(), b.data(), a.size())) << describe(inv);
    }
}

// With scale 1 every scaled twin returns its plain kernel's bits.
TEST_P(Small64, ScaleOneGivesThePlainKernelsBits) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (Kernel k : kernels(GetParam())) {
    if (!k.scaled) continue;
    const auto x = zari_test::random_values<double>(k.doubles(), 40 + k.order);
    const auto a = run(GetParam(), k, x, 1.0);
    k.scaled = false;
    const auto b = run(GetParam(), k, x);
    EXPECT_TRUE(same_bits(a.data(), b.data(), a.size())) << describe(k);
  }
}

// Inputs whose transforms are exact: impulses, constants, alternating signs.
TEST_P(Small64, ImpulsesAndConstantsAreExact) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (const Kernel& k : kernels(GetParam())) {
    if (k.scaled) continue;
    const int n = k.n();
    std::vector<double> x(k.doubles(), 0.0);
    if (k.complex) {
      // Unit impulse at 0: all outputs 1 + 0i, imaginary parts +0.0.
      x[0] = 1;
      auto y = run(GetParam(), k, x);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(y[2 * i], 1.0) << describe(k) << " " << i;
        EXPECT_EQ(std::signbit(y[2 * i + 1]) ? -1 : y[2 * i + 1], 0.0) << describe(k) << " " << i;
      }
      // A constant 1.5 - 0.25i: N times it at 0, zero elsewhere.
      for (int i = 0; i < n; ++i) x[2 * i] = 1.5, x[2 * i + 1] = -0.25;
      y = run(GetParam(), k, x);
      EXPECT_EQ(y[0], 1.5 * n) << describe(k);
      EXPECT_EQ(y[1], -0.25 * n) << describe(k);
      for (int i = 2; i < 2 * n; ++i) EXPECT_EQ(y[i], 0.0) << describe(k) << " " << i;
    } else if (!k.inv) {
      // Impulse: 1 in X0, X(N/2) and every real part, 0 in every imaginary part.
      x[0] = 1;
      auto y = run(GetParam(), k, x);
      for (int i = 0; i < n; ++i) EXPECT_EQ(y[i], i < 2 || i % 2 == 0 ? 1.0 : 0.0) << describe(k) << " " << i;
      // Constant: N v at 0, zero elsewhere; alternating (-1)^n: N at position 1.
      for (int i = 0; i < n; ++i) x[i] = 0.75;
      y = run(GetParam(), k, x);
      for (int i = 0; i < n; ++i) EXPECT_EQ(y[i], i == 0 ? 0.75 * n : 0.0) << describe(k) << " " << i;
      if (n > 1) {
        for (int i = 0; i < n; ++i) x[i] = i % 2 ? -1.0 : 1.0;
        y = run(GetParam(), k, x);
        for (int i = 0; i < n; ++i) EXPECT_EQ(y[i], i == 1 ? double(n) : 0.0) << describe(k) << " " << i;
      }
    } else {
      // Perm (1, 0, ...) is all ones; (0, 1, 0, ...) is (-1)^n.
      x[0] = 1;
      auto y = run(GetParam(), k, x);
      for (int i = 0; i < n; ++i) EXPECT_EQ(y[i], 1.0) << describe(k) << " " << i;
      if (n > 1) {
        x[0] = 0, x[1] = 1;
        y = run(GetParam(), k, x);
        for (int i = 0; i < n; ++i) EXPECT_EQ(y[i], i % 2 ? -1.0 : 1.0) << describe(k) << " " << i;
      }
    }
  }
}

// A unit impulse at n = m gives w^(mk) at output k. Where the kernels' constants reach an output
// through products by 1 and exact sums, the output is the stored constant itself, which pins
// the constants (including the ones one unit below the nearest double) to their bit patterns.
// Up to 16 points every impulse position is exact; at 32 and 64 points position 1 is tested.
TEST_P(Small64, ImpulsesGiveTheStoredTwiddles) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  struct Row {
    int order;
    std::vector<int> inexact;  // outputs allowed within 7e-16 of w^k
  };
  const Row rows[] = {{2, {}},
                      {3, {}},
                      {4, {}},
                      {5, {5, 7, 13, 15, 21, 23, 29, 31}},
                      {6, {}}};
  for (const Row& row : rows) {
    if (row.order >= GetParam().corders) continue;
    for (bool inv : {false, true}) {
      const Kernel k{true, row.order, inv, false};
      const int n = k.n();
      for (int m = 1; m < (n <= 16 ? n : 2); ++m) {
        std::vector<double> x(2 * n, 0.0);
        x[2 * m] = 1;
        const auto y = run(GetParam(), k, x);
        for (int i = 0; i < n; ++i) {
          const int e = m * i;
          const double c = zm::cosn(n, e), s = inv ? zm::sinn(n, e) : -zm::sinn(n, e);
          const bool loose = n == 64 || std::count(row.inexact.begin(), row.inexact.end(), i);
          if (loose) {
            EXPECT_NEAR(y[2 * i], c, 7e-16) << describe(k) << " " << i;
            EXPECT_NEAR(y[2 * i + 1], s, 7e-16) << describe(k) << " " << i;
          } else {
            EXPECT_EQ(y[2 * i], c) << describe(k) << " impulse " << m << " output " << i;
            EXPECT_EQ(y[2 * i + 1], s) << describe(k) << " impulse " << m << " output " << i;
          }
        }
      }
    }
  }
}

// Each build against the scalar model of its rounding order, forward and (through the
// conjugation relation) inverse, plain and scaled.
using ModelFn = std::function<std::vector<zm::C>(const std::vector<zm::C>&, double, bool)>;

std::vector<zm::C> as_c(const std::vector<double>& v) {
  std::vector<zm::C> c(v.size() / 2);
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = {v[2 * i], v[2 * i + 1]};
  return c;
}
std::vector<double> as_d(const std::vector<zm::C>& c) {
  std::vector<double> v;
  for (const auto& z : c) v.push_back(z.re), v.push_back(z.im);
  return v;
}

// The models of a build's complex kernels, by order (2 to 6); `sc` selects the scaled twin.
std::map<int, ModelFn> complex_models(const std::string& b) {
  using zm::At;
  const bool sse3 = b == "sse3", packed = b == "sse3m" || b == "sse42";
  const bool fused = b == "avx2" || b == "avx512";
  const At wide = fused ? At::fused_first : At::inputs;
  std::map<int, ModelFn> m;
  m[2] = [=](const std::vector<zm::C>& x, double s, bool sc) {
    return zm::c4(x, s, !sc ? At::none : sse3 ? At::first : At::outputs);
  };
  m[3] = [=](const std::vector<zm::C>& x, double s, bool sc) {
    if (sse3) return zm::c8(x, zm::F8::q, false, s, sc ? At::first : At::none);
    if (packed) return zm::c8(x, zm::F8::p, false, s, sc ? At::outputs : At::none);
    return zm::c8(x, zm::F8::q_pairs, fused, s, sc ? wide : At::none);
  };
  m[4] = [=](const std::vector<zm::C>& x, double s, bool sc) {
    if (sse3) return zm::c16(x, zm::F16::radix4_scalar, false, s, sc ? At::first : At::none);
    if (packed) return zm::c16(x, zm::F16::halving, false, s, sc ? At::outputs : At::none);
    return zm::c16(x, zm::F16::radix4_pairs, fused, s, sc ? wide : At::none);
  };
  m[5] = [=](const std::vector<zm::C>& x, double s, bool sc) {
    if (sse3) return zm::c32(x, zm::F32::scalar, s, sc ? At::first : At::none);
    if (packed) return zm::c32(x, zm::F32::reference, s, sc ? At::outputs : At::none);
    return zm::c32(x, fused ? zm::F32::fused_pairs : zm::F32::reference_pairs, s,
                   sc ? wide : At::none);
  };
  if (!sse3 && !packed)
    m[6] = [=](const std::vector<zm::C>& x, double s, bool sc) {
      return zm::c64(x, fused, s, sc ? wide : At::none);
    };
  return m;
}

TEST_P(Small64, ComplexKernelsMatchTheModelOfTheirRoundingOrder) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const auto models = complex_models(GetParam().build);
  ASSERT_EQ(int(models.size()) + 2, GetParam().corders);
  for (const auto& [order, model] : models)
    for (bool inv : {false, true})
      for (bool sc : {false, true})
        for (uint32_t seed : {5u, 6u, 7u, 8u}) {
          const Kernel k{true, order, inv, sc};
          const auto x = zari_test::random_values<double>(k.doubles(), seed * 31 + order);
          const double s = 0.8125 + 0.001 * seed;
          const auto got = run(GetParam(), k, x, s);
          const auto want = inv ? conj(as_d(model(as_c(conj(x)), s, sc))) : as_d(model(as_c(x), s, sc));
          EXPECT_TRUE(same_bits(got.data(), want.data(), got.size())) << describe(k) << " seed " << seed;
        }
}

TEST_P(Small64, RealKernelsMatchTheModelOfTheirRoundingOrder) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::string b = GetParam().build;
  const bool fused = b == "avx2" || b == "avx512";
  for (int order = 2; order < GetParam().rorders; ++order)
    for (bool inv : {false, true})
      for (bool sc : {false, true})
        for (uint32_t seed : {5u, 6u, 7u, 8u}) {
          const Kernel k{false, order, inv, sc};
          const auto x = zari_test::random_values<double>(k.doubles(), seed * 37 + order);
          const double s = 0.8125 + 0.001 * seed;
          const auto got = run(GetParam(), k, x, s);
          const auto want = inv ? zm::rinv(x, fused, s, sc) : zm::rfwd(x, fused, s, sc);
          EXPECT_TRUE(same_bits(got.data(), want.data(), got.size())) << describe(k) << " seed " << seed;
        }
}

INSTANTIATE_TEST_SUITE_P(Builds, Small64, ::testing::ValuesIn(kBuilds),
                         [](const ::testing::TestParamInfo<Tables>& i) { return std::string(i.param.build); });

bool all_supported(const std::vector<std::string>& names) {
  for (const auto& b : names)
    if (!zari_test::build_supported(b)) return false;
  return true;
}

// The builds that compute a kernel with the same rounding agree bit for bit; so do the fused
// builds among themselves. Groups per kernel: (complex?, order, scaled?, groups).
TEST(Small64Builds, BuildsOfOneRoundingOrderAgreeBitForBit) {
  struct Row {
    bool complex;
    int order;
    bool scaled;
    std::vector<std::vector<std::string>> groups;
  };
  const std::vector<std::string> all = {"sse3", "sse3m", "sse42", "avx", "avx2", "avx512"};
  const Row rows[] = {
      {true, 0, false, {all}},
      {true, 1, false, {all}},
      {true, 0, true, {{"sse3", "sse3m", "sse42"}, {"avx", "avx2", "avx512"}}},
      {true, 1, true, {{"sse3", "sse3m"}, {"avx", "avx2", "avx512"}}},
      {true, 2, false, {all}},
      {true, 2, true, {{"sse3m", "sse42", "avx", "avx2", "avx512"}}},
      {true, 3, false, {{"sse3m", "sse42"}, {"sse3", "avx"}, {"avx2", "avx512"}}},
      {true, 3, true, {{"sse3m", "sse42"}, {"avx2", "avx512"}}},
      {true, 4, false, {{"sse3m", "sse42"}, {"avx2", "avx512"}}},
      {true, 4, true, {{"sse3m", "sse42"}, {"avx2", "avx512"}}},
      {true, 5, false, {{"sse3m", "sse42", "avx"}, {"avx2", "avx512"}}},
      {true, 5, true, {{"sse3m", "sse42"}, {"avx2", "avx512"}}},
      {true, 6, false, {{"avx2", "avx512"}}},
      {true, 6, true, {{"avx2", "avx512"}}},
      {false, 0, false, {all}},
      {false, 1, false, {all}},
      {false, 2, false, {all}},
      {false, 2, true, {all}},
      {false, 3, false, {all}},
      {false, 3, true, {all}},
      {false, 4, false, {{"sse3", "sse3m", "sse42", "avx"}, {"avx2", "avx512"}}},
      {false, 4, true, {{"sse3", "sse3m", "sse42", "avx"}, {"avx2", "avx512"}}},
      {false, 5, false, {{"sse3", "sse3m", "sse42", "avx"}, {"avx2", "avx512"}}},
      {false, 5, true, {{"sse3", "sse3m", "sse42", "avx"}, {"avx2", "avx512"}}},
  };
  for (const Row& row : rows)
    for (const auto& group : row.groups) {
      if (!all_supported(group)) continue;
      for (bool inv : {false, true}) {
        const Kernel k{row.complex, row.order, inv, row.scaled};
        for (uint32_t seed : {1u, 2u, 3u}) {
          const auto x = zari_test::random_values<double>(k.doubles(), 900 + seed + row.order);
          const auto first = run(build(group[0]), k, x, 0.6);
          for (std::size_t i = 1; i < group.size(); ++i) {
            const auto other = run(build(group[i]), k, x, 0.6);
            EXPECT_TRUE(same_bits(first.data(), other.data(), first.size()))
                << describe(k) << ": " << group[0] << " vs " << group[i];
          }
        }
      }
    }
}

// The pair-wise builds multiply every element of a twiddle pair, trivial factors included: an
// infinity in column 1 of the 32-point transform meets a product by 0 there and nowhere else.
TEST(Small64Builds, InfinityMeetsTheTrivialFactorsOnlyInThePairBuilds) {
  for (const Tables& t : kBuilds) {
    if (!zari_test::build_supported(t.build)) continue;
    std::vector<double> x(64, 0.0);
    x[2] = std::numeric_limits<double>::infinity();
    const auto y = run(t, Kernel{true, 5, false, false}, x);
    const bool pairs = t.corders == 7;
    EXPECT_EQ(y[0], x[2]) << t.build;
    EXPECT_EQ(std::isnan(y[1]), pairs) << t.build;
    // For finite values the same product by 1 + 0i shows only in the sign of a zero.
    for (std::size_t i = 0; i < x.size(); i += 2) x[i] = -0.0, x[i + 1] = 0.0;
    x[2] = -0.0, x[3] = 1.0;
    const auto z = run(t, Kernel{true, 5, false, false}, x);
    EXPECT_EQ(z[0], 0.0) << t.build;
    EXPECT_EQ(std::signbit(z[0]), !pairs) << t.build;
  }
}

// The 1- and 2-point kernels serve both directions and stand in both tables; the 1-point plain
// kernels copy bits, NaN payloads and negative zeros included; the sse3m build names its kernels
// with its own stem.
TEST(Small64Builds, TablesHoldTheNamedKernels) {
  for (const Tables& t : kBuilds) {
    EXPECT_EQ(t.rorders, 6) << t.build;
    EXPECT_EQ(t.corders, std::string(t.build).rfind("avx", 0) == 0 ? 7 : 6) << t.build;
    for (int o = 0; o < 2; ++o) {
      EXPECT_EQ(t.cfwd[o], t.cinv[o]) << t.build;
      EXPECT_EQ(t.cfwd_s[o], t.cinv_s[o]) << t.build;
      EXPECT_EQ(t.rfwd[o], t.rinv[o]) << t.build;
      EXPECT_EQ(t.rfwd_s[o], t.rinv_s[o]) << t.build;
    }
  }
  EXPECT_EQ(build("sse3m").cfwd[2], &zari::sse3m::sse3m_zari_cFFTfwd_4_64fc);
  EXPECT_EQ(build("sse42").rinv_s[5], &zari::sse42::sse42_owns_rFFTinv_32_scale_64f);
  EXPECT_EQ(build("avx512").cinv[6], &zari::avx512::avx512_owns_cFFTinv_64_64fc);

  const double odd[2] = {-0.0, zm::from_bits(0x7FF4000000000123)};
  for (const Tables& t : kBuilds) {
    if (!zari_test::build_supported(t.build)) continue;
    double y[2];
    t.cfwd[0](reinterpret_cast<const Zari64fc*>(odd), reinterpret_cast<Zari64fc*>(y));
    EXPECT_TRUE(same_bits(y, odd, 2)) << t.build;
    t.rfwd[0](odd + 1, y);
    EXPECT_TRUE(same_bits(y, odd + 1, 1)) << t.build;
  }
}

}  // namespace
