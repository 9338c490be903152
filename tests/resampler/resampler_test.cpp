#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "resampler.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int H = resampler::interpolation_half_width;
const double stop_band_level = std::pow(10.0, -resampler::stop_band_attenuation_db / 20);

std::vector<double> run(resampler::Resampler& r, const std::vector<double>& x, std::size_t L) {
  std::vector<double> out(L, -1.0);
  r.oneshot(256, x.data(), x.size(), out.data(), L);
  return out;
}

std::vector<double> noise(std::size_t M, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> n;
  std::vector<double> x(M);
  for (double& v : x) v = n(rng);
  return x;
}

// Step 1 by direct convolution over the whole support of the doubled input, step 2 at positions
// computed in extended precision: what the resampler must give, however it runs step 1.
std::vector<double> reference(const std::vector<double>& x, double from, double to, std::size_t L) {
  const std::vector<double> h = resampler::design(from, to).kernel;
  const long long K = static_cast<long long>(h.size()), m = (K - 1) / 2, M = static_cast<long long>(x.size());
  std::vector<double> c(M > 0 ? static_cast<std::size_t>(2 * M - 1 + K - 1) : 0, 0.0);
  for (long long i = 0; i < M; ++i)
    for (long long t = 0; t < K; ++t) c[static_cast<std::size_t>(2 * i + t)] += x[static_cast<std::size_t>(i)] * h[static_cast<std::size_t>(t)];
  std::vector<double> out(L);
  for (std::size_t j = 0; j < L; ++j) {
    const long double pos = static_cast<long double>(j) * 2 * from / to, whole = std::floor(pos);
    double w[2 * H];
    resampler::interpolation_weights(static_cast<double>(pos - whole), w);
    double sum = 0;
    for (int k = 0; k < 2 * H; ++k) {
      const long long i = static_cast<long long>(whole) + m - H + 1 + k;
      if (i >= 0 && i < static_cast<long long>(c.size())) sum += w[k] * c[static_cast<std::size_t>(i)];
    }
    out[j] = sum;
  }
  return out;
}

TEST(Resampler, EqualRatesCopyPaddingOrTruncating) {
  const struct {
    std::size_t M, L;
  } rows[] = {{7, 7}, {7, 11}, {7, 3}, {0, 4}};
  for (const auto& row : rows) {
    resampler::Resampler r(48000, 48000, 256);
    const auto x = noise(row.M, 5);
    const auto out = run(r, x, row.L);
    for (std::size_t j = 0; j < row.L; ++j) EXPECT_EQ(out[j], j < row.M ? x[j] : 0.0) << row.M << " -> " << row.L << " at " << j;
  }
}

// An impulse at input sample p comes out centred at p * R / r, symmetric about it, with its area
// (R / r of it per output sample). The rows ending in "end" put the impulse on the last input
// sample and ask for outputs past it: the filter's tail after the input's end must be there.
TEST(Resampler, ImpulseLandsAtItsTimeWithItsArea) {
  const struct {
    double from, to;
    std::size_t p, M;
    long centre;
  } rows[] = {{96000, 48000, 1500, 3001, 750},  {96000, 44100, 1600, 3201, 735}, {96000, 192000, 700, 1401, 1400},
              {44100, 48000, 882, 1765, 960},   {48000, 44100, 960, 1921, 882},  {96000, 48000, 3000, 3001, 1500},
              {96000, 44100, 3200, 3201, 1470}, {44100, 48000, 1764, 1765, 1920}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to) + ", p = " + std::to_string(row.p));
    resampler::Resampler r(row.from, row.to, 256);
    std::vector<double> x(row.M, 0.0);
    x[row.p] = 1;
    // Far enough past the impulse for the whole step-1 kernel and the interpolator to be read.
    const double half = static_cast<double>(resampler::design(row.from, row.to).kernel.size() / 2 + H);
    const auto L = static_cast<std::size_t>(std::ceil((2.0 * static_cast<double>(row.p) + half) * row.to / (2 * row.from))) + 2;
    const auto out = run(r, x, L);
    const double peak = out[static_cast<std::size_t>(row.centre)];
    for (long k = 1; k <= row.centre && static_cast<std::size_t>(row.centre + k) < L; ++k) {
      EXPECT_NEAR(out[static_cast<std::size_t>(row.centre - k)], out[static_cast<std::size_t>(row.centre + k)], 1e-12 * peak) << k;
      EXPECT_LT(std::abs(out[static_cast<std::size_t>(row.centre + k)]), peak) << k;
    }
    double sum = 0;
    for (double v : out) sum += v;
    EXPECT_NEAR(sum, row.to / row.from, 1e-9);
  }
}

// Nothing of one channel stays in the resampler: every call gives what a fresh one gives.
TEST(Resampler, EveryChannelStartsAfresh) {
  resampler::Resampler shared(96000, 44100, 256);
  const auto a = noise(5000, 1), b = noise(3000, 2);
  const auto a1 = run(shared, a, 2296), b1 = run(shared, b, 1378), a2 = run(shared, a, 2296);
  resampler::Resampler fresh(96000, 44100, 256);
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(b1, run(fresh, b, 1378));
}

TEST(Resampler, RefusesWhatItCannotDo) {
  const struct {
    double from, to;
    int max_input;
  } rows[] = {{0, 48000, 256},        {96000, 0, 256},     {-96000, 48000, 256},
              {NAN, 48000, 256},      {96000, INFINITY, 256}, {96000, 48000, 0}};
  for (const auto& row : rows)
    EXPECT_THROW(resampler::Resampler(row.from, row.to, row.max_input), std::invalid_argument)
        << row.from << " -> " << row.to << ", " << row.max_input;
  resampler::Resampler r(96000, 48000, 256);
  double out[4];
  const double in[4] = {};
  EXPECT_THROW(r.oneshot(256, nullptr, 4, out, 4), std::invalid_argument);
  EXPECT_THROW(r.oneshot(256, in, 4, nullptr, 4), std::invalid_argument);
  EXPECT_THROW(r.oneshot(0, in, 4, out, 4), std::invalid_argument);
  r.oneshot(256, nullptr, 0, out, 4);
  for (double v : out) EXPECT_EQ(v, 0.0);
}

// Whatever runs step 1, the result is the direct convolution's to rounding: inputs shorter than
// one transform block, across block boundaries and over many blocks; outputs cut short, nominal,
// and running past the input into the filter's tail; kernels of one to four transform blocks
// (the longest for the largest rate ratio), and a rate that is no integer.
TEST(Resampler, EqualsDirectConvolution) {
  const struct {
    double from, to;
  } rates[] = {{96000, 44100}, {96000, 48000}, {96000, 88200},  {96000, 192000},
               {44100, 48000}, {48000, 44100}, {96000, 47999.5}, {96000, 16000}};
  const std::size_t lengths[] = {1, 37, 2048, 2049, 9000};
  double worst = 0;
  for (const auto& rate : rates) {
    resampler::Resampler r(rate.from, rate.to, 256);
    for (std::size_t M : lengths) {
      const auto nominal = static_cast<std::size_t>(static_cast<double>(M) * rate.to / rate.from);
      const auto x = noise(M, static_cast<unsigned>(M));
      // Output j does not depend on how many follow it.
      const auto want = reference(x, rate.from, rate.to, nominal + 3000);
      for (std::size_t L : {nominal / 2, nominal, nominal + 3000}) {
        const auto got = run(r, x, L);
        double peak = 0, diff = 0;
        for (std::size_t j = 0; j < L; ++j) {
          peak = std::max(peak, std::abs(want[j]));
          diff = std::max(diff, std::abs(got[j] - want[j]));
        }
        EXPECT_LE(diff, 1e-12 * peak) << rate.from << " -> " << rate.to << ", M " << M << ", L " << L;
        worst = std::max(worst, diff / peak);
      }
    }
  }
  std::printf("largest difference from direct convolution: %.2g of the peak\n", worst);
}

// The response at the host rates from 96 kHz, measured with tones that fill the input: away
// from its ends an in-band tone must come out as the same tone at the output times (its fitted
// amplitude gives the ripple, what the fit leaves the images and aliases), and a tone from the
// lower Nyquist frequency up to the source's own must come out below the stop-band level.
TEST(Resampler, PassBandRippleAndStopBandRejection) {
  const double from = 96000, phase = 0.3;
  const std::size_t M = 8192;
  for (double to : {44100.0, 48000.0, 88200.0, 192000.0}) {
    resampler::Resampler r(from, to, 256);
    const resampler::Design d = resampler::design(from, to);
    const auto L = static_cast<std::size_t>(static_cast<double>(M) * to / from);
    // Output samples whose reading involves no input sample beyond the ends.
    const double margin = (static_cast<double>(d.kernel.size() / 2 + H) / 2 + 1) * to / from;
    const auto lo = static_cast<std::size_t>(margin) + 1, hi = L - lo;
    double ripple = 0, residual = 0, leak = 0;
    const int tones = 48;
    for (int i = 0; i <= 2 * tones; ++i) {
      const bool pass = i <= tones;
      const double f = pass ? d.pass_edge * i / tones : d.cutoff + (from / 2 - d.cutoff) * (i - tones - 1) / (tones - 1);
      std::vector<double> x(M);
      for (std::size_t n = 0; n < M; ++n) x[n] = std::sin(2 * pi * f * static_cast<double>(n) / from + phase);
      const auto out = run(r, x, L);
      if (!pass) {
        for (std::size_t j = lo; j < hi; ++j) leak = std::max(leak, std::abs(out[j]));
        continue;
      }
      // Least squares for out = a sin(w j + phase) + b cos(w j + phase): a - 1 is the gain error,
      // b the phase error; what remains was not the tone.
      double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
      for (std::size_t j = lo; j < hi; ++j) {
        const double w = 2 * pi * f * static_cast<double>(j) / to + phase, s = std::sin(w), c = std::cos(w);
        ss += s * s, sc += s * c, cc += c * c, ys += out[j] * s, yc += out[j] * c;
      }
      const double det = ss * cc - sc * sc;
      const double a = f == 0 ? ys / ss : (ys * cc - yc * sc) / det, b = f == 0 ? 0 : (yc * ss - ys * sc) / det;
      ripple = std::max(ripple, std::hypot(a - 1, b));
      for (std::size_t j = lo; j < hi; ++j) {
        const double w = 2 * pi * f * static_cast<double>(j) / to + phase;
        residual = std::max(residual, std::abs(out[j] - a * std::sin(w) - b * std::cos(w)));
      }
    }
    std::printf("96000 -> %6.0f: pass-band ripple %.3g dB (gain error %.2g), images/aliases %.1f dB, stop band %.1f dB\n",
                to, 20 * std::log10(1 + ripple), ripple, 20 * std::log10(residual), 20 * std::log10(leak));
    // Each step may err by the stop-band level in the pass band.
    EXPECT_LE(ripple, 2 * stop_band_level) << to;
    EXPECT_LE(residual, stop_band_level) << to;
    EXPECT_LE(leak, stop_band_level) << to;
  }
}

}  // namespace
