// The real fixed-size kernels (Perm layout), reached through each build's order-indexed tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "transform/fft/small_32f_models.h"
#include "transform/fft/small_32f_tables.h"
#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"

namespace {

using zari_test::Guarded;
using zari_test::SmallTables;

float from_bits(uint32_t u) { return zari_test::model::bits_f(u); }

using zari_test::bits;
using zari_test::Call;

void call(const SmallTables& t, const Call& c, const float* src, float* dst) {
  if (c.scaled)
    (c.inv ? t.rinv_scale : t.rfwd_scale)[c.order](src, dst, c.scale);
  else
    (c.inv ? t.rinv : t.rfwd)[c.order](src, dst);
}

std::vector<float> run(const SmallTables& t, const Call& c, const std::vector<float>& x) {
  const std::size_t n = x.size();
  Guarded<float> src(n), dst(n);
  src.fill(x);
  call(t, c, src.data(), dst.data());
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact()) << t.build << " " << c;
  return dst.values();
}

std::vector<Call> all_calls() {
  std::vector<Call> calls;
  for (int k = 0; k < 6; ++k)
    for (bool inv : {false, true})
      for (bool scaled : {false, true}) calls.push_back({k, inv, scaled, 1.0f / float(1 << k)});
  return calls;
}

// The full spectrum of a Perm array, for the reference.
std::vector<zari_test::cld> unpack_perm(const std::vector<float>& p) {
  const int n = static_cast<int>(p.size());
  std::vector<zari_test::cld> X(n);
  X[0] = p[0];
  if (n == 1) return X;
  X[n / 2] = p[1];
  for (int k = 1; k < n / 2; ++k) {
    X[k] = {p[2 * k], p[2 * k + 1]};
    X[n - k] = std::conj(X[k]);
  }
  return X;
}

class SmallReal : public ::testing::TestWithParam<SmallTables> {};

TEST_P(SmallReal, AgreesWithTheLongDoubleDft) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (const Call& c : all_calls()) {
    const int n = 1 << c.order;
    for (uint32_t seed : {1u, 2u, 3u}) {
      const std::vector<float> x = zari_test::random_values<float>(n, seed * 31 + n);
      std::vector<zari_test::cld> in(n), ref;
      if (c.inv) {
        in = unpack_perm(x);
        ref = zari_test::reference_dft(in, +1);
      } else {
        for (int i = 0; i < n; ++i) in[i] = x[i];
        ref = zari_test::reference_dft(in, -1);
      }
      if (c.scaled)
        for (auto& v : ref) v *= c.scale;
      const std::vector<float> y = run(t, c, x);
      std::vector<std::complex<float>> got(n);
      std::vector<zari_test::cld> want(n);
      if (c.inv) {
        for (int i = 0; i < n; ++i) got[i] = y[i], want[i] = ref[i];
      } else {
        // Compare the stored bins only, in Perm order.
        const std::vector<zari_test::cld> yl = unpack_perm(y);
        for (int i = 0; i < n; ++i) got[i] = {float(yl[i].real()), float(yl[i].imag())};
        want = ref;
      }
      const long double bound = std::ldexp(1.0L, -24) * (2 + c.order / 2.0L);
      EXPECT_LE(zari_test::relative_rms(got, want), bound) << t.build << " " << c;
    }
  }
}

// sse3, sse3m, sse42 and avx round every product on its own; avx2 and avx512 fuse one product
// of every rotation other than the 45-degree one (and, harmlessly, the exact doublings).
TEST_P(SmallReal, MatchesItsScalarModelBitForBit) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (Call c : all_calls()) {
    const int n = 1 << c.order;
    for (float scale : {c.scale, 0.3f, 1e3f, 1.0f}) {
      if (!c.scaled && scale != c.scale) continue;
      c.scale = scale;
      for (uint32_t seed : {5u, 6u, 7u, 8u}) {
        const std::vector<float> x = zari_test::random_values<float>(n, seed * 97 + n);
        const std::vector<float> want =
            zari_test::model::real_fft(x, c.inv, c.scaled, scale, t.fused());
        const std::vector<float> got = run(t, c, x);
        for (int i = 0; i < n; ++i)
          ASSERT_EQ(bits(got[i]), bits(want[i])) << t.build << " " << c << " at " << i;
      }
    }
  }
}

// An infinity or a NaN reaches the outputs as the scalar steps carry it: a value that takes no
// rotation (or the 45-degree one) is never multiplied by 1 or 0, which would turn an infinity
// beside it into a NaN. One non-finite input at each position, both directions, plain and
// scaled; outputs agree bit for bit or are NaN on both sides.
TEST_P(SmallReal, NonFiniteInputsFollowTheScalarModel) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  const float inf = std::numeric_limits<float>::infinity();
  for (Call c : all_calls()) {
    const int n = 1 << c.order;
    for (float special : {inf, -inf, std::numeric_limits<float>::quiet_NaN()})
      for (int at = 0; at < n; ++at) {
        std::vector<float> x = zari_test::random_values<float>(n, 300 + n + at);
        x[at] = special;
        const std::vector<float> want =
            zari_test::model::real_fft(x, c.inv, c.scaled, c.scale, t.fused());
        const std::vector<float> got = run(t, c, x);
        for (int i = 0; i < n; ++i)
          ASSERT_TRUE(bits(got[i]) == bits(want[i]) || (std::isnan(got[i]) && std::isnan(want[i])))
              << t.build << " " << c << " input " << at << " = " << special << ", output " << i
              << ": " << got[i] << " for " << want[i];
      }
  }
}

// Every access is a single float, so any 4-byte address works; src == dst is how the inverse
// driver calls.
TEST_P(SmallReal, InPlaceAndUnalignedGiveTheSameBits) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  const std::size_t offsets[][2] = {{4, 4}, {8, 12}, {0, 4}, {20, 0}};
  for (const Call& c : all_calls()) {
    const int n = 1 << c.order;
    const std::vector<float> x = zari_test::random_values<float>(n, 41 + n);
    const std::vector<float> want = run(t, c, x);
    for (const auto& off : offsets) {
      Guarded<float> src(n, off[0]), dst(n, off[1]);
      src.fill(x);
      call(t, c, src.data(), dst.data());
      EXPECT_EQ(dst.values(), want) << t.build << " " << c << " +" << off[0] << " +" << off[1];
      EXPECT_EQ(src.values(), x) << "source written: " << t.build << " " << c;
      EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
      Guarded<float> both(n, off[0]);
      both.fill(x);
      call(t, c, both.data(), both.data());
      const std::vector<float> got = both.values();
      EXPECT_TRUE(zari_test::same_bits(got.data(), want.data(), n))
          << "in place: " << t.build << " " << c;
      EXPECT_TRUE(both.guards_intact());
    }
  }
}

TEST_P(SmallReal, ScaleOneGivesThePlainBits) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (int k = 0; k < 6; ++k)
    for (bool inv : {false, true}) {
      const std::vector<float> x = zari_test::random_values<float>(1 << k, 700 + k);
      EXPECT_EQ(run(t, {k, inv, true, 1.0f}, x), run(t, {k, inv, false, 1}, x))
          << t.build << " " << (1 << k) << (inv ? " inverse" : " forward");
    }
}

TEST_P(SmallReal, ForwardThenInverseReturnsNTimesTheInput) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (int k = 0; k < 6; ++k) {
    const int n = 1 << k;
    for (uint32_t seed = 0; seed < 20; ++seed) {
      const std::vector<float> x = zari_test::random_values<float>(n, 1000 + seed * 7 + k);
      const std::vector<float> back = run(t, {k, true, false, 1}, run(t, {k, false, false, 1}, x));
      const std::vector<float> unit =
          run(t, {k, true, true, 1.0f / n}, run(t, {k, false, false, 1}, x));
      float peak = 0;
      for (float v : x) peak = std::max(peak, std::fabs(v));
      for (int i = 0; i < n; ++i) {
        EXPECT_LE(std::fabs(back[i] - n * x[i]), std::ldexp(1.0f, -21) * n * peak)
            << t.build << " " << n << " at " << i;
        EXPECT_NEAR(unit[i], x[i], std::ldexp(1.0f, -21) * peak) << t.build << " " << n;
      }
    }
  }
}

// Exact transforms, as tables of (order, direction, input, expected output).
TEST_P(SmallReal, ExactValues) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  const float c = from_bits(0x3F3504F3u);
  const float r2 = from_bits(0x3FB504F3u);
  const float c8 = from_bits(0x3F6C835Eu), s8 = from_bits(0x3EC3EF15u);
  struct Case {
    int order;
    bool inv;
    std::vector<float> in, out;
  };
  std::vector<Case> cases = {
      {2, false, {1, 0, 0, 0}, {1, 1, 1, 0}},
      {2, false, {0, 1, 0, 0}, {1, -1, 0, -1}},
      {3, false, {1, 1, 1, 1, 1, 1, 1, 1}, {8, 0, 0, 0, 0, 0, 0, 0}},
      {3, false, {1, -1, 1, -1, 1, -1, 1, -1}, {0, 8, 0, 0, 0, 0, 0, 0}},
      {3, false, {0, 1, 0, 0, 0, 0, 0, 0}, {1, -1, c, -c, 0, -1, -c, -c}},
      {3, true, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {3, true, {0, 1, 0, 0, 0, 0, 0, 0}, {1, -1, 1, -1, 1, -1, 1, -1}},
      {3, true, {0, 0, 1, 0, 0, 0, 0, 0}, {2, r2, 0, -r2, -2, -r2, 0, r2}},
      // 16 points, Re B1 = 1 alone: twice the cosines, exactly.
      {4, true, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {2, 2 * c8, r2, 2 * s8, 0, -2 * s8, -r2, -2 * c8, -2, -2 * c8, -r2, -2 * s8, 0, 2 * s8,
        r2, 2 * c8}},
      // 16 points, Im B1 = 1 alone: minus twice the sines.
      {4, true, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, -2 * s8, -r2, -2 * c8, -2, -2 * c8, -r2, -2 * s8, 0, 2 * s8, r2, 2 * c8, 2, 2 * c8,
        r2, 2 * s8}},
      // 16 points, impulse at 1: cos(2 pi k/16), -sin(2 pi k/16) as the constants' floats.
      {4, false, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {1, -1, c8, -s8, c, -c, s8, -c8, 0, -1, -s8, -c8, -c, -c, -c8, -s8}},
  };
  // 32 points, impulse at 1: cos and -sin of 2 pi k/32 as the constants' floats, except that
  // the four parts worth sin(3 pi/16) come out one unit in the last place below it.
  {
    const float tab[9] = {1,         from_bits(0x3F7B14BEu), c8, from_bits(0x3F54DB31u),
                          c,         from_bits(0x3F0E39DAu), s8, from_bits(0x3E47C5C2u),
                          0};
    auto cs = [&](int e) {  // cos(2 pi e / 32) for 0 <= e <= 16
      return e <= 8 ? tab[e] : -tab[16 - e];
    };
    std::vector<float> in(32, 0), out(32);
    in[1] = 1;
    out[0] = 1;
    out[1] = -1;
    for (int k = 1; k < 16; ++k) {
      out[2 * k] = cs(k);
      out[2 * k + 1] = -cs(k <= 8 ? 8 - k : k - 8);
    }
    const float low = from_bits(0x3F0E39D9u);  // 0.5555702
    out[2 * 3 + 1] = -low;
    out[2 * 5] = low;
    out[2 * 11] = -low;
    out[2 * 13 + 1] = -low;
    cases.push_back({5, false, in, out});
  }
  for (int k = 0; k < 6; ++k) {
    const int n = 1 << k;
    std::vector<float> impulse(n, 0), perm_impulse(n, 1), ones(n, 1), alt(n), nx(n, 0);
    for (int i = 0; i < n; ++i) alt[i] = i % 2 ? -1.0f : 1.0f;
    for (int i = 3; i < n; i += 2) perm_impulse[i] = 0;  // Im X_k = 0
    impulse[0] = 1;
    cases.push_back({k, false, impulse, perm_impulse});
    if (n >= 2) {
      std::vector<float> dc(n, 0), nyq(n, 0);
      dc[0] = float(n);
      nyq[1] = float(n);
      cases.push_back({k, false, ones, dc});
      cases.push_back({k, false, alt, nyq});
      std::vector<float> b0(n, 0), bh(n, 0);
      b0[0] = 1;
      bh[1] = 1;
      cases.push_back({k, true, b0, ones});
      cases.push_back({k, true, bh, alt});
    }
  }
  for (const Case& cs : cases) {
    const std::vector<float> y = run(t, {cs.order, cs.inv, false, 1}, cs.in);
    for (std::size_t i = 0; i < y.size(); ++i)
      EXPECT_EQ(y[i], cs.out[i]) << t.build << " " << (1 << cs.order)
                                 << (cs.inv ? " inverse" : " forward") << " at " << i;
    // The scaled twins at 1/N give the same values over N, exactly.
    const float s = 1.0f / float(1 << cs.order);
    const std::vector<float> ys = run(t, {cs.order, cs.inv, true, s}, cs.in);
    for (std::size_t i = 0; i < y.size(); ++i)
      EXPECT_EQ(ys[i], cs.out[i] * s) << t.build << " scaled " << (1 << cs.order) << " at " << i;
  }
}

TEST_P(SmallReal, OnePointCopiesEveryBitPattern) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (uint32_t in : {0x7FA00001u, 0x80000000u, 0xFFC12345u}) {
    uint32_t out = 0;
    t.rfwd[0](reinterpret_cast<const float*>(&in), reinterpret_cast<float*>(&out));
    EXPECT_EQ(out, in);
    out = 0;
    t.rinv[0](reinterpret_cast<const float*>(&in), reinterpret_cast<float*>(&out));
    EXPECT_EQ(out, in);
  }
}

// The builds with FMA form the 4-point inverse's g + 2 Re1 in one operation: where the doubled
// value overflows but the sum does not, only they stay finite.
TEST_P(SmallReal, FourPointInverseOverflowFollowsTheBuildsRounding) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  const float big = std::ldexp(1.0f, 127), inf = std::numeric_limits<float>::infinity();
  std::vector<float> y = run(t, {2, true, false, 1}, {0, 0, big, 0});
  EXPECT_EQ(y[0], inf) << t.build;
  EXPECT_EQ(y[2], -inf) << t.build;
  y = run(t, {2, true, false, 1}, {-1.5f * big, 0, 1.5f * big, 0});
  if (t.fused())
    EXPECT_EQ(y[0], 1.5f * big) << t.build;
  else
    EXPECT_EQ(y[0], inf) << t.build;
}

TEST_P(SmallReal, TablesHoldTheSharedKernelsInBothDirections) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(t.rfwd[k] == t.rinv[k], k < 2) << k;
    EXPECT_EQ(t.rfwd_scale[k] == t.rinv_scale[k], k < 2) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, SmallReal, ::testing::ValuesIn(zari_test::kSmallTables),
                         [](const ::testing::TestParamInfo<SmallTables>& i) {
                           return std::string(i.param.build);
                         });

// Outputs that no rotation other than the 45-degree one reaches agree across all six builds:
// forward bins whose index is a multiple of N/8, inverse samples likewise. The rest agree
// within {sse3, sse3m, sse42, avx} and within {avx2, avx512}.
TEST(SmallRealBuilds, BuildsThatRoundAlikeAgree) {
  const std::vector<float> x16 = zari_test::random_values<float>(16, 9),
                           x32 = zari_test::random_values<float>(32, 10);
  for (int order : {4, 5}) {
    const std::vector<float>& x = order == 4 ? x16 : x32;
    const int n = 1 << order;
    for (bool inv : {false, true})
      for (bool scaled : {false, true}) {
        const Call c{order, inv, scaled, 0.37f};
        std::vector<float> out[6];
        for (int b = 0; b < 6; ++b)
          if (zari_test::build_supported(zari_test::kSmallTables[b].build))
            out[b] = run(zari_test::kSmallTables[b], c, x);
        for (int b = 1; b < 6; ++b) {
          if (out[b].empty() || out[0].empty()) continue;
          const bool same_family = (b <= 3) || (b == 5 && !out[4].empty());
          const std::vector<float>& ref = b <= 3 ? out[0] : out[4];
          if (same_family) EXPECT_EQ(out[b], ref) << zari_test::kSmallTables[b].build << " " << c;
          // Across families only the outputs untouched by a fused rotation.
          for (int i = 0; i < n; ++i) {
            const int index = inv ? i : (i < 2 ? (i == 0 ? 0 : n / 2) : i / 2);
            if (index % (n / 8) == 0)
              EXPECT_EQ(bits(out[b][i]), bits(out[0][i]))
                  << zari_test::kSmallTables[b].build << " " << c << " at " << i;
          }
        }
      }
  }
}

}  // namespace
