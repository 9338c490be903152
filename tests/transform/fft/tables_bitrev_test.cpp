// Index tables of the bit reversal: Norm index table, swap-pair list, tiled table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fft/tables_rows.h"

namespace {

using namespace zari_test::tables;

using zari_test::BuildFn;

using NormFn = void* (*)(int, int32_t*);
using LargeFn = void* (*)(int, int, int32_t*);

uint64_t rev(uint64_t x, int bits) {
  uint64_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((x >> i) & 1) << (bits - 1 - i);
  return r;
}

// Room for the table of order m plus a sentinel region that must stay untouched.
struct Dest {
  std::vector<int32_t> storage;
  int32_t* p;
  Dest(size_t entries, size_t byte_offset) : storage(entries + 64, 0x5A5A5A5A) {
    auto base = reinterpret_cast<uintptr_t>(storage.data());
    p = reinterpret_cast<int32_t*>(((base + 63) & ~uintptr_t(63)) + byte_offset);
  }
};

const BuildFn<NormFn> norm_rows[] = {ZARI_OWNS_ROWS(initTabBitRevNorm)};
const BuildFn<NormFn> pair_rows[] = {ZARI_OWNS_ROWS(initTabBitRev)};
const BuildFn<LargeFn> large_rows[] = {ZARI_OWNS_ROWS(initTabBitRevLarge)};

class NormTable : public ::testing::TestWithParam<BuildFn<NormFn>> {};
class SwapPairList : public ::testing::TestWithParam<BuildFn<NormFn>> {};
class TiledTable : public ::testing::TestWithParam<BuildFn<LargeFn>> {};

struct Known {
  int m;
  std::vector<int32_t> entries;
};

TEST_P(NormTable, KnownTablesAndEveryOrderAgainstNaiveReversal) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Known known[] = {{2, {0, 0}}, {3, {0, 2, 0}}, {4, {0, 4, 2, 6, 0}},
                           {5, {0, 8, 4, 12, 2, 10, 6, 14, 0}}};
  for (const auto& l : known) {
    Dest d(l.entries.size(), 16);
    GetParam().fn(l.m, d.p);
    EXPECT_EQ(std::vector<int32_t>(d.p, d.p + l.entries.size()), l.entries) << "order " << l.m;
  }
  for (int m = 2; m <= 20; ++m) {
    const size_t b = size_t(1) << (m - 2);
    Dest d(b + 1, 16);
    void* end = GetParam().fn(m, d.p);
    for (size_t i = 0; i < b; ++i) ASSERT_EQ(d.p[i], int32_t(2 * rev(i, m - 2))) << m << " " << i;
    EXPECT_EQ(d.p[b], 0);
    EXPECT_EQ(addr(end), round64(addr(d.p + b + 1))) << "order " << m;
  }
}

TEST_P(SwapPairList, KnownLists) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Known known[] = {
      {2, {0, 0}},
      {3, {0, 4, 0}},
      {4, {4, 8, 0, 12, 0}},
      {5, {4, 16, 12, 24, 0, 28, 20, 8, 0}},
      {6, {4, 32, 8, 16, 12, 48, 20, 40, 28, 56, 44, 52, 0, 60, 36, 24, 0}},
  };
  for (const auto& l : known) {
    Dest d(l.entries.size(), 0);
    GetParam().fn(l.m, d.p);
    EXPECT_EQ(std::vector<int32_t>(d.p, d.p + l.entries.size()), l.entries) << "order " << l.m;
  }
}

// Every entry is written, and the pairs plus the self-reversed run (with the end mark as k = 0)
// name every k < 2^(m-2) exactly once, each with its reversal.
TEST_P(SwapPairList, EveryOrderCoversEachGroupOnce) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (int m = 2; m <= 20; ++m) {
    const int64_t b = int64_t(1) << (m - 2);
    Dest d(b + 1, 16);
    void* end = GetParam().fn(m, d.p);
    EXPECT_EQ(addr(end), round64(addr(d.p + b + 1))) << "order " << m;
    std::vector<int> seen(b, 0);
    int64_t i = 0;
    for (; d.p[i] > 0; i += 2) {
      const int64_t k = d.p[i] / 4, c = d.p[i + 1] / 4;
      ASSERT_LT(k, c);
      ASSERT_EQ(uint64_t(c), rev(k, m - 2));
      ++seen[k], ++seen[c];
    }
    ASSERT_EQ(d.p[i], 0);
    ++seen[0];
    int64_t previous = b;
    for (++i; d.p[i] != 0; ++i) {
      const int64_t k = d.p[i] / 4;
      ASSERT_EQ(uint64_t(k), rev(k, m - 2));
      ASSERT_LT(k, previous) << "self-reversed run descends";
      previous = k;
      ++seen[k];
    }
    EXPECT_EQ(i, b) << "the terminator is entry 2^(m-2), order " << m;
    for (int64_t k = 0; k < b; ++k) ASSERT_EQ(seen[k], 1) << "order " << m << " k " << k;
  }
}

TEST_P(NormTable, OrdersBelowTwoWriteNothingAndReturnTheDestination) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (int m : {0, 1}) {
    Dest d(4, 4);
    EXPECT_EQ(GetParam().fn(m, d.p), d.p);
    EXPECT_EQ(d.p[0], 0x5A5A5A5A);
  }
}

TEST_P(SwapPairList, AddressesAndUntouchedTail) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  struct Case {
    int m;
    size_t offset;
    uintptr_t expected;  // result minus the 64-byte boundary below the destination
  };
  const Case cases[] = {
      {0, 12, 12}, {1, 20, 20},  // nothing written, destination returned as it is
      {2, 0, 64},  {2, 56, 64},  // 8 bytes from 56 end exactly on a boundary
      {6, 0, 128}, {6, 16, 128}, {3, 52, 64}, {3, 56, 128},
  };
  for (const auto& c : cases) {
    Dest d(64, c.offset);
    const uintptr_t base = addr(d.p) - c.offset;
    void* end = GetParam().fn(c.m, d.p);
    EXPECT_EQ(addr(end) - base, c.expected) << "order " << c.m << " offset " << c.offset;
    // Bytes between the table and the result keep what they held.
    const int64_t entries = c.m < 2 ? 0 : (int64_t(1) << (c.m - 2)) + 1;
    for (auto* q = d.p + entries; addr(q) < addr(end) + 64; ++q) ASSERT_EQ(*q, 0x5A5A5A5A);
  }
}

TEST_P(TiledTable, CoarseEntriesThenTheTileList) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  NormFn pairs = nullptr;
  for (const auto& r : pair_rows)
    if (std::strcmp(r.build, GetParam().build) == 0) pairs = r.fn;
  struct Case {
    int m, L;
  };
  for (const Case c : {Case{11, 5}, Case{12, 6}, Case{18, 5}, Case{19, 6}, Case{28, 6}}) {
    const int64_t coarse = int64_t(1) << (c.m - 2 * c.L);
    const int64_t list = (int64_t(1) << (2 * c.L - 2)) + 1;
    Dest d(coarse + list, 16), expect_list(list, 0);
    void* end = GetParam().fn(c.m, c.L, d.p);
    for (int64_t i = 0; i < coarse; ++i)
      ASSERT_EQ(d.p[i], int32_t(rev(i, c.m - 2 * c.L) << c.L)) << c.m << " " << i;
    pairs(2 * c.L, expect_list.p);
    EXPECT_EQ(0, std::memcmp(d.p + coarse, expect_list.p, list * 4)) << "order " << c.m;
    EXPECT_EQ(addr(end), round64(addr(d.p + coarse + list)));
  }
  // Known beginnings: order 11, L = 5 is 0, 32, then the list of order 10 (4, 512, ...); order
  // 18, L = 5 starts 0, 4096, 2048, 6144, 1024.
  Dest d(2 + 257, 0);
  GetParam().fn(11, 5, d.p);
  EXPECT_EQ(std::vector<int32_t>(d.p, d.p + 4), (std::vector<int32_t>{0, 32, 4, 512}));
  Dest e(256 + 257, 0);
  GetParam().fn(18, 5, e.p);
  EXPECT_EQ(std::vector<int32_t>(e.p, e.p + 5), (std::vector<int32_t>{0, 4096, 2048, 6144, 1024}));
}

INSTANTIATE_TEST_SUITE_P(Builds, NormTable, ::testing::ValuesIn(norm_rows), zari_test::BuildName());
INSTANTIATE_TEST_SUITE_P(Builds, SwapPairList, ::testing::ValuesIn(pair_rows),
                         zari_test::BuildName());
INSTANTIATE_TEST_SUITE_P(Builds, TiledTable, ::testing::ValuesIn(large_rows),
                         zari_test::BuildName());

}  // namespace
