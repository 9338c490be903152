// Forward plus inverse real DFT of the build this processor dispatches to (or the one named by
// --build=<name>), against FFTW's real transforms planned with FFTW_MEASURE, for the lengths
// the convolution engine asks of hosts (2*B*2^k, for blocks that are and are not powers of two)
// and for prime lengths. Items are transform pairs; both sides scale the inverse by 1/N.
//
// After the runs the program prints, per length 2*B*2^k of the blocks that are not powers of
// two, the median CPU times of both and the ratio ours/FFTW (run it with
// --benchmark_repetitions=N so that the medians mean something on a loaded machine; CPU time,
// which a preempted run does not inflate as it does wall time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "api_all.h"
#include "core/cpu.h"
#include "fftw_round_trip.h"
#include "ratio_report.h"

namespace {

// The real DFT of one build.
struct Real {
  const char* build;
  ZariStatus (*size)(int, int, int, int*, int*, int*);
  ZariStatus (*init)(int, int, int, Zari8u*, Zari8u*);
  ZariStatus (*fwd)(const Zari32f*, Zari32f*, const Zari8u*, Zari8u*);
  ZariStatus (*inv)(const Zari32f*, Zari32f*, const Zari8u*, Zari8u*);
};
#define REAL_ROW(b)                                                                              \
  Real{#b, &zari::b::b##_zariDFTGetSize_R_32f, &zari::b::b##_zariDFTInit_R_32f,                  \
       &zari::b::b##_zariDFTFwd_RToCCS_32f, &zari::b::b##_zariDFTInv_CCSToR_32f},
// By build index.
const Real kReal[] = {ZARI_FOR_EACH_BUILD(REAL_ROW)};
#undef REAL_ROW
const Real* g_ours = nullptr;

// The host blocks that are not powers of two, and the largest length asked of them.
constexpr int kBlocks[] = {441, 480, 500, 882, 960, 1000};
constexpr int kMaxLength = 32000;

void ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Real& f = *g_ours;
  int s = 0, i = 0, w = 0;
  if (f.size(n, scaleInverseByN, 1, &s, &i, &w) != statusOk) {
    state.SkipWithError("length not served");
    return;
  }
  // Plain byte vectors, as the convolution engine's adapter holds them.
  std::vector<Zari8u> spec(s), init(i + 1), work(w + 1);
  if (f.init(n, scaleInverseByN, 1, spec.data(), init.data()) != statusOk) {
    state.SkipWithError("initialisation failed");
    return;
  }
  std::vector<float> x(n + 2), X(n + 2);
  for (int k = 0; k < n; ++k) x[k] = float(std::sin(0.1 * k));  // the input FFTW gets too
  for (auto _ : state) {
    f.fwd(x.data(), X.data(), spec.data(), work.data());
    f.inv(X.data(), x.data(), spec.data(), work.data());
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
  for (int B : kBlocks)
    for (int L = 2 * B; L <= kMaxLength; L *= 2) n.push_back(L);
  // Power-of-two blocks 64 .. 1024 give 2*B*2^k = 2^7 .. 2^15 (k = 0 .. 4): the embedded FFT.
  for (int p = 1 << 7; p <= 1 << 15; p *= 2) n.push_back(p);
  // Primes: the direct DFT (47) and the chirp-z DFT with inner lengths 144, 1600 and 6400.
  for (int p : {47, 67, 797, 3079}) n.push_back(p);
  // 2*441*2^(k+1) = 2*882*2^k and the like: each length once.
  std::vector<int> once;
  for (int v : n)
    if (std::find(once.begin(), once.end(), v) == once.end()) once.push_back(v);
  return once;
}

}  // namespace

int main(int argc, char** argv) {
  zarInit();
  g_ours = velmora_bench::take_build_argument(argc, argv, kReal);
  if (!g_ours) return 1;
  for (int n : lengths()) {
    benchmark::RegisterBenchmark("ours", ours)->Arg(n);
    benchmark::RegisterBenchmark("fftw", fftw)->Arg(n);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  velmora_bench::MedianTimes report;
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();

  std::printf("\nforward + inverse real DFT, ours (%s) / FFTW, median CPU times in ns\n", g_ours->build);
  std::printf("%5s %3s %7s | %10s %10s %6s\n", "B", "k", "N", "ours", "fftw", "ratio");
  for (int B : kBlocks)
    for (int k = 0; 2 * B << k <= kMaxLength; ++k) {
      const int n = 2 * B << k;
      const auto o = report.times.find({"ours", n}), w = report.times.find({"fftw", n});
      if (o == report.times.end() || w == report.times.end()) continue;
      std::printf("%5d %3d %7d | %10.1f %10.1f %6.2f\n", B, k, n, o->second, w->second, o->second / w->second);
    }
  return 0;
}
