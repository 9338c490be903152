// FFTW's forward plus inverse real transform of n points (FFTW_MEASURE plans), timed the way
// our own round trips are: the inverse scaled by 1/n, since FFTW leaves it unscaled and ours
// divides by n. The input is sin(0.1 k), the same data ours transforms.
#ifndef VELMORA_BENCH_FFTW_ROUND_TRIP_H
#define VELMORA_BENCH_FFTW_ROUND_TRIP_H

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>

namespace velmora_bench {

// FFTW's two precisions under one set of names.
template <class T>
struct Fftw;
template <>
struct Fftw<float> {
  using Complex = fftwf_complex;
  using Plan = fftwf_plan;
  static float* real(int n) { return fftwf_alloc_real(n); }
  static Complex* complex(int n) { return fftwf_alloc_complex(n); }
  static Plan r2c(int n, float* x, Complex* X) { return fftwf_plan_dft_r2c_1d(n, x, X, FFTW_MEASURE); }
  static Plan c2r(int n, Complex* X, float* x) { return fftwf_plan_dft_c2r_1d(n, X, x, FFTW_MEASURE); }
  static void execute(Plan p) { fftwf_execute(p); }
  static void destroy(Plan p) { fftwf_destroy_plan(p); }
  static void free(void* p) { fftwf_free(p); }
};
template <>
struct Fftw<double> {
  using Complex = fftw_complex;
  using Plan = fftw_plan;
  static double* real(int n) { return fftw_alloc_real(n); }
  static Complex* complex(int n) { return fftw_alloc_complex(n); }
  static Plan r2c(int n, double* x, Complex* X) { return fftw_plan_dft_r2c_1d(n, x, X, FFTW_MEASURE); }
  static Plan c2r(int n, Complex* X, double* x) { return fftw_plan_dft_c2r_1d(n, X, x, FFTW_MEASURE); }
  static void execute(Plan p) { fftw_execute(p); }
  static void destroy(Plan p) { fftw_destroy_plan(p); }
  static void free(void* p) { fftw_free(p); }
};

template <class T>
void fftw_round_trip(benchmark::State& state, int n) {
  using F = Fftw<T>;
  T* x = F::real(n);
  typename F::Complex* X = F::complex(n / 2 + 1);
  // Planning with FFTW_MEASURE overwrites the arrays, so the input is written after it.
  typename F::Plan fwd = F::r2c(n, x, X);
  typename F::Plan inv = F::c2r(n, X, x);
  for (int k = 0; k < n; ++k) x[k] = T(std::sin(0.1 * k));
  const T scale = T(1) / T(n);
  for (auto _ : state) {
    F::execute(fwd);
    F::execute(inv);
    for (int k = 0; k < n; ++k) x[k] *= scale;
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations());
  F::destroy(inv);
  F::destroy(fwd);
  F::free(X);
  F::free(x);
}

}  // namespace velmora_bench

#endif
