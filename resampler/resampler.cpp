#include "resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace resampler {

namespace {

constexpr int H = interpolation_half_width;

// Rates up to this are treated as the integers they are, which makes every output position an
// exact fraction (and its remainder arithmetic overflow-free).
constexpr double largest_integer_rate = 1ULL << 40;
// At most this many distinct fractions get their weights tabled (32 doubles each).
constexpr std::uint64_t largest_weight_table = 4096;

bool is_integer_rate(double rate) { return rate <= largest_integer_rate && std::floor(rate) == rate; }

}  // namespace

Resampler::Resampler(double source_rate, double destination_rate, int max_input_per_call)
    : source_rate_(source_rate), destination_rate_(destination_rate) {
  if (!(std::isfinite(source_rate) && source_rate > 0 && std::isfinite(destination_rate) && destination_rate > 0))
    throw std::invalid_argument("resampler: rates must be positive and finite");
  if (max_input_per_call <= 0) throw std::invalid_argument("resampler: max_input_per_call must be positive");
  if (source_rate == destination_rate) return;

  kernel_ = design(source_rate, destination_rate).kernel;
  middle_ = (kernel_.size() - 1) / 2;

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
  return static_cast<std::uint64_t>(std::floor(x)) + H + middle_;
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

void Resampler::filter(const double* in, std::uint64_t M, std::vector<double>& c) const {
  const std::uint64_t K = kernel_.size();
  for (std::uint64_t n = 0; n < c.size(); ++n) {
    const std::uint64_t lo = n + 1 > K ? (n + 1 - K + 1) / 2 : 0, hi = std::min(M - 1, n / 2);
    double sum = 0;
    for (std::uint64_t i = lo; i <= hi; ++i) sum += in[i] * kernel_[n - 2 * i];
    c[n] = sum;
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
