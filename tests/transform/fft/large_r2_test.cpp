// The radix-2 block combiner: K transformed blocks, in bit-reversed block order, become the
// transform of the whole; fewer than two blocks, or blocks shorter than a chunk, stay as they are.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "support/buffers.h"
#include "transform/fft/large_support.h"

namespace {

using namespace large_test;

template <class C>
using R2Fn = void (*)(C*, int64_t, int64_t, const C*, int);

struct Combiners {
  const char* build;
  R2Fn<Zari64fc> d[2];
  R2Fn<Zari32fc> f[2];
};
void PrintTo(const Combiners& c, std::ostream* os) { *os << c.build; }

#define LARGE_R2(b)                                                                  \
  Combiners {                                                                        \
#b, {LARGE_OWNS(b, cFftFwd_Blk_R2_64fc), LARGE_OWNS(b, cFftInv_Blk_R2_64fc) }, { \
      LARGE_OWNS(b, cFftFwd_Blk_R2_32fc), LARGE_OWNS(b, cFftInv_Blk_R2_32fc)         \
    }                                                                                \
  }
const Combiners kCombiners[] = {LARGE_R2(sse3), LARGE_R2(sse3m),  LARGE_R2(sse42),
                                LARGE_R2(avx),  LARGE_R2(avx2),   LARGE_R2(avx512)};

template <class C, class T>
void check(R2Fn<C> fn, bool inv) {
  const int64_t n = 1024, len = 64, K = n / len;
  const int sign = inv ? 1 : -1;
  const auto x = random_points(n, 5);
  // Block i: the transform of x[j*K + rev(i)], j = 0 .. len-1.
  std::vector<std::complex<T>> blocks;
  for (int64_t i = 0; i < K; ++i) {
    std::vector<cld> sub(len);
    for (int64_t j = 0; j < len; ++j) sub[j] = x[j * K + reverse_bits(i, 4)];
    const auto s = rounded<T>(reference_fft(sub, sign));
    blocks.insert(blocks.end(), s.begin(), s.end());
  }
  std::vector<std::complex<T>> table(n / 4);
  for (int64_t j = 0; j < n / 4; ++j) {
    const cld w = root(j, n, -1);
    table[j] = {T(w.real()), T(w.imag())};
  }
  const C* tw = reinterpret_cast<const C*>(table.data());
  for (int c : {8, 64}) {
    zari_test::Guarded<C> data(n);
    std::memcpy(data.data(), blocks.data(), n * sizeof(C));
    fn(data.data(), n, len, tw, c);
    EXPECT_TRUE(data.guards_intact());
    std::vector<std::complex<T>> got(n);
    std::memcpy(got.data(), data.data(), n * sizeof(C));
    EXPECT_LT(rel_rms(got, reference_fft(x, sign)), 20 * std::numeric_limits<T>::epsilon())
        << (inv ? "inverse" : "forward") << ", chunk " << c;
  }
  // One block (n < 2 len), or blocks shorter than c: nothing changes.
  for (auto args : {std::pair<int64_t, int>{len, 8}, {2 * len - 1, 8}, {n, 2 * len}}) {
    zari_test::Guarded<C> data(n);
    std::memcpy(data.data(), blocks.data(), n * sizeof(C));
    fn(data.data(), args.first, len, tw, args.second);
    EXPECT_EQ(std::memcmp(data.data(), blocks.data(), n * sizeof(C)), 0)
        << "n " << args.first << " c " << args.second;
  }
}

class LargeCombiner : public ::testing::TestWithParam<Combiners> {};

TEST_P(LargeCombiner, MergesTransformedBlocks) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (bool inv : {false, true}) {
    check<Zari64fc, double>(GetParam().d[inv], inv);
    check<Zari32fc, float>(GetParam().f[inv], inv);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, LargeCombiner, ::testing::ValuesIn(kCombiners),
                         zari_test::BuildName());

}  // namespace
