// The one-shot resampler: brings a whole channel from the source rate to the destination rate
// with the two-step filter of resampler_design.h. Input time t lands at output time t (an
// impulse at input sample p comes out centred at p * R / r); equal rates copy.
#ifndef RESAMPLER_RESAMPLER_H
#define RESAMPLER_RESAMPLER_H

#include <cstdint>
#include <vector>

#include "resampler_design.h"
#include "zari.h"

namespace resampler {

class Resampler {
 public:
  // Rates must be positive and finite, max_input_per_call positive (std::invalid_argument
  // otherwise). Builds the filters; std::runtime_error when the transform library refuses.
  Resampler(double source_rate, double destination_rate, int max_input_per_call);
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Resamples the M samples of in into exactly L samples of out: the input is taken as zero
  // before its first and after its last sample, so a longer L reads the filter's tail and then
  // zeros, a shorter one stops early. Nothing of the channel is kept, so every call starts
  // afresh. The whole channel is read at once; max_input_per_call must only be positive.
  void oneshot(int max_input_per_call, const double* in, std::uint64_t M, double* out, std::uint64_t L);

 private:
  // Step 1 on the input doubled in rate: c = z * kernel over indices 0 .. c.size() - 1, where
  // z[2i] = in[i]. c[k + middle] is the step-1 output at position k of the doubled rate.
  void filter(const double* in, std::uint64_t M, std::vector<double>& c);
  // Step 2: out[j] read from c at position 2 j r / R.
  void read(const std::vector<double>& c, double* out, std::uint64_t L) const;
  // An index of c at or past the last that reading L outputs touches.
  std::uint64_t last_read(std::uint64_t L) const;

  double source_rate_;
  double destination_rate_;
  std::vector<double> kernel_;  // empty for equal rates
  std::uint64_t middle_ = 0;    // the kernel's delay
  // Integer rates: position 2 j r / R = j * step_num_ / step_den_ exactly, and the weights of
  // its step_den_ possible fractions are tabled when there are few of them.
  std::uint64_t step_num_ = 0, step_den_ = 0;
  std::vector<double> weights_;
  // Step 1 runs through the real FFT: its spec (inside spec_memory_), the work buffer every
  // transform uses, and the spectra of the kernel cut into pieces of half a transform.
  std::vector<Zari8u> spec_memory_;
  std::vector<Zari8u> work_;
  ZariFFTSpec_R_64f* spec_ = nullptr;
  std::vector<std::vector<double>> pieces_;
};

}  // namespace resampler

#endif
