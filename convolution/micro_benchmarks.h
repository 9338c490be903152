// Timings of the operations the partition planner weighs, measured once per size and process.
#ifndef KOVALT_MICRO_BENCHMARKS_H
#define KOVALT_MICRO_BENCHMARKS_H

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "partition_planer_wisdom.h"
#include "scheduler.h"

namespace kovalt {
namespace micro_benchmarks {

// Larger sizes are never measured: they cost a million milliseconds, which keeps the planner off.
constexpr std::uint64_t max_measured_size = 131071;
constexpr double unmeasured_cost = 1e6;

namespace detail {

// Tells the optimiser that the memory behind p is read here, so the work that wrote it stays.
inline void keep(const void* p) { asm volatile("" : : "r"(p) : "memory"); }

using Getter = bool (Partition_planer_wisdom::*)(const std::string&, std::uint64_t, double&) const;
using Setter = void (Partition_planer_wisdom::*)(const std::string&, std::uint64_t, double);

// The frame every measurement shares: size cap, cache lookup, timed runs, store.
template <class Prepare>
double measured(const std::string& name, std::uint64_t n, std::uint64_t repetitions, Getter get,
                Setter set, Prepare prepare) {
  if (n > max_measured_size) return unmeasured_cost;
  Partition_planer_wisdom& wisdom = Partition_planer_wisdom::instance();
  double cost = 0;
  if ((wisdom.*get)(name, n, cost)) return cost;
  auto run = prepare();
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t j = 0; j < repetitions; ++j) run(j);
  const auto stop = std::chrono::steady_clock::now();
  const double ns = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count());
  cost = ns / 1e9 * 1000.0 / static_cast<double>(repetitions);
  (wisdom.*set)(name, n, cost);
  return cost;
}

}  // namespace detail

template <class FFT>
double fft_cost(std::uint64_t L, std::uint64_t repetitions) {
  return detail::measured(FFT::get_name(), L, repetitions, &Partition_planer_wisdom::get_fft_cost,
                          &Partition_planer_wisdom::set_fft_cost, [L] {
    struct Run {
      FFT fft;
      std::vector<float> input;
      Spectrum untimed;
      void operator()(std::uint64_t) {
        Spectrum copy(fft.forward(input));
        detail::keep(copy.data());
      }
    };
    Run run{FFT(L), std::vector<float>(L, 0.0f), Spectrum()};
    run.untimed = run.fft.forward(run.input);
    return run;
  });
}

template <class FFT>
double complex_multiply_add_cost(std::uint64_t n, std::uint64_t repetitions) {
  return detail::measured(FFT::get_name(), n, repetitions, &Partition_planer_wisdom::get_cmad_cost,
                          &Partition_planer_wisdom::set_cmad_cost, [n, repetitions] {
    // Every run works on memory of its own, so the timing is not of a cache-resident loop.
    struct Run {
      std::vector<Spectrum> accumulators, a, b;
      std::uint64_t n;
      void operator()(std::uint64_t j) {
        FFT::multiply_add(accumulators[j], a[j], b[j], 0, n);
        detail::keep(accumulators[j].data());
      }
    };
    return Run{std::vector<Spectrum>(repetitions, Spectrum(n)),
               std::vector<Spectrum>(repetitions, Spectrum(n)),
               std::vector<Spectrum>(repetitions, Spectrum(n)), n};
  });
}

template <class FFT>
double multiply_add_cost(std::uint64_t n, std::uint64_t repetitions) {
  return detail::measured(FFT::get_name(), n, repetitions, &Partition_planer_wisdom::get_mad_cost,
                          &Partition_planer_wisdom::set_mad_cost, [n] {
    struct Run {
      std::vector<float> output, input;
      void operator()(std::uint64_t) {
        for (std::size_t k = 0; k < input.size(); ++k)
          output[k] = input[k] * 3.14159274f + output[k];
        // Without this the loop's result is dead and the optimiser removes the loop.
        detail::keep(output.data());
      }
    };
    return Run{std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
  });
}

}  // namespace micro_benchmarks
}  // namespace kovalt

#endif
