// Recombination tables of the real FFTs, read back the way each build's recombination reads
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fft/tables_rows.h"

namespace {

using namespace zari_test::tables;

enum class Layout { interleaved, split2, swapped2, swapped_split4 };

// Position of re_k (and of im_k) of the entry that holds step k, counted from the first step
// of the run, in elements.
void locate(Layout layout, int64_t i, int64_t* re, int64_t* im) {
  switch (layout) {
    case Layout::interleaved: *re = 2 * i, *im = 2 * i + 1; break;
    case Layout::split2: *re = 4 * (i / 2) + i % 2, *im = 4 * (i / 2) + 2 + i % 2; break;
    case Layout::swapped2:  // the higher step of the pair first
      *re = 4 * (i / 2) + (i % 2 ? 0 : 2), *im = *re + 1;
      break;
    case Layout::swapped_split4:  // re_(k+1), re_k, re_(k+3), re_(k+2), then the imaginary parts
      *re = 8 * (i / 4) + ((i % 4) ^ 1), *im = *re + 4;
      break;
  }
}

using Rec64 = void* (*)(int, const double*, int, double*);
using Rec32 = void* (*)(int, const float*, int, float*);
struct RecRow {
  const char* build;
  Rec64 fwd64, inv64;
  Rec32 fwd32, inv32;
  Layout layout64, layout32;
  int first64;  // first step: 0 (sse3 double) or 1
  int two_level64, two_level32;  // threshold orders
};
void PrintTo(const RecRow& r, std::ostream* os) { *os << r.build; }

#define REC_FNS(b, p)                                                                     \
  #b, zari::b::p##initTabTwdRealRec_64f, zari::b::p##initTabTwdCcsRec_64f,                 \
      zari::b::p##initTabTwdRealRec_32f, zari::b::p##initTabTwdCcsRec_32f
const RecRow rows[] = {
    {REC_FNS(sse3, sse3_owns_), Layout::interleaved, Layout::swapped_split4, 0, 18, 18},
    {REC_FNS(sse3m, sse3m_zari_), Layout::split2, Layout::swapped2, 1, 17, 19},
    {REC_FNS(sse42, sse42_owns_), Layout::split2, Layout::swapped2, 1, 19, 21},
    {REC_FNS(avx, avx_owns_), Layout::split2, Layout::swapped2, 1, 17, 19},
    {REC_FNS(avx2, avx2_owns_), Layout::split2, Layout::swapped2, 1, 17, 19},
    {REC_FNS(avx512, avx512_owns_), Layout::split2, Layout::swapped2, 1, 17, 19},
};

class Recombination : public ::testing::TestWithParam<RecRow> {};

// One table of order m read back and compared step by step; returns the entries it reserves.
template <class T, class Fn>
void check_table(Fn build_table, bool forward, int m, Layout layout, int first, int two_level,
                 int fine) {
  const int mb = std::max(m, 10);
  const auto S = sine_table<T>(mb);
  const int64_t N = int64_t(1) << m, Q = N / 4, e = int64_t(1) << (mb - m);
  const bool two = m >= two_level;
  const int64_t entries = two ? fine + N / (4 * fine) : N > 8 ? Q : (first == 0 && N <= 4 ? 1 : 2);
  std::vector<unsigned char> room(8192 + entries * 2 * sizeof(T) + 256, 0xEE);
  T* dst = reinterpret_cast<T*>(round64(addr(room.data())));
  void* end = build_table(m, S.data(), mb, dst);
  ASSERT_EQ(addr(end), round64(addr(dst + 2 * entries))) << "order " << m;
  auto c = [&](int64_t k) { return S[(Q - k) * e]; };
  auto s = [&](int64_t k) { return S[k * e]; };
  auto expect = [&](int64_t k, bool scaled, T* re, T* im) {
    *re = scaled ? T(0.5) * c(k) : c(k);
    *im = scaled ? T(0.5 - 0.5 * double(s(k))) : -s(k);
  };
  const int64_t steps = two ? fine : Q;
  const Layout run = N > 8 ? layout : Layout::interleaved;
  const int64_t k0 = N > 8 ? first : 0;
  for (int64_t i = 0; i < steps; ++i) {
    int64_t pr, pi;
    locate(run, i, &pr, &pi);
    T re, im;
    expect(k0 + i, forward && !two, &re, &im);
    ASSERT_TRUE(same(dst[pr], re) && same(dst[pi], im)) << "order " << m << " step " << k0 + i;
  }
  if (two) {
    const T* coarse = reinterpret_cast<const T*>(reinterpret_cast<const char*>(dst) + 8192);
    for (int64_t j = 0; j < N / (4 * fine); ++j) {
      T re, im;
      expect(fine * j, false, &re, &im);
      ASSERT_TRUE(same(coarse[2 * j], re) && same(coarse[2 * j + 1], im)) << m << " " << j;
    }
    EXPECT_EQ(coarse[0], T(1));
    EXPECT_TRUE(std::signbit(coarse[1]));
  }
}

TEST_P(Recombination, EveryOrderReadsBackAsTheTwiddlesOfItsForm) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const RecRow& r = GetParam();
  for (int m = 0; m <= r.two_level64 + 1; ++m) {
    check_table<double>(r.fwd64, true, m, r.layout64, r.first64, r.two_level64, 512);
    check_table<double>(r.inv64, false, m, r.layout64, r.first64, r.two_level64, 512);
  }
  for (int m = 0; m <= r.two_level32 + 1; ++m) {
    check_table<float>(r.fwd32, true, m, r.layout32, 1, r.two_level32, 1024);
    check_table<float>(r.inv32, false, m, r.layout32, 1, r.two_level32, 1024);
  }
}

// Known cases from the fixed table: the first and last groups of order 6 and small orders.
TEST_P(Recombination, KnownCases) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const RecRow& r = GetParam();
  const double* S = zari::sse42::_fft_fix_twiddle_table_64f;
  alignas(64) double d[64 * 8];
  if (r.layout64 == Layout::split2) {
    EXPECT_EQ(addr(r.fwd64(6, S, 10, d)), addr(d) + 256);
    const double c1 = S[240], c2 = S[224], s1 = S[16], s2 = S[32];
    EXPECT_TRUE(same(d[0], 0.5 * c1) && same(d[1], 0.5 * c2));
    EXPECT_TRUE(same(d[2], 0.5 - 0.5 * s1) && same(d[3], 0.5 - 0.5 * s2));
    EXPECT_TRUE(same(d[29], 0.0) && same(d[31], 0.0));  // re_16, im_16
    r.inv64(6, S, 10, d);
    EXPECT_TRUE(same(d[29], 0.0) && same(d[31], -1.0));
  } else {
    r.inv64(6, S, 10, d);
    EXPECT_TRUE(same(d[0], 1.0) && same(d[1], -0.0));
  }
  for (int m : {0, 1}) {
    alignas(64) double z[16];
    alignas(64) float zf[16];
    EXPECT_EQ(addr(r.fwd64(m, S, 10, z + 1)), round64(addr(z + 1) + (r.first64 ? 32 : 16)));
    EXPECT_EQ(addr(r.fwd32(m, zari::sse42::_fft_fix_twiddle_table_32f, 10, zf + 14)),
              round64(addr(zf + 14) + 16));
  }
  alignas(64) double z[8];
  r.fwd64(2, S, 10, z);
  EXPECT_TRUE(same(z[0], 0.5) && same(z[1], 0.5));
  r.inv64(2, S, 10, z);
  EXPECT_TRUE(same(z[0], 1.0) && same(z[1], -0.0));
}

// From the threshold on both tables are the same plain twiddles: 12,288 bytes at sse42's
// thresholds, 2^19 (double) and 2^21 (float).
TEST_P(Recombination, TwoLevelTablesOfBothDirectionsAreIdentical) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const RecRow& r = GetParam();
  const int m = r.two_level64;
  const auto S = sine_table<double>(m);
  std::vector<double> fs(4096, 1.5), is(4096, 2.5);
  double* f = reinterpret_cast<double*>(round64(addr(fs.data())));
  double* i = reinterpret_cast<double*>(round64(addr(is.data())));
  void* end_f = r.fwd64(m, S.data(), m, f);
  void* end_i = r.inv64(m, S.data(), m, i);
  EXPECT_EQ(addr(end_f) - addr(f), addr(end_i) - addr(i));
  EXPECT_EQ(0, std::memcmp(f, i, 8192 + 16 * ((size_t(1) << m) / 2048)));
  if (std::string(r.build) == "sse42") EXPECT_EQ(addr(end_f) - addr(f), 12288u);
}

INSTANTIATE_TEST_SUITE_P(Builds, Recombination, ::testing::ValuesIn(rows), zari_test::BuildName());

}  // namespace
