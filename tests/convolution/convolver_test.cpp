#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <zari.h>

#include "convolver.h"
#include "reference_fft.h"
#include "audio_support.h"
#include "support.h"

namespace {

using conv_test::Reference_fft;

// The reference transforms with the library's multiply-add: the engine's bin ranges (chunks of
// multiples of 8, short tails of 2 bins) run through the library's vector kernels.
struct Library_mad_fft : Reference_fft {
  using Reference_fft::Reference_fft;
  static void multiply_add(kovalt::Spectrum& acc, const kovalt::Spectrum& a, const kovalt::Spectrum& b,
                           std::uint64_t begin, std::uint64_t end) {
    zariAddProduct_32fc(reinterpret_cast<const Zari32fc*>(a.data() + begin),
                        reinterpret_cast<const Zari32fc*>(b.data() + begin),
                        reinterpret_cast<Zari32fc*>(acc.data() + begin), static_cast<int>(end - begin));
  }
};

// Equal rates: the response reaches the convolver unchanged.
void copy_resample(const double* in, std::uint64_t M, double* out, std::uint64_t L) {
  for (std::uint64_t i = 0; i < L; ++i) out[i] = i < M ? in[i] : 0.0;
}

// Any other rate: linear interpolation at the output times, enough to fill L samples.
void linear_resample(const double* in, std::uint64_t M, double* out, std::uint64_t L) {
  for (std::uint64_t j = 0; j < L; ++j) {
    const double t = static_cast<double>(j) * static_cast<double>(M) / static_cast<double>(L);
    const auto i = static_cast<std::uint64_t>(t);
    const double f = t - static_cast<double>(i);
    out[j] = in[i] * (1 - f) + (i + 1 < M ? in[i + 1] * f : 0.0);
  }
}

using conv_test::channel;
using conv_test::noise_buffer;

// Installs quietly (the log lines are checked on their own).
template <class FFT = Reference_fft>
bool install(kovalt::Convolver& convolver, const juce::AudioBuffer<float>& ir, double rate, int outputs,
             const kovalt::Convolver::Resample& resample = copy_resample) {
  conv_test::Capture out(std::cout), log(std::clog);
  return convolver.install_ir<FFT>(ir, rate, outputs, resample);
}

// Runs a whole signal through the convolver in calls of n samples, or for n = 0 of pseudo-random
// lengths from 1 to 2B + 3.
juce::AudioBuffer<float> run(kovalt::Convolver& convolver, const juce::AudioBuffer<float>& x, int n) {
  juce::AudioBuffer<float> y(x.getNumChannels(), x.getNumSamples());
  int pos = 0;
  const int B = static_cast<int>(convolver.get_block_size());
  for (const int k : conv_test::call_lengths(x.getNumSamples(), n, 2 * B + 3, 9)) {
    juce::AudioBuffer<float> block(x.getNumChannels(), k);
    for (int c = 0; c < x.getNumChannels(); ++c) block.copyFrom(c, 0, x, c, pos, k);
    convolver.process_block(block, block.getNumChannels());
    for (int c = 0; c < x.getNumChannels(); ++c) y.copyFrom(c, pos, block, c, 0, k);
    pos += k;
  }
  return y;
}

// The output against the direct convolution in double with the response's channel for each
// output channel: no latency, whatever the calls' lengths.
struct Case {
  int B, n, irChannels, outputs, irLength, blocks;
  std::size_t runs;  // at least this many runs of partitions under the test cost model
  bool library_mad;
};

class ConvolverOutput : public ::testing::TestWithParam<Case> {};

TEST_P(ConvolverOutput, EqualsDirectConvolution) {
  const Case k = GetParam();
  conv_test::Cost_model().fill(Reference_fft::get_name(), kovalt::Convolver::engine_block_size(k.B));
  kovalt::Convolver convolver(48000, k.B);
  const auto ir = noise_buffer(k.irChannels, k.irLength, 11, true);
  ASSERT_TRUE(k.library_mad ? install<Library_mad_fft>(convolver, ir, 48000, k.outputs)
                            : install(convolver, ir, 48000, k.outputs));
  EXPECT_EQ(convolver.irLength, static_cast<std::uint64_t>(k.irLength));
  EXPECT_EQ(convolver.get_num_lists(), static_cast<std::size_t>(std::max(k.irChannels, k.outputs)));
  EXPECT_GE(convolver.get_plan().blocks.size(), k.runs);

  const auto x = noise_buffer(k.outputs, k.blocks * k.B, 12, false);
  const auto y = run(convolver, x, k.n);
  for (int c = 0; c < k.outputs; ++c) {
    SCOPED_TRACE("channel " + std::to_string(c));
    const auto want = conv_test::direct_convolution(channel(x, c), channel(ir, c % k.irChannels));
    double worst = 0, peak = 0;
    for (int t = 0; t < x.getNumSamples(); ++t) {
      const double w = want[static_cast<std::size_t>(t)];
      worst = std::max(worst, std::abs(y.getSample(c, t) - w));
      peak = std::max(peak, std::abs(w));
    }
    EXPECT_LE(worst, 1e-6 * peak);
  }
}

const Case cases[] = {
    // B (the host's bound), n (0: random calls up to 2B + 3), IR channels, outputs, IR length,
    // blocks of B run, runs of partitions at least, library multiply-add
    {64, 64, 1, 2, 64 * 200 + 5, 230, 3, false},  // several runs of growing partitions
    {64, 0, 1, 2, 64 * 200 + 5, 230, 3, false},   // the same in calls of any length
    {32, 8, 2, 2, 64 * 24, 80, 2, false},         // an engine block of 64 under a bound of 32
    {96, 96, 2, 2, 96 * 12 + 7, 20, 2, false},    // not a power of two
    {100, 25, 1, 1, 100 * 9 + 33, 14, 1, false},
    {256, 256, 1, 2, 256 * 5 + 1, 8, 1, false},
    {1000, 500, 2, 2, 2500, 5, 1, false},
    {4096, 4096, 1, 2, 6000, 4, 1, false},        // engine blocks of 1024
    {64, 64, 1, 2, 64 * 200 + 5, 230, 3, true},
    {96, 0, 2, 2, 96 * 12 + 7, 20, 2, true},
};
INSTANTIATE_TEST_SUITE_P(Convolver, ConvolverOutput, ::testing::ValuesIn(cases), [](const auto& info) {
  const Case& k = info.param;
  return "B" + std::to_string(k.B) + (k.n > 0 ? "_n" + std::to_string(k.n) : std::string("_random")) + "_ir" +
         std::to_string(k.irChannels) +
         "_out" + std::to_string(k.outputs) + (k.library_mad ? "_library" : "");
});

TEST(Convolver, ReportsGainPlanAndLevels) {
  conv_test::Cost_model().fill(Reference_fft::get_name(), 64);
  kovalt::Convolver convolver(48000, 64);
  juce::AudioBuffer<float> ir(2, 2);
  ir.setSample(0, 0, 0.5f);
  ir.setSample(0, 1, 0.25f);
  ir.setSample(1, 0, 1.0f);
  ir.setSample(1, 1, -1.0f);
  // A resampler that halves every sample: the first channel gets its gain back (+6.02 dB), the
  // second sums to 0 and stays as it is.
  const auto halve = [](const double* in, std::uint64_t M, double* out, std::uint64_t L) {
    for (std::uint64_t i = 0; i < L; ++i) out[i] = i < M ? in[i] / 2 : 0.0;
  };
  conv_test::Capture out(std::cout), log(std::clog);
  ASSERT_TRUE(convolver.install_ir<Reference_fft>(ir, 48000, 2, halve));
  EXPECT_EQ(log.str(), "IR Gain: +6.02 dB\nIR Gain: -INF dB\n");

  std::ostringstream plan;
  const double cost = convolver.get_plan().cost;
  plan << "estimated duration = " << cost << " ms of 1.33333 ms, " << cost * 100 / (64 * 1000.0 / 48000) << "%\n";
  EXPECT_EQ(out.str(), plan.str() + "2 convolvers.\nlevels (squared):\n0: 0.3125\n1: 0.5\n");
}

TEST(Convolver, ZeroBlockSizeChangesNothing) {
  kovalt::Convolver convolver(48000, 0);
  conv_test::Capture out(std::cout), log(std::clog);
  EXPECT_FALSE(convolver.install_ir<Reference_fft>(noise_buffer(1, 100, 1, true), 48000, 2, copy_resample));
  EXPECT_EQ(out.str() + log.str(), "");
  EXPECT_EQ(convolver.get_num_lists(), 0u);
  EXPECT_EQ(convolver.irLength, 0u);
}

// What a failed catalogue load yields: no channels, or no sample rate. The length would come
// from a division by zero; the convolver ends with no lists, irLength 0 and a silent wet path.
TEST(Convolver, ResponseWithoutChannelsOrRateLeavesNoLists) {
  const struct {
    int channels;
    double rate;
  } rows[] = {{0, 96000}, {1, 0}, {1, std::numeric_limits<double>::quiet_NaN()}, {1, -96000}, {1, 1e-300}};
  for (const auto& row : rows) {
    SCOPED_TRACE("channels " + std::to_string(row.channels) + ", rate " + std::to_string(row.rate));
    conv_test::Cost_model().fill(Reference_fft::get_name(), 64);
    kovalt::Convolver convolver(48000, 64);
    ASSERT_TRUE(install(convolver, noise_buffer(1, 100, 1, true), 48000, 2));
    EXPECT_FALSE(install(convolver, noise_buffer(row.channels, 100, 2, true), row.rate, 2, linear_resample));
    EXPECT_EQ(convolver.get_num_lists(), 0u);
    EXPECT_EQ(convolver.irLength, 0u);
    auto block = noise_buffer(2, 64, 3, false);
    convolver.process_block(block, 2);
    EXPECT_EQ(block.getMagnitude(0, 64), 0.0f);
  }
}

TEST(Convolver, SilentWithoutResponseOrWithAnEmptyOne) {
  kovalt::Convolver convolver(48000, 64);
  auto block = noise_buffer(2, 64, 3, false);
  convolver.process_block(block, 2);
  EXPECT_EQ(block.getMagnitude(0, 64), 0.0f);

  conv_test::Cost_model().fill(Reference_fft::get_name(), 64);
  ASSERT_TRUE(install(convolver, juce::AudioBuffer<float>(1, 0), 48000, 2));
  EXPECT_EQ(convolver.irLength, 0u);
  EXPECT_EQ(convolver.get_num_lists(), 2u);
  block = noise_buffer(2, 64, 4, false);
  convolver.process_block(block, 2);
  EXPECT_EQ(block.getMagnitude(0, 64), 0.0f);
}

TEST(Convolver, ResampledLength) {
  const struct {
    int M;
    double from, to;
    std::uint64_t L;
  } rows[] = {{24000, 96000, 48000, 12000}, {24000, 96000, 44100, 11025}, {5000, 96000, 44100, 2296},
              {5000, 48000, 48000, 5000}};
  for (const auto& row : rows) {
    conv_test::Cost_model().fill(Reference_fft::get_name(), 512);
    kovalt::Convolver convolver(row.to, 512);
    ASSERT_TRUE(install(convolver, noise_buffer(1, row.M, 5, true), row.from, 1, linear_resample));
    EXPECT_EQ(convolver.irLength, row.L);
    EXPECT_GE(convolver.get_plan().totalLength, row.L);
  }
}

// The engine's block for a host's bound: the bound itself from 64 to 1024; a divisor from 512 to
// 1024 of a larger bound (its whole blocks stay whole engine blocks), else 1024; the smallest
// multiple from 64 on of a smaller one. Calls of 1024 under a bound of 8192 run as whole blocks.
TEST(Convolver, EngineBlockFollowsTheHostsBound) {
  const std::uint64_t rows[][2] = {{0, 0},       {1, 64},      {32, 64},     {48, 96},    {63, 126},
                                   {64, 64},     {441, 441},   {1024, 1024}, {1500, 750}, {2048, 1024},
                                   {3000, 1000}, {8192, 1024}, {1031, 1024}, {65536, 1024}};
  for (const auto& row : rows) {
    EXPECT_EQ(kovalt::Convolver::engine_block_size(row[0]), row[1]) << "bound " << row[0];
    kovalt::Convolver convolver(48000, static_cast<int>(row[0]));
    EXPECT_EQ(convolver.get_block_size(), row[0]);
    EXPECT_EQ(convolver.get_engine_block_size(), row[1]);
  }
}

// A second installation restarts the convolution: nothing of the earlier input comes out.
TEST(Convolver, InstallingAgainDiscardsTheHistory) {
  conv_test::Cost_model().fill(Reference_fft::get_name(), 64);
  const auto ir = noise_buffer(1, 64 * 10, 6, true);
  kovalt::Convolver used(48000, 64), fresh(48000, 64);
  ASSERT_TRUE(install(used, ir, 48000, 2));
  run(used, noise_buffer(2, 64 * 7, 7, false), 64);
  ASSERT_TRUE(install(used, ir, 48000, 2));
  ASSERT_TRUE(install(fresh, ir, 48000, 2));
  const auto x = noise_buffer(2, 64 * 14, 8, false);
  const auto a = run(used, x, 64);
  const auto b = run(fresh, x, 64);
  for (int c = 0; c < 2; ++c) EXPECT_EQ(channel(a, c), channel(b, c));
}

}  // namespace
