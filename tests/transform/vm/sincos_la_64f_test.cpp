// The double-precision lower-accuracy kernels, reached through slot 0 of every build's accuracy
// tables: the values they are known to give, bit for bit; where each fast path ends; their
// large-argument path against the high-accuracy kernels'; the kernels that give the same bits
// as each other; and the worst error of each over a sampled sweep. The frame tests take them as
// rows beside the high-accuracy operations (sincos_frame_test.cpp).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "sincos_support.h"

namespace {

using zari_test::bits_of;
using zari_test::f64_of;
using zari_test::near_multiples;
using zari_test::random_exponents;
using zari_test::run;
using zari_test::sine;
using zari_test::SinCosRow;
using zari_test::uniform;

// A kernel's form, given by its code: split (U8, Y8, E9: separate roundings, pi in four parts),
// fused (L9) and the avx512 kernels' own fused form (Z0).
enum Form { kSplit, kFused, kZ0 };
Form form(const SinCosRow<double>& row) {
  const std::string k = row.kernel;
  return k.rfind("L9", 0) == 0 ? kFused : k.rfind("Z0", 0) == 0 ? kZ0 : kSplit;
}

constexpr uint64_t kUnstated = 0x7FF4000000000BADull;  // no value given for this form
constexpr uint64_t kOne = 0x3FF0000000000000ull;

class LowerAccuracy64 : public ::testing::TestWithParam<SinCosRow<double>> {};

// Alone (the tail), inside a block of in-domain neighbours, and beside a large-argument lane.
TEST_P(LowerAccuracy64, KnownValuesBitForBit) {
  const SinCosRow<double>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const uint64_t u = kUnstated;
  struct Case {
    const char* what;
    double x;
    uint64_t sin[3], cos[3];  // by form: split, fused, Z0
  } cases[] = {
      {"+0", 0.0, {0, 0, 0}, {kOne, kOne, kOne}},
      {"-0", -0.0, {1ull << 63, 1ull << 63, 1ull << 63}, {kOne, kOne, kOne}},
      {"smallest denormal", f64_of(1), {1, 1, 1}, {kOne, kOne, kOne}},
      {"largest negative denormal", f64_of(0x800FFFFFFFFFFFFFull),
       {0x800FFFFFFFFFFFFFull, 0x800FFFFFFFFFFFFFull, 0x800FFFFFFFFFFFFFull}, {kOne, kOne, kOne}},
      {"2^-53, x + pi/2 rounds to pi/2", 0x1p-53, {u, u, u}, {kOne, kOne, u}},
      {"-2^-53", -0x1p-53, {u, u, u}, {kOne, kOne, u}},
      {"0.5", 0.5, {u, u, 0x3FDEAEE8744B05EFull}, {u, u, u}},
      {"1", 1.0, {u, u, u}, {u, u, 0x3FE14A280FB5068Bull}},
      {"double nearest pi/2", M_PI_2, {0x3FEFFFFFFFFFFFFFull, kOne, u},
       {0x3C91A62633145C07ull, 0x3C91A62633145C07ull, u}},
      {"double nearest pi", M_PI, {0x3CA1A62633145C07ull, u, u}, {u, u, 0xBFF0000000000000ull}},
      {"double nearest -pi", -M_PI, {0xBCA1A62633145C07ull, u, u}, {u, u, u}},
      {"8388607: large for the cosine", 8388607.0, {u, u, u},
       {bits_of(-0.12349580912475928), bits_of(-0.12349580912475928), u}},
      {"-8388607: fast for the cosine", -8388607.0, {u, u, u},
       {bits_of(-0.1234958091247593), bits_of(-0.12349580912475928), u}},
      {"2^24, last fast-path sine argument", 16777216.0,
       {0xBFE8F22F8433D6EFull, 0xBFE8F22F8433D6EFull, 0xBFE8F22F8433D6EFull}, {u, u, u}},
      {"next double above 2^24", f64_of(0x4170000000000001ull),
       {bits_of(-0.7795636708845428), bits_of(-0.7795636708845428),
        bits_of(-0.7795636708845428)},
       {u, bits_of(0.6263229861956339), u}},
      {"2^24 + 1", 16777217.0,
       {bits_of(0.10583256734754364), bits_of(0.10583256734754364),
        bits_of(0.10583256734754364)},
       {bits_of(0.9943839639136522), bits_of(0.9943839639136522), u}},
      {"26353586, fast for the avx512 cosine", 26353586.0, {u, u, u},
       {u, u, 0xBFEFC007BEE6D84Bull}},
      {"-1e9", -1e9, {u, bits_of(-0.5458434494486996), bits_of(-0.5458434494486996)},
       {u, bits_of(0.8378871813639024), bits_of(0.8378871813639024)}},
      {"1e10", 1e10,
       {bits_of(-0.4875060250875107), bits_of(-0.4875060250875107),
        bits_of(-0.4875060250875107)},
       {bits_of(0.873119622676856), bits_of(0.873119622676856), bits_of(0.873119622676856)}},
      {"-1e10", -1e10,
       {bits_of(0.4875060250875107), bits_of(0.4875060250875107), bits_of(0.4875060250875107)},
       {bits_of(0.873119622676856), bits_of(0.873119622676856), bits_of(0.873119622676856)}},
      {"1e22", 1e22, {0xBFEB453AB76BF397ull, 0xBFEB453AB76BF397ull, 0xBFEB453AB76BF397ull},
       {bits_of(0.523214785395139), bits_of(0.523214785395139), bits_of(0.523214785395139)}},
      {"largest double", DBL_MAX,
       {bits_of(0.004961954789184062), bits_of(0.004961954789184062),
        bits_of(0.004961954789184062)},
       {bits_of(-0.9999876894265599), bits_of(-0.9999876894265599),
        bits_of(-0.9999876894265599)}},
      {"largest negative double", -DBL_MAX,
       {bits_of(-0.004961954789184062), bits_of(-0.004961954789184062),
        bits_of(-0.004961954789184062)},
       {bits_of(-0.9999876894265599), bits_of(-0.9999876894265599),
        bits_of(-0.9999876894265599)}},
  };
  for (const Case& c : cases) {
    const uint64_t want = (sine(row) ? c.sin : c.cos)[form(row)];
    if (want == kUnstated) continue;
    double y = 0;
    ASSERT_EQ(row.fn(&c.x, &y, 1), statusOk);
    EXPECT_EQ(bits_of(y), want) << c.what << ": got " << y;
    double xs[32], ys[32];
    for (int i = 0; i < 32; ++i) xs[i] = 0.1 * i;
    xs[5] = c.x;
    ASSERT_EQ(row.fn(xs, ys, 32), statusOk);
    EXPECT_EQ(bits_of(ys[5]), want) << c.what << " in a block";
    xs[6] = 1e300;
    ASSERT_EQ(row.fn(xs, ys, 32), statusOk);
    EXPECT_EQ(bits_of(ys[5]), want) << c.what << " beside a large argument";
  }
}

// Beyond every fast path, and for infinities and NaNs, a kernel gives the bits of its build's
// high-accuracy operation, whose large-argument path it shares (the form of each lower-accuracy
// kernel is the form of its build's high-accuracy kernels there).
TEST_P(LowerAccuracy64, LargeArgumentsAsTheHighAccuracyOperation) {
  const SinCosRow<double>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  std::vector<double> x = random_exponents(1 << 13, 1048, 2046, 5);  // 2^25 up
  for (double v : {26353587.0, 1e22, DBL_MAX, std::numeric_limits<double>::infinity(),
                   f64_of(0x7FF0000000000123ull), f64_of(0xFFF8000000000456ull)})
    x.push_back(v), x.push_back(-v);
  const SinCosRow<double> ha = zari_test::same_operation(zari_test::rows64(), row);
  ASSERT_NE(ha.fn, nullptr);
  zari_test::expect_same_bits(x, run(row, x), run(ha, x), "high accuracy");
}

// Where each fast path ends, on both sides of x = 0: beyond the last fast argument every result
// is the large-argument path's (the high-accuracy operation's, there); before it, the fast path
// shows by results that differ from it. The sine serves abs(x) <= 2^24; the cosine
// abs(x + pi/2) <= 2^23 with the sum rounded, so 8388607 is large and -8388607 fast; the avx512
// cosine serves floor(abs(x) * (1/pi)) <= 8388606 with the product taken exactly, which reaches
// 26353586.125051912 (a rounded product would stop at 8388606.5 pi, 26353584.55).
TEST_P(LowerAccuracy64, FastPathEndsAtItsBound) {
  const SinCosRow<double>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  auto toward = [](double x, int side) { return std::nextafter(x, side * 1e300); };
  // The last x, going outward on each side, whose rounded x + pi/2 is within 2^23.
  auto cosine_end = [&](int side) {
    double x = side * 8388608.0 - M_PI_2;
    while (std::fabs(x + M_PI_2) > 8388608.0) x = toward(x, -side);
    while (std::fabs(toward(x, side) + M_PI_2) <= 8388608.0) x = toward(x, side);
    return x;
  };
  for (int side : {1, -1}) {
    double last, fast_span = 4;
    if (sine(row)) {
      last = side * 16777216.0;
    } else if (form(row) == kZ0) {
      last = side * 26353586.125051912, fast_span = 1.5;
    } else {
      last = cosine_end(side);
    }
    const double first_large = toward(last, side);
    std::vector<double> fast = uniform(512, 0, fast_span, 9 + side);
    std::vector<double> large = uniform(512, 0, 4, 11 + side);
    for (double& v : fast) v = last - side * v;
    for (double& v : large) v = first_large + side * v;
    fast.push_back(last);
    large.push_back(first_large);

    const auto ha = zari_test::same_operation(zari_test::rows64(), row);
    const std::vector<uint64_t> la_fast = run(row, fast), ha_fast = run(ha, fast);
    const std::vector<uint64_t> la_large = run(row, large), ha_large = run(ha, large);
    int differ = 0;
    for (std::size_t i = 0; i < fast.size(); ++i) differ += la_fast[i] != ha_fast[i];
    EXPECT_GT(differ, 0) << "no fast-path result up to " << last;
    for (std::size_t i = 0; i < large.size(); ++i)
      ASSERT_EQ(la_large[i], ha_large[i]) << "x = " << large[i] << " beyond " << last;
  }
}

// The sine is odd bit for bit on both paths in every build. The cosine is even on the
// large-argument path in every build and on the avx512 kernel's fast path, which reduces
// abs(x); the other cosines' fast path reduces the signed x.
TEST_P(LowerAccuracy64, SymmetricBitForBit) {
  const SinCosRow<double>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  std::vector<double> x = random_exponents(1 << 13, 0, 2046, 11);
  for (double v : uniform(1 << 12, 0, 3e7, 12)) x.push_back(v);
  std::vector<double> neg(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) neg[i] = -x[i];
  const std::vector<uint64_t> y = run(row, x), y_neg = run(row, neg);
  int asymmetric = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!sine(row) && form(row) != kZ0 && !(std::fabs(x[i]) > 8388610.0)) continue;
    const uint64_t mirrored = sine(row) ? y_neg[i] ^ (1ull << 63) : y_neg[i];
    if (y[i] != mirrored && ++asymmetric <= 5) ADD_FAILURE() << "not symmetric at " << x[i];
  }
  EXPECT_EQ(asymmetric, 0);
}

// An element's result does not depend on where it stands: in a block with fast, large,
// infinite and NaN neighbours it is what it is alone (the tail's scalar form).
TEST_P(LowerAccuracy64, NeighboursChangeNothing) {
  const SinCosRow<double>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const int len = 5 * row.block + 7;
  std::vector<double> x = uniform(len, -30, 30, 13);
  std::mt19937 rng(14);
  for (int i = 0; i < len; i += 1 + int(rng() % 7))
    x[i] = rng() % 5 == 0 ? std::numeric_limits<double>::infinity()
           : rng() % 2    ? -std::numeric_limits<double>::quiet_NaN()
                          : 3e7 + 1e5 * i;
  std::vector<double> y(len);
  zari_test::hook_reset();
  row.fn(x.data(), y.data(), len);
  for (int i = 0; i < len; ++i) {
    double alone;
    row.fn(&x[i], &alone, 1);
    EXPECT_EQ(bits_of(alone), bits_of(y[i])) << "x = " << x[i] << " at " << i;
  }
  zari_test::hook_reset();
}

INSTANTIATE_TEST_SUITE_P(Kernels, LowerAccuracy64, ::testing::ValuesIn(zari_test::la_rows64()),
                         zari_test::SinCosName());

// Arguments that every test below shares: random and ranged, on both sides of every bound, near
// the zeros and extremes the fast paths reduce to, and huge.
struct Range {
  const char* what;
  std::vector<double> x;
};
const std::vector<Range>& sweep() {
  static const std::vector<Range> r = [] {
    const long double pi = 3.141592653589793238462643383279503L;
    std::vector<Range> v = {
        {"[-pi, pi]", uniform(1 << 16, -M_PI, M_PI, 21)},
        {"[-100, 100]", uniform(1 << 16, -100, 100, 22)},
        {"[-2^24, 2^24]", uniform(1 << 16, -16777216.0, 16777216.0, 23)},
        {"around 2^23 and 2^24", uniform(1 << 12, 8388600.0, 8388616.0, 24)},
        {"around 2^24", uniform(1 << 12, 16777200.0, 16777232.0, 25)},
        {"around 8388607 pi", uniform(1 << 12, 26353570.0, 26353600.0, 26)},
        {"near multiples of pi/2", near_multiples(1 << 12, pi / 2, 0, 1.7e7, 27)},
        {"finite bit patterns", random_exponents(1 << 16, 0, 2046, 28)},
    };
    for (Range& e : v)
      if (e.what[0] == 'a')
        for (std::size_t i = 1; i < e.x.size(); i += 2) e.x[i] = -e.x[i];
    return v;
  }();
  return r;
}

// The worst error of every kernel in every range, against a long-double reference (glibc
// reduces exactly); printed, so a change of accuracy shows in the log.
TEST(LowerAccuracy64Kernels, WorstErrorOverASampledSweep) {
  const auto& rows = zari_test::la_rows64();
  for (const Range& r : sweep()) {
    std::vector<long double> s(r.x.size()), c(r.x.size());
    for (std::size_t i = 0; i < r.x.size(); ++i) s[i] = sinl(r.x[i]), c[i] = cosl(r.x[i]);
    std::vector<double> y(r.x.size());
    for (const auto& row : rows) {
      if (!zari_test::build_supported(row.build)) continue;
      ASSERT_EQ(row.fn(r.x.data(), y.data(), int(y.size())), statusOk);
      double worst = 0, worst_x = 0;
      for (std::size_t i = 0; i < y.size(); ++i) {
        const double e = zari_test::ulp_error(y[i], sine(row) ? s[i] : c[i]);
        if (e > worst) worst = e, worst_x = r.x[i];
      }
      std::printf("[ ulp    ] %-18s %-24s worst %.3f ulp at %a\n",
                  zari_test::row_name(row).c_str(), r.what, worst, worst_x);
      EXPECT_LT(worst, row.max_ulp) << zari_test::row_name(row) << " " << r.what;
    }
  }
}

// Kernels of one function and one form give the same bits whatever their block and build: the
// split sines U8 (sse3), Y8 (sse42) and E9 (avx); the split cosines U8 (held by sse3 and by
// sse42) and E9. A length that is no multiple of a block puts arguments in blocks and in the
// tail.
TEST(LowerAccuracy64Kernels, OneFormGivesTheSameBits) {
  std::vector<double> x;
  for (const Range& r : sweep()) x.insert(x.end(), r.x.begin(), r.x.end());
  for (double v : {1e-300, 0.25, 3e7, 2e9, -5.5, 1e100, 7.0}) x.push_back(v);
  zari_test::expect_one_form_same_bits(zari_test::la_rows64(), x, form);
}

// The operations read slot 1 of their build's tables; slot 0 holds another kernel, whose bits
// differ where the lower accuracy shows.
TEST(LowerAccuracy64Kernels, OperationsJumpThroughTheHighAccuracySlot) {
  struct Row {
    const char* build;
    zari_test::SinCosFn<double> entry[2];
    const zari_test::SinCosFn<double>* table[2];
  } rows[] = {
      {"sse3",
       {zari::sse3::sse3_zariSin_64f_A53, zari::sse3::sse3_zariCos_64f_A53},
       {zari::sse3::vm::own_zari_dSin_U8_ttab, zari::sse3::vm::own_zari_dCos_U8_ttab}},
      {"sse42",
       {zari::sse42::sse42_zariSin_64f_A53, zari::sse42::sse42_zariCos_64f_A53},
       {zari::sse42::vm::own_zari_dSin_Y8_ttab, zari::sse42::vm::own_zari_dCos_Y8_ttab}},
      {"avx",
       {zari::avx::avx_zariSin_64f_A53, zari::avx::avx_zariCos_64f_A53},
       {zari::avx::vm::own_zari_dSin_E9_ttab, zari::avx::vm::own_zari_dCos_E9_ttab}},
      {"avx2",
       {zari::avx2::avx2_zariSin_64f_A53, zari::avx2::avx2_zariCos_64f_A53},
       {zari::avx2::vm::own_zari_dSin_L9_ttab, zari::avx2::vm::own_zari_dCos_L9_ttab}},
      {"avx512",
       {zari::avx512::avx512_zariSin_64f_A53, zari::avx512::avx512_zariCos_64f_A53},
       {zari::avx512::vm::own_zari_dSin_Z0_ttab, zari::avx512::vm::own_zari_dCos_Z0_ttab}},
  };
  const std::vector<double> x = uniform(256, -M_PI, M_PI, 31);
  for (const Row& r : rows) {
    if (!zari_test::build_supported(r.build)) continue;
    for (int op = 0; op < 2; ++op) {
      std::vector<double> e(x.size()), s0(x.size()), s1(x.size());
      ASSERT_EQ(r.entry[op](x.data(), e.data(), int(x.size())), statusOk);
      ASSERT_EQ(r.table[op][0](x.data(), s0.data(), int(x.size())), statusOk);
      ASSERT_EQ(r.table[op][1](x.data(), s1.data(), int(x.size())), statusOk);
      int differ = 0;
      for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_EQ(bits_of(e[i]), bits_of(s1[i])) << r.build << " " << op << " " << x[i];
        differ += bits_of(s0[i]) != bits_of(s1[i]);
      }
      EXPECT_GT(differ, 0) << r.build << " " << op;
    }
  }
}

}  // namespace
