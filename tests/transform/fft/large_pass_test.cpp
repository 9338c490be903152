// Column passes of the blocked large FFT: a gathered batch whose rows hold the row transforms
// comes out of the build's pass sequence as the batch's part of the whole transform.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "support/buffers.h"
#include "transform/fft/large_support.h"

namespace {

using namespace large_test;
using zari_test::Guarded;

template <class C, class T>
using PassFn = void (*)(C*, C*, int32_t, int32_t, const T*);

struct Passes {
  const char* build;
  PassFn<Zari64fc, double> fact4_64[2], fact8_64[2];
  PassFn<Zari32fc, float> fact4_32[2], fact8_32[2];
};
void PrintTo(const Passes& p, std::ostream* os) { *os << p.build; }

#define LARGE_PASSES(b)                                                             \
  Passes {                                                                          \
#b, {LARGE_OWNS(b, cFftFwd_Fact4_64fc), LARGE_OWNS(b, cFftInv_Fact4_64fc) },    \
         {LARGE_OWNS(b, cFftFwd_Fact8_64fc), LARGE_OWNS(b, cFftInv_Fact8_64fc) },   \
          {LARGE_OWNS(b, cFftFwd_Fact4_32fc), LARGE_OWNS(b, cFftInv_Fact4_32fc) },  \
           {LARGE_OWNS(b, cFftFwd_Fact8_32fc), LARGE_OWNS(b, cFftInv_Fact8_32fc) }, \
  }
const Passes kPasses[] = {LARGE_PASSES(sse3), LARGE_PASSES(sse3m), LARGE_PASSES(sse42),
                          LARGE_PASSES(avx),  LARGE_PASSES(avx2),  LARGE_PASSES(avx512)};

class LargePasses : public ::testing::TestWithParam<Passes> {};

// A level of 2^blk rows of R points, batches of W columns: every batch in order, the level
// pointer running on from batch to batch as the drivers run it.
struct Level {
  int blk;
  int64_t R, W;
};
const Level kLevels[] = {{4, 64, 16}, {6, 32, 16}, {8, 32, 16}, {8, 64, 32}};

template <class T>
void check_level(const Passes& p, const Level& lv, bool inv) {
  using C = std::conditional_t<std::is_same_v<T, double>, Zari64fc, Zari32fc>;
  const auto* f4 = std::is_same_v<T, double> ? (const void*)p.fact4_64 : (const void*)p.fact4_32;
  const auto* f8 = std::is_same_v<T, double> ? (const void*)p.fact8_64 : (const void*)p.fact8_32;
  const auto fact4 = static_cast<const PassFn<C, T>*>(f4)[inv];
  const auto fact8 = static_cast<const PassFn<C, T>*>(f8)[inv];

  const int b = block_points<T>(p.build);
  const int64_t B = int64_t(1) << lv.blk, R = lv.R, W = lv.W, N = B * R;
  const int sign = inv ? 1 : -1;
  const auto Y = rounded<T>(random_points(N, 7 + lv.blk));  // row i at i*R: decimation rev(i)
  std::vector<cld> wN(N);
  for (int64_t j = 0; j < N; ++j) wN[j] = root(j, N, sign);

  std::vector<T> runs;
  for (int64_t c0 = 0; c0 < R; c0 += W) {
    const auto r = batch_runs<T>(R, lv.blk, W, c0, b);
    runs.insert(runs.end(), r.begin(), r.end());
  }
  // What the drivers advance the pointer by over one level.
  ASSERT_EQ(runs.size(), std::size_t(2 * R * (B / 2 - 1)));

  std::vector<std::vector<T>> first_result;
  for (int misalign = 0; misalign < 2; ++misalign) {
    // One element off: 8 bytes for doubles, 4 for floats.
    Guarded<T> lev(runs.size(), misalign * sizeof(T));
    lev.fill(runs);
    const T* cursor = lev.data();
    for (int64_t c0 = 0, batch = 0; c0 < R; c0 += W, ++batch) {
      std::vector<std::complex<T>> packed;
      for (int64_t i = 0; i < B; ++i)
        packed.insert(packed.end(), Y.begin() + i * R + c0, Y.begin() + i * R + c0 + W);
      std::vector<T> split;
      for (int64_t i = 0; i < B; ++i) {
        const std::vector<std::complex<T>> run(packed.begin() + i * W, packed.begin() + i * W + W);
        const auto s = to_split(run, b);
        split.insert(split.end(), s.begin(), s.end());
      }
      Guarded<T> data(split.size(), misalign * sizeof(T));
      data.fill(split);
      int32_t S = int32_t(W), h = int32_t(B);
      for (int r : column_plan(lv.blk)) {
        h /= r;
        (r == 4 ? fact4 : fact8)(reinterpret_cast<C*>(data.data()), nullptr, S, h, cursor);
        cursor += 2 * (r == 4 && h == 1 ? S : (r - 1) * S);
        S *= r;
      }
      ASSERT_TRUE(data.guards_intact());
      const auto got_split = data.values();
      if (misalign == 0) {
        first_result.push_back(got_split);
        std::vector<std::complex<T>> got;
        for (int64_t i = 0; i < B; ++i) {
          const auto row = from_split(got_split.data() + 2 * i * W, W, b);
          got.insert(got.end(), row.begin(), row.end());
        }
        // Batch row r', column k' holds X[c0 + k' + R r'] of the four-step decomposition.
        std::vector<cld> want(B * W);
        for (int64_t rr = 0; rr < B; ++rr)
          for (int64_t k = 0; k < W; ++k) {
            cld acc = 0;
            for (int64_t q = 0; q < B; ++q)
              acc += mul(wN[(q * (c0 + k + rr * R)) % N],
                         cld(Y[reverse_bits(q, lv.blk) * R + c0 + k].real(),
                             Y[reverse_bits(q, lv.blk) * R + c0 + k].imag()));
            want[rr * W + k] = acc;
          }
        const double eps = std::numeric_limits<T>::epsilon();
        EXPECT_LT(rel_rms(got, want), 2 * lv.blk * eps)
            << "blk " << lv.blk << " batch " << batch << (inv ? " inverse" : " forward");
      } else {
        EXPECT_TRUE(
            zari_test::same_bits(got_split.data(), first_result[batch].data(), got_split.size()))
            << "unaligned data and run, blk " << lv.blk << " batch " << batch;
      }
    }
  }
}

TEST_P(LargePasses, BatchesOfALevelGiveTheWholeTransformsColumns) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (const Level& lv : kLevels)
    for (bool inv : {false, true}) {
      check_level<double>(GetParam(), lv, inv);
      check_level<float>(GetParam(), lv, inv);
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, LargePasses, ::testing::ValuesIn(kPasses), zari_test::BuildName());

}  // namespace
