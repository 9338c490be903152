// The filters of the one-shot resampler that brings an impulse response to the host's rate.
//
// Resampling runs in two steps, both linear phase with their delay removed, so that input time
// t lands at output time t:
//   1. the input is doubled in rate (zeros between samples) and filtered by one long lowpass at
//      twice the source rate, which removes everything above the lower of the two Nyquist
//      frequencies: a 2 % transition band below it and about 180 dB of stop band from it on;
//   2. the now heavily oversampled signal is read at the output times through a short windowed
//      sinc evaluated at each exact fractional position, whose own transition band lies in the
//      empty octave that step 1 leaves, so it adds no error above the step-1 stop band.
// Step 1 is a long convolution and runs through the library's double-precision FFT.
#ifndef RESAMPLER_RESAMPLER_DESIGN_H
#define RESAMPLER_RESAMPLER_DESIGN_H

#include <cstddef>
#include <vector>

namespace resampler {

constexpr double stop_band_attenuation_db = 180.0;
constexpr double transition_band = 0.02;  // of the lower Nyquist frequency, below it
// Taps on each side of an interpolated position in step 2.
constexpr int interpolation_half_width = 16;

// Modified Bessel function of the first kind, order 0, by its power series (all terms positive,
// so no cancellation for the arguments a Kaiser window needs).
double bessel_i0(double x);
// Kaiser's window parameter for a given stop-band attenuation in dB.
double kaiser_beta(double attenuation_db);

struct Design {
  double source_rate = 0;
  double destination_rate = 0;
  double cutoff = 0;     // Hz: the lower Nyquist frequency, where the stop band begins
  double pass_edge = 0;  // Hz: where the transition band begins
  // Step-1 lowpass at twice the source rate: odd length, symmetric about its middle tap, gain 2
  // at 0 Hz so that doubling the rate with zeros keeps the level.
  std::vector<double> kernel;
};

// The step-1 filter for resampling from source_rate to destination_rate (both positive and
// different; equal rates copy the input and need no filter).
Design design(double source_rate, double destination_rate);

// Step 2: the weights of the 2 * interpolation_half_width samples at floor(x) - half_width + 1
// to floor(x) + half_width for reading a signal at position x = floor(x) + fraction. They sum to
// 1 up to the stop-band level.
void interpolation_weights(double fraction, double* weights);

// The value at position x of a signal y sampled at twice the source rate (zero outside y).
double interpolate(const std::vector<double>& y, double x);

}  // namespace resampler

#endif
