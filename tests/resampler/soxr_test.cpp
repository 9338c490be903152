// The resampler against libsoxr at its very-high quality, told to keep the same pass band (98 %
// of the lower Nyquist frequency) and to stop at the same place.
#include <gtest/gtest.h>

#include <soxr.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "resampler_design.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// The resampling under test: the input doubled in rate, the step-1 lowpass, the step-2 reading
// at the output times. Step 1 runs here directly in time; in the product it runs through the
// library's double-precision FFT, which replaces this body when it lands.
std::vector<double> resample(const std::vector<double>& x, double from, double to, std::size_t L) {
  const resampler::Design d = resampler::design(from, to);
  const std::vector<double>& h = d.kernel;
  const long m = static_cast<long>(h.size() - 1) / 2;
  const long n2 = 2 * static_cast<long>(x.size());
  std::vector<double> y(static_cast<std::size_t>(n2), 0.0);
  for (long k = 0; k < n2; ++k) {
    // y[k] = sum_i z[i] h[k - i + m], z[2j] = x[j]
    double sum = 0;
    const long lo = std::max(0L, k - m), hi = std::min(n2 - 1, k + m);
    for (long i = lo + (lo & 1); i <= hi; i += 2) sum += x[static_cast<std::size_t>(i / 2)] * h[static_cast<std::size_t>(k - i + m)];
    y[static_cast<std::size_t>(k)] = sum;
  }
  std::vector<double> out(L);
  for (std::size_t j = 0; j < L; ++j) out[j] = resampler::interpolate(y, 2.0 * static_cast<double>(j) * from / to);
  return out;
}

std::vector<double> soxr(const std::vector<double>& x, double from, double to, std::size_t L) {
  soxr_quality_spec_t q = soxr_quality_spec(SOXR_VHQ, SOXR_LINEAR_PHASE);
  q.passband_end = 1 - resampler::transition_band;
  q.stopband_begin = 1;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
  std::vector<double> out(L);
  std::size_t done_in = 0, done_out = 0;
  const soxr_error_t error =
      soxr_oneshot(from, to, 1, x.data(), x.size(), &done_in, out.data(), L, &done_out, &io, &q, nullptr);
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(done_out, L);
  return out;
}

// Tones inside the pass band come out the same to far below what either filter lets through;
// broadband signals differ by what the two filters do inside the 2 % transition band. A shift of
// one output sample or a wrong level would show as a difference near 0 dB.
struct Signal {
  const char* name;
  std::vector<double> (*make)(std::size_t M, double rate);
  double limit_db;
};

std::vector<double> impulse(std::size_t M, double) {
  std::vector<double> x(M, 0.0);
  x[M / 2] = 1;
  return x;
}
std::vector<double> sine_1k(std::size_t M, double rate) {
  std::vector<double> x(M);
  for (std::size_t i = 0; i < M; ++i) x[i] = std::sin(2 * pi * 1000 * static_cast<double>(i) / rate);
  return x;
}
std::vector<double> sine_15k(std::size_t M, double rate) {
  std::vector<double> x(M);
  for (std::size_t i = 0; i < M; ++i) x[i] = std::sin(2 * pi * 15000 * static_cast<double>(i) / rate + 0.4);
  return x;
}
// Shaped like a loudspeaker correction filter: a sharp onset and a decaying, mostly low tail.
std::vector<double> response_like(std::size_t M, double rate) {
  std::mt19937 rng(3);
  std::normal_distribution<double> noise;
  std::vector<double> x(M, 0.0);
  double state = 0;
  for (std::size_t i = M / 4; i < M; ++i) {
    state = 0.9 * state + noise(rng);
    x[i] = state * std::exp(-static_cast<double>(i - M / 4) / (0.005 * rate));
  }
  return x;
}

struct Row {
  double from, to;
};

TEST(ResamplerAgainstSoxr, SameSignalsToWithinTheirFilters) {
  const Row rows[] = {{96000, 44100}, {96000, 48000}, {96000, 88200}, {96000, 192000}};
  const Signal signals[] = {{"impulse", impulse, -80}, {"sine 1 kHz", sine_1k, -115},
                            {"sine 15 kHz", sine_15k, -115}, {"response", response_like, -75}};
  for (const Row& row : rows)
    for (const Signal& signal : signals) {
      const std::size_t M = 8000;
      const auto L = static_cast<std::size_t>(static_cast<double>(M) * row.to / row.from);
      const auto x = signal.make(M, row.from);
      const auto ours = resample(x, row.from, row.to, L);
      const auto theirs = soxr(x, row.from, row.to, L);
      // Away from the ends, where the two treat the missing samples differently.
      const std::size_t edge = L / 4;
      double diff = 0, peak = 0;
      for (std::size_t j = edge; j < L - edge; ++j) {
        diff = std::max(diff, std::abs(ours[j] - theirs[j]));
        peak = std::max(peak, std::abs(theirs[j]));
      }
      const double db = 20 * std::log10(diff / peak);
      std::printf("%6.0f -> %6.0f %-12s difference %.1f dB\n", row.from, row.to, signal.name, db);
      EXPECT_LE(db, signal.limit_db) << row.from << " -> " << row.to << ", " << signal.name;
    }
}

}  // namespace
