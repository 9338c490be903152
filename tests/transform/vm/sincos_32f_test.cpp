// Single-precision sine and cosine: the values the high-accuracy operations are known to give,
// bit for bit, and the accuracy of every single-precision kernel (high accuracy through the
// entries, lower accuracy through slot 0 of the tables) against a double reference over every
// range the kernels switch between.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "sincos_support.h"

namespace {

using zari_test::bits_of;
using zari_test::f32_of;
using zari_test::SinCosRow;

class Values32 : public ::testing::TestWithParam<SinCosRow<float>> {};

// Printed with nine digits, so each names exactly one float.
TEST_P(Values32, KnownValuesBitForBit) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const bool sine = GetParam().op[0] == 's';
  struct Case {
    const char* what;
    uint32_t x;
    float sin, cos;
  } cases[] = {
      {"+0", 0x00000000, 0.0f, 1.0f},
      {"-0", 0x80000000, -0.0f, 1.0f},
      {"smallest denormal", 0x00000001, f32_of(0x00000001), 1.0f},
      {"largest negative denormal", 0x807FFFFF, f32_of(0x807FFFFF), 1.0f},
      {"10000, last fast-path argument", 0x461C4000, -0.305614382f, std::nanf("")},
      {"10000.0009765625, first large argument", 0x461C4001, -0.306544095f, -0.951856434f},
      {"largest float", 0x7F7FFFFF, -0.521876514f, 0.853021026f},
      {"float nearest pi", 0x40490FDB, -8.74227766e-08f, std::nanf("")},
      {"float nearest pi/2", 0x3FC90FDB, std::nanf(""), -4.37113883e-08f},
  };
  for (const Case& c : cases) {
    const float want = sine ? c.sin : c.cos;
    if (std::isnan(want)) continue;
    const float x = f32_of(c.x);
    float y = 0;
    ASSERT_EQ(GetParam().fn(&x, &y, 1), statusOk);
    EXPECT_EQ(bits_of(y), bits_of(want)) << c.what << ": got " << y;
    // The same argument inside a block of in-domain neighbours.
    float xs[32], ys[32];
    for (int i = 0; i < 32; ++i) xs[i] = 0.1f * float(i);
    xs[17] = x;
    ASSERT_EQ(GetParam().fn(xs, ys, 32), statusOk);
    EXPECT_EQ(bits_of(ys[17]), bits_of(want)) << c.what << " in a block";
  }
}

class Accuracy32 : public ::testing::TestWithParam<SinCosRow<float>> {};

// A lane beyond the bound changes nothing for its neighbours.
TEST_P(Accuracy32, LargeLaneLeavesItsNeighboursAlone) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  float xs[64], alone[64], mixed[64];
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> dist(-10000.f, 10000.f);
  for (float& v : xs) v = dist(rng);
  ASSERT_EQ(GetParam().fn(xs, alone, 64), statusOk);
  xs[9] = 1e20f;
  xs[40] = -3e9f;
  ASSERT_EQ(GetParam().fn(xs, mixed, 64), statusOk);
  for (int i = 0; i < 64; ++i)
    if (i != 9 && i != 40) EXPECT_EQ(bits_of(alone[i]), bits_of(mixed[i])) << i;
}

// Worst error over a set of float bit patterns, in blocks of 4096.
template <class Gen>
double worst_ulp(const SinCosRow<float>& row, long n, Gen next, float* worst_x) {
  const bool sine = row.op[0] == 's';
  std::vector<float> x(4096), y(4096);
  double worst = 0;
  for (long done = 0; done < n; done += long(x.size())) {
    for (float& v : x) v = next();
    const int st = row.fn(x.data(), y.data(), int(x.size()));
    EXPECT_TRUE(st == statusOk || st == statusInfiniteInput);
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!std::isfinite(x[i])) continue;
      const double e = zari_test::ulp_error(y[i], zari_test::ref(sine, x[i]));
      if (e > worst) worst = e, *worst_x = x[i];
    }
  }
  return worst;
}

// Ranges: the twiddle builders' [0, pi/4], the fast path, both sides of the 10000 bound (of
// either sign), large arguments of every exponent, tiny ones and both sides of 2^-24, below
// which a cosine may be exactly 1.
TEST_P(Accuracy32, AccuracyInEveryRange) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  struct Range {
    const char* what;
    float lo, hi;
  } ranges[] = {
      {"[0, pi/4]", 0.f, 0.7853982f},
      {"[-pi, pi]", -3.1415927f, 3.1415927f},
      {"[-10000, 10000]", -10000.f, 10000.f},
      {"around 10000", 9990.f, 10010.f},
      {"around -10000", -10010.f, -9990.f},
      {"[-1e6, 1e6]", -1e6f, 1e6f},
      {"[1e-30, 1e-3]", 1e-30f, 1e-3f},
      {"around 2^-24", -1.2e-7f, 1.2e-7f},
  };
  std::mt19937 rng(11);
  for (const Range& r : ranges) {
    std::uniform_real_distribution<float> dist(r.lo, r.hi);
    float wx = 0;
    const double w = worst_ulp(GetParam(), 1 << 17, [&] { return dist(rng); }, &wx);
    EXPECT_LT(w, GetParam().max_ulp) << r.what << " worst at " << wx;
    std::printf("[ ulp    ] %-18s %-18s worst %.3f ulp at %a\n",
                zari_test::row_name(GetParam()).c_str(), r.what, w, wx);
  }
}

// A sampled sweep of the whole float range: every 1021st bit pattern, both signs, every
// exponent (the exhaustive sweep is the opt-in test).
TEST_P(Accuracy32, SampledSweepOfAllFloats) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  uint64_t u = 7;
  float wx = 0;
  const long n = (1L << 32) / 1021;
  const double w = worst_ulp(GetParam(), n, [&] {
    const float v = f32_of(uint32_t(u));
    u += 1021;
    return v;
  }, &wx);
  EXPECT_LT(w, GetParam().max_ulp) << "worst at " << wx;
  std::printf("[ ulp    ] %s sampled sweep worst %.3f ulp at %a\n",
              zari_test::row_name(GetParam()).c_str(), w, wx);
}

INSTANTIATE_TEST_SUITE_P(Builds, Values32, ::testing::ValuesIn(zari_test::rows32()),
                         zari_test::SinCosName());
INSTANTIATE_TEST_SUITE_P(Builds, Accuracy32, ::testing::ValuesIn(zari_test::rows32()),
                         zari_test::SinCosName());
INSTANTIATE_TEST_SUITE_P(LowerAccuracy, Accuracy32, ::testing::ValuesIn(zari_test::la_rows32()),
                         zari_test::SinCosName());

}  // namespace
