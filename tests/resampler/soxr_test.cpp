// The resampler against libsoxr at its very-high quality, told to keep the same pass band (98 %
// of the lower Nyquist frequency, flat: by default libsoxr lets it droop by up to 0.01 dB towards
// its end) and to stop at the same place.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "resampler.h"

namespace {

constexpr double pi = 3.14159265358979323846;

std::vector<double> resample(const std::vector<double>& x, double from, double to, std::size_t L) {
  resampler::Resampler r(from, to, 256);
  std::vector<double> out(L);
  r.oneshot(256, x.data(), x.size(), out.data(), L);
  return out;
}

// libsoxr rounds its output length up and, given room for exactly L, may stop before the last
// input sample and give nothing; with a little more room it gives all of it.
std::vector<double> soxr(const std::vector<double>& x, double from, double to, std::size_t L) {
  soxr_quality_spec_t q = soxr_quality_spec(SOXR_VHQ, SOXR_LINEAR_PHASE | SOXR_ROLLOFF_NONE);
  q.passband_end = 1 - resampler::transition_band;
  q.stopband_begin = 1;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
  std::vector<double> out(L + 16);
  std::size_t done_in = 0, done_out = 0;
  const soxr_error_t error =
      soxr_oneshot(from, to, 1, x.data(), x.size(), &done_in, out.data(), out.size(), &done_out, &io, &q, nullptr);
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(done_in, x.size());
  EXPECT_GE(done_out, L);
  out.resize(L);
  return out;
}

// The part of d below fraction f of its sampling rate: a Kaiser-windowed sinc, 120 dB down from
// f + width on.
std::vector<double> lowpass(const std::vector<double>& d, double f, double width) {
  const double attenuation = 120, beta = resampler::kaiser_beta(attenuation);
  const auto half = static_cast<long>(std::ceil((attenuation - 7.95) / (2.285 * 2 * pi * width) / 2));
  const double fc = f + width / 2;
  std::vector<double> h(static_cast<std::size_t>(2 * half + 1));
  for (long t = -half; t <= half; ++t) {
    const double u = static_cast<double>(t) / static_cast<double>(half);
    const double sinc = t == 0 ? 2 * fc : std::sin(2 * pi * fc * static_cast<double>(t)) / (pi * static_cast<double>(t));
    h[static_cast<std::size_t>(t + half)] = sinc * resampler::bessel_i0(beta * std::sqrt(1 - u * u)) / resampler::bessel_i0(beta);
  }
  const auto n = static_cast<long>(d.size());
  std::vector<double> out(d.size());
  for (long j = 0; j < n; ++j) {
    double sum = 0;
    for (long t = std::max(-half, j - n + 1); t <= std::min(half, j); ++t)
      sum += h[static_cast<std::size_t>(t + half)] * d[static_cast<std::size_t>(j - t)];
    out[static_cast<std::size_t>(j)] = sum;
  }
  return out;
}

// Tones inside the pass band come out the same to far below what either filter lets through,
// away from the ends (where the tone's sudden start and stop reach into the transition band).
// Broadband signals differ by what the two filters do inside the 2 % transition band, over the
// whole output; below 95 % of the lower Nyquist frequency they must agree far better. A shift of
// one output sample or a wrong level would show as a difference near 0 dB.
struct Signal {
  const char* name;
  std::vector<double> (*make)(std::size_t M, double rate);
  bool tone;
  double limit_db, pass_band_limit_db;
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

const double host_rates[] = {44100, 48000, 88200, 192000};

struct Difference {
  double whole_db, pass_band_db;
};

// The largest differences, in dB of the reference's peak: over the output (its middle half for
// tones) and, of broadband signals, below 95 % of the lower Nyquist frequency. Broadband signals
// get zeros around them first, which both resamplers take them to have anyway, so that the
// filters' ringing is all inside the output: cut off, it would reach into the measured band. The
// 3200 input samples are a whole number of output samples at every host rate here.
Difference difference(std::vector<double> x, double from, double to, bool tone) {
  if (!tone) {
    const std::size_t pad = 3200;
    x.insert(x.begin(), pad, 0.0);
    x.insert(x.end(), pad, 0.0);
  }
  const auto L = static_cast<std::size_t>(static_cast<double>(x.size()) * to / from);
  const auto ours = resample(x, from, to, L), theirs = soxr(x, from, to, L);
  std::vector<double> d(L);
  double peak = 0;
  for (std::size_t j = 0; j < L; ++j) {
    d[j] = ours[j] - theirs[j];
    peak = std::max(peak, std::abs(theirs[j]));
  }
  const std::size_t edge = tone ? L / 4 : 0;
  const auto largest = [&](const std::vector<double>& v) {
    double m = 0;
    for (std::size_t j = edge; j < L - edge; ++j) m = std::max(m, std::abs(v[j]));
    return 20 * std::log10(m / peak);
  };
  const double cutoff = std::min(from, to) / 2;
  return {largest(d), tone ? largest(d) : largest(lowpass(d, 0.95 * cutoff / to, 0.02 * cutoff / to))};
}

TEST(ResamplerAgainstSoxr, SameSignalsToWithinTheirFilters) {
  const Signal signals[] = {{"impulse", impulse, false, -80, -150},
                            {"sine 1 kHz", sine_1k, true, -160, -160},
                            {"sine 15 kHz", sine_15k, true, -160, -160},
                            {"response", response_like, false, -75, -150}};
  for (double to : host_rates)
    for (const Signal& signal : signals) {
      const Difference db = difference(signal.make(8000, 96000), 96000, to, signal.tone);
      std::printf("96000 -> %6.0f %-12s difference %6.1f dB, below 0.95 Nyquist %6.1f dB\n", to, signal.name,
                  db.whole_db, db.pass_band_db);
      EXPECT_LE(db.whole_db, signal.limit_db) << to << ", " << signal.name;
      EXPECT_LE(db.pass_band_db, signal.pass_band_limit_db) << to << ", " << signal.name;
    }
}

// The impulse responses the plug-in carries (96 kHz, 32-bit), ends included.
TEST(ResamplerAgainstSoxr, TheCarriedResponses) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(VELMORA_IR_DIR))
    if (entry.path().extension() == ".wav") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 24u);
  std::vector<std::vector<double>> responses;
  for (const auto& file : files) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << file;
    ASSERT_EQ(info.channels, 1);
    ASSERT_EQ(info.samplerate, 96000);
    std::vector<double> x(static_cast<std::size_t>(info.frames));
    ASSERT_EQ(sf_readf_double(f, x.data(), info.frames), info.frames);
    sf_close(f);
    responses.push_back(std::move(x));
  }
  for (double to : host_rates) {
    Difference worst{-400, -400};
    for (std::size_t i = 0; i < files.size(); ++i) {
      const Difference db = difference(responses[i], 96000, to, false);
      EXPECT_LE(db.whole_db, -75) << files[i].filename() << " at " << to;
      EXPECT_LE(db.pass_band_db, -150) << files[i].filename() << " at " << to;
      worst.whole_db = std::max(worst.whole_db, db.whole_db);
      worst.pass_band_db = std::max(worst.pass_band_db, db.pass_band_db);
    }
    std::printf("96000 -> %6.0f: 24 responses, largest difference %6.1f dB, below 0.95 Nyquist %6.1f dB\n", to,
                worst.whole_db, worst.pass_band_db);
  }
}

}  // namespace
