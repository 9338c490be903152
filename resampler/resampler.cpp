#include "resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace resampler {

namespace {

constexpr int H = interpolation_half_width;

// Rates up to this are treated as the integers they are, which makes every output position an
// exact fraction (and its remainder arithmetic overflow-free).
constexpr double largest_integer_rate = 1ULL << 40;
// At most this many distinct fractions get their weights tabled (32 doubles each).
constexpr std::uint64_t largest_weight_table = 4096;

bool is_integer_rate(double rate) { return rate <= largest_integer_rate && std::floor(rate) == rate; }

// Every build serves the real double FFT up to this order. The step-1 kernel (about 2500 taps
// and more: the longer, the lower the output rate against the input's) is cut into pieces of
// half a transform, so the order need not grow with it.
constexpr int fft_order = 13;
constexpr std::size_t fft_size = std::size_t{1} << fft_order;
constexpr std::size_t piece = fft_size / 2;

// Warnings (positive) leave the work done; failures are the caller's to report.
void check(ZariStatus status, const char* what) {
  if (status < 0) throw std::runtime_error(std::string("resampler: ") + what + " failed with status " + std::to_string(status));
}

}  // namespace

Resampler::Resampler(double source_rate, double destination_rate, int max_input_per_call)
    : source_rate_(source_rate), destination_rate_(destination_rate) {
  if (!(std::isfinite(source_rate) && source_rate > 0 && std::isfinite(destination_rate) && destination_rate > 0))
    throw std::invalid_argument("resampler: rates must be positive and finite");
  if (max_input_per_call <= 0) throw std::invalid_argument("resampler: max_input_per_call must be positive");
  if (source_rate == destination_rate) return;

  kernel_ = design(source_rate, destination_rate).kernel;
  middle_ = (kernel_.size() - 1) / 2;

  int spec_size = 0, init_size = 0, work_size = 0;
  check(zariFFTGetSize_R_64f(fft_order, scaleNone, 1, &spec_size, &init_size, &work_size), "zariFFTGetSize_R_64f");
  if (spec_size <= 0 || init_size < 0 || work_size < 0)
    throw std::runtime_error("resampler: zariFFTGetSize_R_64f gave no usable sizes");
  spec_memory_.resize(static_cast<std::size_t>(spec_size));
  {
    std::vector<Zari8u> init(static_cast<std::size_t>(init_size));
    check(zariFFTInit_R_64f(&spec_, fft_order, scaleNone, 1, spec_memory_.data(), init.data()), "zariFFTInit_R_64f");
  }
  work_.resize(static_cast<std::size_t>(work_size));
  // The transforms do not scale: the inverse's factor N goes into the kernel, where dividing by
  // a power of two is exact.
  pieces_.resize((kernel_.size() + piece - 1) / piece);
  for (std::size_t p = 0; p < pieces_.size(); ++p) {
    std::vector<double>& spectrum = pieces_[p];
    spectrum.assign(fft_size, 0.0);
    const std::size_t n = std::min(piece, kernel_.size() - p * piece);
    for (std::size_t t = 0; t < n; ++t) spectrum[t] = kernel_[p * piece + t] / static_cast<double>(fft_size);
    check(zariFFTFwd_RToPerm_64f(spectrum.data(), spectrum.data(), spec_, work_.data()), "zariFFTFwd_RToPerm_64f");
  }

  if (is_integer_rate(source_rate) && is_integer_rate(destination_rate)) {
    const auto num = static_cast<std::uint64_t>(2 * source_rate), den = static_cast<std::uint64_t>(destination_rate);
    const std::uint64_t g = std::gcd(num, den);
    step_num_ = num / g;
    step_den_ = den / g;
    if (step_den_ <= largest_weight_table) {
      weights_.resize(step_den_ * 2 * H);
      for (std::uint64_t rem = 0; rem < step_den_; ++rem)
        interpolation_weights(static_cast<double>(rem) / static_cast<double>(step_den_), &weights_[rem * 2 * H]);
    }
  }
}

std::uint64_t Resampler::last_read(std::uint64_t L) const {
  const long double x = static_cast<long double>(L - 1) * (2 * static_cast<long double>(source_rate_)) /
                        static_cast<long double>(destination_rate_);
  // One more: x may round down across a whole number that the exact positions of read() reach.
  return static_cast<std::uint64_t>(std::floor(x)) + 1 + H + middle_;
}

void Resampler::oneshot(int max_input_per_call, const double* in, std::uint64_t M, double* out, std::uint64_t L) {
  if (max_input_per_call <= 0) throw std::invalid_argument("resampler: max_input_per_call must be positive");
  if ((M > 0 && !in) || (L > 0 && !out)) throw std::invalid_argument("resampler: null buffer");
  if (L == 0) return;
  if (kernel_.empty()) {
    const std::uint64_t n = std::min(M, L);
    std::copy(in, in + n, out);
    std::fill(out + n, out + L, 0.0);
    return;
  }
  // Step 1 is computed only as far as the outputs read it: the whole convolution of the doubled
  // input is 2M - 1 + K - 1 long.
  std::vector<double> c;
  if (M > 0) c.resize(static_cast<std::size_t>(std::min(2 * M + kernel_.size() - 2, last_read(L) + 1)));
  filter(in, M, c);
  read(c, out, L);
}

// Overlap-add in blocks of one piece: input block b (doubled rate) times kernel piece p lands at
// block b + p, two blocks long. All products landing at one block are summed as spectra, so each
// output block costs one inverse transform and each input block one forward transform, whose
// spectrum is kept while kernel pieces still need it.
void Resampler::filter(const double* in, std::uint64_t M, std::vector<double>& c) {
  if (c.empty()) return;
  const std::size_t P = pieces_.size();
  const std::uint64_t Z = 2 * M - 1;  // doubled input, up to its last sample
  const std::uint64_t in_blocks = (Z + piece - 1) / piece, out_blocks = (c.size() + piece - 1) / piece;
  std::vector<std::vector<double>> inputs(P, std::vector<double>(fft_size));
  std::vector<double> sum(fft_size), product(fft_size);
  for (std::uint64_t q = 0; q < out_blocks; ++q) {
    if (q < in_blocks) {
      std::vector<double>& x = inputs[q % P];
      std::fill(x.begin(), x.end(), 0.0);
      const std::uint64_t first = q * piece, last = std::min(first + piece, Z);  // z indices
      for (std::uint64_t i = (first + 1) / 2; 2 * i < last; ++i) x[2 * i - first] = in[i];
      check(zariFFTFwd_RToPerm_64f(x.data(), x.data(), spec_, work_.data()), "zariFFTFwd_RToPerm_64f");
    }
    std::fill(sum.begin(), sum.end(), 0.0);
    for (std::uint64_t p = 0; p < P && p <= q; ++p) {
      const std::uint64_t b = q - p;
      if (b >= in_blocks) continue;
      product = inputs[b % P];
      check(zariMulPerm_64f(product.data(), pieces_[p].data(), product.data(), static_cast<int>(fft_size)),
            "zariMulPerm_64f");
      for (std::size_t n = 0; n < fft_size; ++n) sum[n] += product[n];
    }
    check(zariFFTInv_PermToR_64f(sum.data(), sum.data(), spec_, work_.data()), "zariFFTInv_PermToR_64f");
    const std::size_t first = q * piece, n = std::min<std::uint64_t>(fft_size, c.size() - first);
    for (std::size_t t = 0; t < n; ++t) c[first + t] += sum[t];
  }
}

void Resampler::read(const std::vector<double>& c, double* out, std::uint64_t L) const {
  const auto size = static_cast<long long>(c.size());
  // Exact positions: base + rem / step_den_, advanced by step_num_ / step_den_ per output.
  std::uint64_t base = 0, rem = 0;
  double computed[2 * H];
  for (std::uint64_t j = 0; j < L; ++j) {
    const double* w = computed;
    if (step_den_ != 0) {
      if (j > 0) {
        base += step_num_ / step_den_;
        rem += step_num_ % step_den_;
        if (rem >= step_den_) rem -= step_den_, ++base;
      }
      if (!weights_.empty()) w = &weights_[rem * 2 * H];
      else interpolation_weights(static_cast<double>(rem) / static_cast<double>(step_den_), computed);
    } else {
      const long double x = static_cast<long double>(j) * (2 * static_cast<long double>(source_rate_)) /
                            static_cast<long double>(destination_rate_);
      const long double whole = std::floor(x);
      base = static_cast<std::uint64_t>(whole);
      interpolation_weights(static_cast<double>(x - whole), computed);
    }
    const long long first = static_cast<long long>(base + middle_) - H + 1;
    double sum = 0;
    for (int k = std::max(0LL, -first); k < 2 * H && first + k < size; ++k)
      sum += w[k] * c[static_cast<std::size_t>(first + k)];
    out[j] = sum;
  }
}

}  // namespace resampler
