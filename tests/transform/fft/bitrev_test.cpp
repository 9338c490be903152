// Bit-reversal permutations of every element kind against a naive reversal.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/buffers.h"
#include "support/builds.h"

namespace {

using zari_test::Guarded;

using InPlace = void (*)(void*, int64_t, const int32_t*);
using Copy = void (*)(const void*, void*, int64_t, const int32_t*);

template <class T, void (*F)(T*, int64_t, const int32_t*)>
void in_place(void* d, int64_t n, const int32_t* t) {
  F(static_cast<T*>(d), n, t);
}
template <class T, void (*F)(const T*, T*, int64_t, const int32_t*)>
void copy(const void* s, void* d, int64_t n, const int32_t* t) {
  F(static_cast<const T*>(s), static_cast<T*>(d), n, t);
}
template <void (*F)(void*, int, const int32_t*)>
void in_place_int(void* d, int64_t n, const int32_t* t) {
  F(d, int(n), t);
}
template <void (*F)(const void*, void*, int, const int32_t*)>
void copy_int(const void* s, void* d, int64_t n, const int32_t* t) {
  F(s, d, int(n), t);
}

enum class Table { norm, swap_pairs };

struct Perm {
  const char* build;
  const char* name;
  int words;  // 32-bit words per element
  Table table;
  InPlace in_place;
  Copy copy;
};

void PrintTo(const Perm& p, std::ostream* os) { *os << p.build << " " << p.name; }

#define PERM_ROWS(b, p)                                                                      \
  {#b, "C", 2, Table::norm, in_place<Zari32fc, zari::b::p##BitRev1_C>,                      \
   copy<Zari32fc, zari::b::p##BitRev2_C>},                                                  \
      {#b, "Z", 4, Table::norm, in_place<Zari64fc, zari::b::p##BitRev1_Z>,                  \
       copy<Zari64fc, zari::b::p##BitRev2_Z>},                                              \
      {#b, "S", 1, Table::norm, in_place<Zari32f, zari::b::p##BitRev1_S>,                   \
       copy<Zari32f, zari::b::p##BitRev2_S>},                                               \
      {#b, "D", 2, Table::norm, in_place<Zari64f, zari::b::p##BitRev1_D>,                   \
       copy<Zari64f, zari::b::p##BitRev2_D>},                                               \
      {#b, "4", 1, Table::swap_pairs, in_place<void, zari::b::p##BitRev1_4>,                \
       copy<void, zari::b::p##BitRev2_4>},                                                  \
      {#b, "8", 2, Table::swap_pairs, in_place<void, zari::b::p##BitRev1_8>,                \
       copy<void, zari::b::p##BitRev2_8>},                                                  \
      {#b, "sBlk", 1, Table::swap_pairs, in_place<Zari32f, zari::b::p##sBitRev1_Blk>, nullptr}, \
      {#b, "dBlk", 2, Table::swap_pairs, in_place<Zari64f, zari::b::p##dBitRev1_Blk>, nullptr}, \
      {#b, "cBlk", 2, Table::swap_pairs, in_place<Zari32fc, zari::b::p##cBitRev1_Blk>, nullptr}, \
      {#b, "zBlk", 4, Table::swap_pairs, in_place<Zari64fc, zari::b::p##zBitRev1_Blk>, nullptr}

const Perm rows[] = {
    PERM_ROWS(sse3, sse3_owns_),
    {"sse3", "16", 4, Table::swap_pairs, in_place_int<zari::sse3::sse3_owns_BitRev1_16>,
     copy_int<zari::sse3::sse3_owns_BitRev2_16>},
    PERM_ROWS(sse3m, sse3m_zari_),
    PERM_ROWS(sse42, sse42_owns_),
    PERM_ROWS(avx, avx_owns_),
    PERM_ROWS(avx2, avx2_owns_),
    PERM_ROWS(avx512, avx512_owns_),
};

uint64_t rev(uint64_t x, int bits) {
  uint64_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((x >> i) & 1) << (bits - 1 - i);
  return r;
}

// The table of order m for the permutation's kind (a dummy where the order has none: the
// routines must not read it for such counts).
std::vector<int32_t> table_for(Table kind, int m) {
  std::vector<int32_t> t((size_t(1) << (m < 2 ? 0 : m - 2)) + 1 + 16, 0x7FFFFFFF);
  if (m >= 2) {
    if (kind == Table::norm)
      zari::sse42::sse42_owns_initTabBitRevNorm(m, t.data());
    else
      zari::sse42::sse42_owns_initTabBitRev(m, t.data());
  }
  return t;
}

// Element k: every word distinct, so that a split or shuffled element shows.
std::vector<uint32_t> pattern(int64_t n, int words) {
  std::vector<uint32_t> v(size_t(n) * words);
  for (int64_t k = 0; k < n; ++k)
    for (int w = 0; w < words; ++w) v[k * words + w] = uint32_t(k * 16 + w) ^ 0xA5000000u;
  return v;
}

std::vector<uint32_t> reversed(const std::vector<uint32_t>& in, int m, int words) {
  std::vector<uint32_t> out(in.size());
  const int64_t n = int64_t(1) << m;
  for (int64_t k = 0; k < n; ++k)
    for (int w = 0; w < words; ++w) out[k * words + w] = in[rev(k, m) * words + w];
  return out;
}

// The input of one order and element width and its naive reversal, made once: every build's
// rows of that width share them.
struct Data {
  std::vector<uint32_t> input, expect;
};
const Data& data_for(int m, int words) {
  static std::map<std::pair<int, int>, Data> memo;
  return zari_test::made_once(memo, {m, words}, [&] {
    Data d{pattern(int64_t(1) << m, words), {}};
    d.expect = reversed(d.input, m, words);
    return d;
  });
}

class BitRevPermutation : public ::testing::TestWithParam<Perm> {};

// Every order up to 2^18, on 16-byte aligned data and on data 4 and 8 bytes past a boundary:
// the in-place result, the copy, and the in-place routine applied twice.
TEST_P(BitRevPermutation, AgreesWithNaiveReversalForEveryOrder) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Perm& p = GetParam();
  const int top = std::string(p.name) == "16" ? 16 : 18;
  for (int m = 0; m <= top; ++m) {
    const int64_t n = int64_t(1) << m;
    const auto table = table_for(p.table, m);
    const auto& [input, expect] = data_for(m, p.words);
    for (size_t offset : {0, 4, 8}) {
      Guarded<uint32_t> data(input.size(), offset);
      data.fill(input);
      p.in_place(data.data(), n, table.data());
      ASSERT_TRUE(data.holds(expect)) << "in place, order " << m << " offset " << offset;
      p.in_place(data.data(), n, table.data());
      ASSERT_TRUE(data.holds(input)) << "twice, order " << m << " offset " << offset;
      ASSERT_TRUE(data.guards_intact()) << "order " << m;
      if (!p.copy) continue;
      Guarded<uint32_t> src(input.size(), offset), dst(input.size(), (offset + 4) % 16);
      src.fill(input);
      p.copy(src.data(), dst.data(), n, table.data());
      ASSERT_TRUE(dst.holds(expect)) << "copy, order " << m << " offset " << offset;
      ASSERT_TRUE(src.holds(input)) << "source changed, order " << m;
      ASSERT_TRUE(dst.guards_intact() && src.guards_intact()) << "order " << m;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, BitRevPermutation, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Perm>& info) {
                           return std::string(info.param.build) + "_" + info.param.name;
                         });

}  // namespace
