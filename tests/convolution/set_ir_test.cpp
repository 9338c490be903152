// The convolver as the processor uses it: the library's transforms and the project's resampler.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "convolver.h"
#include "resampler.h"
#include "audio_support.h"
#include "support.h"

namespace {

using conv_test::channel;
using conv_test::noise_buffer;

// The response the convolver should end up with: the resampler's output in float, scaled so its
// taps sum to what the recorded taps sum to (the sums and their quotient in float, in sample
// order, as the convolver forms them: a sum near 0 makes the quotient sensitive to that).
std::vector<float> resampled_response(const juce::AudioBuffer<float>& ir, int c, double from, double to) {
  const auto M = static_cast<std::uint64_t>(ir.getNumSamples());
  const auto L = static_cast<std::uint64_t>(static_cast<double>(M) * to / from);
  std::vector<double> in(M), out(L);
  for (std::uint64_t i = 0; i < M; ++i) in[i] = ir.getSample(c, static_cast<int>(i));
  resampler::Resampler(from, to, 256).oneshot(256, in.data(), M, out.data(), L);
  std::vector<float> h(out.begin(), out.end());
  float s0 = 0, s1 = 0;
  for (std::uint64_t i = 0; i < M; ++i) s0 += ir.getSample(c, static_cast<int>(i));
  for (float v : h) s1 += v;
  const float g = s0 / s1;
  for (float& v : h) v *= g;
  return h;
}

bool install(kovalt::Convolver& convolver, const juce::AudioBuffer<float>& ir, double rate, int outputs) {
  conv_test::Capture out(std::cout), log(std::clog);
  return convolver.set_ir(ir, rate, outputs);
}

struct Case {
  int B, n;  // the host's bound, samples per call
  int irChannels, outputs, irLength;
  double irRate, rate;
};

class SetIrOutput : public ::testing::TestWithParam<Case> {};

// Whole signals in calls of n samples against the direct convolution in double with the
// resampled, gain-matched response of each channel's list.
TEST_P(SetIrOutput, EqualsDirectConvolutionWithTheResampledResponse) {
  const Case k = GetParam();
  kovalt::Convolver convolver(k.rate, k.B);
  const auto ir = noise_buffer(k.irChannels, k.irLength, 21, true);
  const auto untouched = ir;
  ASSERT_TRUE(install(convolver, ir, k.irRate, k.outputs));
  for (int c = 0; c < k.irChannels; ++c) EXPECT_EQ(channel(ir, c), channel(untouched, c));
  EXPECT_EQ(convolver.irLength, static_cast<std::uint64_t>(k.irLength * k.rate / k.irRate));

  // Long enough to pass the whole response and reach every stage's later partitions.
  const int blocks = static_cast<int>(convolver.irLength) / k.B + 4;
  const auto x = noise_buffer(k.outputs, (blocks * k.B + k.n - 1) / k.n * k.n, 22, false);
  juce::AudioBuffer<float> y(k.outputs, x.getNumSamples()), block(k.outputs, k.n);
  for (int pos = 0; pos < x.getNumSamples(); pos += k.n) {
    for (int c = 0; c < k.outputs; ++c) block.copyFrom(c, 0, x, c, pos, k.n);
    convolver.process_block(block, k.outputs);
    for (int c = 0; c < k.outputs; ++c) y.copyFrom(c, pos, block, c, 0, k.n);
  }

  for (int c = 0; c < k.outputs; ++c) {
    SCOPED_TRACE("channel " + std::to_string(c));
    const auto h = resampled_response(ir, c % k.irChannels, k.irRate, k.rate);
    const auto want = conv_test::direct_convolution(channel(x, c), h);
    double worst = 0, peak = 0;
    int at = 0;
    for (int t = 0; t < x.getNumSamples(); ++t) {
      const double w = want[static_cast<std::size_t>(t)];
      if (std::abs(y.getSample(c, t) - w) > worst) worst = std::abs(y.getSample(c, t) - w), at = t;
      peak = std::max(peak, std::abs(w));
    }
    EXPECT_LE(worst, 2e-6 * peak) << "at sample " << at << " of " << x.getNumSamples();
  }
}

const Case cases[] = {
    // B, n, IR channels, outputs, IR length, IR rate, rate
    {32, 32, 1, 2, 6000, 96000, 48000},
    {48, 48, 1, 2, 9000, 96000, 48000},
    {64, 16, 2, 2, 4000, 96000, 44100},
    {48, 16, 2, 2, 2000, 48000, 48000},
    {100, 100, 2, 2, 6000, 96000, 44100},
    {100, 25, 1, 1, 3000, 44100, 96000},
    {441, 147, 1, 2, 12000, 96000, 44100},
    {480, 480, 2, 2, 9600, 96000, 48000},
    {1000, 500, 1, 2, 12000, 96000, 88200},
    {3000, 3000, 2, 2, 12000, 96000, 48000},
    {256, 256, 1, 2, 12000, 96000, 48000},
    {1024, 512, 2, 2, 12000, 96000, 48000},
    {8192, 1024, 1, 2, 12000, 96000, 48000},  // far below the bound
    {512, 700, 2, 2, 6000, 96000, 44100},     // beyond it
    {4096, 4096, 1, 2, 12000, 96000, 48000},
};
INSTANTIATE_TEST_SUITE_P(Convolver, SetIrOutput, ::testing::ValuesIn(cases), [](const auto& info) {
  const Case& k = info.param;
  return "B" + std::to_string(k.B) + "_n" + std::to_string(k.n) + "_ir" + std::to_string(k.irChannels) + "_out" +
         std::to_string(k.outputs) + "_" + std::to_string(static_cast<int>(k.irRate)) + "to" +
         std::to_string(static_cast<int>(k.rate));
});

// A host's cycles split anywhere give the output of whole blocks, to rounding: pseudo-random call
// lengths (beyond the bound too) and calls of 1024 under a bound of 8192, on the library's
// transforms and resampler, and calls of one sample.
TEST(ConvolverSetIr, SplitCallsGiveTheOutputOfWholeBlocks) {
  const struct {
    int B;
    int n;  // 0: random lengths from 1 to 2B + 3
  } rows[] = {{512, 0}, {8192, 1024}, {8192, 0}, {64, 1}};
  const auto ir = noise_buffer(1, 24000, 30, true);
  for (const auto& row : rows) {
    SCOPED_TRACE("bound " + std::to_string(row.B) + ", calls " + std::to_string(row.n));
    kovalt::Convolver whole(48000, row.B), split(48000, row.B);
    ASSERT_TRUE(install(whole, ir, 96000, 2));
    ASSERT_TRUE(install(split, ir, 96000, 2));
    const auto x = noise_buffer(2, 20000, 31, false);
    juce::AudioBuffer<float> a(2, x.getNumSamples()), b(2, x.getNumSamples());
    for (const auto& [convolver, y, n] : {std::make_tuple(&whole, &a, row.B), std::make_tuple(&split, &b, row.n)}) {
      int pos = 0;
      for (const int k : conv_test::call_lengths(x.getNumSamples(), n, 2 * row.B + 3, 32)) {
        juce::AudioBuffer<float> block(2, k);
        for (int c = 0; c < 2; ++c) block.copyFrom(c, 0, x, c, pos, k);
        convolver->process_block(block, 2);
        for (int c = 0; c < 2; ++c) y->copyFrom(c, pos, block, c, 0, k);
        pos += k;
      }
    }
    for (int c = 0; c < 2; ++c) {
      double diff = 0, energy = 0;
      for (int t = 0; t < x.getNumSamples(); ++t) {
        diff += std::pow(static_cast<double>(a.getSample(c, t)) - b.getSample(c, t), 2);
        energy += std::pow(static_cast<double>(a.getSample(c, t)), 2);
      }
      EXPECT_GT(energy, 1.0);
      EXPECT_LE(std::sqrt(diff / energy), 1e-6) << "channel " << c;
    }
  }
}

// What set_ir writes: one gain line per channel on the log stream; the plan, the list count and
// the energy of each channel's installed response on the output stream.
TEST(ConvolverSetIr, ReportsGainPlanAndLevels) {
  const struct {
    double irRate, rate;
    double gainDb;  // expected decibel value of every channel's gain
    double tolerance;
  } rows[] = {{48000, 48000, 0.0, 0.0}, {96000, 48000, 6.02, 0.05}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.irRate) + " to " + std::to_string(row.rate));
    kovalt::Convolver convolver(row.rate, 480);
    // Smooth decays, all their energy far below either Nyquist frequency: halving the rate
    // halves the sum of the taps, which the gain gives back.
    juce::AudioBuffer<float> ir(2, 4800);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 4800; ++i)
        ir.setSample(c, i, static_cast<float>((c + 1) * 0.5 * std::exp(-i / 400.0) * (1 + 0.2 * std::sin(i * 0.01))));
    conv_test::Capture out(std::cout), log(std::clog);
    ASSERT_TRUE(convolver.set_ir(ir, row.irRate, 2));

    const std::regex gainLine(R"(IR Gain: ([+-]\d+\.\d\d) dB)");
    std::istringstream logLines(log.str());
    std::string line;
    int gains = 0;
    while (std::getline(logLines, line)) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(line, m, gainLine)) << line;
      EXPECT_NEAR(std::stod(m[1]), row.gainDb, row.tolerance) << line;
      if (row.tolerance == 0) EXPECT_EQ(line, "IR Gain: +0.00 dB");
      ++gains;
    }
    EXPECT_EQ(gains, 2);

    std::istringstream outLines(out.str());
    ASSERT_TRUE(std::getline(outLines, line));
    std::ostringstream period;
    period << 480 * 1000.0 / row.rate;
    const double cost = convolver.get_plan().cost;
    std::ostringstream expected;
    expected << "estimated duration = " << cost << " ms of " << period.str() << " ms, "
             << cost * 100 / (480 * 1000.0 / row.rate) << "%";
    EXPECT_EQ(line, expected.str());
    ASSERT_TRUE(std::getline(outLines, line));
    EXPECT_EQ(line, "2 convolvers.");
    ASSERT_TRUE(std::getline(outLines, line));
    EXPECT_EQ(line, "levels (squared):");
    for (int c = 0; c < 2; ++c) {
      ASSERT_TRUE(std::getline(outLines, line));
      ASSERT_EQ(line.rfind(std::to_string(c) + ": ", 0), 0u) << line;
      double energy = 0;
      for (float v : resampled_response(ir, c, row.irRate, row.rate)) energy += static_cast<double>(v) * v;
      EXPECT_NEAR(std::stod(line.substr(3)), energy, 1e-4 * energy) << line;
    }
    EXPECT_FALSE(std::getline(outLines, line)) << line;
  }
}

// A mono response on a stereo block: one list in the report, two lists convolving each channel
// on its own with the same response.
TEST(ConvolverSetIr, MonoResponseServesEveryOutputChannel) {
  kovalt::Convolver convolver(44100, 441);
  const auto ir = noise_buffer(1, 2000, 24, true);
  conv_test::Capture out(std::cout), log(std::clog);
  ASSERT_TRUE(convolver.set_ir(ir, 96000, 2));
  EXPECT_NE(out.str().find("\n1 convolvers.\n"), std::string::npos) << out.str();
  EXPECT_EQ(convolver.get_num_lists(), 2u);

  // An impulse on the left only: the right stays silent, the left carries the response.
  juce::AudioBuffer<float> block(2, 441);
  block.clear();
  block.setSample(0, 0, 1.0f);
  convolver.process_block(block, 2);
  EXPECT_EQ(block.getMagnitude(1, 0, 441), 0.0f);
  const auto h = resampled_response(ir, 0, 96000, 44100);
  for (int t = 0; t < 441; ++t) ASSERT_NEAR(block.getSample(0, t), h[static_cast<std::size_t>(t)], 1e-6) << t;
}

TEST(ConvolverSetIr, ResampledLengths) {
  const struct {
    int M;
    double from, to;
    std::uint64_t L;
  } rows[] = {{24000, 96000, 48000, 12000}, {24000, 96000, 44100, 11025}, {5000, 96000, 44100, 2296},
              {5000, 48000, 48000, 5000}};
  for (const auto& row : rows) {
    kovalt::Convolver convolver(row.to, 480);
    ASSERT_TRUE(install(convolver, noise_buffer(1, row.M, 25, true), row.from, 2));
    EXPECT_EQ(convolver.irLength, row.L);
    EXPECT_GE(convolver.get_plan().totalLength, row.L);
  }
}

// Refusals: block size 0 changes nothing and says nothing; a response without channels or rate
// (a failed load) never reaches the resampler and leaves a silent convolver.
TEST(ConvolverSetIr, RefusesWhatCannotBeInstalled) {
  {
    kovalt::Convolver convolver(48000, 0);
    conv_test::Capture out(std::cout), log(std::clog);
    EXPECT_FALSE(convolver.set_ir(noise_buffer(1, 100, 26, true), 96000, 2));
    EXPECT_EQ(out.str() + log.str(), "");
    EXPECT_EQ(convolver.get_num_lists(), 0u);
  }
  const struct {
    int channels;
    double rate;
  } rows[] = {{0, 96000}, {1, 0}, {1, std::numeric_limits<double>::quiet_NaN()}, {1, -96000}};
  for (const auto& row : rows) {
    SCOPED_TRACE("channels " + std::to_string(row.channels) + ", rate " + std::to_string(row.rate));
    kovalt::Convolver convolver(48000, 480);
    ASSERT_TRUE(install(convolver, noise_buffer(1, 1000, 27, true), 96000, 2));
    EXPECT_FALSE(install(convolver, noise_buffer(row.channels, 1000, 28, true), row.rate, 2));
    EXPECT_EQ(convolver.irLength, 0u);
    auto block = noise_buffer(2, 480, 29, false);
    convolver.process_block(block, 2);
    EXPECT_EQ(block.getMagnitude(0, 480), 0.0f);
  }
}

}  // namespace
