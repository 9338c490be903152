#include "resampler_design.h"

#include <algorithm>
#include <cmath>

namespace resampler {

namespace {

constexpr double pi = 3.14159265358979323846;

double sinc(double x) { return x == 0 ? 1.0 : std::sin(pi * x) / (pi * x); }

// Kaiser window at u in [-1, 1].
double kaiser(double u, double beta) {
  const double r = 1.0 - u * u;
  return r <= 0 ? 0.0 : bessel_i0(beta * std::sqrt(r)) / bessel_i0(beta);
}

// Kaiser's estimates of beta and length fall short by about 9 dB this deep into the stop band:
// designed for 180 dB a filter reaches 171. Both filters are designed for 190.
constexpr double design_attenuation_db = stop_band_attenuation_db + 10;

// The step-2 sinc cuts at the Nyquist frequency of twice the source rate (the source rate
// itself): its transition band lies inside the octave between the lower Nyquist frequency (at
// most half the source rate) and its first image (at least 1.5 times the source rate).
const double interpolation_beta = kaiser_beta(design_attenuation_db);

}  // namespace

double bessel_i0(double x) {
  const double q = x * x / 4;
  double term = 1, sum = 1;
  for (int k = 1; term > sum * 1e-17; ++k) {
    term *= q / (static_cast<double>(k) * k);
    sum += term;
  }
  return sum;
}

double kaiser_beta(double attenuation_db) {
  if (attenuation_db > 50) return 0.1102 * (attenuation_db - 8.7);
  if (attenuation_db >= 21) return 0.5842 * std::pow(attenuation_db - 21, 0.4) + 0.07886 * (attenuation_db - 21);
  return 0;
}

Design design(double source_rate, double destination_rate) {
  Design d;
  d.source_rate = source_rate;
  d.destination_rate = destination_rate;
  d.cutoff = std::min(source_rate, destination_rate) / 2;
  d.pass_edge = d.cutoff * (1 - transition_band);

  const double rate = 2 * source_rate;
  const double width = 2 * pi * (d.cutoff - d.pass_edge) / rate;  // radians per sample
  // Kaiser's length estimate, made odd so the middle tap is the filter's whole delay.
  const auto taps = static_cast<std::size_t>(
      std::ceil((design_attenuation_db - 7.95) / (2.285 * width)));
  const std::size_t length = taps | 1;
  const double middle = static_cast<double>(length - 1) / 2;
  const double centre = (d.pass_edge + d.cutoff) / 2 / rate;  // cycles per sample
  const double beta = kaiser_beta(design_attenuation_db);

  d.kernel.resize(length);
  for (std::size_t n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) - middle;
    d.kernel[n] = 2 * (2 * centre) * sinc(2 * centre * t) * kaiser(t / middle, beta);
  }
  // Mirror so the symmetry, and with it the exact linear phase, does not depend on rounding.
  for (std::size_t n = 0; n < length / 2; ++n) d.kernel[length - 1 - n] = d.kernel[n];
  return d;
}

void interpolation_weights(double fraction, double* weights) {
  constexpr int H = interpolation_half_width;
  for (int k = 0; k < 2 * H; ++k) {
    // Distance from the wanted position to tap floor(x) - H + 1 + k.
    const double t = static_cast<double>(k - H + 1) - fraction;
    weights[k] = sinc(t) * kaiser(t / H, interpolation_beta);
  }
}

double interpolate(const std::vector<double>& y, double x) {
  constexpr int H = interpolation_half_width;
  const double base = std::floor(x);
  double weights[2 * H];
  interpolation_weights(x - base, weights);
  const auto first = static_cast<long long>(base) - H + 1;
  double sum = 0;
  for (int k = 0; k < 2 * H; ++k) {
    const long long i = first + k;
    if (i >= 0 && i < static_cast<long long>(y.size())) sum += weights[k] * y[static_cast<std::size_t>(i)];
  }
  return sum;
}

}  // namespace resampler
