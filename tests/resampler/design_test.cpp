#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "resampler_design.h"

namespace {

constexpr double pi = 3.14159265358979323846;
const double stop_band_level = std::pow(10.0, -resampler::stop_band_attenuation_db / 20);

struct Rates {
  double from, to;
};
std::string name(const Rates& r) {
  return std::to_string(static_cast<int>(r.from)) + "_to_" + std::to_string(static_cast<int>(r.to));
}

class Step1Filter : public ::testing::TestWithParam<Rates> {};

// The response of the symmetric kernel at f Hz, divided by its nominal gain of 2. The phasor is
// advanced by multiplication, which keeps the error near t * epsilon, far below the stop band.
double response(const std::vector<double>& h, double f, double rate) {
  const std::size_t m = (h.size() - 1) / 2;
  const std::complex<double> step = std::polar(1.0, 2 * pi * f / rate);
  std::complex<double> w = step;
  double sum = h[m];
  for (std::size_t t = 1; t <= m; ++t, w *= step) sum += 2 * h[m + t] * w.real();
  return sum / 2;
}

TEST_P(Step1Filter, PassBandFlatStopBandBelow180Db) {
  const Rates r = GetParam();
  const resampler::Design d = resampler::design(r.from, r.to);
  const std::vector<double>& h = d.kernel;
  const double rate = 2 * r.from;
  ASSERT_EQ(h.size() % 2, 1u);
  for (std::size_t n = 0; n < h.size() / 2; ++n) ASSERT_EQ(h[n], h[h.size() - 1 - n]) << "linear phase";
  EXPECT_DOUBLE_EQ(d.cutoff, std::min(r.from, r.to) / 2);
  EXPECT_DOUBLE_EQ(d.pass_edge, 0.98 * d.cutoff);

  // About 8 points per ripple of the response.
  const double step = rate / (8.0 * static_cast<double>(h.size()));
  double ripple = 0, leak = 0;
  for (double f = 0; f <= d.pass_edge; f += step) ripple = std::max(ripple, std::abs(response(h, f, rate) - 1));
  ripple = std::max(ripple, std::abs(response(h, d.pass_edge, rate) - 1));
  for (double f = d.cutoff; f <= rate / 2; f += step) leak = std::max(leak, std::abs(response(h, f, rate)));
  std::printf("%s: %zu taps, pass-band ripple %.3g dB, stop band %.1f dB\n", name(r).c_str(), h.size(),
              20 * std::log10(1 + ripple), -20 * std::log10(leak));
  EXPECT_LE(ripple, stop_band_level);
  EXPECT_LE(leak, stop_band_level);
}

const Rates rates[] = {{96000, 44100}, {96000, 48000}, {96000, 88200}, {96000, 192000},
                       {44100, 48000}, {48000, 44100}};
INSTANTIATE_TEST_SUITE_P(Resampler, Step1Filter, ::testing::ValuesIn(rates),
                         [](const auto& info) { return name(info.param); });

// Step 2 reads a signal oversampled by two at any position. A sine anywhere in the pass band of
// step 1 (up to 0.49 of the source rate) is read back to within the stop-band level, at exact
// and at fractional positions; a constant reads back as itself.
TEST(Resampler, InterpolationIsExactToTheStopBandLevel) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> position(100, 300);
  for (double f : {0.0, 0.01, 0.1, 0.25, 0.4, 0.49}) {  // cycles per source sample
    const double phase = 0.3;
    std::vector<double> y(400);
    for (std::size_t k = 0; k < y.size(); ++k) y[k] = std::cos(2 * pi * f * static_cast<double>(k) / 2 + phase);
    double worst = 0;
    for (int i = 0; i < 2000; ++i) {
      const double x = i < 20 ? 100 + i : position(rng);
      worst = std::max(worst, std::abs(resampler::interpolate(y, x) - std::cos(2 * pi * f * x / 2 + phase)));
    }
    EXPECT_LE(worst, stop_band_level) << "f = " << f;
  }
}

// Input time t lands at output time t: an impulse at input sample p comes out centred at
// p * R / r. Step 1 is done here directly in time (the product runs it through the FFT).
TEST(Resampler, ImpulseLandsAtItsTime) {
  const struct {
    double from, to;
    long p, centre;
  } rows[] = {{96000, 48000, 1500, 750}, {96000, 44100, 320 * 5, 147 * 5}, {96000, 192000, 700, 1400}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
    const resampler::Design d = resampler::design(row.from, row.to);
    const long m = static_cast<long>(d.kernel.size() - 1) / 2;
    // The rate-doubled impulse at 2p, filtered: the kernel centred on 2p, whole (p is late
    // enough for the kernel's start to fall after time 0).
    ASSERT_GT(2 * row.p, m + resampler::interpolation_half_width);
    std::vector<double> y(static_cast<std::size_t>(2 * row.p + m + 1 + 2 * resampler::interpolation_half_width), 0.0);
    for (long t = -m; t <= m; ++t) y[static_cast<std::size_t>(2 * row.p + t)] = d.kernel[static_cast<std::size_t>(m + t)];
    const auto out = [&](long j) { return resampler::interpolate(y, 2.0 * j * row.from / row.to); };
    const double peak = out(row.centre);
    for (long k = 1; k < 40; ++k) {
      EXPECT_NEAR(out(row.centre - k), out(row.centre + k), 1e-12 * peak) << k;
      EXPECT_LT(std::abs(out(row.centre + k)), peak);
    }
    // The level: an impulse keeps its area, R / r of it per output sample.
    double sum = 0;
    for (long j = 0; 2.0 * j * row.from / row.to < static_cast<double>(y.size()); ++j) sum += out(j);
    EXPECT_NEAR(sum, row.to / row.from, 1e-9);
  }
}

}  // namespace
