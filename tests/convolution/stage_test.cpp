#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "convolution_stage.h"
#include "reference_fft.h"
#include "support.h"

namespace {

using Stage = kovalt::Convolution_stage<conv_test::Reference_fft>;

std::vector<float> noise(std::size_t n, unsigned seed, float scale = 1.0f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-scale, scale);
  std::vector<float> v(n);
  for (auto& x : v) x = d(rng);
  return v;
}

// Adds the partitions of h (length P * N, zero-padded) to the stage.
template <class S>
void add_partitions(S& stage, const std::vector<float>& h, std::uint64_t N) {
  for (std::size_t pos = 0; pos < h.size(); pos += N) {
    juce::AudioBuffer<float> block(1, static_cast<int>(N));
    block.clear();
    for (std::size_t i = 0; i < N && pos + i < h.size(); ++i) block.setSample(0, static_cast<int>(i), h[pos + i]);
    stage.add_ir_block(block, 0);
  }
}

// Runs x through the stage in calls of n samples and returns what it added to a silent output.
template <class S>
std::vector<float> run(S& stage, const std::vector<float>& x, std::size_t n) {
  std::vector<float> y;
  for (std::size_t pos = 0; pos + n <= x.size(); pos += n) {
    juce::AudioBuffer<float> in(1, static_cast<int>(n)), out(1, static_cast<int>(n));
    in.copyFrom(0, 0, x.data() + pos, static_cast<int>(n));
    out.clear();
    stage.process_block(in, 0, out, 0);
    y.insert(y.end(), out.getReadPointer(0), out.getReadPointer(0) + n);
  }
  return y;
}

void expect_close(const std::vector<float>& got, const std::vector<double>& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  double worst = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < got.size(); ++i)
    if (std::abs(got[i] - want[i]) > worst) worst = std::abs(got[i] - want[i]), at = i;
  EXPECT_LE(worst, tolerance) << "at sample " << at << ": " << got[at] << " vs " << want[at];
}

TEST(ConvolutionStage, OnePartitionTurnsAnImpulseIntoTheResponse) {
  constexpr std::uint64_t B = 32;
  const std::vector<float> h = noise(B, 1);
  Stage stage(B, 0, B);
  add_partitions(stage, h, B);
  std::vector<float> x(4 * B, 0.0f);
  x[5] = 1.0f;  // the response runs past the first block and arrives through the overlap
  const auto y = run(stage, x, B);
  expect_close(y, conv_test::direct_convolution(x, h), 1e-6);
}

// Records every deferred and immediate multiply-add of the reference adapter.
struct Counted_fft : conv_test::Reference_fft {
  using Reference_fft::Reference_fft;
  static inline std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  static void multiply_add(kovalt::Spectrum& acc, const kovalt::Spectrum& a, const kovalt::Spectrum& b,
                           std::uint64_t begin, std::uint64_t end) {
    ranges.emplace_back(begin, end);
    Reference_fft::multiply_add(acc, a, b, begin, end);
  }
};

// N = 4B, P = 3: the jobs queued at a boundary run over the three blocks that follow it, at most
// half left after the first, a quarter after the second, none after the third. The chunk (128
// bins) divides N, so each partition's last job holds only bins N and N + 1: the output must
// still carry the Nyquist frequency, which this input is full of.
TEST(ConvolutionStage, SpreadsDeferredJobsOverThePeriod) {
  constexpr std::uint64_t B = 64, N = 4 * B, P = 3;
  const std::vector<float> h = noise(P * N, 2, 0.3f);
  kovalt::Convolution_stage<Counted_fft> stage(N, 0, B);
  add_partitions(stage, h, N);

  std::vector<float> x = noise(20 * B, 3);
  for (std::size_t i = 0; i < x.size(); i += 2) x[i] = 1.0f;
  for (std::size_t i = 1; i < x.size(); i += 2) x[i] = -1.0f + 0.1f * x[i];

  std::vector<float> y;
  std::vector<std::size_t> per_block;
  for (std::size_t pos = 0; pos < x.size(); pos += B) {
    Counted_fft::ranges.clear();
    const std::vector<float> slice(x.begin() + static_cast<std::ptrdiff_t>(pos),
                                   x.begin() + static_cast<std::ptrdiff_t>(pos + B));
    const auto out = run(stage, slice, B);
    y.insert(y.end(), out.begin(), out.end());
    per_block.push_back(Counted_fft::ranges.size());
    if (pos / B == 3) {
      // The first boundary: partition 0 at once over every bin.
      ASSERT_EQ(Counted_fft::ranges.size(), 1u);
      EXPECT_EQ(Counted_fft::ranges[0], (std::pair<std::uint64_t, std::uint64_t>{0, N + 2}));
    }
    if (pos / B == 4) {
      EXPECT_EQ(Counted_fft::ranges[0], (std::pair<std::uint64_t, std::uint64_t>{0, 128}));
    }
    if (pos / B == 6) {
      EXPECT_EQ(Counted_fft::ranges.back(), (std::pair<std::uint64_t, std::uint64_t>{N, N + 2}));
    }
  }
  // Six jobs (two partitions of 258 bins in chunks of 128): 3 + 2 + 1 over the period, and each
  // boundary after the first finds nothing left and runs only partition 0.
  const std::size_t J = 6;
  for (std::size_t boundary = 3; boundary + 4 < per_block.size(); boundary += 4) {
    SCOPED_TRACE("boundary block " + std::to_string(boundary));
    EXPECT_EQ(per_block[boundary], 1u);
    const std::size_t left1 = J - per_block[boundary + 1];
    const std::size_t left2 = left1 - per_block[boundary + 2];
    EXPECT_LE(left1, J / 2);
    EXPECT_LE(left2, J / 4);
    EXPECT_EQ(left2, per_block[boundary + 3]);
  }

  // Offset 0 with N = 4B places the stage's first partition 3B into the response.
  std::vector<float> placed(3 * B, 0.0f);
  placed.insert(placed.end(), h.begin(), h.end());
  expect_close(y, conv_test::direct_convolution(x, placed), 2e-5);
}

// Blocks below 8 samples: the chunk rule gives 0 there, and a chunk of 0 never ends the queueing.
TEST(ConvolutionStage, TinyBlocks) {
  for (std::uint64_t B : {1u, 2u, 4u, 6u}) {
    SCOPED_TRACE("B = " + std::to_string(B));
    const std::vector<float> h = noise(2 * B, 4);
    Stage stage(B, 0, B);
    add_partitions(stage, h, B);
    const std::vector<float> x = noise(12 * B, 5);
    expect_close(run(stage, x, B), conv_test::direct_convolution(x, h), 1e-5);
  }
}

// Host calls of any length against blocks of B: the output of every call is the convolution
// up to that call's last sample, with no latency, whatever the calls' lengths. A stage whose
// boundary needs the block's own input (offset 0: the head, N = B, or a tight stage, N > B)
// convolves the partly filled block; a stage with offset >= B (partitions at least N into the
// response, as the convolver places them) runs its boundary as soon as its segment is
// complete. Calls shorter than B, straddling blocks, longer than B, and of 1 sample.
struct Split {
  std::uint64_t N, offset, B, P;
  int calls;  // samples per call; 0 for pseudo-random lengths from 1 to 3B
};

class StageCalls : public ::testing::TestWithParam<Split> {};

TEST_P(StageCalls, OutputIsTheConvolutionWithoutLatency) {
  const Split k = GetParam();
  Stage stage(k.N, k.offset, k.B);
  const std::vector<float> h = noise(k.P * k.N, 6, 0.5f);
  add_partitions(stage, h, k.N);
  // The stage's first partition lies offset + N - B into the response.
  std::vector<float> placed(k.offset + k.N - k.B, 0.0f);
  placed.insert(placed.end(), h.begin(), h.end());

  const std::vector<float> x = noise((k.P + 3) * k.N + k.offset + 5, 7);
  std::vector<float> y;
  std::size_t pos = 0;
  for (const int n : conv_test::call_lengths(static_cast<int>(x.size()), k.calls, static_cast<int>(3 * k.B), 8)) {
    const std::vector<float> slice(x.begin() + static_cast<std::ptrdiff_t>(pos),
                                   x.begin() + static_cast<std::ptrdiff_t>(pos) + n);
    const auto out = run(stage, slice, static_cast<std::size_t>(n));
    y.insert(y.end(), out.begin(), out.end());
    pos += static_cast<std::size_t>(n);
  }
  expect_close(y, conv_test::direct_convolution(x, placed), 2e-5);
}

const Split splits[] = {
    {64, 0, 64, 3, 64},  {64, 0, 64, 3, 17}, {64, 0, 64, 3, 100}, {64, 0, 64, 3, 0}, {64, 0, 64, 2, 1},
    {64, 0, 16, 2, 5},   {64, 0, 16, 2, 0},  {64, 32, 32, 3, 7},  {64, 32, 32, 3, 0}, {64, 32, 32, 3, 96},
    {128, 384, 64, 2, 0},
};
INSTANTIATE_TEST_SUITE_P(ConvolutionStage, StageCalls, ::testing::ValuesIn(splits), [](const auto& info) {
  const Split& k = info.param;
  return "N" + std::to_string(k.N) + "_offset" + std::to_string(k.offset) + "_B" + std::to_string(k.B) + "_" +
         (k.calls > 0 ? "calls" + std::to_string(k.calls) : std::string("random"));
});

TEST(ConvolutionStage, FreshCopyProcessesLikeTheOriginal) {
  constexpr std::uint64_t B = 16, N = 2 * B;
  Stage stage(N, B, B);
  add_partitions(stage, noise(3 * N, 7), N);
  Stage copy(stage);
  EXPECT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy.buffer_size(), N);
  const std::vector<float> x = noise(30 * B, 8);
  const auto a = run(stage, x, B);
  const auto b = run(copy, x, B);
  EXPECT_EQ(a, b);
}

}  // namespace
