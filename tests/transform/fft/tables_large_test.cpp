// Block-order tables, level tables and size queries of the blocked large FFT.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fft/tables_rows.h"
#include "support/buffers.h"

namespace {

using namespace zari_test::tables;

using Step64 = void* (*)(zari::FftTableFields*, int, const double*, int, int, void*);
using Step32 = void* (*)(zari::FftTableFields*, int, const float*, int, int, void*);
using Size = void (*)(int, int, int*, int*, int*);

struct LargeRow {
  const char* build;
  Step64 step64;
  Size size64;
  const int32_t* blk64;
  const int32_t* buf64;
  Step32 step32;
  Size size32;
  const int32_t* blk32;
  const int32_t* buf32;
  int g64, g32;  // g64 = 0: the scalar form
  int limit64, limit32;
};
void PrintTo(const LargeRow& r, std::ostream* os) { *os << r.build; }

#define LARGE_FNS(b)                                                                          \
  #b, zari::b::fft64::b##_initTabTwd_Step, zari::b::fft64::b##_getSizeTwd_Step,                \
      zari::b::fft64::_tbl_blk_order, zari::b::fft64::_tbl_buf_order,                          \
      zari::b::fft32::b##_initTabTwd_Step, zari::b::fft32::b##_getSizeTwd_Step,                \
      zari::b::fft32::_tbl_blk_order, zari::b::fft32::_tbl_buf_order
const LargeRow rows[] = {
    {LARGE_FNS(sse3), 0, 4, 12, 15},  {LARGE_FNS(sse3m), 2, 4, 16, 17},
    {LARGE_FNS(sse42), 2, 4, 16, 17}, {LARGE_FNS(avx), 4, 8, 17, 18},
    {LARGE_FNS(avx2), 4, 8, 17, 18},  {LARGE_FNS(avx512), 4, 8, 17, 18},
};

class LargeTables : public ::testing::TestWithParam<LargeRow> {};

// The splits by build and precision: (from, to, blk, buf); every other entry is 0.
struct Split {
  int from, to, blk, buf;
};
std::vector<int32_t> expand(const std::vector<Split>& splits, bool blk) {
  std::vector<int32_t> v(24, 0);
  for (const Split& s : splits)
    for (int m = s.from; m <= s.to; ++m) v[m - 9] = blk ? s.blk : s.buf;
  return v;
}

#ifndef ZARI_TABLES_OPT_IN
TEST_P(LargeTables, BlockOrdersOfEveryBuildAndPrecision) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::string b = GetParam().build;
  std::vector<Split> d64, d32;
  if (b == "sse42") {
    d64 = {{17, 18, 6, 10}, {19, 30, 8, 13}};
    d32 = {{18, 19, 4, 10}, {20, 30, 8, 14}};
  } else if (b == "sse3m") {
    d64 = {{17, 19, 6, 10}, {20, 20, 7, 11}, {21, 30, 8, 13}};
    d32 = {{18, 19, 4, 10}, {20, 30, 8, 14}};
  } else if (b == "sse3") {
    d64 = {{14, 14, 4, 10}, {15, 18, 6, 10}, {19, 19, 4, 10}, {20, 21, 6, 10}, {22, 30, 6, 12}};
    d32 = {{16, 18, 4, 10}, {19, 20, 6, 14}, {21, 30, 8, 14}};
  } else {
    d64 = {{18, 21, 4, 9}, {22, 30, 8, 13}};
    d32 = {{19, 22, 4, 10}, {23, 30, 8, 14}};
  }
  const LargeRow& r = GetParam();
  EXPECT_EQ(std::vector<int32_t>(r.blk64, r.blk64 + 24), expand(d64, true));
  EXPECT_EQ(std::vector<int32_t>(r.buf64, r.buf64 + 24), expand(d64, false));
  EXPECT_EQ(std::vector<int32_t>(r.blk32, r.blk32 + 24), expand(d32, true));
  EXPECT_EQ(std::vector<int32_t>(r.buf32, r.buf32 + 24), expand(d32, false));
}

// Known results of the size arithmetic, and a -1 where the sum leaves 32 bits.
TEST_P(LargeTables, SizeQueries) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::string b = GetParam().build;
  struct Case {
    const char* build;
    bool dbl;
    int m;
    int spec, work;
  };
  const bool avx = b == "avx" || b == "avx2" || b == "avx512";
  const Case cases[] = {
      {"sse42", true, 17, 1081408, 32768},        {"sse42", true, 24, 135266368, 1048576},
      {"sse42", true, 25, 269516864, 131072},     {"avx", true, 18, 2359360, 262144},
      {"avx", true, 21, 18874432, 2097152},       {"avx", true, 26, 539230272, 262144},
      {"sse3", true, 14, 278592, 16384},          {"sse3", true, 19, 8921152, 16384},
      {"sse3", true, 26, 1090797632, 65536},      {"sse3m", true, 20, 8519744, 131072},
      {"sse42", true, 27, 1077968960, 131072},    {"sse42", false, 18, 1179712, 131072},
      {"sse42", false, 20, 4227136, 131072},      {"sse42", false, 25, 135266368, 1048576},
      {"sse42", false, 26, 269615168, 131072},    {"sse42", false, 28, 1077968960, 131072},
      {"sse3m", false, 28, 1077968960, 131072},   {"avx", false, 19, 2359360, 262144},
      {"avx", false, 22, 18874432, 2097152},      {"avx", false, 27, 539230272, 262144},
      {"avx", false, 28, 1078460480, 524288},     {"sse3", false, 16, 294976, 32768},
      {"sse3", false, 19, 2162752, 131072},       {"sse3", false, 24, 67403840, 131072},
      {"sse3", false, 28, 1078067264, 131072},
  };
  const LargeRow& r = GetParam();
  for (const Case& c : cases) {
    if (!(b == c.build || (avx && std::string(c.build) == "avx"))) continue;
    int spec = -7, init = -7, work = -7;
    (c.dbl ? r.size64 : r.size32)(c.m, 0, &spec, &init, &work);
    EXPECT_EQ(spec, c.spec) << (c.dbl ? "double " : "float ") << c.m;
    EXPECT_EQ(work, c.work) << (c.dbl ? "double " : "float ") << c.m;
    EXPECT_EQ(init, 0);
  }
  // The tables reach order 30, whose level alone is 2^32 bytes (float) or 2^33 (double).
  for (Size size : {r.size64, r.size32}) {
    int spec = 0, init = 0, work = 0;
    size(30, 0, &spec, &init, &work);
    EXPECT_EQ(spec, -1);
  }
}

#endif

// Builds the levels of order m and checks the layout, every factor, the spec fields and the
// agreement with the size query.
template <class T, class Step>
void check_levels(const LargeRow& r, Step step, Size size, const int32_t* blk, const int32_t* buf,
                  int g, int limit, int m, int mb, const std::vector<T>& S) {
  int spec_bytes = 0, init_bytes = 0, work_bytes = 0;
  size(m, 0, &spec_bytes, &init_bytes, &work_bytes);
  ASSERT_GT(spec_bytes, 0);
  const int64_t Q = (int64_t(1) << mb) / 4;
  zari_test::Bytes room(size_t(spec_bytes) + 128);
  std::memset(room.data(), 0xEE, room.size());
  void* dst = reinterpret_cast<void*>(round64(addr(room.data())));
  zari::FftTableFields spec = {};
  void* end = step(&spec, m, S.data(), mb, 0, dst);
  EXPECT_LE(addr(end), addr(dst) + size_t(spec_bytes)) << "order " << m;
  EXPECT_EQ(spec.work_bytes, work_bytes) << "order " << m;
  EXPECT_EQ(spec.twiddle, dst) << "order " << m;

  // Levels from depth 0 inwards; each level table must lie behind the next deeper one.
  int level = m, depth = 0;
  const void* level_end = end;
  while (true) {
    const int b = blk[level - 9], rr = level - b, c = buf[level - 9];
    const int64_t F = int64_t(1) << rr, H = int64_t(1) << (c - b);
    const T* q = static_cast<const T*>(spec.level[depth]);
    ASSERT_NE(q, nullptr) << "depth " << depth;
    const size_t reserved = (g == 0 ? 16 : sizeof(T)) << level;
    ASSERT_EQ(addr(q) + reserved, addr(level_end)) << "order " << m << " depth " << depth;
    int64_t i = 0;
    for (int64_t J = 0; J < F; J += H) {
      int64_t G = 1;
      for (int L = rr; L < level;) {
        const int R = (level - L == 2 || level - L == 4 || level - L == 6) ? 4 : 8;
        const int64_t M = int64_t(R) << L, p = (int64_t(1) << mb) / M;
        const bool last = M == int64_t(1) << level && g != 0;
        const int64_t width = g == 0 ? 1 : g;
        for (int64_t y = 0; y < (last ? G / 2 : G); ++y)
          for (int64_t x0 = J; x0 < J + H; x0 += width)
            for (int k = 1; k < (g == 0 ? 4 : last ? 3 : R); ++k) {
              for (int64_t x = x0; x < x0 + width; ++x) {
                const int64_t u = k * (x + F * y) * p;
                const T re = sine_at(S, Q, u + Q), im = -sine_at(S, Q, u);
                const int64_t at =
                    g == 0 ? i + 6 * (y * H + (x - J)) + 2 * (k - 1) : i + (x - x0);
                const int64_t im_at = g == 0 ? at + 1 : at + g;
                ASSERT_TRUE(same(q[at], re) && same(q[im_at], im))
                    << "order " << level << " batch " << J / H << " M " << M << " y " << y
                    << " x " << x << " k " << k;
              }
              if (g != 0) i += 2 * g;
            }
        if (g == 0) i += 6 * G * H;
        G *= R;
        L += R == 4 ? 2 : 3;
      }
    }
    // (2^(b-1) - 1)*F complex values split-block, (2^b - 1)*F scalar; the rest is untouched.
    const int64_t written = g == 0 ? ((int64_t(1) << b) - 1) * F : ((int64_t(1) << (b - 1)) - 1) * F;
    ASSERT_EQ(i, 2 * written) << "order " << level;
    const auto* tail = reinterpret_cast<const unsigned char*>(q + 2 * written);
    for (const unsigned char* t = tail; addr(t) < addr(level_end); ++t)
      ASSERT_EQ(*t, 0xEE) << "order " << level << ": reserved tail written";
    if (rr <= limit) break;
    level_end = q;
    level = rr;
    ++depth;
  }
  for (int d = depth + 1; d < 3; ++d) EXPECT_EQ(spec.level[d], nullptr);
}

// The sine table of base order mb as sine_table<T>(mb) gives it, taken from the table of a base
// order top >= mb: its value at k << (top - mb) has the same angle exactly, the two differing by
// a power of two only, so the same sine.
template <class T>
const std::vector<T>& sines(int mb) {
  static std::vector<T> top, S;
  static int top_mb = -1;
  if (mb > top_mb) top = sine_table<T>(mb), top_mb = mb;
  if (mb == top_mb) return top;
  const int64_t Q = (int64_t(1) << mb) / 4;
  S.resize(Q + 1);
  for (int64_t k = 0; k <= Q; ++k) S[k] = top[k << (top_mb - mb)];
  return S;
}

// Every order from the first split up to a spec of 80 MB (the recursion included, in sse3);
// the rest is the opt-in test below. From the top order down, so that one sine table per
// precision is computed and the smaller ones are read from it.
void check_all(const LargeRow& r, int64_t max_spec_bytes, bool above_only) {
  for (int m = 28; m >= 9; --m) {
    for (bool dbl : {true, false}) {
      const int32_t* blk = dbl ? r.blk64 : r.blk32;
      if (blk[m - 9] == 0 || (dbl && m > 27)) continue;
      int spec = 0, init = 0, work = 0;
      (dbl ? r.size64 : r.size32)(m, 0, &spec, &init, &work);
      // Orders whose sizes leave 32 bits (-1) are beyond every caller.
      if (spec <= 0 || spec > max_spec_bytes || (above_only && spec <= 80 << 20)) continue;
      SCOPED_TRACE(std::string(dbl ? "double, order " : "float, order ") + std::to_string(m));
      if (dbl)
        check_levels<double>(r, r.step64, r.size64, r.blk64, r.buf64, r.g64, r.limit64, m, m + 1,
                             sines<double>(m + 1));
      else
        check_levels<float>(r, r.step32, r.size32, r.blk32, r.buf32, r.g32, r.limit32, m, m,
                            sines<float>(m));
    }
  }
}

#ifndef ZARI_TABLES_OPT_IN
TEST_P(LargeTables, LevelTablesOfEveryOrderUpToEightyMegabytes) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  check_all(GetParam(), 80 << 20, false);
}

// Known details of sse42, order 17 with base order 18.
TEST(LargeTablesKnown, Sse42DoubleOrderSeventeen) {
  ZARI_REQUIRE_BUILD("sse42");
  const auto S = sine_table<double>(18);
  std::vector<unsigned char> room(1081408 + 64);
  char* dst = reinterpret_cast<char*>(round64(addr(room.data())));
  zari::FftTableFields spec = {};
  void* end = zari::sse42::fft64::sse42_initTabTwd_Step(&spec, 17, S.data(), 18, 0, dst);
  EXPECT_EQ(spec.twiddle, dst);
  EXPECT_EQ(spec.level[0], dst + 32768);
  EXPECT_EQ(end, dst + 32768 + 1048576);
  EXPECT_EQ(spec.work_bytes, 32768);
  const double* q = reinterpret_cast<const double*>(dst + 32768);
  EXPECT_TRUE(same(q[0], S[65536]) && same(q[1], S[65504]));
  EXPECT_TRUE(same(q[2], -S[0]) && same(q[3], -S[32]));
  EXPECT_EQ(q[0], 1.0);
}

INSTANTIATE_TEST_SUITE_P(Builds, LargeTables, ::testing::ValuesIn(rows), zari_test::BuildName());
#else

// The orders whose tables need more than 80 MB, up to a GiB each (the opt-in build of this
// file).
class LargeTablesOptIn : public ::testing::TestWithParam<LargeRow> {};
TEST_P(LargeTablesOptIn, LevelTablesOfTheTopOrders) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  check_all(GetParam(), INT32_MAX, true);
}
INSTANTIATE_TEST_SUITE_P(Builds, LargeTablesOptIn, ::testing::ValuesIn(rows),
                         zari_test::BuildName());
#endif

}  // namespace
