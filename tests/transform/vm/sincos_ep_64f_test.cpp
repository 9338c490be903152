// The double-precision enhanced-performance kernels, reached through slot 2 of every build's
// accuracy tables, and their scalar step: the values they are known to give, bit for bit;
// where each fast path ends; the step's special values, symmetry and accuracy on each of its
// reductions, also where its counts pass 2^31; the kernels that give the same bits as each
// other; and the worst error of each over a sampled sweep. The frame tests take the kernels as
// rows beside the other classes (sincos_frame_test.cpp).
#include <gtest/gtest.h>
#include <immintrin.h>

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

// A kernel's copy, given by its code: U8 and E9 split on the fast path and in the scalar step,
// which sums last in scheme B; L9 fused on both, scheme A; Z0 fused on the fast path, its step
// split in scheme A.
enum Copy { kU8E9, kL9, kZ0 };
Copy copy_of(const std::string& kernel) {
  return kernel.rfind("L9", 0) == 0 ? kL9 : kernel.rfind("Z0", 0) == 0 ? kZ0 : kU8E9;
}

using Step = int (*)(const double*, double*);
struct StepRow {
  const char* build;
  const char* code;
  Step sin, cos;
};
// The copy's name, not the row's bytes (addresses), in the test names that ctest lists.
void PrintTo(const StepRow& s, std::ostream* os) { *os << s.build << "_" << s.code; }
const StepRow kSteps[] = {
    {"sse3", "U8", zari::sse3::vm::ep::vdsin_cout_rare, zari::sse3::vm::ep::vdcos_cout_rare},
    {"sse42", "U8", zari::sse42::vm::ep::vdsin_cout_rare, zari::sse42::vm::ep::vdcos_cout_rare},
    {"avx", "E9", zari::avx::vm::ep::vdsin_cout_rare, zari::avx::vm::ep::vdcos_cout_rare},
    {"avx2", "L9", zari::avx2::vm::ep::vdsin_cout_rare, zari::avx2::vm::ep::vdcos_cout_rare},
    {"avx512", "Z0", zari::avx512::vm::ep::vdsin_cout_rare,
     zari::avx512::vm::ep::vdcos_cout_rare},
};
const StepRow& step_of(const SinCosRow<double>& row) {
  for (const StepRow& s : kSteps)
    if (std::string(s.build) == row.build) return s;
  return kSteps[0];
}

// The same through the scalar step, one at a time, into a slot that held a stale value.
std::vector<uint64_t> run_step(Step f, const std::vector<double>& x) {
  std::vector<uint64_t> b(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    double r = 12345.0;
    f(&x[i], &r);
    b[i] = bits_of(r);
  }
  return b;
}

constexpr uint64_t kUnstated = 0x7FF4000000000BADull;  // no value given for this copy
constexpr uint64_t kOne = 0x3FF0000000000000ull;
constexpr uint64_t kNegZero = 0x8000000000000000ull;
constexpr uint64_t kDefaultNaN = 0xFFF8000000000000ull;
// 2^754 * 1.998..., whose octant count T is 2.89e9: past 2^31, where a 32-bit conversion
// overflows, and 16 times the quarter count passes 2^31 too.
const double kCountPast2p31 = 0x1.ffc78afee49a8p+754;

class EnhancedPerformance64 : public ::testing::TestWithParam<SinCosRow<double>> {};

// Alone (the tail), inside a block of fast-path neighbours, and beside a lane that the scalar
// step serves. The fast-path values are the same in every kernel; beyond it the scalar steps
// of scheme A (L9, Z0) and B (U8, E9) part in the last bit of some results, and so do the
// fused (L9) and unfused (Z0) copies of scheme A.
TEST_P(EnhancedPerformance64, KnownValuesBitForBit) {
  const SinCosRow<double>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const uint64_t u = kUnstated;
  auto all = [](double v) { return std::vector<uint64_t>(3, bits_of(v)); };
  auto ab = [](double a, double b) {  // scheme A, scheme B
    return std::vector<uint64_t>{bits_of(b), bits_of(a), bits_of(a)};
  };
  const std::vector<uint64_t> none(3, u), one(3, kOne);
  struct Case {
    const char* what;
    double x;
    std::vector<uint64_t> sin, cos;  // by copy: U8 and E9, L9, Z0
  } cases[] = {
      {"+0", 0.0, all(0.0), one},
      {"-0", -0.0, {kNegZero, kNegZero, kNegZero}, one},
      {"smallest denormal", f64_of(1), {1, 1, 1}, one},
      {"largest negative denormal", f64_of(0x800FFFFFFFFFFFFFull),
       std::vector<uint64_t>(3, 0x800FFFFFFFFFFFFFull), one},
      {"1e-17: x + pi/2 rounds to pi/2", 1e-17, none, one},
      {"1e-15", 1e-15, none, all(0.9999999999999982)},
      {"-1e-15", -1e-15, none, all(0.9999999999999982)},
      {"0.5", 0.5, all(0.4794255417342622), all(0.8775825588021344)},
      {"1", 1.0, all(0.8414709796697977), none},
      {"3", 3.0, all(0.14112000826611928), all(-0.9899924961361636)},
      {"double nearest pi/2", M_PI_2, all(0.9999999999999982),
       {bits_of(6.123233995736757e-17), bits_of(6.123233995736765e-17),
        bits_of(6.123233995736765e-17)}},
      {"1e6", 1e6, all(-0.3499935043075241), none},
      {"2^24, the sine's last fast argument", 16777216.0, all(-0.7795636681736432), none},
      {"16777218, the next double", 16777218.0, all(0.8939268335654238), none},
      {"8388607: x + pi/2 beyond 2^23", 8388607.0, none,
       ab(-0.12349580912475928, -0.12349580912475927)},
      {"-8388610: x + pi/2 beyond -2^23", -8388610.0, none, all(-0.017779823235824894)},
      {"2^30", 1073741824.0, all(-0.6173264150460421), ab(0.7867071229411882, 0.786707122941188)},
      {"1e22", 1e22, all(-0.8522008497671888), ab(0.523214785395139, 0.5232147853951389)},
      {"1e300", 1e300, all(-0.8178819121159085), none},
      // Where only the fusion of the step tells L9 from Z0 (medium and huge paths).
      {"295642552.61421311", 0x1.19f25b89d3d12p+28,
       {0xBFE83FB9DC99F192ull, 0xBFE83FB9DC99F191ull, 0xBFE83FB9DC99F192ull}, none},
      {"1.1396766507323321e+200", 0x1.7d285361145f3p+664,
       {0x3FE0AD95766D2F13ull, 0x3FE0AD95766D2F14ull, 0x3FE0AD95766D2F13ull}, none},
      {"2.4626987792326643e+114", 2.4626987792326643e+114, all(0.18894087978655957),
       all(-0.9819884642629366)},
      {"largest double", DBL_MAX, all(0.004961954789184062), all(-0.9999876894265599)},
  };
  const Copy c = copy_of(row.kernel);
  for (const Case& k : cases) {
    const uint64_t want = (sine(row) ? k.sin : k.cos)[c];
    if (want == kUnstated) continue;
    double y = 0;
    ASSERT_EQ(row.fn(&k.x, &y, 1), statusOk);
    EXPECT_EQ(bits_of(y), want) << k.what << ": got " << y;
    double xs[32], ys[32];
    for (int i = 0; i < 32; ++i) xs[i] = 0.1 * i;
    xs[5] = k.x;
    ASSERT_EQ(row.fn(xs, ys, 32), statusOk);
    EXPECT_EQ(bits_of(ys[5]), want) << k.what << " in a block";
    xs[6] = 1e300;
    ASSERT_EQ(row.fn(xs, ys, 32), statusOk);
    EXPECT_EQ(bits_of(ys[5]), want) << k.what << " beside a lane of the scalar step";
  }
}

// Where each fast path ends, on both sides of x = 0: every lane beyond it is the scalar step's
// (the kernel's result equals the step's own), while lanes before it show the fast path by
// results that differ from the step's. The sine serves abs(x) <= 2^24; the cosine
// abs(x + pi/2) <= 2^23 with the sum rounded, so 8388606 and -8388609 are fast, 8388607 and
// -8388610 are not.
TEST_P(EnhancedPerformance64, FastPathEndsAtItsBound) {
  const SinCosRow<double>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const Step step = sine(row) ? step_of(row).sin : step_of(row).cos;
  auto toward = [](double x, int side) { return std::nextafter(x, side * 1e300); };
  // The last x, going outward on each side, whose rounded x + pi/2 is within 2^23.
  auto cosine_end = [&](int side) {
    double x = side * 8388608.0 - M_PI_2;
    while (std::fabs(x + M_PI_2) > 8388608.0) x = toward(x, -side);
    while (std::fabs(toward(x, side) + M_PI_2) <= 8388608.0) x = toward(x, side);
    return x;
  };
  for (int side : {1, -1}) {
    const double last = sine(row) ? side * 16777216.0 : cosine_end(side);
    if (!sine(row)) {
      EXPECT_TRUE(side > 0 ? 8388606.0 <= last && last < 8388607.0
                           : -8388610.0 < last && last <= -8388609.0)
          << last;
    }
    const double first_step = toward(last, side);
    std::vector<double> fast = uniform(512, 0, 4, 9 + side);
    std::vector<double> beyond = uniform(512, 0, 4, 11 + side);
    for (double& v : fast) v = last - side * v;
    for (double& v : beyond) v = first_step + side * v;
    fast.push_back(last);
    beyond.push_back(first_step);

    const std::vector<uint64_t> k_fast = run(row, fast), s_fast = run_step(step, fast);
    const std::vector<uint64_t> k_beyond = run(row, beyond), s_beyond = run_step(step, beyond);
    int differ = 0;
    for (std::size_t i = 0; i < fast.size(); ++i) differ += k_fast[i] != s_fast[i];
    EXPECT_GT(differ, int(fast.size()) / 2) << "no fast path up to " << last;
    for (std::size_t i = 0; i < beyond.size(); ++i)
      ASSERT_EQ(k_beyond[i], s_beyond[i]) << "x = " << beyond[i] << " beyond " << last;
  }
}

// In a block with infinities, NaNs and lanes beyond the fast path mixed with ordinary ones,
// every element is what it is alone (the tail's scalar form): the scalar step replaces the
// flagged lanes only.
TEST_P(EnhancedPerformance64, NeighboursChangeNothing) {
  const SinCosRow<double>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const int len = 5 * row.block + 7;
  std::vector<double> x = uniform(len, -30, 30, 13);
  std::mt19937 rng(14);
  for (int i = 0; i < len; i += 1 + int(rng() % 7))
    x[i] = rng() % 5 == 0 ? std::numeric_limits<double>::infinity()
           : rng() % 2    ? -std::numeric_limits<double>::quiet_NaN()
                          : 3e7 + 1e9 * i;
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

INSTANTIATE_TEST_SUITE_P(Kernels, EnhancedPerformance64,
                         ::testing::ValuesIn(zari_test::ep_rows64()), zari_test::SinCosName());

class ScalarStep : public ::testing::TestWithParam<StepRow> {};

// The step on its own, for every size it has a path for, into a slot that held a stale value:
// the tiny path (below 2^-252), the small one (no first reduction, below 2^17), the medium
// ones (pi/4 in four parts below 2^23, five below 2^30) and the huge one, with infinities and
// NaNs.
TEST_P(ScalarStep, WorkedValuesBitForBit) {
  const StepRow& s = GetParam();
  ZARI_REQUIRE_BUILD(s.build);
  const bool scheme_a = copy_of(s.code) != kU8E9;
  const uint64_t u = kUnstated;
  struct Case {
    const char* what;
    uint64_t x;
    uint64_t sin, cos_a, cos_b;
    int status;
  } cases[] = {
      {"+0", 0, 0, kOne, kOne, statusOk},
      {"-0", kNegZero, kNegZero, kOne, kOne, statusOk},
      {"smallest denormal", 1, 1, kOne, kOne, statusOk},
      {"2^-252, the first small argument", 0x3030000000000000ull, 0x3030000000000000ull, kOne,
       kOne, statusOk},
      {"131071.99999999999, the last small argument", bits_of(131071.99999999999),
       bits_of(-0.9991137889513834), u, u, statusOk},
      {"2^17, four parts", bits_of(131072.0), bits_of(-0.9991137889507709),
       bits_of(0.04209081525029623), bits_of(0.04209081525029623), statusOk},
      {"double nearest pi", bits_of(M_PI), bits_of(1.2246467991473532e-16), 0xBFF0000000000000ull,
       0xBFF0000000000000ull, statusOk},
      {"2^30, D = 1, B = 0, m = 1", bits_of(1073741824.0), bits_of(-0.6173264150460421),
       bits_of(0.7867071229411882), bits_of(0.786707122941188), statusOk},
      {"1e22", bits_of(1e22), bits_of(-0.8522008497671888), bits_of(0.523214785395139),
       bits_of(0.5232147853951389), statusOk},
      {"1e300", bits_of(1e300), bits_of(-0.8178819121159085), u, u, statusOk},
      {"T = 3.76, n = 3", 0x57B0001F4000106Aull, bits_of(0.18894087978655957),
       bits_of(-0.9819884642629366), bits_of(-0.9819884642629366), statusOk},
      {"largest double, D = 994, B = 39, m = 19", 0x7FEFFFFFFFFFFFFFull,
       bits_of(0.004961954789184062), bits_of(-0.9999876894265599),
       bits_of(-0.9999876894265599), statusOk},
      {"+Inf", 0x7FF0000000000000ull, kDefaultNaN, kDefaultNaN, kDefaultNaN,
       statusInfiniteInput},
      {"-Inf", 0xFFF0000000000000ull, kDefaultNaN, kDefaultNaN, kDefaultNaN,
       statusInfiniteInput},
      {"signalling NaN", 0x7FF0000000000001ull, 0x7FF8000000000001ull, 0x7FF8000000000001ull,
       0x7FF8000000000001ull, statusOk},
      {"quiet NaN", kDefaultNaN, kDefaultNaN, kDefaultNaN, kDefaultNaN, statusOk},
  };
  for (const Case& c : cases) {
    const double x = f64_of(c.x);
    for (bool sin : {true, false}) {
      const uint64_t want = sin ? c.sin : scheme_a ? c.cos_a : c.cos_b;
      if (want == kUnstated) continue;
      double r = 12345.0;
      EXPECT_EQ((sin ? s.sin : s.cos)(&x, &r), c.status) << c.what;
      EXPECT_EQ(bits_of(r), want) << (sin ? "sin " : "cos ") << c.what << ": got " << r;
    }
  }
}

// Below 2^-252 the sine is x - x^3/6 rounded in the caller's mode: x itself to nearest, the
// double below abs(x) toward zero; the cosine 1 to nearest, the double below 1 toward zero.
TEST_P(ScalarStep, TinyArgumentsRoundInTheCallersMode) {
  const StepRow& s = GetParam();
  ZARI_REQUIRE_BUILD(s.build);
  const unsigned saved = _mm_getcsr();
  for (double x : {1e-300, -3e-260, 1e-310}) {
    double sn, cn, sz, cz;
    _mm_setcsr(0x1F80);
    s.sin(&x, &sn), s.cos(&x, &cn);
    _mm_setcsr(0x1F80 | 0x6000);
    s.sin(&x, &sz), s.cos(&x, &cz);
    _mm_setcsr(saved);
    EXPECT_EQ(bits_of(sn), bits_of(x)) << x;
    EXPECT_EQ(cn, 1.0) << x;
    EXPECT_EQ(bits_of(sz), bits_of(std::nextafter(x, 0.0))) << x;
    EXPECT_EQ(cz, std::nextafter(1.0, 0.0)) << x;
  }
}

// Under round-to-nearest sin(-x) = -sin(x) and cos(-x) = cos(x) bit for bit on every path:
// each works on abs(x) or is odd in x, and the rows of -theta are those of theta with the
// sine fields negated.
TEST_P(ScalarStep, SymmetricBitForBit) {
  const StepRow& s = GetParam();
  ZARI_REQUIRE_BUILD(s.build);
  std::vector<double> x = random_exponents(1 << 14, 0, 2046, 41);
  for (double v : near_multiples(1 << 10, 3.141592653589793238462643383279503L / 4, 0, 1e9, 42))
    x.push_back(v);
  int asymmetric = 0;
  for (double v : x) {
    const double n = -v;
    double sp, sn, cp, cn;
    s.sin(&v, &sp), s.sin(&n, &sn), s.cos(&v, &cp), s.cos(&n, &cn);
    if ((bits_of(sp) != (bits_of(sn) ^ kNegZero) || bits_of(cp) != bits_of(cn)) &&
        ++asymmetric <= 5)
      ADD_FAILURE() << "not symmetric at " << v;
  }
  EXPECT_EQ(asymmetric, 0);
}

// Within this many ulp of the exact value: scheme A sums the rest of the reduction in full and
// is nearly correctly rounded (0.523 ulp at worst over 2^24 random arguments, fused or not);
// scheme B leaves the rounding of the remainder out of its low part (2.96 ulp).
double step_bound(const char* code) { return copy_of(code) == kU8E9 ? 3.5 : 0.6; }

// The step against a long-double reference on each of its paths, every exponent of the huge
// one included; the worst error is printed.
TEST_P(ScalarStep, WithinAFewUlpOnEveryPath) {
  const StepRow& s = GetParam();
  ZARI_REQUIRE_BUILD(s.build);
  struct Range {
    const char* what;
    std::vector<double> x;
  } ranges[] = {
      {"small, 2^-252 to 2^17", random_exponents(1 << 13, 771, 1039, 51)},
      {"medium, four parts", random_exponents(1 << 13, 1040, 1045, 52)},
      {"medium, five parts", random_exponents(1 << 13, 1046, 1052, 53)},
      {"huge, every exponent", random_exponents(1 << 14, 1053, 2046, 54)},
      {"near multiples of pi/4", near_multiples(1 << 12, 3.141592653589793238462643383279503L / 4,
                                                0, 1.3e9, 55)},
  };
  for (const Range& r : ranges) {
    for (bool sin : {true, false}) {
      double worst = 0, worst_x = 0;
      for (double v : r.x) {
        double y;
        (sin ? s.sin : s.cos)(&v, &y);
        const double e = zari_test::ulp_error(y, sin ? sinl(v) : cosl(v));
        if (e > worst) worst = e, worst_x = v;
      }
      std::printf("[ ulp    ] step %-6s %-3s %-26s worst %.3f ulp at %a\n", s.build,
                  sin ? "sin" : "cos", r.what, worst, worst_x);
      EXPECT_LT(worst, step_bound(s.code)) << s.build << (sin ? " sin " : " cos ") << r.what;
    }
  }
}

// Counts past 2^31: from X of about 2.1e8 on, the medium path's 16 * q leaves the range of a
// 32-bit int (signed, an overflow the sanitizer tree stops at), and on the huge path the octant
// count T itself can pass 2^31 (a conversion to a 32-bit int gives the integer indefinite there,
// and results millions of ulp off). The results are what the reference says, through the step
// and through the kernels.
TEST_P(ScalarStep, CountsPast2p31) {
  const StepRow& s = GetParam();
  ZARI_REQUIRE_BUILD(s.build);
  std::vector<double> x = {kCountPast2p31, 1e9, 1073741823.0, 2.2e8, 536870912.5};
  for (double v : random_exponents(256, 1050, 1052, 61)) x.push_back(v);
  for (double v : random_exponents(1024, 1053, 2046, 62)) x.push_back(v);
  const std::size_t n = x.size();
  for (std::size_t i = 0; i < n; ++i) x.push_back(-x[i]);
  for (bool sin : {true, false}) {
    const SinCosRow<double>* kernel = nullptr;
    for (const auto& row : zari_test::ep_rows64())
      if (std::string(row.build) == s.build && sine(row) == sin) kernel = &row;
    ASSERT_NE(kernel, nullptr);
    std::vector<double> y(x.size());
    ASSERT_EQ(kernel->fn(x.data(), y.data(), int(x.size())), statusOk);
    for (std::size_t i = 0; i < x.size(); ++i) {
      double r;
      (sin ? s.sin : s.cos)(&x[i], &r);
      EXPECT_EQ(bits_of(r), bits_of(y[i])) << x[i];
      EXPECT_LT(zari_test::ulp_error(r, sin ? sinl(x[i]) : cosl(x[i])), step_bound(s.code))
          << (sin ? "sin " : "cos ") << std::hexfloat << x[i];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, ScalarStep, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepRow>& info) {
                           return std::string(info.param.build) + "_" + info.param.code;
                         });

// Arguments that the sweep below shares: random and ranged, on both sides of every bound, near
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
        {"near multiples of pi/2", near_multiples(1 << 12, pi / 2, 0, 1.07e7, 27)},
        {"finite bit patterns", random_exponents(1 << 16, 0, 2046, 28)},
    };
    for (Range& e : v)
      if (e.what[0] == 'a')
        for (std::size_t i = 1; i < e.x.size(); i += 2) e.x[i] = -e.x[i];
    return v;
  }();
  return r;
}

// The worst error of every kernel in every range, in ulp and relative, against a long-double
// reference; printed, so a change of accuracy shows in the log.
TEST(EnhancedPerformance64Kernels, WorstErrorOverASampledSweep) {
  for (const Range& r : sweep()) {
    std::vector<long double> s(r.x.size()), c(r.x.size());
    for (std::size_t i = 0; i < r.x.size(); ++i) s[i] = sinl(r.x[i]), c[i] = cosl(r.x[i]);
    std::vector<double> y(r.x.size());
    for (const auto& row : zari_test::ep_rows64()) {
      if (!zari_test::build_supported(row.build)) continue;
      ASSERT_EQ(row.fn(r.x.data(), y.data(), int(y.size())), statusOk);
      double worst = 0, worst_x = 0, worst_rel = 0;
      for (std::size_t i = 0; i < y.size(); ++i) {
        const long double exact = sine(row) ? s[i] : c[i];
        const double e = zari_test::ulp_error(y[i], exact);
        if (e > worst) worst = e, worst_x = r.x[i];
        if (exact != 0)
          worst_rel = std::max(worst_rel, double(std::fabs((y[i] - exact) / exact)));
      }
      std::printf("[ ulp    ] %-18s %-24s worst %.4g ulp (relative %.3g) at %a\n",
                  zari_test::row_name(row).c_str(), r.what, worst, worst_rel, worst_x);
      EXPECT_LT(worst, row.max_ulp) << zari_test::row_name(row) << " " << r.what;
    }
  }
}

// Kernels of one copy give the same bits whatever their build: the U8 kernels that sse3 and
// sse42 both hold and the E9 ones (split, scheme B); L9 and Z0 share their fused fast path
// and part beyond it, where their steps differ in fusion and agree within an ulp or two.
TEST(EnhancedPerformance64Kernels, KernelsOfOneCopyGiveTheSameBits) {
  std::vector<double> x;
  for (const Range& r : sweep()) x.insert(x.end(), r.x.begin(), r.x.end());
  for (double v : {1e-300, 0.25, 3e7, 2e9, -5.5, 1e100, 7.0}) x.push_back(v);
  int groups = 0;
  for (bool s : {true, false}) {
    std::vector<uint64_t> split, fused;
    const SinCosRow<double>* first_split = nullptr;
    const SinCosRow<double>* first_fused = nullptr;
    for (const auto& row : zari_test::ep_rows64()) {
      if (sine(row) != s || !zari_test::build_supported(row.build)) continue;
      const std::vector<uint64_t> y = run(row, x);
      const bool is_fused = copy_of(row.kernel) != kU8E9;
      const SinCosRow<double>*& first = is_fused ? first_fused : first_split;
      std::vector<uint64_t>& want = is_fused ? fused : split;
      if (first == nullptr) {
        first = &row, want = y;
        continue;
      }
      ++groups;
      int differ = 0;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (y[i] == want[i]) continue;
        const bool fast = s ? std::fabs(x[i]) <= 16777216.0 : std::fabs(x[i] + M_PI_2) <= 8388608.0;
        const double apart = zari_test::ulp_error(f64_of(y[i]), (long double)f64_of(want[i]));
        if ((!is_fused || fast || apart > 2) && ++differ <= 5)
          ADD_FAILURE() << zari_test::row_name(row) << " and " << zari_test::row_name(*first)
                        << " at " << x[i] << std::hex << ": " << y[i] << ", " << want[i];
      }
    }
  }
  if (groups == 0) GTEST_SKIP() << "no two kernels of one copy run on this processor";
}

}  // namespace
