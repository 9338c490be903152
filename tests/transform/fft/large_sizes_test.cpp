// Size query and table builder of the blocked large FFT: the exact figures and offsets of the
// layout, the statuses of orders a build does not serve, and sizes summed without wrapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/buffers.h"
#include "transform/fft/large_support.h"

namespace {

using namespace large_test;

using SizeFn = ZariStatus (*)(int, int32_t*, int32_t*, int32_t*);
struct Sizes {
  const char* build;
  SizeFn d, f;
};
const Sizes kSizes[] = {
    {"sse3", LARGE_OWNS(sse3, getSizeTwd_Large_64f), LARGE_OWNS(sse3, getSizesTwd_Large_32f)},
    {"sse3m", LARGE_OWNS(sse3m, getSizeTwd_Large_64f), LARGE_OWNS(sse3m, getSizesTwd_Large_32f)},
    {"avx512", LARGE_OWNS(avx512, getSizeTwd_Large_64f),
     LARGE_OWNS(avx512, getSizesTwd_Large_32f)},
    {"sse42", LARGE_OWNS(sse42, getSizeTwd_Large_64f), LARGE_OWNS(sse42, getSizesTwd_Large_32f)},
    {"avx", LARGE_OWNS(avx, getSizeTwd_Large_64f), LARGE_OWNS(avx, getSizesTwd_Large_32f)},
    {"avx2", LARGE_OWNS(avx2, getSizeTwd_Large_64f), LARGE_OWNS(avx2, getSizesTwd_Large_32f)}};

SizeFn size_fn(const std::string& build, bool dbl) {
  for (const Sizes& s : kSizes)
    if (build == s.build) return dbl ? s.d : s.f;
  return nullptr;
}

// Figures the layout fixes (-1: not checked). The largest orders stay below 2^31 only because
// nothing on the way is summed in 32 bits.
struct Figure {
  const char* build;
  bool dbl;
  int m;
  int64_t spec, work;
};
const Figure kFigures[] = {
    {"sse42", true, 17, 1212544, 32768},     {"sse42", true, 18, -1, 65536},
    {"sse42", true, 24, -1, 1048576},        {"sse42", true, 25, 269649024, 131072},
    {"sse42", true, 27, 1078494336, -1},     {"sse42", false, 18, 1441920, 131072},
    {"sse42", false, 19, 2364032, 262144},   {"avx", true, 21, -1, 2097152},
    {"avx", true, 22, -1, 262144},           {"avx", false, 28, 1078726784, 524288},
    {"avx2", true, 21, -1, 2097152},         {"avx2", true, 22, -1, 262144},
    {"avx2", false, 28, 1078726784, 524288},
    // The radix-2 halves (no work buffer), the first tiled order, three levels.
    {"sse3", true, 13, 106624, 0},           {"sse3", true, 14, 279744, 32768},
    {"sse3", true, 26, 1091060864, 65536},   {"sse3", false, 16, 360576, 32768},
    {"sse3", false, 17, 591488, 65536},      {"sse3m", true, 17, 1212544, 32768},
    {"sse3m", false, 19, 2364032, 262144},   {"avx512", true, 18, 2361472, 262144},
    {"avx512", true, 27, 1078985856, 524288}, {"avx512", false, 28, 1078726784, 524288},
};

TEST(LargeSizes, ReportTheLayoutsFigures) {
  for (const Figure& f : kFigures) {
    if (!zari_test::build_supported(f.build)) continue;
    SCOPED_TRACE(std::string(f.build) + (f.dbl ? " 64f" : " 32f") + " order " +
                 std::to_string(f.m));
    int32_t spec = -1, init = -1, work = -1;
    ASSERT_EQ(size_fn(f.build, f.dbl)(f.m, &spec, &init, &work), statusOk);
    if (f.spec >= 0) EXPECT_EQ(spec, f.spec);
    if (f.work >= 0) EXPECT_EQ(work, f.work);
    EXPECT_EQ(init, 0);
  }
}

// Below the first order the block-order entry is 0 (the radix-2 block path, which is no
// complete transform), above the last the sizes pass 2^31 and the tables end at 32: refused,
// with the outputs left as they were.
TEST(LargeSizes, RefuseOrdersTheBuildDoesNotServe) {
  struct Range {
    const char* build;
    bool dbl;
    int first, last;
  };
  const Range ranges[] = {{"sse3", true, 13, 26},   {"sse3", false, 16, 28},
                          {"sse3m", true, 17, 27},  {"sse3m", false, 18, 28},
                          {"avx512", true, 18, 27}, {"avx512", false, 19, 28},
                          {"sse42", true, 17, 27},  {"sse42", false, 18, 28},
                          {"avx", true, 18, 27},   {"avx", false, 19, 28},
                          {"avx2", true, 18, 27},  {"avx2", false, 19, 28}};
  for (const Range& r : ranges)
    if (zari_test::build_supported(r.build))
      for (int m : {-1, 0, 8, r.first - 1, r.last + 1, 31, 32, 33}) {
        int32_t spec = 7, init = 7, work = 7;
        EXPECT_EQ(size_fn(r.build, r.dbl)(m, &spec, &init, &work), statusOrderOutOfRange)
            << r.build << " order " << m;
        EXPECT_TRUE(spec == 7 && init == 7 && work == 7);
      }
}

using Build64 = void* (*)(zari::FftLargeFields*, int, const double*, int, void*, void*);
using Build32 = void* (*)(zari::FftLargeFields*, int, const float*, int, void*, void*);

// Offsets from the table memory's start, which lies 16 bytes past a 64-byte boundary.
template <class T, class Fn>
void check_layout(const char* build, SizeFn size, Fn fn, int m, int64_t twiddle, int64_t level,
                  int64_t end) {
  SCOPED_TRACE(std::string(build) + " order " + std::to_string(m));
  int32_t spec_bytes, init, work;
  ASSERT_EQ(size(m, &spec_bytes, &init, &work), statusOk);
  zari_test::Guarded<unsigned char> mem(std::size_t(spec_bytes), 16);
  const int64_t q = (int64_t(1) << (m + 1)) / 4;
  std::vector<T> sine(q + 1);
  for (int64_t j = 0; j <= q; ++j) sine[j] = T(root(j, 4 * q, 1).imag());
  zari_test::Guarded<unsigned char> cursor(64);
  const auto untouched = cursor.values();
  zari::FftLargeFields fields{};
  fields.bitrev = reinterpret_cast<const int32_t*>(mem.data());
  void* result = fn(&fields, m, sine.data(), m + 1, mem.data(), cursor.data());
  const auto at = [&](const void* p) { return static_cast<const unsigned char*>(p) - mem.data(); };
  EXPECT_EQ(at(fields.tables.twiddle), twiddle);
  EXPECT_EQ(at(fields.tables.level[0]), level);
  if (end >= 0) EXPECT_EQ(at(result), end);
  EXPECT_LE(at(result), spec_bytes);
  EXPECT_EQ(fields.tables.work_bytes, work);
  EXPECT_TRUE(mem.guards_intact());
  EXPECT_TRUE(cursor.guards_intact() && cursor.values() == untouched) << "init cursor written";

  // An order the build does not serve builds nothing.
  zari::FftLargeFields none{};
  EXPECT_EQ(fn(&none, 8, sine.data(), m + 1, mem.data(), cursor.data()), nullptr);
  EXPECT_EQ(none.tables.twiddle, nullptr);
}

TEST(LargeSizes, BuilderLaysTheTablesAtTheirOffsets) {
  ZARI_REQUIRE_BUILD("avx");  // and with it every lower build
  check_layout<double>("sse42", LARGE_OWNS(sse42, getSizeTwd_Large_64f),
                       LARGE_OWNS(sse42, initTabTwd_Large_64f), 17, 131120, 163888, 1212464);
  check_layout<double>("avx", LARGE_OWNS(avx, getSizeTwd_Large_64f),
                       LARGE_OWNS(avx, initTabTwd_Large_64f), 18, 2096, 264240, -1);
  check_layout<double>("avx2", LARGE_OWNS(avx2, getSizeTwd_Large_64f),
                       LARGE_OWNS(avx2, initTabTwd_Large_64f), 18, 2096, 264240, -1);
  check_layout<float>("sse42", LARGE_OWNS(sse42, getSizesTwd_Large_32f),
                      LARGE_OWNS(sse42, initTabTwd_Large_32f), 18, 262192, 393264, 1441840);
  // sse3 double: the tile table (16 coarse entries, the 10-bit swap-pair list), the scalar
  // kernel's per-stage table of order 10 (its 257 triples take less than the size query
  // reserves), the level table of 2^14 triples.
  check_layout<double>("sse3", LARGE_OWNS(sse3, getSizeTwd_Large_64f),
                       LARGE_OWNS(sse3, initTabTwd_Large_64f), 14, 1136, 13488, 275632);
}

// sse3 double order 13: the 13-bit swap-pair list, the per-stage table of the 4096-point halves
// and the radix-2 table e^(-2 pi i k/8192), k < 2048; no level table, no work buffer.
TEST(LargeSizes, Sse3DoubleOrder13LaysTheRadix2Table) {
  ZARI_REQUIRE_BUILD("sse3");
  const int m = 13;
  int32_t spec_bytes, init, work;
  ASSERT_EQ(LARGE_OWNS(sse3, getSizeTwd_Large_64f)(m, &spec_bytes, &init, &work), statusOk);
  zari_test::Guarded<unsigned char> mem(std::size_t(spec_bytes), 16);
  std::vector<double> sine((1 << m) / 4 + 1);
  for (std::size_t j = 0; j < sine.size(); ++j) sine[j] = double(root(j, 1 << m, 1).imag());
  zari::FftLargeFields fields{};
  fields.tables.work_bytes = 77;
  void* end = LARGE_OWNS(sse3, initTabTwd_Large_64f)(&fields, m, sine.data(), m, mem.data(),
                                                    nullptr);
  const auto at = [&](const void* p) { return static_cast<const unsigned char*>(p) - mem.data(); };
  EXPECT_EQ(at(fields.tables.twiddle), 8240);
  EXPECT_EQ(at(fields.radix2), 57456);  // behind the 1025 triples of the halves' table
  EXPECT_EQ(at(end), 90224);
  EXPECT_LE(at(end), spec_bytes);
  EXPECT_EQ(fields.tables.level[0], nullptr);
  EXPECT_EQ(fields.tables.work_bytes, 0);
  EXPECT_TRUE(mem.guards_intact());
  // Pairs i < j of the 13-bit reversal, from the front.
  const auto* list = reinterpret_cast<const int32_t*>(mem.data());
  EXPECT_EQ(list[0], 4 * 1);
  EXPECT_EQ(list[1], 4 * reverse_bits(1, m - 2));
  const auto* r2 = static_cast<const double*>(fields.radix2);
  for (int k = 0; k < (1 << m) / 4; ++k) {
    const cld w = root(k, 1 << m, -1);
    ASSERT_NEAR(r2[2 * k], double(w.real()), 1e-16) << k;
    ASSERT_NEAR(r2[2 * k + 1], double(w.imag()), 1e-16) << k;
  }
}

// An order the block-order table does not split goes no deeper: the level step counts and
// writes nothing (it used to call itself on the same order without end), and the depths past
// the spec's three level pointers are refused as well.
TEST(LargeSizes, LevelStepsStopOnOrdersTheTablesDoNotSplit) {
  ZARI_REQUIRE_BUILD("sse3");
  int spec = -1, init = -1, work = -1;
  zari::sse3::fft64::sse3_getSizeTwd_Step(13, 0, &spec, &init, &work);
  EXPECT_EQ(spec, 0);
  EXPECT_EQ(work, 0);
  zari::sse3::fft64::sse3_getSizeTwd_Step(20, 3, &spec, &init, &work);
  EXPECT_EQ(spec, 0);
  std::vector<double> sine(1 << 12);
  alignas(64) unsigned char mem[64] = {};
  zari::FftTableFields fields{};
  EXPECT_EQ(zari::sse3::fft64::sse3_initTabTwd_Step(&fields, 13, sine.data(), 14, 0, mem), mem);
  EXPECT_EQ(fields.twiddle, nullptr);
  EXPECT_EQ(fields.level[0], nullptr);
}

}  // namespace
