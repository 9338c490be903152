// The single-precision enhanced-performance kernels, reached through slot 2 of every build's
// accuracy tables: the values they are known to give, bit for bit; their large-argument path
// against the lower-accuracy kernels'; their symmetry; and the kernels that give the same bits
// as each other. The frame and the accuracy tests take them as rows beside the other classes,
// with their absolute bound (sincos_frame_test.cpp, sincos_32f_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "sincos_support.h"

namespace {

using zari_test::bits_of;
using zari_test::f32_of;
using zari_test::patterns;
using zari_test::run;
using zari_test::sine;
using zari_test::SinCosRow;

// Split (separate roundings, pi in three parts) or fused (FMA, pi in two parts): a kernel's
// own form, given by its code.
bool fused(const SinCosRow<float>& row) {
  const std::string k = row.kernel;
  return k.rfind("L9", 0) == 0 || k.rfind("Z0", 0) == 0;
}

constexpr uint32_t kUnstated = 0xFFFFFFFF;  // no value given for this form

class EnhancedPerformance32 : public ::testing::TestWithParam<SinCosRow<float>> {};

// Alone (the tail), inside a block of fast-path neighbours, and beside a large-argument lane.
TEST_P(EnhancedPerformance32, KnownValuesBitForBit) {
  const SinCosRow<float>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const uint32_t u = kUnstated;
  struct Case {
    const char* what;
    uint32_t x;
    uint32_t sin_split, sin_fused, cos_split, cos_fused;
  } cases[] = {
      {"+0", 0x00000000, 0x00000000, 0x00000000, 0x3F800000, 0x3F800000},
      {"-0", 0x80000000, 0x80000000, 0x80000000, 0x3F800000, 0x3F800000},
      {"smallest denormal", 0x00000001, u, u, 0x3F800000, 0x3F800000},
      {"largest float below 2^-24", 0x337FFFFF, u, u, 0x3F800000, 0x3F800000},
      {"2^-24: c1 x, not x", 0x33800000, 0x337FF87C, 0x337FF87C, 0x3F7FFFD3, 0x3F7FFFD3},
      {"-2^-24", 0xB3800000, 0xB37FF87C, 0xB37FF87C, 0x3F7FFFD3, 0x3F7FFFD3},
      {"1e-10", 0x2EDBE6FF, 0x2EDBE08A, 0x2EDBE08A, 0x3F800000, 0x3F800000},
      {"0.5", 0x3F000000, 0x3EF57912, 0x3EF57912, 0x3F60AC08, 0x3F60AC08},
      {"1", 0x3F800000, 0x3F576F3A, 0x3F576F3A, 0x3F0A534C, 0x3F0A534C},
      {"3", 0x40400000, 0x3E107E0C, 0x3E107E0C, 0xBF7D6646, 0xBF7D6646},
      {"float nearest pi/2", 0x3FC90FDB, 0x3F7FFFE2, 0x3F7FFFE2, 0xB33BB7AB, 0xB33BB7AB},
      {"float nearest pi", 0x40490FDB, 0xB3BBB7AB, 0xB3BBB7AB, 0xBF7FFFD2, 0xBF7FFFD3},
      {"8457.16796875: the cosine reduces the signed x", 0x460424AC, u, u, 0x3F7FFFE5,
       0x3F7FFFE5},
      {"-8457.16796875", 0xC60424AC, u, u, 0x3F7FFFBA, 0x3F7FFFBA},
      {"8978.6728515625: the forms round k apart", 0x460C4AB1, u, u, 0x3F7FFFF3, 0x3F7FFFA1},
      {"10000, the last fast-path argument", 0x461C4000, 0xBE9C7778, 0xBE9C7778, 0xBF73BB58,
       0xBF73BB58},
      {"-10000", 0xC61C4000, 0x3E9C7778, 0x3E9C7778, u, u},
      {"10000.0009765625, the first large argument", 0x461C4001, 0xBE9CF359, 0xBE9CF359,
       0xBF73ACDD, 0xBF73ACDD},
  };
  for (const Case& c : cases) {
    const uint32_t want = sine(row) ? (fused(row) ? c.sin_fused : c.sin_split)
                                    : (fused(row) ? c.cos_fused : c.cos_split);
    if (want == kUnstated) continue;
    const float x = f32_of(c.x);
    float y = 0;
    ASSERT_EQ(row.fn(&x, &y, 1), statusOk);
    EXPECT_EQ(bits_of(y), want) << c.what << ": got " << std::hex << bits_of(y);
    float xs[64], ys[64];
    for (int i = 0; i < 64; ++i) xs[i] = 0.1f * float(i);
    xs[17] = x;
    ASSERT_EQ(row.fn(xs, ys, 64), statusOk);
    EXPECT_EQ(bits_of(ys[17]), want) << c.what << " in a block";
    xs[18] = 3e9f;
    ASSERT_EQ(row.fn(xs, ys, 64), statusOk);
    EXPECT_EQ(bits_of(ys[17]), want) << c.what << " beside a large argument";
  }
}

// Beyond 10000, and for infinities and NaNs, an enhanced-performance kernel gives the bits of
// its build's lower-accuracy kernel: both hand those lanes to the same large-argument path, in
// the same form.
TEST_P(EnhancedPerformance32, LargeArgumentsAsTheLowerAccuracyKernel) {
  const SinCosRow<float>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const SinCosRow<float> la = zari_test::same_operation(zari_test::la_rows32(), row);
  ASSERT_NE(la.fn, nullptr);

  std::vector<float> x = patterns(0x461C4001, 0x7F7FFFFF, 8191);
  x.push_back(std::numeric_limits<float>::infinity());
  x.push_back(-std::numeric_limits<float>::infinity());
  x.push_back(f32_of(0x7FA00001));
  x.push_back(f32_of(0xFFC00456));
  zari_test::expect_same_bits(x, run(row, x), run(la, x), "lower accuracy");
}

// The sine is odd bit for bit on both paths (the fast path works on abs(x), the large-argument
// path carries the sign through the reduction); the cosine is even beyond 10000 only, as its
// fast path reduces the signed x.
TEST_P(EnhancedPerformance32, SymmetricBitForBit) {
  const SinCosRow<float>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  std::vector<float> x = patterns(0x00000000, 0x7F7FFFFF, 32749), neg(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) neg[i] = -x[i];
  const std::vector<uint32_t> y = run(row, x), y_neg = run(row, neg);
  int asymmetric = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!sine(row) && !(std::fabs(x[i]) > 10000.f)) continue;
    const uint32_t mirrored = sine(row) ? y_neg[i] ^ 0x80000000u : y_neg[i];
    if (y[i] != mirrored && ++asymmetric <= 5) ADD_FAILURE() << "not symmetric at " << x[i];
  }
  EXPECT_EQ(asymmetric, 0);
}

INSTANTIATE_TEST_SUITE_P(Kernels, EnhancedPerformance32,
                         ::testing::ValuesIn(zari_test::ep_rows32()), zari_test::SinCosName());

// Kernels of one function and one form give the same bits whatever their block and build: the
// split sines E7 (sse3), U8 (sse42) and E9 (avx); the split cosines U8 (sse3), Y8 (sse42) and
// E9; the fused sines and cosines L9 and Z0. A length that is a multiple of 4099 puts arguments
// in blocks and in the tail of every block size.
TEST(EnhancedPerformance32Kernels, OneFormGivesTheSameBits) {
  std::vector<float> x = patterns(0x00000000, 0x7F7FFFFF, 32749);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> fast(-10000.f, 10000.f);
  for (int i = 0; i < 1 << 16; ++i) x.push_back(fast(rng));
  x.resize(x.size() - x.size() % 4099 + 4099, 9999.5f);

  zari_test::expect_one_form_same_bits(zari_test::ep_rows32(), x, fused);
}

}  // namespace
