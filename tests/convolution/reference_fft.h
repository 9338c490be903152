// Test adapters with the interface of the engine's FFT adapter.
#ifndef VELMORA_TESTS_CONVOLUTION_REFERENCE_FFT_H
#define VELMORA_TESTS_CONVOLUTION_REFERENCE_FFT_H

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler.h"

namespace conv_test {

// A direct DFT of the zero-padded half block, accumulated in double with exact twiddle indices:
// any length, no error of its own worth counting, so a convolution through it can be held to
// the direct convolution in double.
class Reference_fft {
public:
  explicit Reference_fft(std::uint64_t L)
      : size(L), timeDomainData(L, 0.0f), spectrum(L / 2 + 2), twiddle(L) {
    const double two_pi = 6.283185307179586476925286766559;
    for (std::uint64_t j = 0; j < L; ++j)
      twiddle[j] = std::polar(1.0, -two_pi * static_cast<double>(j) / static_cast<double>(L));
  }

  static bool is_block_size_supported(std::uint64_t n) { return n != 0; }
  static std::string get_name() { return "reference"; }

  const kovalt::Spectrum& forward(const std::vector<float>& x) {
    const std::uint64_t half = size / 2;
    for (std::uint64_t n = 0; n < size; ++n) timeDomainData[n] = n < half ? x[n] : 0.0f;
    for (std::uint64_t k = 0; k <= half; ++k) {
      std::complex<double> acc = 0;
      std::uint64_t idx = 0;
      for (std::uint64_t n = 0; n < half; ++n) {
        acc += static_cast<double>(timeDomainData[n]) * twiddle[idx];
        idx += k;
        if (idx >= size) idx -= size;
      }
      spectrum[k] = std::complex<float>(acc);
    }
    spectrum[half + 1] = 0;
    return spectrum;
  }

  // Reads bins 0 to L/2 only and ignores the imaginary parts of bins 0 and L/2, as a packed
  // real inverse does.
  const std::vector<float>& backward(const kovalt::Spectrum& X) {
    const std::uint64_t half = size / 2;
    for (std::uint64_t k = 0; k < spectrum.size(); ++k) spectrum[k] = k < X.size() ? X[k] : 0.0f;
    for (std::uint64_t n = 0; n < size; ++n) {
      double acc = spectrum[0].real() + ((n & 1) ? -1.0 : 1.0) * spectrum[half].real();
      std::uint64_t idx = n;
      for (std::uint64_t k = 1; k < half; ++k) {
        // e^(+2 pi i k n / L) is the conjugate of the forward twiddle.
        const std::complex<double> w = std::conj(twiddle[idx]);
        acc += 2.0 * (static_cast<double>(spectrum[k].real()) * w.real() -
                      static_cast<double>(spectrum[k].imag()) * w.imag());
        idx += n;
        if (idx >= size) idx -= size;
      }
      timeDomainData[n] = static_cast<float>(acc / static_cast<double>(size));
    }
    return timeDomainData;
  }

  static void multiply_add(kovalt::Spectrum& acc, const kovalt::Spectrum& a, const kovalt::Spectrum& b,
                           std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t k = begin; k < end; ++k) acc[k] += a[k] * b[k];
  }
  static void set_zero(kovalt::Spectrum& v) {
    for (auto& x : v) x = 0;
  }
  const std::vector<float>& get_time_domain_data() const { return timeDomainData; }
  float get_gain() const { return 1.0f; }

private:
  std::uint64_t size;
  std::vector<float> timeDomainData;
  kovalt::Spectrum spectrum;
  std::vector<std::complex<double>> twiddle;
};

// Counts what the cost measurements run, so their frame can be checked without timing anything.
struct Counting_fft {
  static inline std::uint64_t constructed = 0, forwards = 0, multiply_adds = 0;
  static void reset() { constructed = forwards = multiply_adds = 0; }

  explicit Counting_fft(std::uint64_t L) : spectrum(L / 2 + 2) { ++constructed; }
  static bool is_block_size_supported(std::uint64_t n) { return n != 0; }
  static std::string get_name() { return "counting"; }
  const kovalt::Spectrum& forward(const std::vector<float>&) {
    ++forwards;
    return spectrum;
  }
  static void multiply_add(kovalt::Spectrum&, const kovalt::Spectrum&, const kovalt::Spectrum&,
                           std::uint64_t, std::uint64_t) {
    ++multiply_adds;
  }

  kovalt::Spectrum spectrum;
};

}  // namespace conv_test

#endif
