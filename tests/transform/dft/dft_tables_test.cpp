// The pieces under the DFT operations: the root table and its exact symmetries, the direct-DFT
// table, the reorder step, the recombination pair, the factor rule and the chirp-z length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"

namespace {

struct Pieces {
  const char* build;
  Zari8u* (*rootTable)(int, Zari8u*);
  Zari8u* (*dirTable)(int, const float*, int, Zari8u*);
  void (*reord)(Zari32fc*, int);
  int (*recSize)(int);
  Zari8u* (*fwdRecTable)(int, const float*, Zari8u*);
  Zari8u* (*invRecTable)(int, const float*, Zari8u*);
  void (*fwdRec)(Zari32f*, int, const float*);
  void (*invRec)(const Zari32f*, Zari32f*, int, const float*);
  int (*factor)(int, zari::DftSpec*);
  int (*convLength)(int);
  void (*cDir)(const Zari32fc*, Zari32fc*, int, int, const float*, Zari8u*);
  void (*rDirFwd)(const Zari32f*, Zari32f*, int, const float*, Zari8u*);
  void (*pass)(const Zari32fc*, Zari32fc*, int, int, int, const float*, const float*, Zari32fc*);
};

void PrintTo(const Pieces& p, std::ostream* os) { *os << p.build; }

#define PIECES(b)                                                                                          \
  Pieces {                                                                                                 \
    #b, zari::b::b##_ownsInitTabDftBase_32f, zari::b::b##_ownsInitTabDftDir_32f, zari::b::b##_ownscDftReord_32fc, \
        zari::b::b##_ownsGetSizeTabDftFwdRec_32f, zari::b::b##_ownsInitTabDftFwdRec_32f,                   \
        zari::b::b##_ownsInitTabDftInvRec_32f, zari::b::b##_ownsrDftFwdRecombine_32f,                     \
        zari::b::b##_ownsrDftInvRecombine_32f, zari::b::b##_ownsFactorDft, zari::b::b##_ownsDftConvLength, \
        zari::b::b##_ownscDft_Dir_32fc, zari::b::b##_ownsrDftFwd_Dir_32f, zari::b::b##_ownscDftFwd_Fact_32fc \
  }
const Pieces kPieces[] = {PIECES(sse3), PIECES(sse42), PIECES(avx), PIECES(avx2), PIECES(avx512)};

class DftPieces : public ::testing::TestWithParam<Pieces> {};

// The root table of N in a fresh 64-byte-aligned block.
std::vector<float> roots(const Pieces& p, int N) {
  std::vector<Zari8u> mem(8 * N + 128);
  Zari8u* end = p.rootTable(N, mem.data() + 3);
  const float* t = reinterpret_cast<const float*>(end) - 2 * N;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(t) % 64, 0u);
  return std::vector<float>(t, t + 2 * N);
}

TEST_P(DftPieces, RootTableIsExactlySymmetricAndAccurate) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  EXPECT_EQ(roots(GetParam(), 1), (std::vector<float>{1.0f, 0.0f}));
  const auto two = roots(GetParam(), 2);
  EXPECT_TRUE(two[0] == 1.0f && two[1] == 0.0f && two[2] == -1.0f && two[3] == 0.0f);
  const auto twelve = roots(GetParam(), 12);
  EXPECT_TRUE(twelve[6] == 0.0f && twelve[7] == -1.0f) << "quarter turn";
  EXPECT_TRUE(twelve[12] == -1.0f && twelve[13] == 0.0f) << "half turn";
  for (int N : {12, 17, 18, 1000, 999, 1026, 4097}) {
    const auto t = roots(GetParam(), N);
    for (int k = 1; k < N; ++k) {
      ASSERT_EQ(t[2 * k], t[2 * (N - k)]) << N << " " << k;
      ASSERT_EQ(t[2 * k + 1], -t[2 * (N - k) + 1]) << N << " " << k;
      const long double a = 6.283185307179586476925286766559L * k / N;
      ASSERT_NEAR(t[2 * k], std::cos(a), 6e-8L) << N << " " << k;
      ASSERT_NEAR(t[2 * k + 1], -std::sin(a), 6e-8L) << N << " " << k;
    }
  }
}

TEST_P(DftPieces, DirectTableTakesEveryOtherRoot) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const auto t = roots(GetParam(), 18);
  std::vector<Zari8u> mem(16 * 9 + 128);
  Zari8u* end = GetParam().dirTable(9, t.data(), 18, mem.data() + 5);
  const float* d = reinterpret_cast<const float*>(end - 16 * 9);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(d[2 * k], t[4 * k]);
    EXPECT_EQ(d[2 * k + 1], t[4 * k + 1]);
  }
  const int32_t* index = reinterpret_cast<const int32_t*>(d + 18);
  for (int m = 0; m < 18; ++m) EXPECT_EQ(index[m], 2 * (m % 9));
}

TEST_P(DftPieces, ReorderInterleavesEachGroup) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  std::vector<float> v(24);
  for (int i = 0; i < 24; ++i) v[i] = float(i);
  GetParam().reord(reinterpret_cast<Zari32fc*>(v.data()), 12);
  const float want[24] = {0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 16, 20, 17, 21, 18, 22, 19, 23};
  EXPECT_EQ(v, std::vector<float>(want, want + 24));
}

// Forward then inverse recombination gives 2Z at bins 1 .. M-1 and (2 Re Z0, 2 Im Z0) at bin 0,
// for M odd, 2 mod 4 and 3 mod 4; in place like apart.
TEST_P(DftPieces, RecombinationPairReturnsTwiceTheSpectrum) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Pieces& p = GetParam();
  EXPECT_EQ(p.recSize(18), 64);
  EXPECT_EQ(p.recSize(1000), 2048);
  for (int M : {9, 10, 11, 12, 441}) {
    const int N = 2 * M;
    const auto t = roots(p, N);
    std::vector<Zari8u> fmem(p.recSize(N) + 64), imem(p.recSize(N) + 64);
    // Each builder returns the end of its ceil(N/4) entries.
    const int entries = (N + 3) / 4;
    const float* ft = reinterpret_cast<const float*>(p.fwdRecTable(N, t.data(), fmem.data() + 1)) - 2 * entries;
    const float* it = reinterpret_cast<const float*>(p.invRecTable(N, t.data(), imem.data() + 1)) - 2 * entries;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ft) % 64, 0u);
    const auto z = zari_test::random_values<float>(N, M);
    std::vector<float> x(z), back(N);
    p.fwdRec(x.data(), M, ft);
    p.invRec(x.data(), back.data(), M, it);
    for (int i = 0; i < N; ++i) ASSERT_NEAR(back[i], 2.0f * z[i], 2e-6f) << M << " " << i;
    p.invRec(x.data(), x.data(), M, it);
    EXPECT_EQ(x, back) << "in place differs from apart";
  }
}

TEST_P(DftPieces, FactorRule) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const struct {
    int n;
    std::vector<int> records;  // stages, then the remaining factor; empty: no plan
  } rows[] = {
      {480, {2, 4, 4, 3, 5}}, {441, {3, 3, 7, 7}}, {18, {6, 3}}, {596, {4, 149}}, {54, {6, 3, 3}},
      {604, {}},              {106, {}},           {12508, {}},  {53, {}},
  };
  for (const auto& r : rows) {
    zari::DftSpec h;
    std::memset(&h, 0, sizeof h);
    const int plan = GetParam().factor(r.n, &h);
    EXPECT_EQ(plan, !r.records.empty()) << r.n;
    if (!plan) continue;
    EXPECT_EQ(h.lastStage, int(r.records.size()) - 2) << r.n;
    for (size_t i = 0; i < r.records.size(); ++i) EXPECT_EQ(h.stages[i].p, r.records[i]) << r.n << " " << i;
  }
}

TEST_P(DftPieces, ChirpLength) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const int rows[][2] = {{53, 128}, {64, 128}, {65, 144}, {101, 256}, {4096, 8192}, {4097, 16384}, {3079, 6400}};
  for (const auto& r : rows) EXPECT_EQ(GetParam().convLength(r[0]), r[1]) << r[0];
}

// n = 1 copies, n = 2 is the sum and difference; in place gives the bits of apart.
TEST_P(DftPieces, DirectDft) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Pieces& p = GetParam();
  alignas(16) Zari8u work[1024];
  std::vector<Zari8u> mem(2048);
  for (int n : {1, 2, 17, 18}) {
    const auto t = roots(p, n);
    const float* d = reinterpret_cast<const float*>(p.dirTable(n, t.data(), n, mem.data())) - 4 * n;
    const auto v = zari_test::random_values<float>(2 * n, n);
    std::vector<float> apart(2 * n), inplace(v);
    for (int dir : {1, -1}) {
      p.cDir(reinterpret_cast<const Zari32fc*>(v.data()), reinterpret_cast<Zari32fc*>(apart.data()), n, dir, d, work);
      inplace = v;
      p.cDir(reinterpret_cast<const Zari32fc*>(inplace.data()), reinterpret_cast<Zari32fc*>(inplace.data()), n, dir,
             d, work);
      EXPECT_EQ(apart, inplace) << n;
      if (n == 1) EXPECT_EQ(apart, v);
      if (n == 2) EXPECT_EQ(apart, (std::vector<float>{v[0] + v[2], v[1] + v[3], v[0] - v[2], v[1] - v[3]}));
    }
    std::vector<float> r(v.begin(), v.begin() + n), ra(n);
    p.rDirFwd(r.data(), ra.data(), n, d, work);
    p.rDirFwd(r.data(), r.data(), n, d, work);
    EXPECT_EQ(ra, r) << n;
  }
}

// Outside the drivers' calls the pass transforms nothing: a negative count, or the final-pass
// count 0 on rows that are not split-block.
TEST_P(DftPieces, GenericPassIgnoresCallsOutsideItsContract) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  std::vector<float> data(2 * 5 * 6, 1.0f), twiddles(2 * 5 * 6, NAN), roots5(10, NAN);
  Zari32fc scratch[32];
  const auto before = data;
  auto* c = reinterpret_cast<Zari32fc*>(data.data());
  GetParam().pass(c, c, 5, 6, -1, roots5.data(), twiddles.data(), scratch);
  GetParam().pass(c, c, 5, 6, 0, roots5.data(), twiddles.data(), scratch);
  EXPECT_TRUE(zari_test::same_bits(data.data(), before.data(), data.size()));
}

INSTANTIATE_TEST_SUITE_P(Builds, DftPieces, ::testing::ValuesIn(kPieces),
                         [](const ::testing::TestParamInfo<Pieces>& info) { return std::string(info.param.build); });

}  // namespace
