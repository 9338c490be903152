// The single-precision lower-accuracy kernels, reached through slot 0 of every build's accuracy
// tables: the values they are known to give, bit for bit; the kernels that give the same bits
// as each other; their large-argument path against the high-accuracy kernels'; and which slot
// the operations jump through. The frame and the accuracy tests take them as rows beside the
// high-accuracy operations (sincos_frame_test.cpp, sincos_32f_test.cpp).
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

// Split (separate roundings, pi in four parts) or fused (FMA, pi in three parts): a kernel's
// own form, given by its code.
bool fused(const SinCosRow<float>& row) {
  const std::string k = row.kernel;
  return k.rfind("L9", 0) == 0 || k.rfind("Z0", 0) == 0;
}

constexpr uint32_t kUnstated = 0xFFFFFFFF;  // no value given for this form

class LowerAccuracy32 : public ::testing::TestWithParam<SinCosRow<float>> {};

// Alone (the tail) and inside a block of in-domain neighbours.
TEST_P(LowerAccuracy32, KnownValuesBitForBit) {
  const SinCosRow<float>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  struct Case {
    const char* what;
    uint32_t x;
    uint32_t sin_split, sin_fused, cos_split, cos_fused;
  } cases[] = {
      {"+0", 0x00000000, 0x00000000, 0x00000000, 0x3F800000, 0x3F800000},
      {"-0", 0x80000000, 0x80000000, 0x80000000, 0x3F800000, 0x3F800000},
      {"smallest denormal", 0x00000001, 0x00000001, 0x00000001, 0x3F800000, 0x3F800000},
      {"largest negative denormal", 0x807FFFFF, 0x807FFFFF, kUnstated, 0x3F800000, 0x3F800000},
      {"largest float below 2^-24", 0x337FFFFF, kUnstated, kUnstated, 0x3F800000, 0x3F800000},
      {"2^-24", 0x33800000, kUnstated, kUnstated, 0x3F7FFFFF, 0x3F7FFFFF},
      {"-2^-24", 0xB3800000, kUnstated, kUnstated, 0x3F7FFFFF, 0x3F7FFFFF},
      {"0.5", 0x3F000000, 0x3EF57744, 0x3EF57744, kUnstated, kUnstated},
      {"1", 0x3F800000, 0x3F576AA4, kUnstated, 0x3F0A5140, 0x3F0A5140},
      {"3", 0x40400000, 0x3E1081C3, kUnstated, kUnstated, 0xBF7D7025},
      {"float nearest pi/2", 0x3FC90FDB, 0x3F7FFFFF, kUnstated, 0xB33BBD2E, 0xB33BBD2E},
      {"float nearest -pi/2", 0xBFC90FDB, kUnstated, kUnstated, 0xB33BBD2E, kUnstated},
      {"float nearest pi", 0x40490FDB, 0xB3BBBD2E, kUnstated, 0xBF800000, 0xBF7FFFFF},
      {"float nearest 2 pi", 0x40C90FDB, kUnstated, kUnstated, 0x3F800000, kUnstated},
      {"1214.19470, 2.6 ulp off in the split form", 0x4497C63B, 0x3F7FE0CA, 0x3F7FE0CC,
       kUnstated, kUnstated},
      {"2647.5547", 0x452578E0, 0x3F390CC4, 0x3F390CC5, kUnstated, kUnstated},
      {"9311.6806640625", 0x46117EB9, kUnstated, kUnstated, kUnstated, 0x3F800000},
      {"-9311.6806640625: the cosine reduces the signed x", 0xC6117EB9, kUnstated, kUnstated,
       kUnstated, 0x3F7FFFFF},
      {"10000, last fast-path argument", 0x461C4000, 0xBE9C797D, 0xBE9C797D, 0xBF73C074,
       0xBF73C074},
      {"-10000", 0xC61C4000, 0x3E9C797D, kUnstated, kUnstated, kUnstated},
      {"10000.0009765625, first large argument", 0x461C4001, 0xBE9CF359, 0xBE9CF359, 0xBF73ACDD,
       0xBF73ACDD},
      {"16384", 0x46800000, 0xBF0F5821, 0xBF0F5821, 0xBF541AD1, 0xBF541AD1},
      {"100000", 0x47C35000, 0x3D126D55, 0x3D126D55, 0xBF7FD61C, 0xBF7FD61C},
      {"2^24", 0x4B800000, 0xBF47917C, 0xBF47917C, 0x3F2056B4, 0x3F2056B4},
      {"2^63", 0x5F000000, 0x3F7FFB70, 0x3F7FFB70, 0x3C41551C, 0x3C41551C},
      {"1e10", 0x501502F9, 0xBEF99A64, 0xBEF99A64, 0x3F5F84C5, 0x3F5F84C5},
      {"-1e10", 0xD01502F9, 0x3EF99A64, 0x3EF99A64, 0x3F5F84C5, 0x3F5F84C5},
      {"115057962778624, where the forms part", 0x56D14A0A, kUnstated, kUnstated, 0xBEC9BF2E,
       0xBEC9BF2D},
      {"largest float", 0x7F7FFFFF, 0xBF0599B3, 0xBF0599B3, 0x3F5A5F96, 0x3F5A5F96},
      {"largest negative float", 0xFF7FFFFF, 0x3F0599B3, 0x3F0599B3, 0x3F5A5F96, 0x3F5A5F96},
  };
  for (const Case& c : cases) {
    const uint32_t want = sine(row) ? (fused(row) ? c.sin_fused : c.sin_split)
                                    : (fused(row) ? c.cos_fused : c.cos_split);
    if (want == kUnstated) continue;
    const float x = f32_of(c.x);
    float y = 0;
    ASSERT_EQ(row.fn(&x, &y, 1), statusOk);
    EXPECT_EQ(bits_of(y), want) << c.what << ": got " << std::hex << bits_of(y);
    float xs[32], ys[32];
    for (int i = 0; i < 32; ++i) xs[i] = 0.1f * float(i);
    xs[17] = x;
    ASSERT_EQ(row.fn(xs, ys, 32), statusOk);
    EXPECT_EQ(bits_of(ys[17]), want) << c.what << " in a block";
  }
}

// Beyond 10000, and for infinities and NaNs, a lower-accuracy kernel gives the bits of the
// high-accuracy operation of its build, whose large-argument path it shares (the form of each
// lower-accuracy kernel is the form of its build's high-accuracy kernels).
TEST_P(LowerAccuracy32, LargeArgumentsAsTheHighAccuracyOperation) {
  const SinCosRow<float>& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const SinCosRow<float> ha = zari_test::same_operation(zari_test::rows32(), row);
  ASSERT_NE(ha.fn, nullptr);

  std::vector<float> x = patterns(0x461C4001, 0x7F7FFFFF, 8191);
  x.push_back(std::numeric_limits<float>::infinity());
  x.push_back(-std::numeric_limits<float>::infinity());
  x.push_back(f32_of(0x7FA00001));
  x.push_back(f32_of(0xFFC00456));
  zari_test::expect_same_bits(x, run(row, x), run(ha, x), "high accuracy");
}

// The sine is odd bit for bit on both paths (the fast path works on abs(x), the large-argument
// path carries the sign through the reduction); the cosine is even beyond 10000 only, as its
// fast path reduces the signed x.
TEST_P(LowerAccuracy32, SymmetricBitForBit) {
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

INSTANTIATE_TEST_SUITE_P(Kernels, LowerAccuracy32, ::testing::ValuesIn(zari_test::la_rows32()),
                         zari_test::SinCosName());

// Kernels of one function and one form give the same bits whatever their block and build: the
// split sines E7 (sse3), U8 (sse42) and E9 (avx); the split cosines U8 (held by sse3 and by
// sse42) and E9; the fused sines and cosines L9 and Z0. A length that is a multiple of 4099
// puts arguments in blocks and in the tail of every block size.
TEST(LowerAccuracy32Kernels, OneFormGivesTheSameBits) {
  std::vector<float> x = patterns(0x00000000, 0x7F7FFFFF, 32749);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> fast(-10000.f, 10000.f);
  for (int i = 0; i < 1 << 16; ++i) x.push_back(fast(rng));
  x.resize(x.size() - x.size() % 4099 + 4099, 9999.5f);

  zari_test::expect_one_form_same_bits(zari_test::la_rows32(), x, fused);
}

// The operations read slot 1 of their build's tables; slot 0 holds another kernel, whose bits
// differ where the lower accuracy shows (1214.19470 is 2.6 ulp off in the split sine).
TEST(LowerAccuracy32Kernels, OperationsJumpThroughTheHighAccuracySlot) {
  struct Row {
    const char* build;
    zari_test::SinCosFn<float> entry, slot0, slot1;
  } rows[] = {
      {"sse3", zari::sse3::sse3_zariSin_32f_A24, zari::sse3::vm::own_zari_sSin_U8_ttab[0],
       zari::sse3::vm::own_zari_sSin_U8_ttab[1]},
      {"sse42", zari::sse42::sse42_zariSin_32f_A24, zari::sse42::vm::own_zari_sSin_Y8_ttab[0],
       zari::sse42::vm::own_zari_sSin_Y8_ttab[1]},
      {"avx", zari::avx::avx_zariSin_32f_A24, zari::avx::vm::own_zari_sSin_E9_ttab[0],
       zari::avx::vm::own_zari_sSin_E9_ttab[1]},
      {"avx2", zari::avx2::avx2_zariSin_32f_A24, zari::avx2::vm::own_zari_sSin_L9_ttab[0],
       zari::avx2::vm::own_zari_sSin_L9_ttab[1]},
      {"avx512", zari::avx512::avx512_zariSin_32f_A24,
       zari::avx512::vm::own_zari_sSin_Z0_ttab[0], zari::avx512::vm::own_zari_sSin_Z0_ttab[1]},
  };
  for (const Row& r : rows) {
    if (!zari_test::build_supported(r.build)) continue;
    const float x[3] = {f32_of(0x4497C63B), 0.5f, 2e5f};
    float e[3], s0[3], s1[3];
    ASSERT_EQ(r.entry(x, e, 3), statusOk);
    ASSERT_EQ(r.slot0(x, s0, 3), statusOk);
    ASSERT_EQ(r.slot1(x, s1, 3), statusOk);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bits_of(e[i]), bits_of(s1[i])) << r.build << " " << i;
    EXPECT_NE(bits_of(s0[0]), bits_of(s1[0])) << r.build;
  }
}

}  // namespace
