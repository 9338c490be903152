// One-value sine, cosine and square root of every build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/fpu.h"
#include "support/builds.h"

namespace {

uint64_t bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, 8);
  return b;
}
uint32_t bits(float x) {
  uint32_t b;
  std::memcpy(&b, &x, 4);
  return b;
}
double from_bits(uint64_t b) {
  double x;
  std::memcpy(&x, &b, 8);
  return x;
}
float from_bits32(uint32_t b) {
  float x;
  std::memcpy(&x, &b, 4);
  return x;
}

struct OneRow {
  const char* build;
  double (*sin)(double);
  double (*cos)(double);
  double (*sin64)(double);  // the 64-step routines
  double (*cos64)(double);
  void (*huge)(double*, unsigned char, double);
  int (*reduce)(int, double*, long double);
  double (*sqrt)(double);
  float (*sqrtf)(float);
};
void PrintTo(const OneRow& r, std::ostream* os) { *os << r.build; }

#define ONE_ROW(b)                                                                          \
  {#b, zari::b::b##_zariSinOne, zari::b::b##_zariCosOne, zari::b::b##_ownsSinOne_m7y8,     \
   zari::b::b##_ownsCosOne_m7y8, zari::b::b##_ownsSinCosHuge, zari::b::b##_ownsReducePi,   \
   zari::b::b##_zariSqrtOne, zari::b::b##_ownsSqrtOneF}
const OneRow rows[] = {ONE_ROW(sse3), ONE_ROW(sse42), ONE_ROW(avx), ONE_ROW(avx2),
                       ONE_ROW(avx512)};

class OneValue : public ::testing::TestWithParam<OneRow> {};

// Distance in units in the last place of the double nearest to the reference.
double ulps(double got, long double ref) {
  const double r = double(ref);
  const double ulp = std::nextafter(std::fabs(r), INFINITY) - std::fabs(r);
  return double(std::fabs((long double)got - ref) / ulp);
}

TEST_P(OneValue, SpecialArguments) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const OneRow& r = GetParam();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double subnormal = from_bits(0x000000000000ABCDull);
  struct Case {
    double x;
    double sin, cos;  // NaN: any NaN
  };
  const Case cases[] = {
      {0.0, 0.0, 1.0},          {-0.0, -0.0, 1.0},       {subnormal, subnormal, 1.0},
      {-subnormal, -subnormal, 1.0}, {1e-300, 1e-300, 1.0}, {-1e-300, -1e-300, 1.0},
      {1e-12, 1e-12, 1.0},      {-1e-12, -1e-12, 1.0},   {inf, nan, nan},
      {-inf, nan, nan},         {nan, nan, nan},
  };
  for (const Case& c : cases) {
    for (auto* fns : {&r.sin, &r.sin64}) {
      const double got = (*fns)(c.x);
      if (std::isnan(c.sin))
        EXPECT_TRUE(std::isnan(got)) << c.x;
      else
        EXPECT_EQ(bits(got), bits(c.sin)) << c.x;
    }
    for (auto* fns : {&r.cos, &r.cos64}) {
      const double got = (*fns)(c.x);
      if (std::isnan(c.cos))
        EXPECT_TRUE(std::isnan(got)) << c.x;
      else
        EXPECT_EQ(bits(got), bits(c.cos)) << c.x;
    }
  }
}

// Within one unit in the last place of the long double sine and cosine, on both sides of every
// branch boundary, for both signs, and on the arguments of the DFT root tables. The double-length
// corrections keep every path within a few hundredths of half an ulp: a bound of 0.55 ulp
// catches a correction term that goes missing, which 1 ulp would let pass.
TEST_P(OneValue, NearlyCorrectlyRoundedAcrossEveryBranch) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const OneRow& r = GetParam();
  constexpr double kBound = 0.55;
  std::mt19937_64 gen(7);
  std::vector<double> xs;
  const double edges[] = {0x1p-252, 0x1p-32, 0x1p-20, 0.01, 0.5, 1.0, 3.0, 100.0,
                          89999.0, 90112.0, 0x1p20, 0x1p21, 0x1p30, 0x1p34, 1e10,
                          1e15, 1e22, 1e43, 1e100, 1e300, 1.7976931348623157e308};
  for (double e : edges) {
    std::uniform_real_distribution<double> around(-8, 8);
    for (int i = 0; i < 200; ++i) {
      const double x = std::ldexp(1.0 + std::ldexp(around(gen), -6), std::ilogb(e)) * (e / std::ldexp(1.0, std::ilogb(e)));
      xs.push_back(x);
      xs.push_back(-x);
    }
    xs.push_back(e);
    xs.push_back(std::nextafter(e, 0.0));
    xs.push_back(std::nextafter(e, INFINITY));
  }
  for (int N : {3, 5, 6, 7, 9, 10, 12, 15, 100, 125, 243, 1000, 3000, 65537}) {
    const double w = 6.283185307179586 / N;
    for (int i = 0; i <= N / 2; ++i) xs.push_back(i * w);
  }
  xs.push_back(1073741823.9999999);
  for (double x : xs) {
    if (!std::isfinite(x)) continue;
    const long double s = sinl(x), c = cosl(x);
    ASSERT_LE(ulps(r.sin(x), s), kBound) << "sin(" << x << ") = " << r.sin(x);
    ASSERT_LE(ulps(r.cos(x), c), kBound) << "cos(" << x << ") = " << r.cos(x);
    ASSERT_LE(ulps(r.sin64(x), s), kBound) << "64-step sin(" << x << ")";
    ASSERT_LE(ulps(r.cos64(x), c), kBound) << "64-step cos(" << x << ")";
  }
}

// Known values of the huge-argument routine, the selectors and the sign symmetry.
TEST_P(OneValue, HugeArguments) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const OneRow& r = GetParam();
  struct Case {
    double x, sin, cos;
  };
  const Case exact[] = {
      {1e22, -0.8522008497671888, 0.523214785395139},
      {1.7976931348623157e308, 0.004961954789184062, -0.9999876894265599},
      {1.8660536236971945e43, 0.7073285935534509, 0.7068848992174731},
      {1073741824.0, -0.6173264150460421, 0.7867071229411882},
  };
  for (const Case& c : exact) {
    double both[2] = {5.0, 5.0}, one[2] = {5.0, 5.0};
    r.huge(both, 3, c.x);
    EXPECT_EQ(both[1], c.sin) << c.x;
    EXPECT_EQ(both[0], c.cos) << c.x;
    r.huge(one, 2, c.x);
    EXPECT_EQ(one[1], c.sin) << c.x;
    EXPECT_EQ(one[0], 5.0) << "selector 2 leaves the cosine slot";
    one[1] = 5.0;
    r.huge(one, 1, c.x);
    EXPECT_EQ(one[0], c.cos) << c.x;
    EXPECT_EQ(one[1], 5.0) << "selector 1 leaves the sine slot";
    EXPECT_EQ(r.sin(c.x), c.sin);
    EXPECT_EQ(r.cos(c.x), c.cos);
  }
  double p[2], n[2];
  r.huge(p, 3, 90112.0);
  r.huge(n, 3, -90112.0);
  EXPECT_NEAR(p[1], -0.99193103133461, 1e-13);
  EXPECT_NEAR(p[0], 0.12677866175130, 1e-13);
  EXPECT_EQ(bits(n[0]), bits(p[0]));
  EXPECT_EQ(bits(n[1]), bits(-p[1]));
}

TEST_P(OneValue, ReducePi) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const OneRow& r = GetParam();
  const int32_t saved = zari::ps_set_cw_fpu(0x300, 0x300);
  struct Case {
    int flag;
    long double x;
    int n;
    double remainder;
  };
  const Case cases[] = {{0, 10.0L, 12, 0.5752220392306203},
                        {1, 10.0L, 13, -0.21017612416682802},
                        {0, 1073741824.0L, 1367130551, -0.66533970291632532}};
  for (const Case& c : cases) {
    double y[2];
    EXPECT_EQ(r.reduce(c.flag, y, c.x), c.n) << double(c.x);
    EXPECT_NEAR(double((long double)y[0] + y[1]), c.remainder, 2e-17) << double(c.x);
  }
  zari::ps_set_cw_fpu(saved, 0xFFFF);
}

// The caller's x87 control word comes back whatever it held; the results are those of the
// 64-bit significand whatever precision the caller runs with.
TEST_P(OneValue, HugeArgumentsRestoreTheControlWord) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const OneRow& r = GetParam();
  const int32_t saved = zari::ps_get_cw_fpu() & 0xFFFF;
  double reference[2];
  r.huge(reference, 3, 1e22);
  for (int32_t cw : {0x027F, 0x007F, 0x037F, 0x0272}) {
    zari::ps_set_cw_fpu(cw, 0xFFFF);
    double got[2];
    r.huge(got, 3, 1e22);
    const double s = r.sin(123456.0);
    const int32_t after = zari::ps_get_cw_fpu() & 0xFFFF;
    zari::ps_set_cw_fpu(saved, 0xFFFF);
    EXPECT_EQ(after, cw);
    EXPECT_EQ(got[0], reference[0]) << std::hex << cw;
    EXPECT_EQ(got[1], reference[1]) << std::hex << cw;
    EXPECT_EQ(s, r.sin(123456.0)) << std::hex << cw;
  }
}

TEST_P(OneValue, SquareRootSpecialValuesAndRounding) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const OneRow& r = GetParam();
  struct Case {
    uint64_t x, root;
  };
  const uint64_t dnan = 0xFFF8000000000000ull;
  const Case cases[] = {
      {bits(4.0), bits(2.0)},
      {bits(2.0), bits(1.4142135623730951)},
      {0x0000000000000000ull, 0x0000000000000000ull},
      {0x8000000000000000ull, 0x8000000000000000ull},
      {0x7FF0000000000000ull, 0x7FF0000000000000ull},
      {0xFFF0000000000000ull, dnan},
      {bits(-1.0), dnan},
      {0x8000000000000001ull, dnan},
      {0x0000000000000001ull, bits(0x1p-537)},
      {0x7FF800000000ABCDull, 0x7FF800000000ABCDull},  // quiet NaN: payload and sign kept
      {0xFFF800000000ABCDull, 0xFFF800000000ABCDull},
      {0x7FF000000000ABCDull, 0x7FF800000000ABCDull},  // signalling NaN: quieted
  };
  for (const Case& c : cases)
    EXPECT_EQ(bits(r.sqrt(from_bits(c.x))), c.root) << std::hex << c.x;
  struct CaseF {
    uint32_t x, root;
  };
  const CaseF fcases[] = {
      {bits(4.0f), bits(2.0f)},   {0x00000000u, 0x00000000u}, {0x80000000u, 0x80000000u},
      {0x7F800000u, 0x7F800000u}, {0xFF800000u, 0xFFC00000u}, {bits(-1.0f), 0xFFC00000u},
      {0x80000001u, 0xFFC00000u}, {0x7FC0ABCDu, 0x7FC0ABCDu}, {0x7F80ABCDu, 0x7FC0ABCDu},
  };
  for (const CaseF& c : fcases)
    EXPECT_EQ(bits(r.sqrtf(from_bits32(c.x))), c.root) << std::hex << c.x;
  // Correctly rounded, as the C library's root is.
  std::mt19937_64 gen(3);
  for (int i = 0; i < 10000; ++i) {
    const double x = from_bits(gen() & 0x7FEFFFFFFFFFFFFFull);
    ASSERT_EQ(bits(r.sqrt(x)), bits(std::sqrt(x))) << x;
  }
  // The scale factors of the square-root scaling flag.
  EXPECT_EQ(1.0 / r.sqrt(1024.0), 1.0 / 32);
  EXPECT_EQ(float(1.0 / r.sqrt(3.0)), 0.57735026f);
}

INSTANTIATE_TEST_SUITE_P(Builds, OneValue, ::testing::ValuesIn(rows), zari_test::BuildName());

}  // namespace
