// The fixed-length DFT kernels (lengths 3 to 15 that are not powers of two), every build, every
// kind: complex and real, forward and inverse, plain and scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"

namespace {

using zari_test::cld;

// One build's eight kernels of one length.
struct Kernels {
  const char* build;
  int n;
  zari::SmallDft_32fc cplain[2];  // complex forward, complex inverse
  zari::SmallDftScale_32fc cscaled[2];
  zari::SmallDft_32f rplain[2];  // real forward, real inverse
  zari::SmallDftScale_32f rscaled[2];
};

#define ZARI_K(b, N)                                                                       \
  Kernels {                                                                                \
#b, N,                                                                                 \
        {&zari::b::b##_ownscDFTfwd_##N##_32fc, &zari::b::b##_ownscDFTinv_##N##_32fc },     \
         {&zari::b::b##_ownscDFTfwd_##N##_scale_32fc,                                      \
          &zari::b::b##_ownscDFTinv_##N##_scale_32fc },                                    \
          {&zari::b::b##_ownsrDFTfwd_##N##_32f, &zari::b::b##_ownsrDFTinv_##N##_32f }, {   \
      &zari::b::b##_ownsrDFTfwd_##N##_scale_32f, &zari::b::b##_ownsrDFTinv_##N##_scale_32f \
    }                                                                                      \
  }
#define ZARI_K_ALL(N) \
  ZARI_K(sse3, N), ZARI_K(sse42, N), ZARI_K(avx, N), ZARI_K(avx2, N), ZARI_K(avx512, N)

const Kernels kRows[] = {ZARI_K_ALL(3),  ZARI_K_ALL(5),  ZARI_K_ALL(6),  ZARI_K_ALL(7),
                         ZARI_K_ALL(9),  ZARI_K_ALL(10), ZARI_K_ALL(11), ZARI_K_ALL(12),
                         ZARI_K_ALL(13), ZARI_K_ALL(14), ZARI_K_ALL(15)};
const int kLengths[] = {3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};

void PrintTo(const Kernels& k, std::ostream* os) { *os << k.build << " length " << k.n; }

bool fused_build(const std::string& b) { return b == "avx2" || b == "avx512"; }

// The rows a behaviour applies to.
template <class Pred>
std::vector<Kernels> rows_where(Pred keep) {
  std::vector<Kernels> out;
  for (const Kernels& k : kRows)
    if (keep(k)) out.push_back(k);
  return out;
}

enum Kind { kCfwd, kCinv, kRfwd, kRinv };
const char* const kKindName[] = {"complex forward", "complex inverse", "real forward",
                                 "real inverse"};
bool is_complex(int kind) { return kind == kCfwd || kind == kCinv; }

// Floats in and out of one call: 2N for the complex kernels, N for the real ones.
int floats(int kind, int n) { return is_complex(kind) ? 2 * n : n; }

// Calls a kernel of the row; scale < 0 picks the plain kernel.
std::vector<float> run(const Kernels& k, int kind, const std::vector<float>& in, float scale,
                       bool in_place = false, std::size_t offset = 4) {
  const std::size_t len = in.size();
  zari_test::Guarded<float> src(len, offset), dst(len, offset + 8);
  src.fill(in);
  float* out = in_place ? src.data() : dst.data();
  auto* cin = reinterpret_cast<const Zari32fc*>(src.data());
  auto* cout = reinterpret_cast<Zari32fc*>(out);
  if (is_complex(kind) && scale < 0)
    k.cplain[kind](cin, cout);
  else if (is_complex(kind))
    k.cscaled[kind](cin, cout, scale);
  else if (scale < 0)
    k.rplain[kind - kRfwd](src.data(), out);
  else
    k.rscaled[kind - kRfwd](src.data(), out, scale);
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact()) << kKindName[kind];
  return in_place ? src.values() : dst.values();
}

// Real spectra: Perm for even N (R0, R(N/2), R1, I1, ...), packed half spectrum for odd N.
std::vector<long double> pack(const std::vector<cld>& X) {
  const int n = int(X.size());
  std::vector<long double> out{X[0].real()};
  if (n % 2 == 0) out.push_back(X[n / 2].real());
  for (int k = 1; k < (n + 1) / 2; ++k) {
    out.push_back(X[k].real());
    out.push_back(X[k].imag());
  }
  return out;
}
std::vector<cld> unpack(const std::vector<float>& s) {
  const int n = int(s.size());
  std::vector<cld> X(n);
  X[0] = s[0];
  int slot = 1;
  if (n % 2 == 0) X[n / 2] = s[slot++];
  for (int k = 1; k < (n + 1) / 2; ++k, slot += 2) {
    X[k] = cld(s[slot], s[slot + 1]);
    X[n - k] = std::conj(X[k]);
  }
  return X;
}

// The exact result of one kernel on `in`, as floats' worth of long doubles.
std::vector<long double> reference(int kind, int n, const std::vector<float>& in) {
  std::vector<cld> x(n);
  if (is_complex(kind)) {
    for (int i = 0; i < n; ++i) x[i] = cld(in[2 * i], in[2 * i + 1]);
    const auto X = zari_test::reference_dft(x, kind == kCfwd ? -1 : 1);
    std::vector<long double> out;
    for (const auto& v : X) out.insert(out.end(), {v.real(), v.imag()});
    return out;
  }
  if (kind == kRfwd) {
    for (int i = 0; i < n; ++i) x[i] = in[i];
    return pack(zari_test::reference_dft(x, -1));
  }
  const auto X = zari_test::reference_dft(unpack(in), 1);
  std::vector<long double> out;
  for (const auto& v : X) out.push_back(v.real());
  return out;
}

class SmallDftKernels : public ::testing::TestWithParam<Kernels> {};

std::string row_name(const ::testing::TestParamInfo<Kernels>& info) {
  return std::string(info.param.build) + "_" + std::to_string(info.param.n);
}

// Every kind, plain and scaled, within a few float roundings of the exact transform; the
// scaled twins with 1/N and with an arbitrary factor.
TEST_P(SmallDftKernels, AgreeWithTheLongDoubleReference) {
  const Kernels& k = GetParam();
  ZARI_REQUIRE_BUILD(k.build);
  for (int kind = 0; kind < 4; ++kind) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      const auto in = zari_test::random_values<float>(floats(kind, k.n), seed * 7919u + kind);
      const auto ref = reference(kind, k.n, in);
      for (float scale : {-1.0f, 1.0f / float(k.n), 0.37f}) {
        const auto got = run(k, kind, in, scale);
        const long double f = scale < 0 ? 1.0L : scale;
        long double num = 0, den = 0;
        for (std::size_t i = 0; i < ref.size(); ++i) {
          num += (got[i] - f * ref[i]) * (got[i] - f * ref[i]);
          den += f * ref[i] * f * ref[i];
        }
        EXPECT_LT(std::sqrt(num / den), 2.5e-7L)
            << kKindName[kind] << " seed " << seed << " scale " << scale;
      }
    }
  }
}

// Every kernel reads its whole input before its first store.
TEST_P(SmallDftKernels, InPlaceGivesTheOutOfPlaceResult) {
  const Kernels& k = GetParam();
  ZARI_REQUIRE_BUILD(k.build);
  for (int kind = 0; kind < 4; ++kind) {
    const auto in = zari_test::random_values<float>(floats(kind, k.n), 99u + kind);
    for (float scale : {-1.0f, 0.61f}) {
      const auto apart = run(k, kind, in, scale, false, 0);
      const auto same = run(k, kind, in, scale, true, 12);
      EXPECT_TRUE(zari_test::same_bits(apart.data(), same.data(), apart.size()))
          << kKindName[kind] << " scale " << scale;
    }
  }
}

// An impulse at 0 gives a flat spectrum, and the real inverse of R0 alone a constant, exactly
// (times the factor, rounded once, in the twins).
TEST_P(SmallDftKernels, ImpulseGivesAnExactlyFlatResult) {
  const Kernels& k = GetParam();
  ZARI_REQUIRE_BUILD(k.build);
  const float vr = 0.8125f, vi = -1.3f, f = 0.3f;
  for (float scale : {-1.0f, f}) {
    const float er = scale < 0 ? vr : vr * f, ei = scale < 0 ? vi : vi * f;
    for (int kind : {kCfwd, kCinv}) {
      std::vector<float> in(2 * k.n, 0.0f);
      in[0] = vr;
      in[1] = vi;
      const auto out = run(k, kind, in, scale);
      for (int i = 0; i < k.n; ++i) {
        EXPECT_EQ(out[2 * i], er) << kKindName[kind] << " output " << i << " scale " << scale;
        EXPECT_EQ(out[2 * i + 1], ei) << kKindName[kind] << " output " << i << " scale " << scale;
      }
    }
    std::vector<float> in(k.n, 0.0f);
    in[0] = vr;
    const auto spectrum = run(k, kRfwd, in, scale);
    const auto signal = run(k, kRinv, in, scale);
    const int reals = k.n % 2 == 0 ? 2 : 1;  // R0 (and R(N/2)) before the (R, I) pairs
    for (int i = 0; i < k.n; ++i) {
      const bool imag = i >= reals && (i - reals) % 2 == 1;
      EXPECT_EQ(spectrum[i], imag ? 0.0f : er) << "real forward slot " << i << " scale " << scale;
      EXPECT_EQ(signal[i], er) << "real inverse output " << i << " scale " << scale;
    }
  }
}

// The even-symmetric part of a real input (x_j = x_(N-j)) reaches only the real parts: every
// imaginary part is an exact zero, as the pair differences are.
// (At 9, 12 and 15 the first-stage pairs are not x_j, x_(N-j), so rounding may leave residues.)
class SymmetricPairKernels : public SmallDftKernels {};

TEST_P(SymmetricPairKernels, EvenSymmetricRealInputHasNoImaginaryPart) {
  const Kernels& k = GetParam();
  ZARI_REQUIRE_BUILD(k.build);
  auto in = zari_test::random_values<float>(k.n, 5);
  for (int j = 1; j < k.n; ++j) in[k.n - j] = in[j];
  const int reals = k.n % 2 == 0 ? 2 : 1;
  for (float scale : {-1.0f, 0.7f}) {
    const auto out = run(k, kRfwd, in, scale);
    for (int i = reals + 1; i < k.n; i += 2) EXPECT_EQ(out[i], 0.0f) << "slot " << i;
  }
}

// Impulses whose transform the kernels form without a rounding: output k is the root of unity
// exp(-+2 pi i q k / N) rounded to float, which checks every constant the path reads, down to
// the last bit. The lists name the outputs (complex, then real) that take no rounded operation;
// empty means all of them, which holds everywhere but at N = 9.
struct ExactImpulse {
  int n, q;
  std::vector<int> exact, real_exact;
};
const ExactImpulse kExactImpulses[] = {{3, 1, {}, {}},
                                       {5, 1, {}, {}},
                                       {7, 1, {}, {}},
                                       {11, 1, {}, {}},
                                       {13, 1, {}, {}},
                                       {6, 2, {}, {}},
                                       {10, 2, {}, {}},
                                       {14, 2, {}, {}},
                                       {12, 4, {}, {}},
                                       {15, 3, {}, {}},
                                       {9, 1, {0, 1, 2, 3, 6}, {0, 1, 3}},
                                       {9, 2, {0, 1, 2, 3, 6}, {0, 1, 3}}};

// cos and sin of 2 pi t / n in long double, rounded once to float.
float cosf_of(int t, int n) {
  return float(std::cos(6.283185307179586476925286766559005768L * t / n));
}
float sinf_of(int t, int n) {
  return float(std::sin(6.283185307179586476925286766559005768L * t / n));
}

TEST_P(SmallDftKernels, ImpulsesGiveTheRootsOfUnityExactly) {
  const Kernels& k = GetParam();
  ZARI_REQUIRE_BUILD(k.build);
  for (const ExactImpulse& e : kExactImpulses) {
    if (e.n != k.n) continue;
    auto listed = [](const std::vector<int>& list, int i) {
      if (list.empty()) return true;
      for (int j : list)
        if (j == i) return true;
      return false;
    };
    auto exact = [&](int i) { return listed(e.exact, i); };
    std::vector<float> in(2 * k.n, 0.0f);
    in[2 * e.q] = 1.0f;
    for (int kind : {kCfwd, kCinv}) {
      const float sign = kind == kCfwd ? -1.0f : 1.0f;
      const auto out = run(k, kind, in, -1.0f);
      for (int i = 0; i < k.n; ++i) {
        if (!exact(i)) continue;
        EXPECT_EQ(out[2 * i], cosf_of(e.q * i % k.n, k.n))
            << kKindName[kind] << " q " << e.q << " output " << i;
        EXPECT_EQ(out[2 * i + 1], sign * sinf_of(e.q * i % k.n, k.n))
            << kKindName[kind] << " q " << e.q << " output " << i;
      }
    }
    std::vector<float> real_in(k.n, 0.0f);
    real_in[e.q] = 1.0f;
    const auto out = run(k, kRfwd, real_in, -1.0f);
    int slot = 1;
    if (k.n % 2 == 0) EXPECT_EQ(out[slot++], cosf_of(e.q * k.n / 2, k.n)) << "R(N/2)";
    for (int i = 1; i < (k.n + 1) / 2; ++i, slot += 2) {
      if (!listed(e.real_exact, i)) continue;
      EXPECT_EQ(out[slot], cosf_of(e.q * i % k.n, k.n)) << "real forward q " << e.q << " R" << i;
      EXPECT_EQ(out[slot + 1], -sinf_of(e.q * i % k.n, k.n))
          << "real forward q " << e.q << " I" << i;
    }
  }
}

// cos(10 pi / 13) lies 0.0004 of an ulp from the midpoint of two floats: the nearer one is
// 0xBF3F9E67, and a constant one ulp smaller in magnitude passes every accuracy bound.
class Length13Kernels : public SmallDftKernels {};

TEST_P(Length13Kernels, CarryTheNearlyHalfwayCosine) {
  const Kernels& k = GetParam();
  ZARI_REQUIRE_BUILD(k.build);
  std::vector<float> in(13, 0.0f);
  in[1] = 1.0f;
  const auto out = run(k, kRfwd, in, -1.0f);
  uint32_t bits;
  std::memcpy(&bits, &out[9], 4);  // R5
  EXPECT_EQ(bits, 0xBF3F9E67u);
  std::vector<float> cin(26, 0.0f);
  cin[2] = 1.0f;
  const auto cout = run(k, kCfwd, cin, -1.0f);
  std::memcpy(&bits, &cout[10], 4);  // Re X5
  EXPECT_EQ(bits, 0xBF3F9E67u);
}

// Inputs whose spectrum is one line: the lengths whose constants cancel exactly give exact
// zeros everywhere else.
struct OneLine {
  int n;
  bool alternating;   // x_n = (-1)^n, else constant 1
  bool real_inverse;  // also: the real inverse of that single line
};
const OneLine kOneLines[] = {{9, false, false},  {12, false, false}, {15, false, false},
                             {6, true, true},    {10, true, true},   {12, true, true},
                             {14, false, false}, {14, true, false}};

TEST_P(SmallDftKernels, SingleLineSpectraHaveExactZeros) {
  const Kernels& k = GetParam();
  ZARI_REQUIRE_BUILD(k.build);
  for (const OneLine& l : kOneLines) {
    if (l.n != k.n) continue;
    if (k.n == 14 && !l.real_inverse && !l.alternating) {
      // Length 14: only the real inverse of R7 alone is exact.
      std::vector<float> spec(14, 0.0f);
      spec[1] = 1.0f;
      const auto x = run(k, kRinv, spec, -1.0f);
      for (int i = 0; i < 14; ++i) EXPECT_EQ(x[i], i % 2 ? -1.0f : 1.0f) << "output " << i;
      continue;
    }
    if (k.n == 14) continue;
    const int line = l.alternating ? k.n / 2 : 0;
    auto value = [&](int i) { return l.alternating && i % 2 ? -1.0f : 1.0f; };
    std::vector<float> cin(2 * k.n, 0.0f), rin(k.n);
    for (int i = 0; i < k.n; ++i) cin[2 * i] = rin[i] = value(i);
    for (int kind : {kCfwd, kCinv}) {
      const auto out = run(k, kind, cin, -1.0f);
      for (int i = 0; i < 2 * k.n; ++i)
        EXPECT_EQ(out[i], i == 2 * line ? float(k.n) : 0.0f) << kKindName[kind] << " float " << i;
    }
    const auto out = run(k, kRfwd, rin, -1.0f);
    const int slot = l.alternating ? 1 : 0;
    for (int i = 0; i < k.n; ++i)
      EXPECT_EQ(out[i], i == slot ? float(k.n) : 0.0f) << "real forward slot " << i;
    if (l.real_inverse) {
      std::vector<float> spec(k.n, 0.0f);
      spec[slot] = 1.0f;
      const auto x = run(k, kRinv, spec, -1.0f);
      for (int i = 0; i < k.n; ++i) EXPECT_EQ(x[i], value(i)) << "real inverse output " << i;
    }
  }
}

// With factor 1 a twin whose factor meets finished values (output scaling of the complex
// twins, sub-transform scaling at 6, 10 and 14) gives the plain result bit for bit; so do the
// real twins wherever their grouping matches the plain kernel's.
TEST_P(SmallDftKernels, FactorOneReproducesThePlainKernel) {
  const Kernels& k = GetParam();
  ZARI_REQUIRE_BUILD(k.build);
  const bool fused = fused_build(k.build);
  const bool real_same = k.n == 6 || k.n == 9 || k.n == 12 ||
                         (!fused && (k.n == 3 || k.n == 5 || k.n == 7 || k.n == 11));
  for (int kind = 0; kind < 4; ++kind) {
    if (!is_complex(kind) && !real_same && !(k.n == 11 && fused)) continue;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
      const auto in = zari_test::random_values<float>(floats(kind, k.n), seed);
      const auto plain = run(k, kind, in, -1.0f);
      const auto twin = run(k, kind, in, 1.0f);
      // Fused, the real twins of length 11 group output 0 differently.
      const std::size_t from = (k.n == 11 && fused && !is_complex(kind)) ? 1 : 0;
      EXPECT_TRUE(
          zari_test::same_bits(plain.data() + from, twin.data() + from, plain.size() - from))
          << kKindName[kind] << " seed " << seed;
    }
  }
}

// Output scaling: the complex twins (but those of 6, 10 and 14, which scale their two
// sub-transforms) multiply each finished output by the factor, one rounding, nothing earlier.
class OutputScaledKernels : public SmallDftKernels {};

TEST_P(OutputScaledKernels, ComplexTwinsScaleTheFinishedOutputs) {
  const Kernels& k = GetParam();
  ZARI_REQUIRE_BUILD(k.build);
  for (int kind : {kCfwd, kCinv}) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
      const auto in = zari_test::random_values<float>(2 * k.n, seed + 300u);
      const float f = 0.1f + 0.07f * float(seed);
      auto want = run(k, kind, in, -1.0f);
      for (float& v : want) v = v * f;
      const auto got = run(k, kind, in, f);
      EXPECT_TRUE(zari_test::same_bits(want.data(), got.data(), want.size()))
          << kKindName[kind] << " seed " << seed;
    }
  }
}

// The prime lengths bind their order of evaluation: fully at 11 and 13 in the builds without
// fused multiply-add, and in the fused builds the cosine chains (from the centre), the sine
// chains (from the product of pair 2) and the zero-frequency sums that the kernels state. This
// recomputes those outputs in that order, one float lane at a time, and leaves NaN where the
// order is open.
struct PairOrder {
  int n;
  bool fused;
  int m() const { return (n - 1) / 2; }
  int fold(int j, int k) const { return (j * k) % n <= m() ? (j * k) % n : n - (j * k) % n; }
  bool neg(int j, int k) const { return (j * k) % n > m(); }
  float c(int j, int k) const { return cosf_of(fold(j, k), n); }
  float s(int j, int k) const { return sinf_of(fold(j, k), n); }

  // Cosine sum j over centre x0 and pair values a; complex kernels let the centre close the
  // plain sum and run the fused chain from pair m down, real kernels the other way round.
  float cos_sum(int j, float x0, const std::vector<float>& a, bool complex) const {
    if (fused && n == 13) {
      if (complex) return NAN;
      float u = c(j, 5) * a[5];
      u = std::fma(c(j, 3), a[3], u);
      u = std::fma(c(j, 1), a[1], u);
      float w = std::fma(c(j, 6), a[6], x0);
      w = std::fma(c(j, 4), a[4], w);
      return u + std::fma(c(j, 2), a[2], w);
    }
    if (fused) {
      float t = x0;
      for (int i = 1; i <= m(); ++i) {
        const int k = complex ? m() + 1 - i : i;
        t = std::fma(c(j, k), a[k], t);
      }
      return t;
    }
    float t = c(j, 1) * a[1];
    if (!complex) t = t + x0;
    for (int k = 2; k <= m(); ++k) t = t + c(j, k) * a[k];
    return complex ? t + x0 : t;
  }
  // Sine sum j over differences d, each term sign * (sc * s) * d: sc = 1 for the real lane of
  // the complex -i*V, -1 for its imaginary lane and for the real kernels' negated sines.
  float sin_sum(int j, const std::vector<float>& d, float sc) const {
    auto k_of = [&](int k) { return neg(j, k) ? -sc * s(j, k) : sc * s(j, k); };
    if (!fused) {
      float v = sc * s(j, 1) * d[1];
      for (int k = 2; k <= m(); ++k) {
        const float p = sc * s(j, k) * d[k];
        v = neg(j, k) ? v - p : v + p;
      }
      return v;
    }
    if (n == 3) return sc * s(j, 1) * d[1];
    float v = k_of(2) * d[2];
    for (int k = 1; k <= m(); ++k)
      if (k != 2) v = std::fma(k_of(k), d[k], v);
    return v;
  }
  float dc(float x0, const std::vector<float>& a, bool complex, float f, float raw0) const {
    if (fused && n == 13)
      return complex ? ((a[1] + a[2]) + (a[3] + a[4])) + ((a[5] + a[6]) + x0)
                     : ((x0 + a[1]) + (a[2] + a[3])) + ((a[4] + a[5]) + a[6]);
    if (n != 11 && n != 13) return NAN;
    if (fused && f >= 0 && !complex)
      return ((a[2] + a[3]) + (a[4] + a[5])) + std::fma(f, raw0, a[1]);
    float t = complex ? a[1] : x0 + a[1];
    for (int k = 2; k <= m(); ++k) t = t + a[k];
    return complex ? t + x0 : t;
  }

  std::vector<float> expect(int kind, const std::vector<float>& in, float f) const {
    const int h = m();
    std::vector<float> out;
    if (is_complex(kind)) {
      out.assign(2 * n, NAN);
      std::vector<float> a(h + 1), d(h + 1);
      for (int lane = 0; lane < 2; ++lane) {
        auto x = [&](int i) { return in[2 * i + lane]; };
        auto other = [&](int i) { return in[2 * i + 1 - lane]; };
        for (int k = 1; k <= h; ++k) {
          a[k] = x(k) + x(n - k);
          d[k] = other(k) - other(n - k);
        }
        out[lane] = dc(x(0), a, true, -1, 0);
        const float sc = lane == 0 ? 1.0f : -1.0f;
        for (int j = 1; j <= h; ++j) {
          const float t = cos_sum(j, x(0), a, true);
          float plus, minus;
          if (fused && n == 3) {
            plus = std::fma(sc * s(j, 1), d[1], t);
            minus = std::fma(-sc * s(j, 1), d[1], t);
          } else {
            const float v = sin_sum(j, d, sc);
            plus = t + v;
            minus = t - v;
          }
          out[2 * j + lane] = kind == kCfwd ? plus : minus;
          out[2 * (n - j) + lane] = kind == kCfwd ? minus : plus;
        }
      }
      if (f >= 0)
        for (float& v : out) v = v * f;
      return out;
    }
    out.assign(n, NAN);
    std::vector<float> a(h + 1), d(h + 1);
    float x0 = in[0];
    for (int k = 1; k <= h; ++k) {
      if (kind == kRfwd) {
        a[k] = in[k] + in[n - k];
        d[k] = in[k] - in[n - k];
      } else {
        a[k] = in[2 * k - 1] + in[2 * k - 1];
        d[k] = in[2 * k] + in[2 * k];
      }
      if (f >= 0) a[k] = a[k] * f, d[k] = d[k] * f;
    }
    if (f >= 0) x0 = x0 * f;
    out[0] = dc(x0, a, false, f, in[0]);
    for (int j = 1; j <= h; ++j) {
      const float t = cos_sum(j, x0, a, false);
      const float w = fused && n == 13 ? NAN : sin_sum(j, d, -1.0f);
      if (kind == kRfwd) {
        out[2 * j - 1] = t;
        out[2 * j] = w;
      } else {
        out[j] = t + w;
        out[n - j] = t - w;
      }
    }
    return out;
  }
};

class BoundOrderKernels : public SmallDftKernels {};

TEST_P(BoundOrderKernels, PrimeLengthsKeepTheirOrderOfEvaluation) {
  const Kernels& k = GetParam();
  ZARI_REQUIRE_BUILD(k.build);
  const PairOrder order{k.n, fused_build(k.build)};
  int compared = 0;
  for (int kind = 0; kind < 4; ++kind) {
    for (float scale : {-1.0f, 0.37f}) {
      // Length 3 scales R1 before doubling it in the real inverse twin: its own shortcut.
      if (k.n == 3 && kind == kRinv && scale > 0) continue;
      for (uint32_t seed = 1; seed <= 20; ++seed) {
        const auto in = zari_test::random_values<float>(floats(kind, k.n), seed + 500u);
        const auto got = run(k, kind, in, scale);
        const auto want = order.expect(kind, in, scale);
        for (std::size_t i = 0; i < got.size(); ++i) {
          if (std::isnan(want[i])) continue;
          ++compared;
          EXPECT_TRUE(zari_test::same_bits(&got[i], &want[i], 1))
              << kKindName[kind] << " scale " << scale << " seed " << seed << " float " << i << ": "
              << got[i] << " vs " << want[i];
        }
      }
    }
  }
  EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Kernels, SmallDftKernels, ::testing::ValuesIn(kRows), row_name);
INSTANTIATE_TEST_SUITE_P(Kernels, SymmetricPairKernels,
                         ::testing::ValuesIn(rows_where([](const Kernels& k) {
                           return k.n != 9 && k.n != 12 && k.n != 15;
                         })),
                         row_name);
INSTANTIATE_TEST_SUITE_P(
    Kernels, Length13Kernels,
    ::testing::ValuesIn(rows_where([](const Kernels& k) { return k.n == 13; })), row_name);
INSTANTIATE_TEST_SUITE_P(Kernels, OutputScaledKernels,
                         ::testing::ValuesIn(rows_where([](const Kernels& k) {
                           return k.n != 6 && k.n != 10 && k.n != 14;
                         })),
                         row_name);
// Without fused multiply-add the order is bound at 11 and 13 only.
INSTANTIATE_TEST_SUITE_P(Kernels, BoundOrderKernels,
                         ::testing::ValuesIn(rows_where([](const Kernels& k) {
                           const bool prime =
                               k.n == 3 || k.n == 5 || k.n == 7 || k.n == 11 || k.n == 13;
                           return prime && (k.n >= 11 || fused_build(k.build));
                         })),
                         row_name);

// The builds without fused multiply-add evaluate the same operations in the same order, and so
// do the two builds with it; the real plain kernels of 6 and 12 (whose only fusable products
// are exact) agree across all five.
class SmallDftBuildGroups : public ::testing::TestWithParam<int> {};

TEST_P(SmallDftBuildGroups, AgreeBitForBitWithinEachGroup) {
  const int n = GetParam();
  std::vector<const Kernels*> builds;
  for (const Kernels& k : kRows)
    if (k.n == n) {
      ZARI_REQUIRE_BUILD(k.build);
      builds.push_back(&k);
    }
  ASSERT_EQ(builds.size(), 5u);
  for (int kind = 0; kind < 4; ++kind) {
    const bool all_five = (n == 6 || n == 12) && !is_complex(kind);
    for (float scale : {-1.0f, 0.37f}) {
      for (uint32_t seed = 1; seed <= 30; ++seed) {
        const auto in = zari_test::random_values<float>(floats(kind, n), seed + 1000u);
        std::vector<std::vector<float>> out;
        for (const Kernels* k : builds) out.push_back(run(*k, kind, in, scale));
        const std::size_t len = out[0].size();
        for (int b : {1, 2})
          EXPECT_TRUE(zari_test::same_bits(out[0].data(), out[b].data(), len))
              << builds[b]->build << " " << kKindName[kind];
        EXPECT_TRUE(zari_test::same_bits(out[3].data(), out[4].data(), len)) << kKindName[kind];
        if (all_five && scale < 0)
          EXPECT_TRUE(zari_test::same_bits(out[0].data(), out[3].data(), len)) << kKindName[kind];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, SmallDftBuildGroups, ::testing::ValuesIn(kLengths));

}  // namespace
