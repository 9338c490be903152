// Per-build rows for the FFT layer's `owns_` routines, whose sse3m twins are named `zari_`.
#ifndef ZARI_TESTS_FFT_TABLES_ROWS_H
#define ZARI_TESTS_FFT_TABLES_ROWS_H

#include "support/builds.h"

#define ZARI_OWNS_ROWS(name)                                                                 \
  {"sse3", &zari::sse3::sse3_owns_##name}, {"sse3m", &zari::sse3m::sse3m_zari_##name},     \
      {"sse42", &zari::sse42::sse42_owns_##name}, {"avx", &zari::avx::avx_owns_##name},    \
      {"avx2", &zari::avx2::avx2_owns_##name}, {"avx512", &zari::avx512::avx512_owns_##name}

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zari_test::tables {

template <class T>
bool same(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
inline uintptr_t round64(uintptr_t a) { return (a + 63) & ~uintptr_t(63); }

// sin(2*pi*k/2^mb), k = 0..2^mb/4, in long double, rounded to T: a stand-in for any sine table
// (the builders only copy its elements).
template <class T>
std::vector<T> sine_table(int mb) {
  const int64_t Q = (int64_t(1) << mb) / 4;
  std::vector<T> S(Q + 1);
  const long double pi = 3.141592653589793238462643383279502884L;
  for (int64_t k = 0; k <= Q; ++k) S[k] = T(sinl(2 * pi * k / (int64_t(1) << mb)));
  if (Q > 0) S[0] = 0, S[Q] = 1;
  return S;
}

// An angle t in units of 2*pi/2^mb as sines: cos = sin(t + Q), -sin = -sin(t), with sin taken
// from S over the whole circle (t up to 5Q). Every value is then an element of S or its negation.
template <class T>
T sine_at(const std::vector<T>& S, int64_t Q, int64_t u) {
  if (u > 4 * Q) u -= 4 * Q;
  if (u <= Q) return S[u];
  if (u <= 2 * Q) return S[2 * Q - u];
  if (u <= 3 * Q) return -S[u - 2 * Q];
  return -S[4 * Q - u];
}

}  // namespace zari_test::tables

#endif
