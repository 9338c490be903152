// Elements per nanosecond of every build's vector sine and cosine, beside glibc's scalar sin,
// cos, sinf and cosf and SLEEF's 1-ulp vector functions for the matching instruction sets.
// Arguments: [0, pi/4] (what the twiddle-table builders pass) and [-100, 100].
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/builds.h"

#include "api_all.h"

namespace {

bool supported(const std::string& b) {
  __builtin_cpu_init();
  if (b == "sse3") return __builtin_cpu_supports("sse3");
  if (b == "sse42") return __builtin_cpu_supports("sse4.2");
  if (b == "avx") return __builtin_cpu_supports("avx");
  if (b == "avx2") return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
}

constexpr int kLen = 4096;

template <class T>
const std::vector<T>& args(bool twiddle) {
  static const std::vector<T> v[2] = {[] {
                                        std::vector<T> a(kLen);
                                        std::mt19937 rng(1);
                                        std::uniform_real_distribution<T> d(T(-100), T(100));
                                        for (T& x : a) x = d(rng);
                                        return a;
                                      }(),
                                      [] {
                                        std::vector<T> a(kLen);
                                        for (int i = 0; i < kLen; ++i)
                                          a[i] = T(0.78539816339744831 * i / kLen);
                                        return a;
                                      }()};
  return v[twiddle];
}

template <class T>
using ArrayFn = void (*)(const T*, T*, int);

template <class T>
void run(benchmark::State& state, ArrayFn<T> fn, bool twiddle) {
  const auto& x = args<T>(twiddle);
  std::vector<T> y(kLen);
  for (auto _ : state) {
    fn(x.data(), y.data(), kLen);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  state.counters["elem_per_ns"] =
      benchmark::Counter(double(kLen) * double(state.iterations()) * 1e-9,
                         benchmark::Counter::kIsRate);
}

// ---- the library, every build -------------------------------------------------------------
template <class T, ZariStatus (*Fn)(const T*, T*, int)>
void zari_fn(const T* x, T* y, int n) {
  Fn(x, y, n);
}

// ---- glibc, one element at a time ---------------------------------------------------------
template <class T, T (*Fn)(T)>
void glibc_fn(const T* x, T* y, int n) {
  for (int i = 0; i < n; ++i) y[i] = Fn(x[i]);
}
float sin_f(float x) { return std::sin(x); }
float cos_f(float x) { return std::cos(x); }
double sin_d(double x) { return std::sin(x); }
double cos_d(double x) { return std::cos(x); }

#ifdef VELMORA_HAVE_SLEEF
// ---- SLEEF, 1-ulp class; each loop compiled for the instruction set it calls ---------------
extern "C" {
__m128 Sleef_sinf4_u10sse2(__m128);
__m128 Sleef_cosf4_u10sse2(__m128);
__m128d Sleef_sind2_u10sse2(__m128d);
__m128d Sleef_cosd2_u10sse2(__m128d);
__m128 Sleef_sinf4_u10sse4(__m128);
__m128 Sleef_cosf4_u10sse4(__m128);
__m128d Sleef_sind2_u10sse4(__m128d);
__m128d Sleef_cosd2_u10sse4(__m128d);
__m256 Sleef_sinf8_u10avx(__m256);
__m256 Sleef_cosf8_u10avx(__m256);
__m256d Sleef_sind4_u10avx(__m256d);
__m256d Sleef_cosd4_u10avx(__m256d);
__m256 Sleef_sinf8_u10avx2(__m256);
__m256 Sleef_cosf8_u10avx2(__m256);
__m256d Sleef_sind4_u10avx2(__m256d);
__m256d Sleef_cosd4_u10avx2(__m256d);
__m512 Sleef_sinf16_u10avx512f(__m512);
__m512 Sleef_cosf16_u10avx512f(__m512);
__m512d Sleef_sind8_u10avx512f(__m512d);
__m512d Sleef_cosd8_u10avx512f(__m512d);
}

#define SLEEF_LOOP(name, isa, T, V, width, load, store, fn)                                  \
  __attribute__((target(isa))) void name(const T* x, T* y, int n) {                     \
    for (int i = 0; i + width <= n; i += width) store(y + i, fn(load(x + i)));             \
  }
SLEEF_LOOP(sleef_sinf_sse2, "sse2", float, __m128, 4, _mm_loadu_ps, _mm_storeu_ps, Sleef_sinf4_u10sse2)
SLEEF_LOOP(sleef_cosf_sse2, "sse2", float, __m128, 4, _mm_loadu_ps, _mm_storeu_ps, Sleef_cosf4_u10sse2)
SLEEF_LOOP(sleef_sind_sse2, "sse2", double, __m128d, 2, _mm_loadu_pd, _mm_storeu_pd, Sleef_sind2_u10sse2)
SLEEF_LOOP(sleef_cosd_sse2, "sse2", double, __m128d, 2, _mm_loadu_pd, _mm_storeu_pd, Sleef_cosd2_u10sse2)
SLEEF_LOOP(sleef_sinf_sse4, "sse4.1", float, __m128, 4, _mm_loadu_ps, _mm_storeu_ps, Sleef_sinf4_u10sse4)
SLEEF_LOOP(sleef_cosf_sse4, "sse4.1", float, __m128, 4, _mm_loadu_ps, _mm_storeu_ps, Sleef_cosf4_u10sse4)
SLEEF_LOOP(sleef_sind_sse4, "sse4.1", double, __m128d, 2, _mm_loadu_pd, _mm_storeu_pd, Sleef_sind2_u10sse4)
SLEEF_LOOP(sleef_cosd_sse4, "sse4.1", double, __m128d, 2, _mm_loadu_pd, _mm_storeu_pd, Sleef_cosd2_u10sse4)
SLEEF_LOOP(sleef_sinf_avx, "avx", float, __m256, 8, _mm256_loadu_ps, _mm256_storeu_ps, Sleef_sinf8_u10avx)
SLEEF_LOOP(sleef_cosf_avx, "avx", float, __m256, 8, _mm256_loadu_ps, _mm256_storeu_ps, Sleef_cosf8_u10avx)
SLEEF_LOOP(sleef_sind_avx, "avx", double, __m256d, 4, _mm256_loadu_pd, _mm256_storeu_pd, Sleef_sind4_u10avx)
SLEEF_LOOP(sleef_cosd_avx, "avx", double, __m256d, 4, _mm256_loadu_pd, _mm256_storeu_pd, Sleef_cosd4_u10avx)
SLEEF_LOOP(sleef_sinf_avx2, "avx2,fma", float, __m256, 8, _mm256_loadu_ps, _mm256_storeu_ps, Sleef_sinf8_u10avx2)
SLEEF_LOOP(sleef_cosf_avx2, "avx2,fma", float, __m256, 8, _mm256_loadu_ps, _mm256_storeu_ps, Sleef_cosf8_u10avx2)
SLEEF_LOOP(sleef_sind_avx2, "avx2,fma", double, __m256d, 4, _mm256_loadu_pd, _mm256_storeu_pd, Sleef_sind4_u10avx2)
SLEEF_LOOP(sleef_cosd_avx2, "avx2,fma", double, __m256d, 4, _mm256_loadu_pd, _mm256_storeu_pd, Sleef_cosd4_u10avx2)
SLEEF_LOOP(sleef_sinf_avx512, "avx512f", float, __m512, 16, _mm512_loadu_ps, _mm512_storeu_ps, Sleef_sinf16_u10avx512f)
SLEEF_LOOP(sleef_cosf_avx512, "avx512f", float, __m512, 16, _mm512_loadu_ps, _mm512_storeu_ps, Sleef_cosf16_u10avx512f)
SLEEF_LOOP(sleef_sind_avx512, "avx512f", double, __m512d, 8, _mm512_loadu_pd, _mm512_storeu_pd, Sleef_sind8_u10avx512f)
SLEEF_LOOP(sleef_cosd_avx512, "avx512f", double, __m512d, 8, _mm512_loadu_pd, _mm512_storeu_pd, Sleef_cosd8_u10avx512f)
#endif

template <class T>
struct Row {
  const char* name;   // peer/build/op
  const char* build;  // the instruction sets it needs, by build name
  ArrayFn<T> fn;
};

#define ZARI_BENCH_ROWS(b)                                                                   \
  {"zari/" #b "/sin", #b, zari_fn<float, zari::b::b##_zariSin_32f_A24>},                    \
  {"zari/" #b "/cos", #b, zari_fn<float, zari::b::b##_zariCos_32f_A24>},
#define ZARI_BENCH_ROWS64(b)                                                                 \
  {"zari/" #b "/sin", #b, zari_fn<double, zari::b::b##_zariSin_64f_A53>},                   \
  {"zari/" #b "/cos", #b, zari_fn<double, zari::b::b##_zariCos_64f_A53>},

const Row<float> kRows32[] = {
    ZARI_FOR_EACH_BUILD(ZARI_BENCH_ROWS)
    {"glibc/scalar/sinf", "sse3", glibc_fn<float, sin_f>},
    {"glibc/scalar/cosf", "sse3", glibc_fn<float, cos_f>},
#ifdef VELMORA_HAVE_SLEEF
    {"sleef_u10/sse2/sin", "sse3", sleef_sinf_sse2},
    {"sleef_u10/sse2/cos", "sse3", sleef_cosf_sse2},
    {"sleef_u10/sse4/sin", "sse42", sleef_sinf_sse4},
    {"sleef_u10/sse4/cos", "sse42", sleef_cosf_sse4},
    {"sleef_u10/avx/sin", "avx", sleef_sinf_avx},
    {"sleef_u10/avx/cos", "avx", sleef_cosf_avx},
    {"sleef_u10/avx2/sin", "avx2", sleef_sinf_avx2},
    {"sleef_u10/avx2/cos", "avx2", sleef_cosf_avx2},
    {"sleef_u10/avx512/sin", "avx512", sleef_sinf_avx512},
    {"sleef_u10/avx512/cos", "avx512", sleef_cosf_avx512},
#endif
};
const Row<double> kRows64[] = {
    ZARI_FOR_EACH_BUILD(ZARI_BENCH_ROWS64)
    {"glibc/scalar/sin", "sse3", glibc_fn<double, sin_d>},
    {"glibc/scalar/cos", "sse3", glibc_fn<double, cos_d>},
#ifdef VELMORA_HAVE_SLEEF
    {"sleef_u10/sse2/sin", "sse3", sleef_sind_sse2},
    {"sleef_u10/sse2/cos", "sse3", sleef_cosd_sse2},
    {"sleef_u10/sse4/sin", "sse42", sleef_sind_sse4},
    {"sleef_u10/sse4/cos", "sse42", sleef_cosd_sse4},
    {"sleef_u10/avx/sin", "avx", sleef_sind_avx},
    {"sleef_u10/avx/cos", "avx", sleef_cosd_avx},
    {"sleef_u10/avx2/sin", "avx2", sleef_sind_avx2},
    {"sleef_u10/avx2/cos", "avx2", sleef_cosd_avx2},
    {"sleef_u10/avx512/sin", "avx512", sleef_sind_avx512},
    {"sleef_u10/avx512/cos", "avx512", sleef_cosd_avx512},
#endif
};

template <class T, std::size_t N>
void register_rows(const Row<T> (&rows)[N], const char* type) {
  for (const Row<T>& r : rows) {
    if (!supported(r.build)) continue;
    for (bool twiddle : {true, false}) {
      const std::string name = std::string(type) + "/" + r.name +
                               (twiddle ? "/0..pi4" : "/-100..100");
      benchmark::RegisterBenchmark(name.c_str(), [fn = r.fn, twiddle](benchmark::State& s) {
        run<T>(s, fn, twiddle);
      });
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_rows(kRows32, "32f");
  register_rows(kRows64, "64f");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
