// Shared helpers of the convolution tests.
#ifndef VELMORA_TESTS_CONVOLUTION_SUPPORT_H
#define VELMORA_TESTS_CONVOLUTION_SUPPORT_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "partition_planer_wisdom.h"

namespace conv_test {

// A made-up cost model, written into the cache before planning so that plans do not depend on
// this machine's timings. Transforms are cheap against multiply-adds, so long responses get
// several runs of growing partitions.
struct Cost_model {
  double fft_per_point = 1e-7;
  double cmad_per_bin = 4e-6;
  double mad_per_sample = 1e-7;

  double fft(std::uint64_t L) const { return fft_per_point * L * std::log2(static_cast<double>(L)); }
  double cmad(std::uint64_t n) const { return cmad_per_bin * n; }
  double mad(std::uint64_t n) const { return mad_per_sample * n; }

  // Every size a planning for block size B can ask for: 2B times powers of two, and B.
  void fill(const std::string& name, std::uint64_t B) const {
    auto& wisdom = kovalt::Partition_planer_wisdom::instance();
    wisdom.set_mad_cost(name, B, mad(B));
    for (std::uint64_t x = 2 * B; x <= 131071; x *= 2) {
      wisdom.set_fft_cost(name, x, fft(x));
      wisdom.set_cmad_cost(name, x, cmad(x));
    }
  }
};

// Captures what is written to a standard stream while it lives.
class Capture {
public:
  explicit Capture(std::ostream& stream) : stream(stream), saved(stream.rdbuf(text.rdbuf())) {}
  ~Capture() { stream.rdbuf(saved); }
  std::string str() const { return text.str(); }

private:
  std::ostream& stream;
  std::ostringstream text;
  std::streambuf* saved;
};

// y[t] = sum_k h[k] x[t - k], in double, for t < x.size().
inline std::vector<double> direct_convolution(const std::vector<float>& x, const std::vector<float>& h) {
  std::vector<double> y(x.size(), 0.0);
  for (std::size_t t = 0; t < x.size(); ++t) {
    double acc = 0;
    for (std::size_t k = 0; k < h.size() && k <= t; ++k) acc += static_cast<double>(h[k]) * x[t - k];
    y[t] = acc;
  }
  return y;
}

// Host call lengths that add up to `total`: `n` each (the last call takes what is left), or for
// n = 0 pseudo-random lengths from 1 to `longest`, as hosts that split their cycles send them.
inline std::vector<int> call_lengths(int total, int n, int longest = 0, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(1, std::max(longest, 1));
  std::vector<int> calls;
  for (int done = 0; done < total;) {
    const int k = std::min(total - done, n > 0 ? n : d(rng));
    calls.push_back(k);
    done += k;
  }
  return calls;
}

}  // namespace conv_test

#endif
