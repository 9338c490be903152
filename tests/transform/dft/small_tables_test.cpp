// The small-DFT tables: every entry of lengths 1 to 16 in every build, the scaling flags as
// the DFT entries apply them, and the half-length complex step of the real DFTs of even
// lengths 18 to 30.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"

namespace {

using zari_test::cld;

struct Tables {
  const char* build;
  const zari::SmallDft_32fc* cfwd;
  const zari::SmallDftScale_32fc* cfwd_scale;
  const zari::SmallDft_32fc* cinv;
  const zari::SmallDftScale_32fc* cinv_scale;
  const zari::SmallDft_32f* rfwd;
  const zari::SmallDftScale_32f* rfwd_scale;
  const zari::SmallDft_32f* rinv;
  const zari::SmallDftScale_32f* rinv_scale;
};

#define ZARI_T(b)                                                             \
  Tables {                                                                    \
#b, zari::b::b##_tbl_cDFTfwd_small, zari::b::b##_tbl_cDFTfwd_small_scale, \
        zari::b::b##_tbl_cDFTinv_small, zari::b::b##_tbl_cDFTinv_small_scale, \
        zari::b::b##_tbl_rDFTfwd_small, zari::b::b##_tbl_rDFTfwd_small_scale, \
        zari::b::b##_tbl_rDFTinv_small, zari::b::b##_tbl_rDFTinv_small_scale  \
  }
const Tables kTables[] = {ZARI_T(sse3), ZARI_T(sse42), ZARI_T(avx), ZARI_T(avx2), ZARI_T(avx512)};

void PrintTo(const Tables& t, std::ostream* os) { *os << t.build; }

enum Kind { kCfwd, kCinv, kRfwd, kRinv };
const char* const kKindName[] = {"complex forward", "complex inverse", "real forward",
                                 "real inverse"};
bool is_complex(int kind) { return kind == kCfwd || kind == kCinv; }

// One table call on n values, in place or apart; scale < 0 reads the plain table.
std::vector<float> run(const Tables& t, int kind, int n, const std::vector<float>& in, float scale,
                       bool in_place) {
  zari_test::Guarded<float> src(in.size(), 4), dst(in.size(), 12);
  src.fill(in);
  float* out = in_place ? src.data() : dst.data();
  auto* cs = reinterpret_cast<const Zari32fc*>(src.data());
  auto* cd = reinterpret_cast<Zari32fc*>(out);
  const int e = n - 1;
  switch (kind) {
    case kCfwd:
      scale < 0 ? t.cfwd[e](cs, cd) : t.cfwd_scale[e](cs, cd, scale);
      break;
    case kCinv:
      scale < 0 ? t.cinv[e](cs, cd) : t.cinv_scale[e](cs, cd, scale);
      break;
    case kRfwd:
      scale < 0 ? t.rfwd[e](src.data(), out) : t.rfwd_scale[e](src.data(), out, scale);
      break;
    default:
      scale < 0 ? t.rinv[e](src.data(), out) : t.rinv_scale[e](src.data(), out, scale);
      break;
  }
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact()) << kKindName[kind] << " N " << n;
  return in_place ? src.values() : dst.values();
}

// Real spectra as the kernels hold them: Perm for even N, the packed half spectrum for odd N.
std::vector<long double> pack(const std::vector<cld>& X) {
  const int n = int(X.size());
  std::vector<long double> out{X[0].real()};
  if (n % 2 == 0 && n > 1) out.push_back(X[n / 2].real());
  for (int k = 1; k < (n + 1) / 2; ++k) out.insert(out.end(), {X[k].real(), X[k].imag()});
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

std::vector<long double> reference(int kind, int n, const std::vector<float>& in) {
  std::vector<cld> x(n);
  std::vector<long double> out;
  if (is_complex(kind)) {
    for (int i = 0; i < n; ++i) x[i] = cld(in[2 * i], in[2 * i + 1]);
    for (const auto& v : zari_test::reference_dft(x, kind == kCfwd ? -1 : 1))
      out.insert(out.end(), {v.real(), v.imag()});
    return out;
  }
  if (kind == kRfwd) {
    for (int i = 0; i < n; ++i) x[i] = in[i];
    return pack(zari_test::reference_dft(x, -1));
  }
  for (const auto& v : zari_test::reference_dft(unpack(in), 1)) out.push_back(v.real());
  return out;
}

long double rel_error(const std::vector<float>& got, const std::vector<long double>& want) {
  long double num = 0, den = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    num += (got[i] - want[i]) * (got[i] - want[i]);
    den += want[i] * want[i];
  }
  return std::sqrt(num / den);
}

class SmallDftTables : public ::testing::TestWithParam<Tables> {};

// Entry N-1 of each of the eight tables transforms length N (the plain complex tables also
// serve the half-length step); the scaled ones multiply by their factor. The real inverse
// entries run in place, as the DFT entries call them.
TEST_P(SmallDftTables, EveryEntryTransformsItsLength) {
  const Tables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (int n = 1; n <= 16; ++n) {
    for (int kind = 0; kind < 4; ++kind) {
      const auto in = zari_test::random_values<float>(is_complex(kind) ? 2 * n : n, 31u * n + kind);
      const auto want = reference(kind, n, in);
      for (float scale : {-1.0f, 0.37f}) {
        const auto got = run(t, kind, n, in, scale, kind == kRinv);
        std::vector<long double> scaled = want;
        if (scale > 0)
          for (auto& v : scaled) v *= scale;
        EXPECT_LT(rel_error(got, scaled), 2.5e-7L)
            << kKindName[kind] << " N " << n << " scale " << scale;
      }
    }
  }
}

// The tables each scaling flag selects, with the factor the DFT spec holds: forward then
// inverse returns the input, or N times it under "no scaling".
TEST_P(SmallDftTables, ScalingFlagsRoundTrip) {
  const Tables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (int flag : {scaleForwardByN, scaleInverseByN, scaleBySqrtN, scaleNone}) {
    for (int n = 1; n <= 16; ++n) {
      const float factor =
          flag == scaleBySqrtN ? float(1.0 / std::sqrt(double(n))) : 1.0f / float(n);
      const float fwd = flag == scaleForwardByN || flag == scaleBySqrtN ? factor : -1.0f;
      const float inv = flag == scaleInverseByN || flag == scaleBySqrtN ? factor : -1.0f;
      const long double gain = flag == scaleNone ? n : 1;
      for (bool complex : {true, false}) {
        const auto x = zari_test::random_values<float>(complex ? 2 * n : n, 7u * n + flag);
        const auto spectrum = run(t, complex ? kCfwd : kRfwd, n, x, fwd, false);
        const auto back = run(t, complex ? kCinv : kRinv, n, spectrum, inv, !complex);
        std::vector<long double> want(x.begin(), x.end());
        for (auto& v : want) v *= gain;
        EXPECT_LT(rel_error(back, want), 5e-7L)
            << (complex ? "complex" : "real") << " flag " << flag << " N " << n;
      }
    }
  }
}

// Real DFTs of even N = 2M from 18 to 30 (M = 9 .. 15) run the plain M-point complex kernels
// on the reals taken as M complex values, the inverse in place; the recombination around them
// is done here exactly, so any error is the tables'.
TEST_P(SmallDftTables, HalfLengthStepOfEvenRealLengths18To30) {
  const Tables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  const long double two_pi = 6.283185307179586476925286766559005768L;
  for (int m = 9; m <= 15; ++m) {
    const int n = 2 * m;
    const auto x = zari_test::random_values<float>(n, 101u + m);
    std::vector<cld> xc(x.begin(), x.end());
    const auto X = zari_test::reference_dft(xc, -1);

    const auto zf = run(t, kCfwd, m, x, -1.0f, false);
    auto Z = [&](int k) {
      k %= m;
      return cld(zf[2 * k], zf[2 * k + 1]);
    };
    long double num = 0, den = 0;
    for (int k = 0; k <= m; ++k) {
      const cld e = (Z(k) + std::conj(Z(m - k))) / 2.0L;
      const cld o = (Z(k) - std::conj(Z(m - k))) / cld(0, 2);
      const cld got = e + std::polar(1.0L, -two_pi * k / n) * o;
      num += std::norm(got - X[k]);
      den += std::norm(X[k]);
    }
    EXPECT_LT(std::sqrt(num / den), 2.5e-7L) << "forward N " << n;

    // The spectrum folded into M complex values whose inverse M-point DFT is N * (x_2m + i x_2m+1).
    std::vector<float> folded(2 * m);
    for (int k = 0; k < m; ++k) {
      const cld a = X[k], b = std::conj(X[m - k]);
      const cld v = (a + b) + cld(0, 1) * std::polar(1.0L, two_pi * k / n) * (a - b);
      folded[2 * k] = float(v.real());
      folded[2 * k + 1] = float(v.imag());
    }
    const auto back = run(t, kCinv, m, folded, -1.0f, true);
    std::vector<long double> want(x.begin(), x.end());
    for (auto& v : want) v *= n;
    EXPECT_LT(rel_error(back, want), 2.5e-7L) << "inverse N " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, SmallDftTables, ::testing::ValuesIn(kTables),
                         [](const ::testing::TestParamInfo<Tables>& i) {
                           return std::string(i.param.build);
                         });

}  // namespace
