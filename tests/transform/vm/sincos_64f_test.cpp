// Double-precision sine and cosine: the values they are known to give, bit for bit, how a lane
// outside the fast domain affects its block in each build, and accuracy against a long-double
// reference over every range the kernels switch between.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "sincos_support.h"

namespace {

using zari_test::bits_of;
using zari_test::f64_of;
using zari_test::SinCosRow;

// The builds' three forms: pi/256 unfused, pi/256 fused, pi/16 (avx512).
enum class Form { plain, fused, sixteenths };
Form form_of(const std::string& build) {
  if (build == "avx2") return Form::fused;
  if (build == "avx512") return Form::sixteenths;
  return Form::plain;
}

SinCosRow<double> row_of(const char* build, bool sine) {
  for (const auto& r : zari_test::rows64())
    if (build == std::string(r.build) && (r.op[0] == 's') == sine) return r;
  return {};
}

// One argument computed alone (a block of zeros around it) and next to an out-of-domain lane in
// the same block.
struct Pair {
  double alone, beside;
};
Pair alone_and_beside(const SinCosRow<double>& row, double x) {
  double xs[16] = {x}, ys[16];
  Pair p;
  EXPECT_EQ(row.fn(xs, ys, 16), statusOk);
  p.alone = ys[0];
  xs[1] = 1e10;
  EXPECT_EQ(row.fn(xs, ys, 16), statusOk);
  p.beside = ys[0];
  return p;
}

class Values64 : public ::testing::TestWithParam<SinCosRow<double>> {};

TEST_P(Values64, KnownValuesBitForBit) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const bool sine = GetParam().op[0] == 's';
  const Form form = form_of(GetParam().build);
  struct Case {
    const char* what;
    double x, sin, cos;
    bool sixteenths_only;
  } cases[] = {
      {"+0", 0.0, 0.0, 1.0, false},
      {"-0", -0.0, -0.0, 1.0, false},
      {"smallest denormal", f64_of(1), f64_of(1), 1.0, false},
      {"largest negative denormal", f64_of(0x800FFFFFFFFFFFFFull), f64_of(0x800FFFFFFFFFFFFFull),
       1.0, false},
      {"last fast-path argument", f64_of(0x40F000000E4DB24Cull), 0.6895405447410413,
       -0.724247082947683, false},
      {"1e22", 1e22, -0.8522008497671888, 0.523214785395139, false},
      {"largest double", DBL_MAX, 0.004961954789184062, -0.9999876894265599, false},
      {"double nearest pi", M_PI, f64_of(0x3CA1A62633145C07ull), -1.0, false},
      {"double nearest pi/2", M_PI_2, 1.0, f64_of(0x3C91A62633145C07ull), false},
      {"double nearest pi/4", M_PI_4, f64_of(0x3FE6A09E667F3BCCull),
       f64_of(0x3FE6A09E667F3BCDull), false},
      {"2^24, last pi/16 argument", 16777216.0, -0.7795636732177778, 0.6263229832915329, true},
      {"next above 2^24", std::nextafter(16777216.0, 1e300), -0.7795636708845428,
       0.6263229861956339, true},
  };
  for (const Case& c : cases) {
    if (c.sixteenths_only && form != Form::sixteenths) continue;
    const double want = sine ? c.sin : c.cos;
    double y = 0;
    ASSERT_EQ(GetParam().fn(&c.x, &y, 1), statusOk);
    EXPECT_EQ(bits_of(y), bits_of(want)) << c.what << ": got " << y;
    // Inside a block of in-domain neighbours.
    double xs[16], ys[16];
    for (int i = 0; i < 16; ++i) xs[i] = 0.3 * i;
    xs[5] = c.x;
    ASSERT_EQ(GetParam().fn(xs, ys, 16), statusOk);
    EXPECT_EQ(bits_of(ys[5]), bits_of(want)) << c.what << " in a block";
  }
}

// In the pi/256 builds one out-of-domain lane sends its whole block through the large-argument
// reduction, whose last bit can differ; the pi/16 build replaces only that lane. Neither
// reaches into another block or the tail.
TEST_P(Values64, OutOfDomainLaneAndItsNeighbours) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const bool sine = GetParam().op[0] == 's';
  const Form form = form_of(GetParam().build);
  // Whether alone and beside differ in the last bit, per form: 1 yes, 0 no, -1 not known.
  struct Case {
    bool sine;
    double x;
    int plain, fused;
  } cases[] = {
      {false, -49767.371434643166, 1, 0},
      {true, 38087.96560592532, 1, -1},
      {true, -34815.127314701356, -1, 1},
  };
  for (const Case& c : cases) {
    if (c.sine != sine) continue;
    const Pair p = alone_and_beside(GetParam(), c.x);
    const int64_t steps = int64_t(bits_of(p.beside)) - int64_t(bits_of(p.alone));
    const int differs = form == Form::plain ? c.plain : form == Form::fused ? c.fused : 0;
    if (differs >= 0) EXPECT_EQ(std::llabs(steps), differs) << c.x;
    if (c.x == -49767.371434643166 && form == Form::plain)
      EXPECT_EQ(steps, 1) << "one unit larger in magnitude beside the large lane";

    // Another block, or the tail, holding the large lane changes nothing.
    double xs[16] = {c.x}, ys[16];
    xs[8] = 1e10;  // another block of 4 or 8; the same block of 16, but a lane of its own
    ASSERT_EQ(GetParam().fn(xs, ys, 16), statusOk);
    EXPECT_EQ(bits_of(ys[0]), bits_of(p.alone));
    double tail[17] = {}, tail_out[17];
    tail[16] = c.x;
    tail[15] = 1e10;  // the last block's; x is the tail
    ASSERT_EQ(GetParam().fn(tail, tail_out, 17), statusOk);
    EXPECT_EQ(bits_of(tail_out[16]), bits_of(p.alone)) << c.x;
  }
}

// Fused and pi/16 results against each other and against the plain builds where they are known
// to differ or agree.
TEST(Values64Across, FormsAgreeAndDifferWhereExpected) {
  for (const char* b : {"sse3", "avx2", "avx512"}) ZARI_REQUIRE_BUILD(b);
  const auto cos_plain = row_of("sse3", false), cos_fused = row_of("avx2", false);
  const auto cos_16 = row_of("avx512", false), sin_plain = row_of("sse3", true);
  const auto sin_16 = row_of("avx512", true);

  const Pair plain = alone_and_beside(cos_plain, -49767.371434643166);
  const Pair fused = alone_and_beside(cos_fused, -49767.371434643166);
  const Pair sixteen = alone_and_beside(cos_16, -49767.371434643166);
  EXPECT_EQ(bits_of(fused.alone), bits_of(plain.beside));
  EXPECT_EQ(bits_of(sixteen.alone), bits_of(fused.alone));
  EXPECT_EQ(bits_of(sixteen.beside), bits_of(fused.alone));

  // The pi/16 fast path against the pi/256 one: one unit up, one unit down.
  const Pair s = alone_and_beside(sin_plain, -5.768977977684994);
  const Pair s16 = alone_and_beside(sin_16, -5.768977977684994);
  EXPECT_GT(s.alone, 0);
  EXPECT_EQ(bits_of(s16.alone), bits_of(s.alone) + 1);
  const Pair c = alone_and_beside(cos_plain, 24540.68618247949);
  const Pair c16 = alone_and_beside(cos_16, 24540.68618247949);
  EXPECT_EQ(c16.alone, std::nextafter(c.alone, -2.0));

  // Above 2^24 the pi/16 build gives the fused build's large-argument results.
  std::mt19937_64 rng(3);
  for (int i = 0; i < 2000; ++i) {
    const double x = f64_of((rng() & 0x800FFFFFFFFFFFFFull) |
                            (uint64_t(1048 + rng() % 975) << 52));  // 2^25 .. 2^999
    for (bool sine : {true, false}) {
      double a, b;
      row_of("avx2", sine).fn(&x, &a, 1);
      row_of("avx512", sine).fn(&x, &b, 1);
      ASSERT_EQ(bits_of(a), bits_of(b)) << x;
    }
  }
}

// The sse42 build runs the sse3 build's code: every result is the same.
TEST(Values64Across, Sse42GivesTheSse3Results) {
  for (const char* b : {"sse3", "sse42"}) ZARI_REQUIRE_BUILD(b);
  std::mt19937_64 rng(8);
  std::vector<double> x(1 << 16), a(x.size()), b(x.size());
  for (auto& v : x) v = f64_of(rng());
  for (bool sine : {true, false}) {
    row_of("sse3", sine).fn(x.data(), a.data(), int(x.size()));
    row_of("sse42", sine).fn(x.data(), b.data(), int(x.size()));
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * 8), 0);
  }
}

// Worst error over ranges, in blocks of 4096; for the pi/256 sines also sin(-x) == -sin(x).
TEST_P(Values64, AccuracyInEveryRange) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const bool sine = GetParam().op[0] == 's';
  const Form form = form_of(GetParam().build);
  struct Range {
    const char* what;
    double lo, hi;
    bool beside_large;  // put an out-of-domain lane in every block
  } ranges[] = {
      {"[0, pi/4]", 0, M_PI_4, false},
      {"[-pi, pi]", -M_PI, M_PI, false},
      {"[-65536, 65536]", -65536.0035, 65536.0035, false},
      {"around 65536.0035", 65535, 65537, false},
      {"[-65536, 65536] beside", -65536.0035, 65536.0035, true},
      {"around 2^24", 16777200, 16777232, false},
      {"[-1e9, 1e9]", -1e9, 1e9, false},
      {"tiny beside", -2e-6, 2e-6, true},
      {"bit patterns", 0, 0, false},
  };
  std::mt19937_64 rng(21);
  std::vector<double> x(4096), y(4096), yn(4096), xn(4096);
  for (const Range& r : ranges) {
    std::uniform_real_distribution<double> dist(r.lo, r.hi);
    double worst = 0, worst_x = 0;
    for (int round = 0; round < 64; ++round) {
      for (auto& v : x) v = r.hi > r.lo ? dist(rng) : f64_of(rng() & 0xFFEFFFFFFFFFFFFFull);
      if (r.beside_large)
        for (std::size_t i = 0; i < x.size(); i += 4) x[i] = 1e300;
      ASSERT_EQ(GetParam().fn(x.data(), y.data(), int(x.size())), statusOk);
      for (std::size_t i = 0; i < x.size(); ++i) {
        const double e = zari_test::ulp_error(y[i], zari_test::ref(sine, x[i]));
        if (e > worst) worst = e, worst_x = x[i];
      }
      if (sine && form != Form::sixteenths) {
        for (std::size_t i = 0; i < x.size(); ++i) xn[i] = -x[i];
        ASSERT_EQ(GetParam().fn(xn.data(), yn.data(), int(x.size())), statusOk);
        for (std::size_t i = 0; i < x.size(); ++i)
          ASSERT_EQ(bits_of(yn[i]), bits_of(-y[i])) << x[i];
      }
    }
    EXPECT_LT(worst, 1.0) << r.what << " worst at " << worst_x;
    std::printf("[ ulp    ] %s %s %-24s worst %.3f ulp at %a\n", GetParam().build,
                GetParam().op, r.what, worst, worst_x);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Values64, ::testing::ValuesIn(zari_test::rows64()),
                         zari_test::SinCosName());

}  // namespace
