// Shared by the sine and cosine tests: per-build rows of the four operations, references, ulp
// distances and the recording error hook linked into these test programs.
#ifndef ZARI_TESTS_TRANSFORM_VM_SINCOS_SUPPORT_H
#define ZARI_TESTS_TRANSFORM_VM_SINCOS_SUPPORT_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/builds.h"

namespace zari_test {

template <class T>
using SinCosFn = ZariStatus (*)(const T*, T*, int);

// A build's operation (HA, through the entry) or one of its kernels reached through a slot of
// its accuracy table: then the kernel's name (code and class), its block and its error bound.
template <class T>
struct SinCosRow {
  const char* build;
  const char* op;  // "sin" or "cos"
  SinCosFn<T> fn;
  const char* kernel = nullptr;  // "E7LA": code and class
  int block = 0;
  double max_ulp = 1.0;  // worst error over every finite argument, in ulp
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
