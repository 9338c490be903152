// What the benchmarks that print a ratio table against FFTW share: the times they keep from the
// console report, and the choice of the build they time.
#ifndef VELMORA_BENCH_RATIO_REPORT_H
#define VELMORA_BENCH_RATIO_REPORT_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/cpu.h"

namespace velmora_bench {

// The console report, and the CPU time of every (benchmark, argument) kept: the median when the
// runs are repeated, the single run otherwise.
class MedianTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (!median && r.run_type == Run::RT_Aggregate) continue;
      const auto key = std::make_pair(r.run_name.function_name, std::stoi(r.run_name.args));
      if (median || !times.count(key)) times[key] = r.GetAdjustedCPUTime();
    }
  }
  std::map<std::pair<std::string, int>, double> times;  // in the run's time unit
};

// Takes a --build=<name> argument out of argv, so that the benchmark library does not see it:
// the row of that build, or the dispatched build's row when there is none (the library must be
// initialised); null, after saying so, for a name that no row has.
template <class Row, std::size_t N>
const Row* take_build_argument(int& argc, char** argv, const Row (&rows)[N]) {
  const Row* row = &rows[zari::jump_index()];
  for (int a = 1; a < argc; ++a) {
    if (std::string(argv[a]).rfind("--build=", 0) != 0) continue;
    row = nullptr;
    for (const Row& r : rows)
      if (std::string(argv[a] + 8) == r.build) row = &r;
    if (!row) std::fprintf(stderr, "no build %s\n", argv[a] + 8);
    for (int b = a; b + 1 < argc; ++b) argv[b] = argv[b + 1];
    --argc;
    break;
  }
  return row;
}

}  // namespace velmora_bench

#endif
