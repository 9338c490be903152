// Quarter-wave sine tables, per-stage twiddle tables and real-FFT recombination tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fft/tables_rows.h"

namespace {

using namespace zari_test::tables;

using zari_test::BuildFn;

template <class T>
uint64_t bits(T x) {
  if constexpr (sizeof(T) == 8) {
    uint64_t b;
    std::memcpy(&b, &x, 8);
    return b;
  } else {
    uint32_t b;
    std::memcpy(&b, &x, 4);
    return b;
  }
}

// A destination `offset` bytes past a 64-byte boundary, prefilled with a pattern no table holds.
template <class T>
struct Dest {
  std::vector<unsigned char> storage;
  T* p;
  Dest(size_t elems, size_t offset = 0) : storage(elems * sizeof(T) + 256, 0xEE) {
    p = reinterpret_cast<T*>(round64(addr(storage.data())) + offset);
  }
  bool untouched(size_t from_elem, size_t to_byte_offset) const {
    auto* b = reinterpret_cast<const unsigned char*>(p);
    for (size_t i = from_elem * sizeof(T); i < to_byte_offset; ++i)
      if (b[i] != 0xEE) return false;
    return true;
  }
};

// ---- Fixed order-10 tables and the sine builders -------------------------------------------

using Base64 = void* (*)(int, double*);
using Base32 = void* (*)(int, float*);
struct BaseRow {
  const char* build;
  const double* fixed64;
  const float* fixed32;
  Base64 base64;
  Base32 base32;
};
void PrintTo(const BaseRow& r, std::ostream* os) { *os << r.build; }

#define BASE_ROW(b, p)                                                                     \
  {#b, zari::b::_fft_fix_twiddle_table_64f, zari::b::_fft_fix_twiddle_table_32f,          \
   zari::b::p##initTabTwdBase_64f, zari::b::p##initTabTwdBase_32f}
const BaseRow base_rows[] = {BASE_ROW(sse3, sse3_owns_),   BASE_ROW(sse3m, sse3m_zari_),
                             BASE_ROW(sse42, sse42_owns_), BASE_ROW(avx, avx_owns_),
                             BASE_ROW(avx2, avx2_owns_),   BASE_ROW(avx512, avx512_owns_)};

class SineTable : public ::testing::TestWithParam<BaseRow> {};

// The double table is the correctly rounded sine except at the entries below, which keep the
// neighbouring doubles they have always held; the float table is correctly rounded and equals
// the double table rounded to float.
TEST_P(SineTable, FixedTablesHoldTheRoundedSinesWithTheirKnownDeviations) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const int one_down[] = {4,   5,   11,  12,  14,  19,  22,  23,  30,  31,  36,  38,  40,  43,  46,
                          48,  49,  56,  60,  62,  64,  65,  69,  70,  73,  75,  81,  85,  86,  88,
                          91,  92,  97,  98,  102, 103, 105, 109, 120, 124, 128, 139, 146, 162, 163,
                          165, 166, 167, 172, 174, 176, 183, 187, 190, 193, 194, 195, 198, 200, 204,
                          206, 207, 209, 214, 216, 220, 221, 222, 229, 230, 235, 238, 240, 244, 249};
  const int one_up[] = {7,   52,  68,  83,  99,  110, 111, 129, 131, 132, 136, 137, 141,
                        143, 145, 148, 153, 157, 180, 199, 208, 215, 219, 225, 243};
  int step[257] = {};
  for (int k : one_down) step[k] = -1;
  for (int k : one_up) step[k] = 1;
  step[41] = step[82] = -2;
  const auto S = sine_table<long double>(10);
  for (int k = 0; k <= 256; ++k) {
    const double rounded = double(S[k]);
    EXPECT_EQ(bits(GetParam().fixed64[k]), bits(rounded) + step[k]) << "k = " << k;
    EXPECT_EQ(bits(GetParam().fixed32[k]), bits(float(S[k]))) << "k = " << k;
    EXPECT_EQ(bits(GetParam().fixed32[k]), bits(float(GetParam().fixed64[k]))) << "k = " << k;
  }
  EXPECT_EQ(bits(GetParam().fixed64[128]), 0x3FE6A09E667F3BCCull);
  EXPECT_EQ(GetParam().fixed64[256], 1.0);
  for (int k = 257; k < 260; ++k) EXPECT_EQ(bits(GetParam().fixed64[k]), 0u);
  for (int k = 257; k < 264; ++k) EXPECT_EQ(bits(GetParam().fixed32[k]), 0u);
}

// Orders up to 10 copy every 2^(10-m)-th element of the fixed table and end in an exact 1.0.
TEST_P(SineTable, OrdersUpToTenCopyTheFixedTable) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (int m = 0; m <= 10; ++m) {
    const int64_t Q = m >= 2 ? int64_t(1) << (m - 2) : 0, s = int64_t(1) << (10 - m);
    for (size_t offset : {0, 8, 40}) {
      Dest<double> d(Q + 1, offset);
      Dest<float> f(Q + 1, offset);
      void* end64 = GetParam().base64(m, d.p);
      void* end32 = GetParam().base32(m, f.p);
      for (int64_t k = 0; k < Q; ++k) {
        ASSERT_EQ(bits(d.p[k]), bits(GetParam().fixed64[k * s])) << m << " " << k;
        ASSERT_EQ(bits(f.p[k]), bits(GetParam().fixed32[k * s])) << m << " " << k;
      }
      EXPECT_EQ(d.p[Q], 1.0);
      EXPECT_EQ(f.p[Q], 1.0f);
      EXPECT_EQ(addr(end64), round64(addr(d.p + Q + 1))) << "order " << m;
      EXPECT_EQ(addr(end32), round64(addr(f.p + Q + 1))) << "order " << m;
      EXPECT_TRUE(d.untouched(Q + 1, addr(end64) - addr(d.p) + 64)) << "order " << m;
      EXPECT_TRUE(f.untouched(Q + 1, addr(end32) - addr(f.p) + 64)) << "order " << m;
    }
  }
  Dest<double> d(3);
  GetParam().base64(3, d.p);
  EXPECT_EQ(std::vector<double>(d.p, d.p + 3), (std::vector<double>{0.0, 0.7071067811865475, 1.0}));
}

INSTANTIATE_TEST_SUITE_P(Builds, SineTable, ::testing::ValuesIn(base_rows), zari_test::BuildName());

// ---- Orders above 10: the vector sine and cosine of the build ---------------------------------

struct VmRow {
  const char* build;
  Base64 base64;
  Base32 base32;
  ZariStatus (*sin64)(const Zari64f*, Zari64f*, int);
  ZariStatus (*cos64)(const Zari64f*, Zari64f*, int);
  ZariStatus (*sin32)(const Zari32f*, Zari32f*, int);
  ZariStatus (*cos32)(const Zari32f*, Zari32f*, int);
};
void PrintTo(const VmRow& r, std::ostream* os) { *os << r.build; }

#define VM_ROW(b, p, v)                                                                      \
  {#b, zari::b::p##initTabTwdBase_64f, zari::b::p##initTabTwdBase_32f,                       \
   zari::v::v##_zariSin_64f_A53, zari::v::v##_zariCos_64f_A53, zari::v::v##_zariSin_32f_A24, \
   zari::v::v##_zariCos_32f_A24}
// sse3m has no vector sine of its own: its builders call sse3's.
const VmRow vm_rows[] = {VM_ROW(sse3, sse3_owns_, sse3),     VM_ROW(sse3m, sse3m_zari_, sse3),
                         VM_ROW(sse42, sse42_owns_, sse42), VM_ROW(avx, avx_owns_, avx),
                         VM_ROW(avx2, avx2_owns_, avx2),    VM_ROW(avx512, avx512_owns_, avx512)};

class SineTableAboveTen : public ::testing::TestWithParam<VmRow> {};

// Element k is the build's sine of k*r up to N/8 and its cosine of (N/4 - k)*r beyond, r = 2*pi/N
// and each angle rounded once (to float, in the float table); the double table stays within an
// ulp of the exact sine.
template <class T, class Fn, class Vm>
void check_above_ten(Fn base, Vm sin, Vm cos, int m, size_t offset) {
  const int64_t N = int64_t(1) << m, Q = N / 4, E = N / 8;
  const double r = 6.283185307179586 / double(N);
  std::vector<T> expect(Q + 1);
  for (int64_t k = 0; k <= Q; ++k) expect[k] = T(double(k <= E ? k : Q - k) * r);
  sin(expect.data(), expect.data(), int(E + 1));
  cos(expect.data() + E + 1, expect.data() + E + 1, int(Q - E));
  Dest<T> d(Q + 1, offset);
  void* end = base(m, d.p);
  ASSERT_EQ(addr(end), round64(addr(d.p + Q + 1))) << "order " << m;
  ASSERT_EQ(0, std::memcmp(d.p, expect.data(), (Q + 1) * sizeof(T))) << "order " << m;
  ASSERT_TRUE(d.untouched(Q + 1, addr(end) - addr(d.p) + 64)) << "order " << m;
  EXPECT_EQ(d.p[0], T(0));
  EXPECT_EQ(d.p[Q], T(1));
  if (sizeof(T) == 8) {
    // 2*pi and then the angle are rounded before the sine, which adds up to about 1.2 ulp of
    // the result to the sine's own error (up to 1.7 ulp seen over orders 11 to 20).
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int64_t k = 0; k <= Q; ++k) {
      const long double exact = sinl(2 * pi * k / N);
      const double ulp = std::nextafter(double(exact), 2.0) - double(exact);
      ASSERT_LE(std::fabs((long double)d.p[k] - exact), 2 * ulp) << "order " << m << " k " << k;
    }
  }
}

TEST_P(SineTableAboveTen, VectorSineAndCosineOfTheRoundedAngles) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const VmRow& r = GetParam();
  for (int m = 11; m <= 20; ++m) {
    for (size_t offset : {0, 24}) {
      check_above_ten<double>(r.base64, r.sin64, r.cos64, m, offset);
      check_above_ten<float>(r.base32, r.sin32, r.cos32, m, offset);
    }
  }
  // Order 11 from a boundary: 513 elements, 4,104 and 2,052 bytes rounded up.
  Dest<double> d(513);
  Dest<float> f(513);
  EXPECT_EQ(addr(r.base64(11, d.p)), addr(d.p) + 4160);
  EXPECT_EQ(addr(r.base32(11, f.p)), addr(f.p) + 2112);
  EXPECT_EQ(d.p[512], 1.0);
  EXPECT_EQ(f.p[512], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Builds, SineTableAboveTen, ::testing::ValuesIn(vm_rows),
                         zari_test::BuildName());

// ---- Per-stage twiddle tables -----------------------------------------------------------------

template <class T>
void expected_factor(const std::vector<T>& S, int64_t Q, int64_t t, T* re, T* im) {
  *re = sine_at(S, Q, t + Q);
  *im = -sine_at(S, Q, t);
}

// The stage plans of the passes: first-stage bits, then the radix of each later stage.
struct Plan {
  int first;
  std::vector<int> radices;
};
std::vector<int> fours(int count) { return std::vector<int>(count, 4); }
std::vector<int> cat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Index m - 4, orders 4..18.
const Plan plan1[] = {{2, {4}},          {2, {8}},          {3, {8}},          {2, {4, 8}},
                      {2, {8, 8}},       {3, {8, 8}},       {2, {8, 4, 8}},    {3, {8, 4, 8}},
                      {3, {8, 8, 8}},    {3, {8, 4, 4, 8}}, {3, {8, 8, 4, 8}}, {3, {8, 8, 8, 8}},
                      {3, {8, 8, 4, 4, 8}}, {3, {8, 8, 8, 4, 8}}, {3, {8, 8, 8, 8, 8}}};
const Plan plan2[] = {{2, {4}},       {3, {4}},          {3, {8}},          {3, {4, 4}},
                      {3, {8, 4}},    {3, {8, 8}},       {3, {8, 4, 4}},    {2, {8, 4, 4, 4}},
                      {2, fours(5)},  {2, {8, 8, 8, 4}}, {2, fours(6)},     {2, {8, 8, 4, 8, 4}},
                      {2, fours(7)},  {2, {8, 8, 4, 8, 4, 4}}, {2, fours(8)}};
const Plan plan3[] = {{2, {4}},          {2, {8}},          {2, {4, 4}},       {2, {4, 8}},
                      {2, {8, 8}},       {2, {4, 4, 8}},    {2, {4, 8, 8}},    {2, {8, 8, 8}},
                      {2, {4, 4, 8, 8}}, {2, {4, 8, 8, 8}}, {2, {8, 8, 8, 8}}, {2, {4, 4, 8, 8, 8}},
                      {2, {4, 8, 8, 8, 8}}, {2, {8, 8, 8, 8, 8}}, {2, {4, 4, 8, 8, 8, 8}}};
const Plan plan4[] = {{2, {4}},          {2, {8}},       {2, {4, 4}},       {2, {4, 8}},
                      {2, {4, 4, 4}},    {2, {4, 8, 4}}, {2, {4, 8, 8}},    {2, {4, 8, 4, 4}},
                      {2, fours(5)},     {2, {4, 8, 4, 4, 4}}, {2, fours(6)},
                      {2, cat({4, 8}, fours(4))}, {2, fours(7)}, {2, cat({4, 8}, fours(5))},
                      {2, fours(8)}};

// The split-block table that passes with group width g read for this plan.
template <class T>
std::vector<T> expected_split_block(const Plan& plan, int m, int g_wide, bool half_width_16,
                                    const std::vector<T>& S, int mb) {
  std::vector<T> out;
  const int64_t Q = (int64_t(1) << mb) / 4;
  int c = plan.first;
  for (int R : plan.radices) {
    c += R == 4 ? 2 : 3;
    const int64_t L = int64_t(1) << c, s = int64_t(1) << (mb - c);
    const int g = half_width_16 && R == 4 && L == 16 ? 4 : g_wide;
    for (int64_t j0 = 0; j0 < L / R; j0 += g)
      for (int k = 1; k < R; ++k) {
        std::vector<T> re(g), im(g);
        for (int i = 0; i < g; ++i) expected_factor(S, Q, (j0 + i) * k * s, &re[i], &im[i]);
        out.insert(out.end(), re.begin(), re.end());
        out.insert(out.end(), im.begin(), im.end());
      }
  }
  EXPECT_EQ(c, m) << "plan of order " << m << " consumes its bits";
  return out;
}

using Stage64 = void* (*)(int, const double*, int, double*);
using Stage32 = void* (*)(int, const float*, int, float*);
struct StageRow {
  const char* build;
  Stage64 stage64;
  Stage32 stage32;
  const Plan* plan64;  // nullptr: the scalar form
  int g64;
  const Plan* plan32;
  int g32;
  int top64, top32;  // largest orders the callers pass
};
void PrintTo(const StageRow& r, std::ostream* os) { *os << r.build; }

#define STAGE_FNS(b, p) #b, zari::b::p##initTabTwd_L1_64f, zari::b::p##initTabTwd_L1_32f
const StageRow stage_rows[] = {
    {STAGE_FNS(sse3, sse3_owns_), nullptr, 0, plan3, 4, 12, 15},
    {STAGE_FNS(sse3m, sse3m_zari_), plan1, 2, plan3, 4, 16, 17},
    {STAGE_FNS(sse42, sse42_owns_), plan1, 2, plan3, 4, 16, 17},
    {STAGE_FNS(avx, avx_owns_), plan2, 4, plan4, 8, 17, 18},
    {STAGE_FNS(avx2, avx2_owns_), plan2, 4, plan4, 8, 17, 18},
    {STAGE_FNS(avx512, avx512_owns_), plan2, 4, plan4, 8, 17, 18},
};

class StageTwiddles : public ::testing::TestWithParam<StageRow> {};

// Orders 4 to 18, with the base order equal to the order and (for the small ones) above it:
// every element, the count written, the untouched remainder of the reserved room and the
// returned address.
TEST_P(StageTwiddles, SplitBlockTablesFollowTheStagePlan) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const StageRow& row = GetParam();
  for (int m = 4; m <= 18; ++m) {
    for (int mb : {std::max(m, 10), m + 3}) {
      if (mb > 21) continue;
      if (row.plan64 && m <= row.top64) {
        const auto S = sine_table<double>(mb);
        const auto expect =
            expected_split_block(row.plan64[m - 4], m, row.g64, false, S, mb);
        Dest<double> d(size_t(2) << m);
        void* end = row.stage64(m, S.data(), mb, d.p);
        ASSERT_EQ(addr(end), addr(d.p) + (size_t(16) << m)) << "order " << m;
        ASSERT_EQ(0, std::memcmp(d.p, expect.data(), expect.size() * 8)) << "order " << m << " mb " << mb;
        ASSERT_TRUE(d.untouched(expect.size(), size_t(16) << m)) << "order " << m;
      }
      if (m == 5 && row.g32 == 8) continue;  // lanes without a factor; checked below
      if (m <= row.top32) {
        const auto S = sine_table<float>(mb);
        const auto expect =
            expected_split_block(row.plan32[m - 4], m, row.g32, row.g32 == 8, S, mb);
        Dest<float> f(size_t(2) << m);
        void* end = row.stage32(m, S.data(), mb, f.p);
        ASSERT_EQ(addr(end), addr(f.p) + (size_t(8) << m)) << "order " << m;
        ASSERT_EQ(0, std::memcmp(f.p, expect.data(), expect.size() * 4)) << "order " << m << " mb " << mb;
        ASSERT_TRUE(f.untouched(expect.size(), size_t(8) << m)) << "order " << m;
      }
    }
  }
}

// Order 4 from the fixed table; the -0.0 and +0.0 of the trivial factors included.
TEST_P(StageTwiddles, OrderFourFromTheFixedTable) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const double* S = zari::sse42::_fft_fix_twiddle_table_64f;
  const float* Sf = zari::sse42::_fft_fix_twiddle_table_32f;
  // Entries as +/- (index + 1), the sign of the index's element.
  const int g2[] = {257, 193, -1, -65, 257, 129, -1, -129, 257, 65, -1, -193,
                    129, 65, -129, -193, 1, -129, -257, -129, -129, -193, -129, 65};
  const int g4[] = {257, 193, 129, 65, -1, -65, -129, -193, 257, 129, 1, -129,
                    -1, -129, -257, -129, 257, 65, -129, -193, -1, -193, -129, 65};
  auto value = [](const auto* table, int e) { return e > 0 ? table[e - 1] : -table[-e - 1]; };
  const StageRow& row = GetParam();
  if (row.plan64) {
    const int* known = row.g64 == 2 ? g2 : g4;  // g = 4: the same values as one group
    Dest<double> d(32);
    EXPECT_EQ(addr(row.stage64(4, S, 10, d.p)), addr(d.p) + 256);
    if (row.g64 == 2)
      for (int i = 0; i < 24; ++i) EXPECT_EQ(bits(d.p[i]), bits(value(S, known[i]))) << i;
    else
      for (int i = 0; i < 24; ++i) EXPECT_EQ(bits(d.p[i]), bits(value(S, g4[i]))) << i;
  }
  Dest<float> f(32);
  EXPECT_EQ(addr(row.stage32(4, Sf, 10, f.p)), addr(f.p) + 128);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(bits(f.p[i]), bits(value(Sf, g4[i]))) << i;
}

TEST_P(StageTwiddles, SmallOrdersAndTheScalarForm) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const StageRow& row = GetParam();
  const double* S = zari::sse42::_fft_fix_twiddle_table_64f;
  for (int m = 0; m <= 3; ++m) {
    Dest<float> f(8, 8);
    EXPECT_EQ(row.stage32(m, zari::sse42::_fft_fix_twiddle_table_32f, 10, f.p), f.p);
    EXPECT_TRUE(f.untouched(0, 64));
    if (row.plan64) {
      Dest<double> d(8, 8);
      EXPECT_EQ(row.stage64(m, S, 10, d.p), d.p);
      EXPECT_TRUE(d.untouched(0, 64));
    }
  }
  if (row.plan64 == nullptr) {
    // Entry j: W^j, W^2j, W^3j of N = 2^m, for j = 0..N/4.
    for (int m = 2; m <= 12; ++m) {
      for (int mb : {std::max(m, 10), m + 2}) {
        const auto Sm = sine_table<double>(mb);
        const int64_t N = int64_t(1) << m, Q = (int64_t(1) << mb) / 4, s = int64_t(1) << (mb - m);
        Dest<double> d(6 * (N / 4 + 1));
        void* end = row.stage64(m, Sm.data(), mb, d.p);
        EXPECT_EQ(addr(end), round64(addr(d.p) + 48 * (N / 4 + 1)));
        for (int64_t j = 0; j <= N / 4; ++j)
          for (int k = 1; k <= 3; ++k) {
            double re, im;
            expected_factor(Sm, Q, j * k * s, &re, &im);
            ASSERT_EQ(bits(d.p[6 * j + 2 * (k - 1)]), bits(re)) << m << " " << j << " " << k;
            ASSERT_EQ(bits(d.p[6 * j + 2 * (k - 1) + 1]), bits(im)) << m << " " << j << " " << k;
          }
      }
    }
    Dest<double> d(102);
    EXPECT_EQ(addr(row.stage64(6, S, 10, d.p)), addr(d.p) + 832);
    const double e16[] = {0.0, -1.0, -1.0, -0.0, -0.0, 1.0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bits(d.p[96 + i]), bits(e16[i])) << i;
  }
  if (row.g32 == 8) {
    // Order 5: one radix-8 stage of 32 with four values of j in a group of eight lanes.
    const auto Sf = sine_table<float>(10);
    Dest<float> f(64);
    row.stage32(5, Sf.data(), 10, f.p);
    for (int k = 1; k < 8; ++k)
      for (int j = 0; j < 4; ++j) {
        float re, im;
        expected_factor(Sf, 256, j * k * 32, &re, &im);
        EXPECT_EQ(bits(f.p[16 * (k - 1) + j]), bits(re));
        EXPECT_EQ(bits(f.p[16 * (k - 1) + 8 + j]), bits(im));
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, StageTwiddles, ::testing::ValuesIn(stage_rows),
                         zari_test::BuildName());

}  // namespace
