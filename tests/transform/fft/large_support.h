// What the large-FFT tests share: every build's large-FFT routines by name, the split-block
// layout of a build, and twiddle records built straight from their defining formula.
#ifndef ZARI_TESTS_FFT_LARGE_SUPPORT_H
#define ZARI_TESTS_FFT_LARGE_SUPPORT_H

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/builds.h"
#include "support/reference.h"

// The name a build gives an internal routine: avx2_owns_<name>, sse3m_zari_<name>.
#define LARGE_OWNS(b, name) zari::b::ZARI_CAT(b, ZARI_CAT(ZARI_CAT(ZARI_OWNS_STEM, b), name))

namespace large_test {

using zari_test::cld;

// Points per split block: the number of values of T in the build's vector.
template <class T>
int block_points(const std::string& build) {
  const bool wide = build == "avx" || build == "avx2" || build == "avx512";
  return int((wide ? 32 : 16) / sizeof(T));
}

// Interleaved points to the split-block layout with blocks of b points (n a multiple of b).
template <class T>
std::vector<T> to_split(const std::vector<std::complex<T>>& x, int b) {
  std::vector<T> out(2 * x.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    const std::size_t blk = k / b, lane = k % b;
    out[2 * b * blk + lane] = x[k].real();
    out[2 * b * blk + b + lane] = x[k].imag();
  }
  return out;
}
template <class T>
std::vector<std::complex<T>> from_split(const T* v, std::size_t n, int b) {
  std::vector<std::complex<T>> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t blk = k / b, lane = k % b;
    out[k] = {v[2 * b * blk + lane], v[2 * b * blk + b + lane]};
  }
  return out;
}

using zari_test::mul;

// 2 pi num/den, the fraction reduced exactly first.
inline long double angle(int64_t num, int64_t den) {
  num %= den;
  if (num < 0) num += den;
  return 6.283185307179586476925286766559005768L * num / den;
}

// The long-double sine and cosine reduce an argument past pi/4 in multiple precision, many times
// slower than below it, and the tables of the top orders take tens of millions of them. When
// den is a multiple of 8 the angle 2 pi num/den is folded into [0, pi/4] first, exactly, on the
// integers: num is a whole number of quarter turns plus r, and past an eighth the sine and
// cosine of r trade places with those of the rest of the quarter.
struct Folded {
  int quarters;     // 0 to 3
  long double a;    // in [0, pi/4] when folded
  bool swapped;     // sin and cos of a trade places
};
inline Folded fold(int64_t num, int64_t den) {
  num %= den;
  if (num < 0) num += den;
  if (den % 8 != 0) return {0, angle(num, den), false};
  const int64_t quarter = den / 4, r = num % quarter;
  const bool swapped = 2 * r > quarter;
  return {int(num / quarter), angle(swapped ? quarter - r : r, den), swapped};
}

// e^(sign 2 pi i num/den).
inline cld root(int64_t num, int64_t den, int sign) {
  const Folded f = fold(num, den);
  long double c = std::cos(f.a), s = std::sin(f.a);
  if (f.swapped) std::swap(c, s);
  for (int q = 0; q < f.quarters; ++q) {  // a quarter turn: (c, s) -> (-s, c)
    const long double t = c;
    c = -s;
    s = t;
  }
  return {c, sign * s};
}

// root(num, den, 1).imag() without the cosine it does not use.
inline long double sine_of(int64_t num, int64_t den) {
  const Folded f = fold(num, den);
  // sin of a quarter turns more: sin, cos, -sin, -cos.
  const long double v = (f.quarters % 2 == 0) != f.swapped ? std::sin(f.a) : std::cos(f.a);
  return f.quarters >= 2 ? -v : v;
}

inline int reverse_bits(int64_t v, int bits) {
  int r = 0;
  for (int i = 0; i < bits; ++i) r |= int((v >> i) & 1) << (bits - 1 - i);
  return r;
}

// The pass plan of a column batch of 2^blk rows: radix 4 while 2, 4 or 6 bits remain, else 8.
inline std::vector<int> column_plan(int blk) {
  std::vector<int> radices;
  for (int j = 0; j < blk;) {
    const int left = blk - j;
    const int r = left == 2 || left == 4 || left == 6 ? 4 : 8;
    radices.push_back(r);
    j += r == 4 ? 2 : 3;
  }
  return radices;
}

// The level-table runs of the batch at column c0 of a level with rows of R points, 2^blk rows
// and batches of W columns, in the record format of a build with blocks of b points; from the
// definition T_t(k) = e^(-2 pi i t p(k) / (r P)), p(k) = c0 + k mod W + R floor(k/W).
template <class T>
std::vector<T> batch_runs(int64_t R, int blk, int64_t W, int64_t c0, int b) {
  std::vector<T> out;
  int64_t S = W, h = int64_t(1) << blk, Q = 1;
  for (int r : column_plan(blk)) {
    h /= r;
    const bool last = r == 4 && h == 1;
    const int64_t cols = last ? S / 2 : S, legs = last ? 2 : r - 1;
    const int64_t P = Q * R;
    for (int64_t j = 0; j < cols / b; ++j)
      for (int t = 1; t <= legs; ++t) {
        cld w[64];
        for (int i = 0; i < b; ++i) {
          const int64_t k = j * b + i, p = c0 + k % W + R * (k / W);
          w[i] = root(t * p, r * P, -1);
        }
        for (int i = 0; i < b; ++i) out.push_back(T(w[i].real()));
        for (int i = 0; i < b; ++i) out.push_back(T(w[i].imag()));
      }
    Q *= r;
    S *= r;
  }
  return out;
}

// Relative rms distance of got from want.
template <class T>
double rel_rms(const std::vector<std::complex<T>>& got, const std::vector<cld>& want) {
  long double num = 0, den = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const cld g(got[i].real(), got[i].imag());
    num += std::norm(g - want[i]);
    den += std::norm(want[i]);
  }
  return double(std::sqrt(num / den));
}

template <class T>
std::vector<std::complex<T>> rounded(const std::vector<cld>& v) {
  std::vector<std::complex<T>> out(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) out[i] = {T(v[i].real()), T(v[i].imag())};
  return out;
}
template <class T>
std::vector<cld> widened(const std::vector<std::complex<T>>& v) {
  std::vector<cld> out(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) out[i] = {v[i].real(), v[i].imag()};
  return out;
}

inline std::vector<cld> random_points(std::size_t n, uint32_t seed) {
  const auto v = zari_test::random_values<double>(2 * n, seed);
  std::vector<cld> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = {v[2 * i], v[2 * i + 1]};
  return out;
}

// The DFT of x (sign -1 forward, +1 inverse) by radix-2 decimation in time in long double, with
// every root reduced exactly: a reference for lengths the direct sum cannot reach in time.
inline std::vector<cld> reference_fft(std::vector<cld> x, int sign) {
  const std::size_t n = x.size();
  int bits = 0;
  while ((std::size_t(1) << bits) < n) ++bits;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = std::size_t(reverse_bits(int64_t(i), bits));
    if (i < j) std::swap(x[i], x[j]);
  }
  std::vector<cld> w(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) w[k] = root(int64_t(k), int64_t(n), sign);
  for (std::size_t len = 2; len <= n; len *= 2) {
    const std::size_t step = n / len;
    for (std::size_t start = 0; start < n; start += len)
      for (std::size_t k = 0; k < len / 2; ++k) {
        const cld a = x[start + k], b = mul(x[start + k + len / 2], w[k * step]);
        x[start + k] = a + b;
        x[start + k + len / 2] = a - b;
      }
  }
  return x;
}

}  // namespace large_test

#endif
