// Column gather and scatter of the blocked large FFT: runs land exactly where they belong, the
// gaps between them stay untouched, and the mode-1 scatter leaves the split-block layout.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "support/buffers.h"
#include "transform/fft/large_support.h"

namespace {

using namespace large_test;
using zari_test::Guarded;

template <class C>
using MergeFn = void (*)(const C*, C*, int32_t, int32_t, int32_t);
template <class C>
using SplitFn = void (*)(C*, const C*, int32_t, int32_t, int32_t, int32_t);

struct Copies {
  const char* build;
  MergeFn<Zari64fc> merge64;
  MergeFn<Zari32fc> merge32;
  SplitFn<Zari64fc> split64;
  SplitFn<Zari32fc> split32;
};
void PrintTo(const Copies& c, std::ostream* os) { *os << c.build; }

#define LARGE_COPIES(b)                                                       \
  Copies {                                                                    \
#b, LARGE_OWNS(b, cFft_BlkMerge_64fc), LARGE_OWNS(b, cFft_BlkMerge_32fc), \
        LARGE_OWNS(b, cFft_BlkSplit_64fc), LARGE_OWNS(b, cFft_BlkSplit_32fc)  \
  }
const Copies kCopies[] = {LARGE_COPIES(sse3), LARGE_COPIES(sse3m), LARGE_COPIES(sse42),
                          LARGE_COPIES(avx),  LARGE_COPIES(avx2),  LARGE_COPIES(avx512)};

// Blocks the drivers move: a column batch of 16 rows and a bit-reversal tile of s x s points,
// each also starting one value (8 or 4 bytes) off the vector alignment.
struct Block {
  const char* what;
  int32_t stride, rows, width;
  int offset;  // values past a 64-byte boundary
};
const Block kBlocks[] = {
    {"batch", 256, 16, 32, 0},
    {"batch, array one value off", 256, 16, 64, 1},
    {"batch at 2 of 8", 128, 256, 16, 0},
    {"tile 32", 1024, 32, 32, 0},
    {"tile 64, array one value off", 4096, 64, 64, 1},
};

template <class T>
std::vector<T> random_bits(std::size_t n, uint32_t seed) {
  return zari_test::random_values<T>(n, seed);
}

template <class T, class C>
void check_block(const char* build, MergeFn<C> merge, SplitFn<C> split, const Block& blk) {
  SCOPED_TRACE(blk.what);
  const int b = block_points<T>(build);
  const std::size_t run = 2 * std::size_t(blk.width);  // values per run
  const std::size_t total = 2 * std::size_t(blk.stride) * (blk.rows - 1) + run;
  const auto array_values = random_bits<T>(total, 1);
  Guarded<T> array(total, blk.offset * sizeof(T));
  array.fill(array_values);

  // Gather: the runs one after another.
  Guarded<T> work(run * blk.rows);
  merge(reinterpret_cast<const C*>(array.data()), reinterpret_cast<C*>(work.data()), blk.stride,
        blk.rows, blk.width);
  ASSERT_TRUE(work.guards_intact());
  const auto packed = work.values();
  for (int32_t r = 0; r < blk.rows; ++r)
    ASSERT_EQ(std::memcmp(&packed[run * r], &array_values[2 * std::size_t(blk.stride) * r],
                          run * sizeof(T)),
              0)
        << "run " << r;
  EXPECT_TRUE(zari_test::same_bits(array.data(), array_values.data(), total)) << "src written";

  // Scatter of other values, both modes, into an array whose gaps must survive.
  const auto fresh = random_bits<T>(run * blk.rows, 2);
  work.fill(fresh);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode ? "mode 1" : "mode 0");
    array.fill(array_values);
    split(reinterpret_cast<C*>(array.data()), reinterpret_cast<const C*>(work.data()), blk.stride,
          blk.rows, blk.width, mode);
    ASSERT_TRUE(array.guards_intact());
    auto want = array_values;
    for (int32_t r = 0; r < blk.rows; ++r) {
      T* dst = &want[2 * std::size_t(blk.stride) * r];
      const T* src = &fresh[run * r];
      if (mode == 0) {
        std::memcpy(dst, src, run * sizeof(T));
      } else {
        const auto pts = from_split(src, blk.width, b);
        for (int32_t k = 0; k < blk.width; ++k)
          dst[2 * k] = pts[k].real(), dst[2 * k + 1] = pts[k].imag();
      }
    }
    EXPECT_TRUE(zari_test::same_bits(array.data(), want.data(), total));
    EXPECT_TRUE(zari_test::same_bits(work.data(), fresh.data(), fresh.size())) << "work written";
  }
}

class LargeCopies : public ::testing::TestWithParam<Copies> {};

TEST_P(LargeCopies, RunsMoveExactlyAndGapsStay) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (const Block& blk : kBlocks) {
    check_block<double>(GetParam().build, GetParam().merge64, GetParam().split64, blk);
    check_block<float>(GetParam().build, GetParam().merge32, GetParam().split32, blk);
  }
}

// The conversion is the documented lane order, not merely a consistent one: a 64-bit run of
// four points held as 1, 2, 10, 20, 3, 4, 30, 40 in the 2-point blocks of the 128-bit builds
// and an 8-point block of floats 0..7, 10..17 in the 256-bit builds.
TEST_P(LargeCopies, ModeOneInterleavesTheDocumentedLanes) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::string build = GetParam().build;
  if (block_points<double>(build) == 2) {
    const double work[8] = {1, 2, 10, 20, 3, 4, 30, 40};
    double out[8] = {};
    GetParam().split64(reinterpret_cast<Zari64fc*>(out), reinterpret_cast<const Zari64fc*>(work), 4,
                       1, 4, 1);
    const double want[8] = {1, 10, 2, 20, 3, 30, 4, 40};
    EXPECT_TRUE(zari_test::same_bits(out, want, 8));
  } else {
    float work[16], want[16], out[16] = {};
    for (int i = 0; i < 8; ++i) {
      work[i] = float(i), work[8 + i] = float(10 + i);
      want[2 * i] = float(i), want[2 * i + 1] = float(10 + i);
    }
    GetParam().split32(reinterpret_cast<Zari32fc*>(out), reinterpret_cast<const Zari32fc*>(work), 8,
                       1, 8, 1);
    EXPECT_TRUE(zari_test::same_bits(out, want, 16));
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, LargeCopies, ::testing::ValuesIn(kCopies), zari_test::BuildName());

}  // namespace
