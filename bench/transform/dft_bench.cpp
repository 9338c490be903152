// Forward plus inverse real DFT through the dispatched entries, against FFTW's real transforms
// planned with FFTW_MEASURE, for the lengths the convolution engine asks of hosts (2*B*2^k, for
// blocks that are and are not powers of two) and for prime lengths. Items are transform pairs.
// On a shared machine run it with --benchmark_repetitions=N --benchmark_report_aggregates_only
// and compare medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fftw_round_trip.h"
#include "zari.h"

namespace {

void ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int s = 0, i = 0, w = 0;
  if (zariDFTGetSize_R_32f(n, scaleInverseByN, 1, &s, &i, &w) != statusOk) {
    state.SkipWithError("length not served");
    return;
  }
  std::vector<Zari8u> spec(s), init(i + 1), work(w + 1);
  if (zariDFTInit_R_32f(n, scaleInverseByN, 1, spec.data(), init.data()) != statusOk) {
    state.SkipWithError("initialisation failed");
    return;
  }
  std::vector<float> x(n + 2), X(n + 2);
  for (int k = 0; k < n; ++k) x[k] = float(std::sin(0.1 * k));  // the input FFTW gets too
  for (auto _ : state) {
    zariDFTFwd_RToCCS_32f(x.data(), X.data(), spec.data(), work.data());
    zariDFTInv_CCSToR_32f(X.data(), x.data(), spec.data(), work.data());
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void fftw(benchmark::State& state) {
  velmora_bench::fftw_round_trip<float>(state, static_cast<int>(state.range(0)));
}

// Ours and FFTW's of one length run next to each other, so that a change of the machine's load
// between them stays small.
std::vector<int> lengths() {
  std::vector<int> n;
  for (int B : {441, 480, 882, 960, 1000})
    for (int k = 0; k <= 4; ++k) n.push_back(2 * B << k);
  // Power-of-two blocks 64 .. 1024 give 2*B*2^k = 2^7 .. 2^15 (k = 0 .. 4): the embedded FFT.
  for (int p = 1 << 7; p <= 1 << 15; p *= 2) n.push_back(p);
  // Primes: the direct DFT (47) and the chirp-z DFT with inner lengths 144, 1600 and 6400.
  for (int p : {47, 67, 797, 3079}) n.push_back(p);
  // 2*441*2^(k+1) = 2*882*2^k: each length once.
  std::vector<int> once;
  for (int v : n)
    if (std::find(once.begin(), once.end(), v) == once.end()) once.push_back(v);
  return once;
}

}  // namespace

int main(int argc, char** argv) {
  for (int n : lengths()) {
    benchmark::RegisterBenchmark("ours", ours)->Arg(n);
    benchmark::RegisterBenchmark("fftw", fftw)->Arg(n);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
