// Forward plus inverse real power-of-two FFT of the build this processor dispatches to (or the one
// named by --build=<name>), in single (R_32f) and double precision (R_64f), against FFTW's real
// transforms planned with FFTW_MEASURE, 2^4 to 2^20 points. Both kinds are called through the
// build's own routines: R_32f has no public entry, and R_64f's adds only the dispatch jump.
// Items are transform pairs. Both sides scale the inverse by 1/N and run out of place.
//
// Every buffer is written once and one untimed round trip runs before the timed loop, as FFTW's
// planner does with its own arrays: first touches of fresh pages are not the transform's cost.
//
// After the runs the program prints, per size, the median times of both and the ratio ours/FFTW
// (run with --benchmark_repetitions so the medians mean something on a loaded machine; CPU time,
// which a preempted run does not inflate as it does wall time). Add
// --benchmark_enable_random_interleaving=true on a shared machine: run one after the other, ours
// and FFTW's meet different neighbours in the caches, and a ratio can move by 0.2 from run to run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "api_all.h"
#include "core/cpu.h"
#include "fftw_round_trip.h"
#include "ratio_report.h"

namespace {

constexpr int kFirstOrder = 4, kLastOrder = 20;

// The real FFTs of one build.
struct Real {
  const char* build;
  ZariStatus (*size32)(int, int, int, int*, int*, int*);
  ZariStatus (*init32)(ZariFFTSpec_R_32f**, int, int, int, Zari8u*, Zari8u*);
  ZariStatus (*fwd32)(const Zari32f*, Zari32f*, const ZariFFTSpec_R_32f*, Zari8u*);
  ZariStatus (*inv32)(const Zari32f*, Zari32f*, const ZariFFTSpec_R_32f*, Zari8u*);
  ZariStatus (*size64)(int, int, int, int*, int*, int*);
  ZariStatus (*init64)(ZariFFTSpec_R_64f**, int, int, int, Zari8u*, Zari8u*);
  ZariStatus (*fwd64)(const Zari64f*, Zari64f*, const ZariFFTSpec_R_64f*, Zari8u*);
  ZariStatus (*inv64)(const Zari64f*, Zari64f*, const ZariFFTSpec_R_64f*, Zari8u*);
};
#define REAL_ROW(b)                                                                         \
  Real{#b, &zari::b::b##_zariFFTGetSize_R_32f, &zari::b::b##_zariFFTInit_R_32f,              \
       &zari::b::b##_zariFFTFwd_RToPerm_32f, &zari::b::b##_zariFFTInv_CCSToR_32f,            \
       &zari::b::b##_zariFFTGetSize_R_64f, &zari::b::b##_zariFFTInit_R_64f,                  \
       &zari::b::b##_zariFFTFwd_RToPerm_64f, &zari::b::b##_zariFFTInv_PermToR_64f},
// By build index; index 0 is the sse3 family, which hands over to sse3m itself.
const Real kReal[] = {ZARI_FOR_EACH_BUILD(REAL_ROW)};
#undef REAL_ROW
const Real* g_ours = nullptr;

// 64-byte-aligned storage that frees itself.
template <class T>
struct Buffer {
  T* p;
  explicit Buffer(std::size_t n)
      : p(static_cast<T*>(std::aligned_alloc(64, (n * sizeof(T) + 63) / 64 * 64 + 64))) {}
  ~Buffer() { std::free(p); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
};

template <class T>
void fill(T* x, int n) {
  for (int k = 0; k < n; ++k) x[k] = T(std::sin(0.1 * k));
}

template <class T>
void warm(T* X, int n, Zari8u* work, int w) {
  std::memset(X, 0, sizeof(T) * std::size_t(n));
  std::memset(work, 0, std::size_t(w) + 1);
}

void ours_32f(benchmark::State& state) {
  const int order = int(state.range(0)), n = 1 << order;
  const Real& f = *g_ours;
  int s = 0, i = 0, w = 0;
  if (f.size32(order, scaleInverseByN, 1, &s, &i, &w) != statusOk) {
    state.SkipWithError("order not served");
    return;
  }
  Buffer<Zari8u> mem(s), init(i + 1), work(w + 1);
  ZariFFTSpec_R_32f* spec = nullptr;
  if (f.init32(&spec, order, scaleInverseByN, 1, mem.p, init.p) != statusOk) {
    state.SkipWithError("initialisation failed");
    return;
  }
  // CCS: N + 2 floats.
  Buffer<float> x(n), X(n + 2);
  fill(x.p, n);
  warm(X.p, n + 2, work.p, w);  // X[1] and X[N + 1] stay 0
  f.fwd32(x.p, X.p, spec, work.p);
  X.p[n] = X.p[1];
  f.inv32(X.p, x.p, spec, work.p);
  for (auto _ : state) {
    f.fwd32(x.p, X.p, spec, work.p);
    // Perm to CCS costs two moves; the inverse reads X(N/2) at N.
    X.p[n] = X.p[1];
    f.inv32(X.p, x.p, spec, work.p);
    benchmark::DoNotOptimize(x.p);
  }
  state.SetItemsProcessed(state.iterations());
}

void ours_64f(benchmark::State& state) {
  const int order = int(state.range(0)), n = 1 << order;
  const Real& f = *g_ours;
  int s = 0, i = 0, w = 0;
  if (f.size64(order, scaleInverseByN, 1, &s, &i, &w) != statusOk) {
    state.SkipWithError("order not served");
    return;
  }
  Buffer<Zari8u> mem(s), init(i + 1), work(w + 1);
  ZariFFTSpec_R_64f* spec = nullptr;
  if (f.init64(&spec, order, scaleInverseByN, 1, mem.p, init.p) != statusOk) {
    state.SkipWithError("initialisation failed");
    return;
  }
  Buffer<double> x(n), X(n);
  fill(x.p, n);
  warm(X.p, n, work.p, w);
  f.fwd64(x.p, X.p, spec, work.p);
  f.inv64(X.p, x.p, spec, work.p);
  for (auto _ : state) {
    f.fwd64(x.p, X.p, spec, work.p);
    f.inv64(X.p, x.p, spec, work.p);
    benchmark::DoNotOptimize(x.p);
  }
  state.SetItemsProcessed(state.iterations());
}

void fftw_32f(benchmark::State& state) {
  velmora_bench::fftw_round_trip<float>(state, 1 << state.range(0));
}
void fftw_64f(benchmark::State& state) {
  velmora_bench::fftw_round_trip<double>(state, 1 << state.range(0));
}

BENCHMARK(ours_32f)->DenseRange(kFirstOrder, kLastOrder);
BENCHMARK(fftw_32f)->DenseRange(kFirstOrder, kLastOrder);
BENCHMARK(ours_64f)->DenseRange(kFirstOrder, kLastOrder);
BENCHMARK(fftw_64f)->DenseRange(kFirstOrder, kLastOrder);

}  // namespace

int main(int argc, char** argv) {
  zarInit();
  g_ours = velmora_bench::take_build_argument(argc, argv, kReal);
  if (!g_ours) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  velmora_bench::MedianTimes report;
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();

  std::printf("\nforward + inverse, ours (%s) / FFTW, median CPU times in ns\n", g_ours->build);
  std::printf("%5s %9s | %12s %12s %6s | %12s %12s %6s\n", "order", "N", "ours 32f", "fftw 32f",
              "ratio", "ours 64f", "fftw 64f", "ratio");
  for (int order = kFirstOrder; order <= kLastOrder; ++order) {
    auto t = [&](const char* name) {
      const auto it = report.times.find({name, order});
      return it == report.times.end() ? NAN : it->second;
    };
    const double o32 = t("ours_32f"), f32 = t("fftw_32f"), o64 = t("ours_64f"),
                 f64 = t("fftw_64f");
    std::printf("%5d %9d | %12.1f %12.1f %6.2f | %12.1f %12.1f %6.2f\n", order, 1 << order, o32,
                f32, o32 / f32, o64, f64, o64 / f64);
  }
  return 0;
}
