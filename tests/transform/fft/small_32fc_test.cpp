// The complex fixed-size kernels, reached through each build's order-indexed tables.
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
using zari_test::model::C;

std::vector<C> random_c(int n, uint32_t seed) {
  const std::vector<float> v = zari_test::random_values<float>(2 * n, seed);
  std::vector<C> x(n);
  for (int i = 0; i < n; ++i) x[i] = {v[2 * i], v[2 * i + 1]};
  return x;
}


using zari_test::bits;
using zari_test::Call;

// Runs one kernel from `src` to `dst` (which may be the same array).
void call(const SmallTables& t, const Call& c, const Zari32fc* src, Zari32fc* dst) {
  if (c.scaled)
    (c.inv ? t.cinv_scale : t.cfwd_scale)[c.order](src, dst, c.scale);
  else
    (c.inv ? t.cinv : t.cfwd)[c.order](src, dst);
}

// Out of place between separate 64-byte-aligned buffers, guard zones checked.
std::vector<C> run(const SmallTables& t, const Call& c, const std::vector<C>& x) {
  const std::size_t n = x.size();
  Guarded<Zari32fc> src(n), dst(n);
  std::memcpy(src.data(), x.data(), n * sizeof(C));
  call(t, c, src.data(), dst.data());
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact()) << t.build << " " << c;
  std::vector<C> y(n);
  std::memcpy(y.data(), dst.data(), n * sizeof(C));
  return y;
}

// Every kernel of a build: each order, both directions, plain and scaled by 1/N.
std::vector<Call> all_calls(const SmallTables& t) {
  std::vector<Call> calls;
  for (int k = 0; k < t.complex_orders; ++k)
    for (bool inv : {false, true})
      for (bool scaled : {false, true}) calls.push_back({k, inv, scaled, 1.0f / float(1 << k)});
  return calls;
}

bool same_bits(const std::vector<C>& a, const std::vector<C>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(C)) == 0;
}

class SmallComplex : public ::testing::TestWithParam<SmallTables> {};

TEST_P(SmallComplex, TablesHoldOneKernelPerOrder) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  EXPECT_EQ(t.complex_orders, t.wide() ? 7 : 6);
  for (int k = 0; k < t.complex_orders; ++k) {
    EXPECT_NE(t.cfwd[k], nullptr);
    EXPECT_NE(t.cinv[k], nullptr);
    EXPECT_NE(t.cfwd_scale[k], nullptr);
    EXPECT_NE(t.cinv_scale[k], nullptr);
    // Only the 1- and 2-point kernels serve both directions.
    EXPECT_EQ(t.cfwd[k] == t.cinv[k], k < 2) << k;
    EXPECT_EQ(t.cfwd_scale[k] == t.cinv_scale[k], k < 2) << k;
  }
}

TEST_P(SmallComplex, AgreesWithTheLongDoubleDft) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (const Call& c : all_calls(t)) {
    const int n = 1 << c.order;
    for (uint32_t seed : {1u, 2u, 3u}) {
      const std::vector<C> x = random_c(n, seed * 100 + n);
      std::vector<zari_test::cld> xl(n);
      for (int i = 0; i < n; ++i) xl[i] = {x[i].re, x[i].im};
      std::vector<zari_test::cld> ref = zari_test::reference_dft(xl, c.inv ? +1 : -1);
      if (c.scaled)
        for (auto& v : ref) v *= c.scale;
      const std::vector<C> y = run(t, c, x);
      std::vector<std::complex<float>> yc(n);
      for (int i = 0; i < n; ++i) yc[i] = {y[i].re, y[i].im};
      // Measured worst cases stay below 2 units of 2^-24 up to 64 points; a wrong factor or a
      // lost term shows far above this.
      const long double bound = std::ldexp(1.0L, -24) * (2 + c.order / 2.0L);
      EXPECT_LE(zari_test::relative_rms(yc, ref), bound) << t.build << " " << c;
    }
  }
}

// The rounding each build performs, step by step: sse3, sse3m, sse42 and avx
// round every product on its own; avx2 and avx512 fuse the stated steps. The AVX family also
// differs where the scale sits in the 16- to 64-point twins.
TEST_P(SmallComplex, MatchesItsScalarModelBitForBit) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  const zari_test::model::Rounding r{t.fused(), t.wide()};
  for (Call c : all_calls(t)) {
    const int n = 1 << c.order;
    for (float scale : {c.scale, 0.3f, 1e3f, 1.0f}) {
      if (!c.scaled && scale != c.scale) continue;
      c.scale = scale;
      for (uint32_t seed : {11u, 12u, 13u, 14u}) {
        const std::vector<C> x = random_c(n, seed * 64 + n);
        const std::vector<C> want = zari_test::model::complex_fft(x, c.inv, c.scaled, scale, r);
        const std::vector<C> got = run(t, c, x);
        for (int i = 0; i < n; ++i) {
          ASSERT_EQ(bits(got[i].re), bits(want[i].re)) << t.build << " " << c << " re " << i;
          ASSERT_EQ(bits(got[i].im), bits(want[i].im)) << t.build << " " << c << " im " << i;
        }
      }
    }
  }
}

// The 16- to 64-point kernels choose a memory path by alignment; both paths and src == dst must
// give the out-of-place, aligned bits. Offsets are in bytes from a 64-byte boundary.
TEST_P(SmallComplex, EveryAlignmentAndInPlaceGiveTheSameBits) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  const std::size_t offsets[][2] = {{4, 4},  {8, 8},  {16, 16}, {32, 32}, {0, 16},
                                    {16, 0}, {0, 32}, {32, 8},  {4, 0},   {0, 12}};
  for (const Call& c : all_calls(t)) {
    const int n = 1 << c.order;
    const std::vector<C> x = random_c(n, 77 + n);
    const std::vector<C> want = run(t, c, x);
    for (const auto& off : offsets) {
      Guarded<Zari32fc> src(n, off[0]), dst(n, off[1]);
      std::memcpy(src.data(), x.data(), n * sizeof(C));
      call(t, c, src.data(), dst.data());
      std::vector<C> got(n);
      std::memcpy(got.data(), dst.data(), n * sizeof(C));
      EXPECT_TRUE(same_bits(got, want)) << t.build << " " << c << " src+" << off[0] << " dst+"
                                        << off[1];
      EXPECT_TRUE(src.guards_intact() && dst.guards_intact()) << t.build << " " << c;
      EXPECT_TRUE(same_bits(std::vector<C>(reinterpret_cast<C*>(src.data()),
                                           reinterpret_cast<C*>(src.data()) + n),
                            x))
          << "source written: " << t.build << " " << c;

      Guarded<Zari32fc> both(n, off[0]);
      std::memcpy(both.data(), x.data(), n * sizeof(C));
      call(t, c, both.data(), both.data());
      std::memcpy(got.data(), both.data(), n * sizeof(C));
      EXPECT_TRUE(same_bits(got, want)) << "in place: " << t.build << " " << c << " +" << off[0];
      EXPECT_TRUE(both.guards_intact()) << t.build << " " << c;
    }
  }
}

// Every inverse is its forward twin with every factor conjugated, so inv(x) = conj(fwd(conj x))
// to the bit; only the sign of a zero result could differ, and random data has none.
TEST_P(SmallComplex, InverseIsTheConjugateOfTheForwardOfTheConjugate) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (int k = 0; k < t.complex_orders; ++k) {
    const int n = 1 << k;
    for (bool scaled : {false, true}) {
      const std::vector<C> x = random_c(n, 500 + n);
      std::vector<C> xc = x;
      for (C& v : xc) v.im = -v.im;
      const float s = 0.7f;
      std::vector<C> fwd = run(t, {k, false, scaled, s}, xc);
      for (C& v : fwd) v.im = -v.im;
      EXPECT_TRUE(same_bits(run(t, {k, true, scaled, s}, x), fwd))
          << t.build << " " << n << (scaled ? " scaled" : "");
    }
  }
}

TEST_P(SmallComplex, ScaleOneGivesThePlainBits) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (int k = 0; k < t.complex_orders; ++k)
    for (bool inv : {false, true}) {
      const std::vector<C> x = random_c(1 << k, 900 + k);
      EXPECT_TRUE(same_bits(run(t, {k, inv, true, 1.0f}, x), run(t, {k, inv, false, 1}, x)))
          << t.build << " " << (1 << k) << (inv ? " inverse" : " forward");
    }
}

// Impulses and constants have exact transforms: every rounding on the way is exact.
TEST_P(SmallComplex, ImpulseAndConstantGiveExactValues) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (const Call& c : all_calls(t)) {
    const int n = 1 << c.order;
    Call one = c;
    one.scale = 1.0f;
    std::vector<C> impulse(n, C{0, 0});
    impulse[0] = {1, 0};
    for (const C& y : run(t, one, impulse)) {
      EXPECT_EQ(y.re, 1.0f) << t.build << " " << c;
      EXPECT_EQ(y.im, 0.0f) << t.build << " " << c;
    }
    const C v{0.75f, -1.25f};
    const std::vector<C> y = run(t, c, std::vector<C>(n, v));
    const float f = c.scaled ? 1.0f : float(n);  // the scaled twin divides by N
    EXPECT_EQ(y[0].re, v.re * f) << t.build << " " << c;
    EXPECT_EQ(y[0].im, v.im * f) << t.build << " " << c;
    for (int i = 1; i < n; ++i) {
      EXPECT_EQ(y[i].re, 0.0f) << t.build << " " << c << " at " << i;
      EXPECT_EQ(y[i].im, 0.0f) << t.build << " " << c << " at " << i;
      if (n == 64) {  // the 64-point kernels promise +0 there
        EXPECT_EQ(bits(y[i].re), 0u) << t.build << " " << c << " at " << i;
        EXPECT_EQ(bits(y[i].im), 0u) << t.build << " " << c << " at " << i;
      }
    }
    if (n >= 2) {  // alternating +1, -1: everything at N/2
      std::vector<C> alt(n);
      for (int i = 0; i < n; ++i) alt[i] = {i % 2 ? -1.0f : 1.0f, 0};
      const std::vector<C> ya = run(t, c, alt);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(ya[i].re, i == n / 2 ? f : 0.0f) << t.build << " " << c << " at " << i;
        EXPECT_EQ(ya[i].im, 0.0f) << t.build << " " << c << " at " << i;
      }
    }
  }
}

// A unit impulse at sample 1 gives the twiddle factors themselves: for 4, 8 and 16 points the
// kernels' constants come out unchanged, so these values pin the constants' bits, including
// sqrt(1/2) = 0x3F3504F3 (not the 0x3F3504F4 of the radix-4 passes).
TEST_P(SmallComplex, ImpulseAtOneGivesTheConstantsBitForBit) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  struct Case {
    int order;
    std::vector<std::pair<uint32_t, uint32_t>> forward;  // (re, im) bits of X[k]
  };
  const uint32_t one = 0x3F800000, m1 = 0xBF800000, c = 0x3F3504F3, mc = 0xBF3504F3,
                 c8 = 0x3F6C835E, mc8 = 0xBF6C835E, s8 = 0x3EC3EF15, ms8 = 0xBEC3EF15;
  const Case cases[] = {
      {2, {{one, 0}, {0, m1}, {m1, 0}, {0, one}}},
      {3, {{one, 0}, {c, mc}, {0, m1}, {mc, mc}, {m1, 0}, {mc, c}, {0, one}, {c, c}}},
      {4, {{one, 0}, {c8, ms8}, {c, mc}, {s8, mc8}, {0, m1}, {ms8, mc8}, {mc, mc}, {mc8, ms8},
           {m1, 0}, {mc8, s8}, {mc, c}, {ms8, c8}, {0, one}, {s8, c8}, {c, c}, {c8, s8}}},
  };
  for (const Case& cs : cases) {
    const int n = 1 << cs.order;
    std::vector<C> x(n, C{0, 0});
    x[1] = {1, 0};
    for (bool inv : {false, true}) {
      const std::vector<C> y = run(t, {cs.order, inv, false, 1}, x);
      for (int k = 0; k < n; ++k) {
        const float re = zari_test::model::bits_f(cs.forward[k].first);
        const float im = zari_test::model::bits_f(cs.forward[k].second);
        // Zero parts are compared by value: their sign is not part of the contract.
        EXPECT_EQ(y[k].re, re) << t.build << " " << n << " at " << k;
        EXPECT_EQ(y[k].im, inv ? -im : im) << t.build << " " << n << " at " << k;
      }
    }
  }
}

TEST_P(SmallComplex, OnePointCopiesEveryBitPattern) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  const uint32_t in[2] = {0x7FA00001u /* signalling NaN */, 0x80000000u /* -0 */};
  uint32_t out[2] = {0, 0};
  t.cfwd[0](reinterpret_cast<const Zari32fc*>(in), reinterpret_cast<Zari32fc*>(out));
  EXPECT_EQ(out[0], in[0]);
  EXPECT_EQ(out[1], in[1]);
}

TEST_P(SmallComplex, ForwardThenScaledInverseReturnsTheInput) {
  const SmallTables& t = GetParam();
  ZARI_REQUIRE_BUILD(t.build);
  for (int k = 0; k < t.complex_orders; ++k) {
    const int n = 1 << k;
    const std::vector<C> x = random_c(n, 300 + k);
    const std::vector<C> back = run(t, {k, true, true, 1.0f / n}, run(t, {k, false, false, 1}, x));
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(back[i].re, x[i].re, 4e-7 * (1 + k)) << t.build << " " << n << " at " << i;
      EXPECT_NEAR(back[i].im, x[i].im, 4e-7 * (1 + k)) << t.build << " " << n << " at " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, SmallComplex, ::testing::ValuesIn(zari_test::kSmallTables),
                         [](const ::testing::TestParamInfo<SmallTables>& i) {
                           return std::string(i.param.build);
                         });

// Builds that round alike must agree bit for bit: {sse3, sse3m, sse42, avx} in the plain
// kernels, {avx2, avx512} in every kernel, and the SSE builds among themselves in the scaled
// twins too. (For 16 and 32 points the SSE and AVX arrangements multiply different trivial
// factors 1 + 0i, so they may differ in the sign of a zero result; random data has none.)
TEST(SmallComplexBuilds, BuildsThatRoundAlikeAgree) {
  const SmallTables* by_name[6];
  for (int i = 0; i < 6; ++i) by_name[i] = &zari_test::kSmallTables[i];
  struct Group {
    std::vector<int> members;  // indices into kSmallTables
    bool scaled;
  };
  const Group groups[] = {{{0, 1, 2, 3}, false}, {{0, 1, 2}, true}, {{4, 5}, false},
                          {{4, 5}, true}};
  for (const Group& g : groups) {
    const SmallTables& first = *by_name[g.members[0]];
    if (!zari_test::build_supported(first.build)) continue;
    const int orders = first.complex_orders;
    for (int k = 0; k < orders; ++k)
      for (bool inv : {false, true})
        for (uint32_t seed : {1u, 2u}) {
          const Call c{k, inv, g.scaled, 0.37f};
          const std::vector<C> x = random_c(1 << k, 4000 + seed + k);
          const std::vector<C> want = run(first, c, x);
          for (int m : g.members) {
            const SmallTables& other = *by_name[m];
            if (!zari_test::build_supported(other.build) || k >= other.complex_orders) continue;
            EXPECT_TRUE(same_bits(run(other, c, x), want))
                << other.build << " vs " << first.build << " " << c;
          }
        }
  }
}

}  // namespace
