#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>
#include <xmmintrin.h>

#include "core/cpu.h"
#include "support/buffers.h"
#include "support/builds.h"
#include "zari.h"

namespace {

using zari_test::BuildFn;
using zari_test::Guarded;

// Worst relative error of a refined estimate against the exact root of the float squared
// magnitude. One Newton step from an estimate good to 1.5*2^-12 leaves about 1.5*(1.5*2^-12)^2
// plus the step's own roundings; the second-order step of avx2/avx512 leaves little beyond the
// final rounding.
constexpr double kOneStepBound = 0x1p-21;   // ~4.8e-7
constexpr double kTwoStepBound = 0x1.8p-23;  // ~1.8e-7: the final rounding and that of s

double bound_for(const std::string& build) {
  return build == "avx2" || build == "avx512" ? kTwoStepBound : kOneStepBound;
}

template <class T>
std::vector<T> read(const Guarded<T>& g) {
  return g.values();  // memcpy: the data may sit at any byte offset
}

// Components over a wide range of magnitudes whose squares stay normal floats.
std::vector<Zari32fc> random_complex(int n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> mant(-1.0f, 1.0f);
  std::uniform_int_distribution<int> ex(-55, 55);
  std::vector<Zari32fc> v(n);
  for (auto& c : v) {
    const int e = ex(gen);
    c = {std::ldexp(mant(gen), e), std::ldexp(mant(gen), e + ex(gen) % 8)};
  }
  return v;
}

double exact_magnitude(float re, float im) {
  return std::sqrt(double(re) * re + double(im) * im);
}

float bits_float(uint32_t b) {
  float f;
  std::memcpy(&f, &b, 4);
  return f;
}

struct Worst {
  std::string what;
  double value = 0;
  ~Worst() { std::printf("[ accuracy ] %s worst relative error %.3g (2^%.2f)\n", what.c_str(), value,
                         value > 0 ? std::log2(value) : -INFINITY); }
};

// ---- the public operation, every build --------------------------------------------------------

using MagnFn = ZariStatus (*)(const Zari32fc*, Zari32f*, int);
class Magnitude : public ::testing::TestWithParam<BuildFn<MagnFn>> {};

TEST_P(Magnitude, AccurateForEveryLengthAndAlignment) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const double bound = bound_for(GetParam().build);
  std::string what = std::string(GetParam().build) + " zariMagnitude_32fc";
  Worst worst{what};
  auto check = [&](int n, int src_off, int dst_off, uint32_t seed) {
    const std::vector<Zari32fc> v = random_complex(n, seed);
    Guarded<Zari32fc> src(n, src_off);
    Guarded<Zari32f> dst(n, dst_off);
    src.fill(v);
    ASSERT_EQ(GetParam().fn(src.data(), dst.data(), n), statusOk);
    ASSERT_TRUE(dst.guards_intact()) << n << " " << src_off << " " << dst_off;
    ASSERT_TRUE(src.guards_intact());
    const std::vector<float> out = read(dst);
    for (int i = 0; i < n; ++i) {
      const double ref = exact_magnitude(v[i].re, v[i].im);
      const double err = std::fabs(out[i] - ref) / ref;
      if (err > worst.value) worst.value = err;
      ASSERT_LE(err, bound) << "n " << n << " element " << i << " offsets " << src_off << "/"
                            << dst_off;
    }
  };
  for (int n = 1; n <= 70; ++n) check(n, 0, 0, n);
  check(1000, 0, 0, 1000);
  check(100000, 8, 4, 1001);
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) check(45, a, b, 7 * a + b);
}

TEST_P(Magnitude, StatusesAndNothingWrittenOnError) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  Guarded<Zari32fc> src(4);
  Guarded<Zari32f> dst(4);
  struct Row {
    const Zari32fc* s;
    Zari32f* d;
    int len;
    int status;
  } rows[] = {{nullptr, dst.data(), 4, statusNullPointer},
              {src.data(), nullptr, 4, statusNullPointer},
              {nullptr, nullptr, 0, statusNullPointer},
              {src.data(), nullptr, -3, statusNullPointer},  // pointers before length
              {src.data(), dst.data(), 0, statusBadSize},
              {src.data(), dst.data(), -1, statusBadSize}};
  for (const Row& r : rows) {
    EXPECT_EQ(GetParam().fn(r.s, r.d, r.len), r.status);
    const std::vector<Zari32f> out = read(dst);
    for (float f : out) {
      uint32_t b;
      std::memcpy(&b, &f, 4);
      EXPECT_EQ(b, 0xC5C5C5C5u) << "written on error";
    }
  }
}

TEST_P(Magnitude, ZeroNanInfinityAndOverflowingSquares) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    Zari32fc c;
    float expected;  // NaN: expect a NaN
  } rows[] = {{{0.0f, 0.0f}, 0.0f},   {{-0.0f, -0.0f}, 0.0f}, {{nan, 1.0f}, nan},
              {{1.0f, nan}, nan},     {{inf, 1.0f}, inf},     {{-inf, nan}, nan},
              {{3e19f, 4e19f}, inf},  {{-3.0f, 4.0f}, 5.0f}};
  // Each special value alone, and at every position of a run of ordinary elements; alignment
  // 0 of dst puts the run through the blocks, 4 through the head and the tail.
  for (const Row& r : rows)
    for (int n : {1, 9, 17, 40})
      for (int at = 0; at < n; at += 3)
        for (int dst_off : {0, 4}) {
          std::vector<Zari32fc> v(n, Zari32fc{0.6f, 0.8f});
          v[at] = r.c;
          Guarded<Zari32f> dst(n, dst_off);
          ASSERT_EQ(GetParam().fn(v.data(), dst.data(), n), statusOk);
          const std::vector<float> out = read(dst);
          if (std::isnan(r.expected))
            EXPECT_TRUE(std::isnan(out[at])) << n << " " << at;
          else
            EXPECT_EQ(out[at], r.expected) << r.c.re << "," << r.c.im << " n " << n << " at " << at;
          EXPECT_FALSE(std::signbit(out[at])) << "magnitudes are never negative";
          for (int i = 0; i < n; ++i)
            if (i != at) EXPECT_NEAR(out[i], 1.0f, 1e-6f);
        }
}

const BuildFn<MagnFn> kMagnitudeRows[] = {ZARI_ROWS(zariMagnitude_32fc)};
INSTANTIATE_TEST_SUITE_P(Builds, Magnitude, ::testing::ValuesIn(kMagnitudeRows),
                         zari_test::BuildName());

// The dispatched entry reaches the chosen build's body.
TEST(MagnitudeEntry, DispatchedEntryEqualsTheBuildsRoutine) {
  const int n = 123;
  const std::vector<Zari32fc> v = random_complex(n, 5);
  std::vector<float> a(n), b(n);
  ASSERT_EQ(zariMagnitude_32fc(v.data(), a.data(), n), statusOk);
  const MagnFn body = kMagnitudeRows[zari::jump_index()].fn;
  ASSERT_EQ(body(v.data(), b.data(), n), statusOk);
  EXPECT_TRUE(zari_test::same_bits(a.data(), b.data(), n));
}

// ---- the block rule ---------------------------------------------------------------------------

// Eight ordinary elements of which some take a different value on the estimate path than the
// exact root: with a tiny element among them the whole block is exact.
std::vector<Zari32fc> ordinary_block(int n) {
  std::vector<Zari32fc> v(n);
  for (int i = 0; i < n; ++i) v[i] = {0.1f + 0.37f * float(i), 1.3f - 0.11f * float(i * i)};
  return v;
}

float exact_float(const Zari32fc& c, bool fused) {
  const float s = fused ? std::fma(c.re, c.re, c.im * c.im) : c.re * c.re + c.im * c.im;
  return std::sqrt(s);
}

using KernelFn = void (*)(const Zari32fc*, Zari32f*, int);
struct BlockRow {
  const char* build;
  KernelFn fn;
  int block;      // elements that share one rule
  float tiny_re;  // a component whose square is below the block's threshold
};

void PrintTo(const BlockRow& r, std::ostream* os) { *os << r.build; }
class BlockRule : public ::testing::TestWithParam<BlockRow> {};

TEST_P(BlockRule, OneTinyElementMakesTheWholeBlockExact) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const int n = GetParam().block;
  std::vector<Zari32fc> v = ordinary_block(n);
  Guarded<Zari32f> dst(n);  // 64-byte aligned: one whole block
  GetParam().fn(v.data(), dst.data(), n);
  std::vector<float> control = read(dst);
  int differ = 0;
  for (int i = 0; i < n; ++i) differ += control[i] != exact_float(v[i], false);
  ASSERT_GT(differ, 0) << "the control block must show the estimate, or the test proves nothing";

  for (int at : {0, 3, n - 1}) {
    std::vector<Zari32fc> w = v;
    w[at] = {GetParam().tiny_re, 0.0f};
    GetParam().fn(w.data(), dst.data(), n);
    const std::vector<float> out = read(dst);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(out[i], exact_float(w[i], false)) << "tiny at " << at << ", element " << i;
    // Its square is denormal, so only as accurate as its few significant bits.
    EXPECT_NEAR(out[at] / std::fabs(GetParam().tiny_re), 1.0, 1e-4);
  }
}

const BlockRow kBlockRows[] = {
    {"sse3", &zari::sse3::sse3_ownzariMagn_32fc32f, 8, 1e-20f},
    {"sse42", &zari::sse42::sse42_ownzariMagn_32fc32f, 8, 1e-20f},
    {"avx", &zari::avx::avx_ownzariMagn_32fc32f, 8, 1e-20f},
    // 1.4e-19 squared is 1.96e-38, just under the 2.0e-38 of the 16-element blocks.
    {"avx2", &zari::avx2::avx2_ownzariMagn_32fc, 16, 1.4e-19f},
    {"avx512", &zari::avx512::avx512_ownzariMagn_32fc, 16, 1.4e-19f},
};
INSTANTIATE_TEST_SUITE_P(Builds, BlockRule, ::testing::ValuesIn(kBlockRows),
                         [](const ::testing::TestParamInfo<BlockRow>& i) { return std::string(i.param.build); });

// ---- avx2 / avx512: the square-root helper and the control word -------------------------------

using Sqrt16Fn = int (*)(const Zari32f*, Zari32f*, int);
class Sqrt16 : public ::testing::TestWithParam<BuildFn<Sqrt16Fn>> {};

TEST_P(Sqrt16, StoresExactlyCountRootsAndReportsNegativeLanes) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (int count = 0; count <= 15; ++count) {
    std::vector<float> in(count);
    for (int i = 0; i < count; ++i) in[i] = 0.5f + 1.7f * float(i * i);
    Guarded<Zari32f> dst(count, 4 * (count % 3));
    EXPECT_EQ(GetParam().fn(in.data(), dst.data(), count), 0) << count;
    ASSERT_TRUE(dst.guards_intact()) << count;
    if (count == 0) continue;
    const std::vector<float> out = read(dst);
    for (int i = 0; i < count; ++i)
      EXPECT_NEAR(out[i] / std::sqrt(double(in[i])), 1.0, kTwoStepBound) << count << " " << i;
  }
  // A zero, an infinity or a negative value sends all lanes to the exact root; the mask has one
  // bit per lane position, both halves of 8 combined.
  struct Row {
    std::vector<int> negative;
    int zero_at;
    int mask;
  } rows[] = {{{}, 5, 0}, {{2}, -1, 0x4}, {{2, 10}, -1, 0x4}, {{9}, -1, 0x2}, {{0, 7, 14}, -1, 0xC1}};
  for (const Row& r : rows) {
    std::vector<float> in(15);
    for (int i = 0; i < 15; ++i) in[i] = 2.0f + float(i);
    for (int i : r.negative) in[i] = -in[i];
    if (r.zero_at >= 0) in[r.zero_at] = 0.0f;
    std::vector<float> out(15);
    EXPECT_EQ(GetParam().fn(in.data(), out.data(), 15), r.mask);
    for (int i = 0; i < 15; ++i) {
      const float e = std::sqrt(in[i]);
      if (std::isnan(e))
        EXPECT_TRUE(std::isnan(out[i]));
      else
        EXPECT_EQ(out[i], e) << i;
    }
  }
}

const BuildFn<Sqrt16Fn> kSqrt16Rows[] = {{"avx2", &zari::avx2::avx2_ownzariSqrt16_32f},
                                         {"avx512", &zari::avx512::avx512_ownzariSqrt16_32f}};
INSTANTIATE_TEST_SUITE_P(Builds, Sqrt16, ::testing::ValuesIn(kSqrt16Rows), zari_test::BuildName());

class ControlWord : public ::testing::TestWithParam<BuildFn<KernelFn>> {};

// The kernel runs with every exception masked; the caller gets its own control bits and flags
// back, plus overflow and inexact when the call raised them. Zeros in the head and tail raise
// invalid inside the estimate (0 * Inf): unmasked, that would trap.
TEST_P(ControlWord, CallersControlWordIsBackWithOnlyOverflowAndInexactAdded) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  struct Row {
    unsigned caller;
    bool overflow_input;
  } rows[] = {
      {0x1F80, false},
      {0x1F80 & ~0x280u, false},          // invalid and zero-divide unmasked
      {(0x1F80 & ~0x80u) | 0x6000, true},  // truncation, invalid unmasked, squares overflow
      {0x1F80 | 0x12, false},             // caller's underflow and denormal flags kept
      {0x1F80 | 0x8040, false},           // flush-to-zero and denormals-are-zero
  };
  const int n = 45;
  std::vector<Zari32fc> v = ordinary_block(n);
  v[1] = v[44] = {0.0f, 0.0f};
  for (const Row& r : rows) {
    std::vector<Zari32fc> w = v;
    if (r.overflow_input) w[20] = {3e30f, 0.0f};
    Guarded<Zari32f> dst(n, 4);
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(r.caller);
    GetParam().fn(w.data(), dst.data(), n);
    const unsigned after = _mm_getcsr();
    _mm_setcsr(saved);
    EXPECT_EQ(after & ~0x28u, r.caller) << std::hex << r.caller;
    EXPECT_EQ(after & 0x20u, 0x20u) << "inexact results";
    EXPECT_EQ((after & 0x8u) != 0, r.overflow_input || (r.caller & 0x8)) << std::hex << r.caller;
    const std::vector<float> out = read(dst);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[44], 0.0f);
  }
}

const BuildFn<KernelFn> kControlRows[] = {{"avx2", &zari::avx2::avx2_ownzariMagn_32fc},
                                          {"avx512", &zari::avx512::avx512_ownzariMagn_32fc}};
INSTANTIATE_TEST_SUITE_P(Builds, ControlWord, ::testing::ValuesIn(kControlRows),
                         zari_test::BuildName());

TEST(SqrtOneF, CorrectlyRoundedInEveryBuild) {
  using Fn = float (*)(float);
  const BuildFn<Fn> rows[] = {ZARI_ROWS(zariSqrtOneF)};
  std::mt19937 gen(3);
  std::uniform_int_distribution<uint32_t> any(0, 0x7F800000u);
  for (const auto& r : rows) {
    if (!zari_test::build_supported(r.build)) continue;
    for (int i = 0; i < 100000; ++i) {
      const float x = bits_float(any(gen));
      const float got = r.fn(x);
      // Correct rounding: the exact root lies within half an ulp of the result.
      const double lo = (double(got) + double(std::nextafter(got, 0.0f))) / 2;
      const double hi = (double(got) + double(std::nextafter(got, INFINITY))) / 2;
      const double x2 = double(x);
      ASSERT_TRUE(lo * lo <= x2 && x2 <= hi * hi) << r.build << " " << x;
    }
    EXPECT_EQ(r.fn(INFINITY), INFINITY);
    EXPECT_EQ(r.fn(0.0f), 0.0f);
    EXPECT_TRUE(std::isnan(r.fn(std::numeric_limits<float>::signaling_NaN())));
  }
}

// ---- split floats, split doubles, 16sc to float (sse3, sse42) ---------------------------------

using Split32Fn = void (*)(const Zari32f*, const Zari32f*, Zari32f*, int);
using Split64Fn = void (*)(const Zari64f*, const Zari64f*, Zari64f*, int);
using C16Fn = void (*)(const Zari16sc*, Zari32f*, int);
struct SseOnlyRow {
  const char* build;
  Split32Fn split32;
  Split64Fn split64;
  C16Fn c16;
};
void PrintTo(const SseOnlyRow& r, std::ostream* os) { *os << r.build; }
class SseOnly : public ::testing::TestWithParam<SseOnlyRow> {};

TEST_P(SseOnly, SplitFloatsPerElementRule) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  Worst worst{std::string(GetParam().build) + " ownzariMagn_32f"};
  auto run = [&](int n, int re_off, int im_off, int dst_off, const std::vector<Zari32fc>& v) {
    Guarded<Zari32f> re(n, re_off), im(n, im_off), dst(n, dst_off);
    std::vector<float> a(n), b(n);
    for (int i = 0; i < n; ++i) a[i] = v[i].re, b[i] = v[i].im;
    re.fill(a);
    im.fill(b);
    GetParam().split32(re.data(), im.data(), dst.data(), n);
    EXPECT_TRUE(dst.guards_intact());
    return read(dst);
  };
  for (int off = 0; off < 64; ++off)
    for (int n : {1, 3, 8, 13, 31}) {
      const std::vector<Zari32fc> v = random_complex(n, off * 100 + n);
      const std::vector<float> out = run(n, off, (off * 7) % 64, (off * 13) % 64, v);
      for (int i = 0; i < n; ++i) {
        const double ref = exact_magnitude(v[i].re, v[i].im);
        const double err = std::fabs(out[i] - ref) / ref;
        if (err > worst.value) worst.value = err;
        ASSERT_LE(err, kOneStepBound) << off << " " << n << " " << i;
      }
    }
  // The rule is per element: a tiny element is exact and leaves its neighbours on the estimate.
  std::vector<Zari32fc> v = ordinary_block(8);
  const std::vector<float> control = run(8, 0, 0, 0, v);
  v[3] = {1e-20f, 0.0f};
  v[5] = {0.0f, -0.0f};
  const std::vector<float> out = run(8, 0, 0, 0, v);
  for (int i = 0; i < 8; ++i)
    if (i != 3 && i != 5) EXPECT_EQ(out[i], control[i]) << i;
  EXPECT_EQ(out[3], std::sqrt(1e-20f * 1e-20f)) << "exact root of the denormal square";
  EXPECT_EQ(out[5], 0.0f);
}

TEST_P(SseOnly, SplitDoublesAreExact) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  std::mt19937 gen(9);
  std::uniform_real_distribution<double> d(-1e3, 1e3);
  for (int off = 0; off < 64; ++off)
    for (int n : {1, 2, 5, 16}) {
      std::vector<double> a(n), b(n);
      for (int i = 0; i < n; ++i) a[i] = d(gen), b[i] = d(gen);
      Guarded<Zari64f> re(n, off), im(n, (off * 5) % 64), dst(n, (off * 3) % 64);
      re.fill(a);
      im.fill(b);
      GetParam().split64(re.data(), im.data(), dst.data(), n);
      ASSERT_TRUE(dst.guards_intact());
      const std::vector<double> out = read(dst);
      for (int i = 0; i < n; ++i) {
        volatile double s = a[i] * a[i];
        volatile double t = b[i] * b[i];
        EXPECT_EQ(out[i], std::sqrt(s + t)) << off << " " << n << " " << i;
      }
    }
}

TEST_P(SseOnly, Complex16ToFloat) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  Worst worst{std::string(GetParam().build) + " ownzariMagn_16sc32f"};
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> d(-32768, 32767);
  for (int off = 0; off < 64; ++off)
    for (int n : {1, 4, 9, 23}) {
      std::vector<Zari16sc> v(n);
      for (auto& c : v) c = {int16_t(d(gen)), int16_t(d(gen) >> (off % 15))};
      if (n == 23) v[4] = {-32768, -32768}, v[7] = {0, 0}, v[8] = {1, 0};
      Guarded<Zari16sc> src(n, off);
      Guarded<Zari32f> dst(n, (off * 11) % 64);
      src.fill(v);
      GetParam().c16(src.data(), dst.data(), n);
      ASSERT_TRUE(dst.guards_intact());
      const std::vector<float> out = read(dst);
      for (int i = 0; i < n; ++i) {
        const double ref = std::sqrt(double(v[i].re) * v[i].re + double(v[i].im) * v[i].im);
        if (ref == 0) {
          EXPECT_EQ(out[i], 0.0f);
          continue;
        }
        const double err = std::fabs(out[i] - ref) / ref;
        if (err > worst.value) worst.value = err;
        ASSERT_LE(err, kOneStepBound) << v[i].re << "," << v[i].im;
      }
    }
}

const SseOnlyRow kSseOnlyRows[] = {
    {"sse3", &zari::sse3::sse3_ownzariMagn_32f, &zari::sse3::sse3_ownzariMagn_64f,
     &zari::sse3::sse3_ownzariMagn_16sc32f},
    {"sse42", &zari::sse42::sse42_ownzariMagn_32f, &zari::sse42::sse42_ownzariMagn_64f,
     &zari::sse42::sse42_ownzariMagn_16sc32f},
};
INSTANTIATE_TEST_SUITE_P(Builds, SseOnly, ::testing::ValuesIn(kSseOnlyRows),
                         [](const ::testing::TestParamInfo<SseOnlyRow>& i) { return std::string(i.param.build); });

// ---- integer output ---------------------------------------------------------------------------

// sqrt(re^2 + im^2) * 2^-sf rounded to nearest, ties to even, saturated to [0, 32767], exactly.
int16_t exact16(int re, int im, int sf) {
  using u128 = unsigned __int128;
  const uint64_t s = uint64_t(int64_t(re) * re + int64_t(im) * im);
  if (s == 0) return 0;
  if (sf <= -16) return 32767;
  if (sf >= 17) return 0;  // v <= 2^15.5 / 2^17 < 0.36
  // v^2 = s * 4^-sf: compare 4*v^2 with (2q+1)^2 as integers scaled by 4^max(sf,0).
  const int up = sf < 0 ? -sf : 0, down = sf > 0 ? sf : 0;
  const u128 num = u128(s) << (2 * up);  // v^2 * 4^down
  // q = floor(v) = floor(sqrt(num) / 2^down)
  uint64_t r = uint64_t(std::sqrt(static_cast<long double>(num)));
  while (u128(r) * r > num) --r;
  while (u128(r + 1) * (r + 1) <= num) ++r;
  const uint64_t q = r >> down;
  // v vs q + 1/2: 4*num vs (2q+1)^2 * 4^down
  const u128 lhs = num * 4, rhs = u128(2 * q + 1) * (2 * q + 1) << (2 * down);
  uint64_t res = q + (lhs > rhs || (lhs == rhs && (q & 1)));
  return int16_t(res > 32767 ? 32767 : res);
}

using C16sFn = void (*)(const Zari16sc*, int16_t*, int, int);
using S16sFn = void (*)(const int16_t*, const int16_t*, int16_t*, int, int);
struct Int16Row {
  const char* build;
  C16sFn complex;
  S16sFn split;
};
void PrintTo(const Int16Row& r, std::ostream* os) { *os << r.build; }
class Int16 : public ::testing::TestWithParam<Int16Row> {};

// Runs both kernels on v and checks both against the exact rounding.
void check16(const Int16Row& row, const std::vector<Zari16sc>& v, int sf, int off = 0) {
  const int n = int(v.size());
  Guarded<Zari16sc> src(n, off);
  Guarded<int16_t> re(n, (off * 3) % 64), im(n, (off * 5) % 64);
  Guarded<int16_t> d1(n, (off * 7) % 64), d2(n, (off * 11) % 64);
  src.fill(v);
  std::vector<int16_t> a(n), b(n);
  for (int i = 0; i < n; ++i) a[i] = v[i].re, b[i] = v[i].im;
  re.fill(a);
  im.fill(b);
  row.complex(src.data(), d1.data(), n, sf);
  row.split(re.data(), im.data(), d2.data(), n, sf);
  ASSERT_TRUE(d1.guards_intact() && d2.guards_intact()) << n << " " << off;
  const std::vector<int16_t> o1 = read(d1), o2 = read(d2);
  for (int i = 0; i < n; ++i) {
    const int16_t e = exact16(v[i].re, v[i].im, sf);
    ASSERT_EQ(o1[i], e) << "complex (" << v[i].re << "," << v[i].im << ") sf " << sf;
    ASSERT_EQ(o2[i], e) << "split (" << v[i].re << "," << v[i].im << ") sf " << sf;
  }
}

TEST_P(Int16, WorkedExamples) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  struct Row {
    int16_t re, im;
    int sf;
    int16_t expected;
  } rows[] = {
      {3, 4, 0, 5},     {1, 1, 0, 1},      {-32768, -32768, 0, 32767}, {0, 0, 0, 0},
      {3, 4, 1, 2},     {5, 12, 1, 6},     {7, 0, 1, 4},               {3, 4, -1, 10},
      {20000, 0, -1, 32767}, {-32768, 0, 16, 0},  {-32768, 1, 16, 1},  {-32768, -32768, 16, 1},
      {32767, 32767, 17, 0}, {1, 0, -16, 32767},  {0, 0, -40, 0},      {-32768, -32768, 3, 5793},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(exact16(r.re, r.im, r.sf), r.expected) << "reference, " << r.re << "," << r.im;
    for (int n : {1, 8, 13}) {
      std::vector<Zari16sc> v(n, Zari16sc{r.re, r.im});
      check16(GetParam(), v, r.sf);
    }
  }
}

TEST_P(Int16, EveryScaleFactorAgainstExactRounding) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  std::vector<Zari16sc> v;
  // Every value on the axis and on the diagonal, which holds every perfect square and every
  // tie, plus random pairs.
  for (int k = -32768; k <= 32767; ++k) {
    v.push_back({int16_t(k), 0});
    v.push_back({int16_t(k), int16_t(k)});
  }
  std::mt19937 gen(1);
  std::uniform_int_distribution<int> d(-32768, 32767);
  for (int i = 0; i < 20000; ++i) v.push_back({int16_t(d(gen)), int16_t(d(gen) >> (i % 16))});
  for (int sf = -18; sf <= 18; ++sf) check16(GetParam(), v, sf);
  check16(GetParam(), v, 1000);
  check16(GetParam(), v, -1000);
}

TEST_P(Int16, EveryAlignment) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  std::mt19937 gen(2);
  std::uniform_int_distribution<int> d(-32768, 32767);
  for (int off = 0; off < 64; ++off)
    for (int n : {1, 7, 21}) {
      std::vector<Zari16sc> v(n);
      for (auto& c : v) c = {int16_t(d(gen)), int16_t(d(gen))};
      check16(GetParam(), v, off % 5 - 2, off);
    }
}

const Int16Row kInt16Rows[] = {
    {"sse3", &zari::sse3::sse3_ownzariMagn_16sc16s_Sfs_ASM, &zari::sse3::sse3_ownzariMagn_16s_Sfs_ASM},
    {"sse42", &zari::sse42::sse42_ownzariMagn_16sc16s_Sfs_ASM,
     &zari::sse42::sse42_ownzariMagn_16s_Sfs_ASM},
    {"avx", &zari::avx::avx_ownzariMagn_16sc16s_Sfs_ASM, &zari::avx::avx_ownzariMagn_16s_Sfs_ASM},
};
INSTANTIATE_TEST_SUITE_P(Builds, Int16, ::testing::ValuesIn(kInt16Rows),
                         [](const ::testing::TestParamInfo<Int16Row>& i) { return std::string(i.param.build); });

using C32sFn = void (*)(const Zari32sc*, int32_t*, int, int);
class Int32 : public ::testing::TestWithParam<BuildFn<C32sFn>> {};

TEST_P(Int32, RoundsToNearestEvenWhateverTheCallersMode) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const int32_t lo = std::numeric_limits<int32_t>::min();
  struct Row {
    int32_t re, im;
    int sf;
    int32_t expected;
  } rows[] = {
      {lo, lo, 0, 2147483647}, {3, 4, 0, 5},          {1, 1, 0, 1},      {2, 3, 0, 4},
      {3, 4, 1, 2},            {5, 12, 1, 6},         {7, 0, 1, 4},      {3, 4, -1, 10},
      {1 << 30, 0, -1, 2147483647}, {lo, 0, 0, 2147483647}, {lo, 0, 1, 1073741824},
      {123456789, 0, 100, 0},  {1, 0, -100, 2147483647}, {0, 0, -100, 0}, {-5, 0, 0, 5},
  };
  const unsigned saved = _mm_getcsr();
  for (unsigned rc : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
    for (const Row& r : rows)
      for (int n : {1, 2, 3}) {
        std::vector<Zari32sc> v(n, Zari32sc{r.re, r.im});
        Guarded<Zari32sc> src(n, 4);
        Guarded<int32_t> dst(n, 2);
        src.fill(v);
        _mm_setcsr((saved & ~0x6000u) | rc);
        GetParam().fn(src.data(), dst.data(), n, r.sf);
        const unsigned after = _mm_getcsr();
        _mm_setcsr(saved);
        EXPECT_EQ(after & 0x6000u, rc) << "caller's rounding mode is back";
        ASSERT_TRUE(dst.guards_intact());
        for (int32_t x : read(dst))
          EXPECT_EQ(x, r.expected) << r.re << "," << r.im << " sf " << r.sf << " rc " << rc;
      }
  }
  // Random elements: within half a unit of the exact value, the nearer integer when not a tie.
  std::mt19937 gen(4);
  std::uniform_int_distribution<int32_t> d(lo, std::numeric_limits<int32_t>::max());
  for (int sf : {-3, 0, 1, 7, 20}) {
    std::vector<Zari32sc> v(257);
    for (auto& c : v) c = {d(gen) >> (sf < 0 ? 8 : 0), d(gen) >> 3};
    std::vector<int32_t> out(v.size());
    GetParam().fn(v.data(), out.data(), int(v.size()), sf);
    for (std::size_t i = 0; i < v.size(); ++i) {
      long double m = std::sqrt((long double)v[i].re * v[i].re + (long double)v[i].im * v[i].im);
      m = std::ldexp(m, -sf);
      if (m > 2147483647.0L) m = 2147483647.0L;
      EXPECT_LE(std::fabs((long double)out[i] - m), 0.5L + 1e-6L * m / 2147483647.0L * 4096)
          << v[i].re << "," << v[i].im << " sf " << sf;
    }
  }
}

const BuildFn<C32sFn> kInt32Rows[] = {{"sse3", &zari::sse3::sse3_ownzariMagn_32sc32s_Sfs_ASM},
                                      {"sse42", &zari::sse42::sse42_ownzariMagn_32sc32s_Sfs_ASM}};
INSTANTIATE_TEST_SUITE_P(Builds, Int32, ::testing::ValuesIn(kInt32Rows), zari_test::BuildName());

}  // namespace
