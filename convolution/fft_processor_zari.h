// The FFT adapter over the transform library: one real single-precision DFT of one even length L
// with the buffers it reads and writes, and the spectral operations an overlap-add convolution
// needs. Stages, cost measurements and the planner are templates on this type.
#ifndef KOVALT_FFT_PROCESSOR_ZARI_H
#define KOVALT_FFT_PROCESSOR_ZARI_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <zari.h>

#include "scheduler.h"

namespace kovalt {

class Fft_processor_zari {
public:
  explicit Fft_processor_zari(std::uint64_t L)
      : size(L), timeDomainData(L, 0.0f), spectrum(L / 2 + 2) {
    build();
  }

  // Same length and buffer contents, with a transform setup and work buffer of its own.
  Fft_processor_zari(const Fft_processor_zari& other)
      : size(other.size), timeDomainData(other.timeDomainData), spectrum(other.spectrum) {
    build();
  }
  Fft_processor_zari& operator=(const Fft_processor_zari&) = delete;

  ~Fft_processor_zari() { zariFree(spec); }

  static bool is_block_size_supported(std::uint64_t n) { return n != 0; }
  static std::string get_name() { return "i"; }

  // The DFT of x's first L/2 samples padded with L/2 zeros, unscaled.
  const Spectrum& forward(const std::vector<float>& x) {
    const std::uint64_t half = size / 2;
    std::copy_n(x.begin(), half, timeDomainData.begin());
    std::fill(timeDomainData.begin() + static_cast<std::ptrdiff_t>(half), timeDomainData.end(), 0.0f);
    if (spec == nullptr) {
      set_zero(spectrum);
      return spectrum;
    }
    zariDFTFwd_RToCCS_32f(timeDomainData.data(), reinterpret_cast<Zari32f*>(spectrum.data()), spec,
                          workBuffer.data());
    return spectrum;
  }

  // The inverse of X (missing bins taken as zero), already divided by L.
  const std::vector<float>& backward(const Spectrum& X) {
    std::copy(X.begin(), X.end(), spectrum.begin());
    std::fill(spectrum.begin() + static_cast<std::ptrdiff_t>(X.size()), spectrum.end(), std::complex<float>());
    if (spec == nullptr) {
      std::fill(timeDomainData.begin(), timeDomainData.end(), 0.0f);
      return timeDomainData;
    }
    zariDFTInv_CCSToR_32f(reinterpret_cast<const Zari32f*>(spectrum.data()), timeDomainData.data(), spec,
                          workBuffer.data());
    return timeDomainData;
  }

  static void multiply_add(Spectrum& acc, const Spectrum& a, const Spectrum& b, std::uint64_t begin,
                           std::uint64_t end) {
    zariAddProduct_32fc(reinterpret_cast<const Zari32fc*>(a.data() + begin),
                        reinterpret_cast<const Zari32fc*>(b.data() + begin),
                        reinterpret_cast<Zari32fc*>(acc.data() + begin), static_cast<int>(end - begin));
  }

  static void set_zero(Spectrum& v) { std::fill(v.begin(), v.end(), std::complex<float>()); }

  const std::vector<float>& get_time_domain_data() const { return timeDomainData; }
  float get_gain() const { return 1.0f; }

private:
  // Scaling on the inverse only, so spectra accumulate unscaled and the gain is exactly 1.
  static constexpr int flag = scaleInverseByN;
  static constexpr int hint = 1;

  // A length the library rejects leaves the adapter without a transform setup: its transforms
  // then give zeros (silence) instead of running on sizes that were never reported.
  void build() {
    int specSize = 0, initSize = 0, workSize = 0;
    const int n = static_cast<int>(size);
    if (zariDFTGetSize_R_32f(n, flag, hint, &specSize, &initSize, &workSize) < 0 || specSize <= 0 ||
        initSize < 0 || workSize < 0)
      return;
    spec = zariMalloc_8u(specSize);
    if (spec == nullptr) return;
    workBuffer.assign(static_cast<std::size_t>(workSize), 0);
    std::vector<Zari8u> init(static_cast<std::size_t>(initSize), 0);
    if (zariDFTInit_R_32f(n, flag, hint, spec, init.empty() ? nullptr : init.data()) < 0) {
      zariFree(spec);
      spec = nullptr;
    }
  }

  std::uint64_t size;
  Zari8u* spec = nullptr;
  std::vector<Zari8u> workBuffer;
  std::vector<float> timeDomainData;
  Spectrum spectrum;
};

}  // namespace kovalt

#endif
