// Reference transforms in long double, against which every kernel's accuracy is measured.
#ifndef ZARI_TESTS_SUPPORT_REFERENCE_H
#define ZARI_TESTS_SUPPORT_REFERENCE_H

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace zari_test {

using cld = std::complex<long double>;

// a * b without the special-value handling of std::complex's product: the same arithmetic for
// finite values, which is all the reference sums see, and most of their time in an
// unoptimised build went to that handling.
template <class T>
inline std::complex<T> mul(std::complex<T> a, std::complex<T> b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// X[k] = sum_n x[n] e^(sign 2 pi i k n / N), direct. The angle index k*n is reduced mod N
// exactly before the trigonometric call, so the reference error does not grow with N.
inline std::vector<cld> reference_dft(const std::vector<cld>& x, int sign) {
  const std::size_t n = x.size();
  std::vector<cld> w(n), out(n);
  const long double two_pi = 6.283185307179586476925286766559005768L;
  for (std::size_t k = 0; k < n; ++k) {
    const long double a = two_pi * static_cast<long double>(k) / static_cast<long double>(n);
    w[k] = cld(std::cos(a), sign * std::sin(a));
  }
  for (std::size_t k = 0; k < n; ++k) {
    cld acc = 0;
    std::size_t idx = 0;
    for (std::size_t j = 0; j < n; ++j) {
      acc += mul(x[j], w[idx]);
      idx += k;  // below 2n: both terms are below n
      if (idx >= n) idx -= n;
    }
    out[k] = acc;
  }
  return out;
}

// The same spectrum for a power-of-two length by radix-2 decimation in time, every root from its
// exact angle: for lengths the direct sum cannot reach in a test's time.
inline std::vector<cld> reference_fft(std::vector<cld> x, int sign) {
  const std::size_t n = x.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  const long double two_pi = 6.283185307179586476925286766559005768L;
  std::vector<cld> w(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) {
    const long double a = two_pi * static_cast<long double>(k) / static_cast<long double>(n);
    w[k] = cld(std::cos(a), sign * std::sin(a));
  }
  for (std::size_t len = 2; len <= n; len *= 2)
    for (std::size_t start = 0; start < n; start += len)
      for (std::size_t k = 0; k < len / 2; ++k) {
        const cld a = x[start + k], b = x[start + k + len / 2] * w[k * (n / len)];
        x[start + k] = a + b;
        x[start + k + len / 2] = a - b;
      }
  return x;
}

// Relative rms error of `got` against `ref` times `scale`: sqrt(sum |got - r|^2 / sum |r|^2). The
// scale is applied here so that a shared reference need not be copied to be scaled.
template <class C>
long double relative_rms(const std::vector<C>& got, const std::vector<cld>& ref,
                         long double scale = 1) {
  long double num = 0, den = 0;
  for (std::size_t i = 0; i < ref.size(); ++i) {
    const cld g(got[i].real(), got[i].imag()), r = ref[i] * scale;
    num += std::norm(g - r);
    den += std::norm(r);
  }
  return den == 0 ? std::sqrt(num) : std::sqrt(num / den);
}

// Deterministic random values in [-1, 1).
template <class T>
std::vector<T> random_values(std::size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<T> v(n);
  for (auto& x : v) x = static_cast<T>(d(gen));
  return v;
}

}  // namespace zari_test

#endif
