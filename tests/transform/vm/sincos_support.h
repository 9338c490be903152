// Shared by the sine and cosine tests: per-build rows of the four operations, references, ulp
// distances and the recording error hook linked into these test programs.
#ifndef ZARI_TESTS_TRANSFORM_VM_SINCOS_SUPPORT_H
#define ZARI_TESTS_TRANSFORM_VM_SINCOS_SUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "support/builds.h"

namespace zari_test {

template <class T>
using SinCosFn = ZariStatus (*)(const T*, T*, int);

// A build's operation (HA, through the entry) or one of its kernels reached through a slot of
// its accuracy table: then the kernel's name (code and class), its block and its error bound,
// in ulp or, for a kernel whose bound is absolute, as an absolute error.
template <class T>
struct SinCosRow {
  const char* build;
  const char* op;  // "sin" or "cos"
  SinCosFn<T> fn;
  const char* kernel = nullptr;  // "E7LA": code and class
  int block = 0;
  double max_ulp = 1.0;  // worst error over every finite argument, in ulp
  double max_abs = 0;    // when set: the worst absolute error instead
};

template <class T>
std::string row_name(const SinCosRow<T>& row) {
  std::string n = std::string(row.build) + "_" + row.op;
  return row.kernel ? n + "_" + row.kernel : n;
}

template <class T>
void PrintTo(const SinCosRow<T>& row, std::ostream* os) {
  *os << row_name(row);
}

struct SinCosName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return row_name(info.param);
  }
};

#define ZARI_SINCOS_ROWS(op, name)                                                            \
  {"sse3", op, &zari::sse3::sse3_##name}, {"sse42", op, &zari::sse42::sse42_##name},         \
      {"avx", op, &zari::avx::avx_##name}, {"avx2", op, &zari::avx2::avx2_##name},           \
      {"avx512", op, &zari::avx512::avx512_##name}

inline const std::vector<SinCosRow<float>>& rows32() {
  static const std::vector<SinCosRow<float>> r = {ZARI_SINCOS_ROWS("sin", zariSin_32f_A24),
                                                  ZARI_SINCOS_ROWS("cos", zariCos_32f_A24)};
  return r;
}
inline const std::vector<SinCosRow<double>>& rows64() {
  static const std::vector<SinCosRow<double>> r = {ZARI_SINCOS_ROWS("sin", zariSin_64f_A53),
                                                   ZARI_SINCOS_ROWS("cos", zariCos_64f_A53)};
  return r;
}

// The lower-accuracy kernels, from slot 0 of each build's tables. Their fast path may be nearly
// three ulp off (a reduction and a polynomial in float: 2.90 ulp at worst over all floats);
// beyond 10000 they share the high-accuracy kernels' large-argument path, within one ulp.
constexpr double kLaMaxUlp = 3.0;
inline const std::vector<SinCosRow<float>>& la_rows32() {
  namespace z = zari;
  static const std::vector<SinCosRow<float>> r = {
      {"sse3", "sin", z::sse3::vm::own_zari_sSin_U8_ttab[0], "E7LA", 8, kLaMaxUlp},
      {"sse42", "sin", z::sse42::vm::own_zari_sSin_Y8_ttab[0], "U8LA", 32, kLaMaxUlp},
      {"avx", "sin", z::avx::vm::own_zari_sSin_E9_ttab[0], "E9LA", 16, kLaMaxUlp},
      {"avx2", "sin", z::avx2::vm::own_zari_sSin_L9_ttab[0], "L9LA", 32, kLaMaxUlp},
      {"avx512", "sin", z::avx512::vm::own_zari_sSin_Z0_ttab[0], "Z0LA", 32, kLaMaxUlp},
      {"sse3", "cos", z::sse3::vm::own_zari_sCos_U8_ttab[0], "U8LA", 32, kLaMaxUlp},
      {"sse42", "cos", z::sse42::vm::own_zari_sCos_Y8_ttab[0], "U8LA", 32, kLaMaxUlp},
      {"avx", "cos", z::avx::vm::own_zari_sCos_E9_ttab[0], "E9LA", 16, kLaMaxUlp},
      {"avx2", "cos", z::avx2::vm::own_zari_sCos_L9_ttab[0], "L9LA", 32, kLaMaxUlp},
      {"avx512", "cos", z::avx512::vm::own_zari_sCos_Z0_ttab[0], "Z0LA", 32, kLaMaxUlp},
  };
  return r;
}

// The double-precision lower-accuracy kernels. Their fast path evaluates a degree-15 polynomial
// that is itself 1.7 ulp off sin r near r = pi/2, and the split kernels' reduction adds its own
// roundings: 3.75 ulp at worst over 2^25 random arguments per range (the opt-in sweep), 3.4 in
// the fused kernels. Beyond the fast path they share the high-accuracy kernels' large-argument
// path, within one ulp.
constexpr double kLaMaxUlp64 = 4.0;
inline const std::vector<SinCosRow<double>>& la_rows64() {
  namespace z = zari;
  static const std::vector<SinCosRow<double>> r = {
      {"sse3", "sin", z::sse3::vm::own_zari_dSin_U8_ttab[0], "U8LA", 16, kLaMaxUlp64},
      {"sse42", "sin", z::sse42::vm::own_zari_dSin_Y8_ttab[0], "Y8LA", 16, kLaMaxUlp64},
      {"avx", "sin", z::avx::vm::own_zari_dSin_E9_ttab[0], "E9LA", 32, kLaMaxUlp64},
      {"avx2", "sin", z::avx2::vm::own_zari_dSin_L9_ttab[0], "L9LA", 32, kLaMaxUlp64},
      {"avx512", "sin", z::avx512::vm::own_zari_dSin_Z0_ttab[0], "Z0LA", 16, kLaMaxUlp64},
      {"sse3", "cos", z::sse3::vm::own_zari_dCos_U8_ttab[0], "U8LA", 16, kLaMaxUlp64},
      {"sse42", "cos", z::sse42::vm::own_zari_dCos_Y8_ttab[0], "U8LA", 16, kLaMaxUlp64},
      {"avx", "cos", z::avx::vm::own_zari_dCos_E9_ttab[0], "E9LA", 32, kLaMaxUlp64},
      {"avx2", "cos", z::avx2::vm::own_zari_dCos_L9_ttab[0], "L9LA", 32, kLaMaxUlp64},
      {"avx512", "cos", z::avx512::vm::own_zari_dCos_Z0_ttab[0], "Z0LA", 16, kLaMaxUlp64},
  };
  return r;
}

// The enhanced-performance kernels, from slot 2. Single precision: a degree-5 polynomial whose
// error is spread over the reduced range, within 1.6e-4 of the exact value (absolute; the sine
// of a tiny x is c1 * x, 1.15e-4 relative off; 1.511e-4 at worst over all floats). Double
// precision: a degree-9 polynomial, some 27 correct bits (6.83e-9 relative at worst, 6.14e7 ulp;
// kEpMaxUlp64 ulp is a relative error of 7.5e-9 to 1.5e-8), the scalar step within 3 ulp
// beyond the fast path.
constexpr double kEpMaxAbs32 = 1.6e-4;
constexpr double kEpMaxUlp64 = 67108864;  // 2^26
inline const std::vector<SinCosRow<float>>& ep_rows32() {
  namespace z = zari;
  static const std::vector<SinCosRow<float>> r = {
      {"sse3", "sin", z::sse3::vm::own_zari_sSin_U8_ttab[2], "E7EP", 8, 0, kEpMaxAbs32},
      {"sse42", "sin", z::sse42::vm::own_zari_sSin_Y8_ttab[2], "U8EP", 32, 0, kEpMaxAbs32},
      {"avx", "sin", z::avx::vm::own_zari_sSin_E9_ttab[2], "E9EP", 16, 0, kEpMaxAbs32},
      {"avx2", "sin", z::avx2::vm::own_zari_sSin_L9_ttab[2], "L9EP", 32, 0, kEpMaxAbs32},
      {"avx512", "sin", z::avx512::vm::own_zari_sSin_Z0_ttab[2], "Z0EP", 32, 0, kEpMaxAbs32},
      {"sse3", "cos", z::sse3::vm::own_zari_sCos_U8_ttab[2], "U8EP", 32, 0, kEpMaxAbs32},
      {"sse42", "cos", z::sse42::vm::own_zari_sCos_Y8_ttab[2], "Y8EP", 32, 0, kEpMaxAbs32},
      {"avx", "cos", z::avx::vm::own_zari_sCos_E9_ttab[2], "E9EP", 16, 0, kEpMaxAbs32},
      {"avx2", "cos", z::avx2::vm::own_zari_sCos_L9_ttab[2], "L9EP", 32, 0, kEpMaxAbs32},
      {"avx512", "cos", z::avx512::vm::own_zari_sCos_Z0_ttab[2], "Z0EP", 32, 0, kEpMaxAbs32},
  };
  return r;
}
inline const std::vector<SinCosRow<double>>& ep_rows64() {
  namespace z = zari;
  static const std::vector<SinCosRow<double>> r = {
      {"sse3", "sin", z::sse3::vm::own_zari_dSin_U8_ttab[2], "U8EP", 16, kEpMaxUlp64},
      {"sse42", "sin", z::sse42::vm::own_zari_dSin_Y8_ttab[2], "U8EP", 16, kEpMaxUlp64},
      {"avx", "sin", z::avx::vm::own_zari_dSin_E9_ttab[2], "E9EP", 16, kEpMaxUlp64},
      {"avx2", "sin", z::avx2::vm::own_zari_dSin_L9_ttab[2], "L9EP", 16, kEpMaxUlp64},
      {"avx512", "sin", z::avx512::vm::own_zari_dSin_Z0_ttab[2], "Z0EP", 16, kEpMaxUlp64},
      {"sse3", "cos", z::sse3::vm::own_zari_dCos_U8_ttab[2], "U8EP", 16, kEpMaxUlp64},
      {"sse42", "cos", z::sse42::vm::own_zari_dCos_Y8_ttab[2], "U8EP", 16, kEpMaxUlp64},
      {"avx", "cos", z::avx::vm::own_zari_dCos_E9_ttab[2], "E9EP", 16, kEpMaxUlp64},
      {"avx2", "cos", z::avx2::vm::own_zari_dCos_L9_ttab[2], "L9EP", 32, kEpMaxUlp64},
      {"avx512", "cos", z::avx512::vm::own_zari_dCos_Z0_ttab[2], "Z0EP", 16, kEpMaxUlp64},
  };
  return r;
}

inline uint32_t bits_of(float x) { uint32_t u; std::memcpy(&u, &x, 4); return u; }
inline uint64_t bits_of(double x) { uint64_t u; std::memcpy(&u, &x, 8); return u; }
inline float f32_of(uint32_t u) { float x; std::memcpy(&x, &u, 4); return x; }
inline double f64_of(uint64_t u) { double x; std::memcpy(&x, &u, 8); return x; }

// The reference: double for float results, long double (glibc reduces exactly) for double.
inline long double ref(bool sine, float x) { return sine ? std::sin(double(x)) : std::cos(double(x)); }
inline long double ref(bool sine, double x) { return sine ? sinl(x) : cosl(x); }

// |y - exact| in units of the last place of the result's format at the exact value.
template <class T>
double ulp_error(T y, long double exact) {
  constexpr int digits = std::numeric_limits<T>::digits;
  constexpr int min_exp = std::numeric_limits<T>::min_exponent;
  int e;
  std::frexp(exact, &e);
  if (exact == 0) e = min_exp;
  const int ulp_exp = (e < min_exp ? min_exp : e) - digits;
  return double(std::fabs((long double)y - exact) / std::ldexp(1.0L, ulp_exp));
}

// A result's error in the row's own measure (ulp, or absolute where the row's bound is), and
// that bound.
template <class T>
double row_error(const SinCosRow<T>& row, T y, long double exact) {
  return row.max_abs > 0 ? double(std::fabs((long double)y - exact)) : ulp_error(y, exact);
}
template <class T>
double row_bound(const SinCosRow<T>& row) {
  return row.max_abs > 0 ? row.max_abs : row.max_ulp;
}
template <class T>
const char* row_unit(const SinCosRow<T>& row) {
  return row.max_abs > 0 ? "abs" : "ulp";
}

// ---- What the tests of the lower-accuracy and enhanced-performance kernels share ----------

template <class T>
bool sine(const SinCosRow<T>& row) {
  return row.op[0] == 's';
}

// The row of the same build and operation in another class's rows (empty if there is none).
template <class T>
SinCosRow<T> same_operation(const std::vector<SinCosRow<T>>& rows, const SinCosRow<T>& row) {
  for (const auto& r : rows)
    if (std::string(r.build) == row.build && sine(r) == sine(row)) return r;
  return {};
}

template <class T>
using BitsOf = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

// The bits of y[i] for every x[i], in one call.
template <class T>
std::vector<BitsOf<T>> run(const SinCosRow<T>& row, const std::vector<T>& x) {
  std::vector<T> y(x.size());
  const int status = row.fn(x.data(), y.data(), int(x.size()));
  EXPECT_TRUE(status == statusOk || status == statusInfiniteInput);
  std::vector<BitsOf<T>> b(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) b[i] = bits_of(y[i]);
  return b;
}

// Every got[i] is want[i]; the first few that are not are named, with what gave want.
template <class T>
void expect_same_bits(const std::vector<T>& x, const std::vector<BitsOf<T>>& got,
                      const std::vector<BitsOf<T>>& want, const char* other) {
  int mismatches = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (got[i] != want[i] && ++mismatches <= 5)
      ADD_FAILURE() << "x = " << x[i] << std::hex << ": " << got[i] << ", " << other << " "
                    << want[i];
  EXPECT_EQ(mismatches, 0);
}

// The rows that run here, grouped by operation and by form(row): within a group every kernel
// gives the first one's bits at every x. Skips when no group has two kernels.
template <class T, class Form>
void expect_one_form_same_bits(const std::vector<SinCosRow<T>>& rows, const std::vector<T>& x,
                               Form form) {
  std::vector<const SinCosRow<T>*> firsts;  // the first kernel of each group, and its bits
  std::vector<std::vector<BitsOf<T>>> wants;
  int compared = 0;
  for (const SinCosRow<T>& row : rows) {
    if (!build_supported(row.build)) continue;
    std::size_t g = 0;
    while (g < firsts.size() && !(sine(*firsts[g]) == sine(row) && form(*firsts[g]) == form(row)))
      ++g;
    const std::vector<BitsOf<T>> y = run(row, x);
    if (g == firsts.size()) {
      firsts.push_back(&row), wants.push_back(y);
      continue;
    }
    ++compared;
    int differ = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (y[i] != wants[g][i] && ++differ <= 5)
        ADD_FAILURE() << row_name(row) << " and " << row_name(*firsts[g]) << " at " << x[i]
                      << std::hex << ": " << y[i] << ", " << wants[g][i];
  }
  if (compared == 0) GTEST_SKIP() << "no two kernels of one form run on this processor";
}

// Both signs of every stride-th float bit pattern whose magnitude is at least lo and at most hi
// (every exponent), and the floats on both sides of each bound.
inline std::vector<float> patterns(uint32_t lo, uint32_t hi, uint32_t stride) {
  std::vector<float> x;
  for (uint64_t u = lo; u <= hi; u += stride)
    x.push_back(f32_of(uint32_t(u))), x.push_back(-x.back());
  for (uint32_t u : {lo, lo + 1, hi - 1, hi}) x.push_back(f32_of(u)), x.push_back(-x.back());
  return x;
}

// Finite doubles of random sign and significand with a biased exponent in [lo, hi].
inline std::vector<double> random_exponents(int n, unsigned lo, unsigned hi, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::vector<double> x(n);
  for (auto& v : x)
    v = f64_of((rng() & 0x800FFFFFFFFFFFFFull) | (uint64_t(lo + rng() % (hi - lo + 1)) << 52));
  return x;
}

inline std::vector<double> uniform(int n, double lo, double hi, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> dist(lo, hi);
  std::vector<double> x(n);
  for (auto& v : x) v = dist(rng);
  return x;
}

// The doubles nearest (k + offset) * step for random integers k up to k_max, and their
// neighbours, of alternating sign: the zeros and extremes, where the remainder of a reduction
// is smallest or a polynomial least accurate.
inline std::vector<double> near_multiples(int n, long double step, long double offset,
                                          double k_max, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::vector<double> x;
  for (int i = 0; i < n; ++i) {
    const double k = std::floor(std::uniform_real_distribution<double>(0, k_max)(rng));
    const double v = double((k + offset) * step);
    const double s = (i & 1) ? -1 : 1;
    x.push_back(s * v);
    x.push_back(s * std::nextafter(v, 0.0));
    x.push_back(s * std::nextafter(v, 1e300));
  }
  return x;
}

// One recorded call of the error hook.
struct HookCall {
  int status, index;
  const void *src1, *src2, *dst1, *dst2;
  const int* name_word;
  uint64_t dst_bits;  // what the kernel had stored at dst[index] when it called (its bits)
  std::vector<uint64_t> dst_seen;  // dst[0..snapshot) at the call, when a snapshot is asked for
};
// Calls since the last reset; replace_with, when set, is written to dst[index] by the hook, and
// every call records the bits of dst[0..snapshot).
std::vector<HookCall>& hook_calls();
void hook_reset(bool replace = false, double replace_with = 0, int snapshot = 0);

}  // namespace zari_test

#endif
