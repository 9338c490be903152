// What the single-precision pass engine is checked against, built here from the written layout
// of its tables and the written rounding of its passes, independently of the library's code:
// the Norm index table, the quarter-wave sine table, the per-stage twiddle table of each build
// family, a scalar model of the passes step by step, and a long-double FFT.
#ifndef ZARI_TESTS_FFT_RADIX4_32F_MODEL_H
#define ZARI_TESTS_FFT_RADIX4_32F_MODEL_H

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <vector>

#include "support/reference.h"

namespace zari_test {
namespace r4model {

struct C {
  float re, im;
};

// Exactly `count` elements at a 64-byte boundary and nothing after them, so that the sanitizer
// run reports any read past a table's end.
template <class T>
class Exact {
 public:
  explicit Exact(std::size_t count) : n_(count) {
    void* p = nullptr;
    if (posix_memalign(&p, 64, count * sizeof(T) ? count * sizeof(T) : 1) != 0) std::abort();
    p_ = static_cast<T*>(p);
  }
  ~Exact() { std::free(p_); }
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
  T* data() { return p_; }
  const T* data() const { return p_; }
  std::size_t size() const { return n_; }
  T& operator[](std::size_t i) { return p_[i]; }

 private:
  std::size_t n_;
  T* p_;
};

inline uint32_t rev(uint32_t i, int bits) {
  uint32_t r = 0;
  for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1u) << (bits - 1 - b);
  return r;
}

template <class T>
std::vector<T> bit_reversed(const std::vector<T>& x) {
  int m = 0;
  while ((std::size_t(1) << m) < x.size()) ++m;
  std::vector<T> y(x.size());
  for (uint32_t i = 0; i < x.size(); ++i) y[i] = x[rev(i, m)];
  return y;
}

// Norm index table of order m: t[0] = 0, t[i] = 2 rev_(m-2)(i), t[2^(m-2)] = 0.
inline void norm_table(int m, Exact<int32_t>& t) {
  const uint32_t q = 1u << (m - 2);
  for (uint32_t i = 0; i < q; ++i) t[i] = int32_t(2 * rev(i, m - 2));
  t[q] = 0;
}

// Quarter-wave sine table of order c: sin(2 pi j / 2^c), j = 0 .. 2^c / 4, nearest floats.
inline std::vector<float> quarter_sine(int c) {
  const long double two_pi = 6.283185307179586476925286766559005768L;
  std::vector<float> b((std::size_t(1) << c) / 4 + 1);
  for (std::size_t j = 0; j < b.size(); ++j)
    b[j] = float(std::sin(two_pi * (long double)j / (long double)(std::size_t(1) << c)));
  return b;
}

// cos and -sin of 2 pi a / 2^c read from the quarter-wave table by symmetry, the sign set by
// flipping the sign bit: what every table entry is.
struct Twiddle {
  float re, im;
};
inline float neg(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  u ^= 0x80000000u;
  std::memcpy(&v, &u, 4);
  return v;
}
inline Twiddle twiddle(const std::vector<float>& b, int c, uint64_t a) {
  const uint64_t n = uint64_t(1) << c, q = n / 4;
  a %= n;
  float cs, sn;
  if (a <= q) {
    cs = b[q - a], sn = b[a];
  } else if (a <= 2 * q) {
    cs = neg(b[a - q]), sn = b[2 * q - a];
  } else if (a <= 3 * q) {
    cs = neg(b[3 * q - a]), sn = neg(b[a - 2 * q]);
  } else {
    cs = b[a - 3 * q], sn = neg(b[n - a]);
  }
  return {cs, neg(sn)};
}

struct Stage {
  int radix, span;
};

// Stage plans as the table builders state them: after the first pass (2 bits), the SSE family
// takes radix 8 whenever the bits left are a multiple of three; the AVX family follows its own
// rule.
inline std::vector<Stage> stage_plan(int m, bool wide) {
  std::vector<Stage> p;
  int off = 2;
  while (off < m) {
    const int rem = m - off;
    bool r8;
    if (wide)
      r8 = rem == 3 || (rem > 4 && off >= 3 && m <= 11) || (off == 4 && m % 2 == 1);
    else
      r8 = rem % 3 == 0;
    p.push_back({r8 ? 8 : 4, 1 << off});
    off += r8 ? 3 : 2;
  }
  return p;
}

// The per-stage twiddle table of order m: per stage, records of `run` consecutive k (4 in the
// SSE family; 4 for the AVX family's first section, 8 after it), each holding for j = 1..R-1
// the cosines of the run, then the negated sines. Built from the quarter-wave table of order c.
inline std::size_t twiddle_floats(int m) { return 2 * ((std::size_t(1) << m) - 4); }
inline void twiddle_table(int m, bool wide, const std::vector<float>& b, int c, float* out) {
  std::size_t at = 0;
  bool first = true;
  for (const Stage s : stage_plan(m, wide)) {
    const int run = (wide && !first) ? 8 : 4;
    const uint64_t stride = (uint64_t(1) << c) / uint64_t(s.radix * s.span);
    for (int k0 = 0; k0 < s.span; k0 += run)
      for (int j = 1; j < s.radix; ++j) {
        for (int l = 0; l < run; ++l) out[at++] = twiddle(b, c, uint64_t(j) * (k0 + l) * stride).re;
        for (int l = 0; l < run; ++l) out[at++] = twiddle(b, c, uint64_t(j) * (k0 + l) * stride).im;
      }
    first = false;
  }
}

// ---- scalar model of the passes --------------------------------------------------------------

inline float f32(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

struct Rounding {
  bool fused;      // avx2 and avx512: one product of each part of a table product is fused
  uint32_t r8c;    // the radix-8 constant's bits
};

inline C add(C a, C b) { return {a.re + b.re, a.im + b.im}; }
inline C sub(C a, C b) { return {a.re - b.re, a.im - b.im}; }
// d0 - i d1 (forward) or d0 + i d1 (inverse), and the other one.
inline C minus_i(C d0, C d1) { return {d0.re + d1.im, d0.im - d1.re}; }
inline C plus_i(C d0, C d1) { return {d0.re - d1.im, d0.im + d1.re}; }

inline C tw_mul(C x, Twiddle w, bool inv, const Rounding& r) {
  const float a = x.re, b = x.im;
  if (r.fused) {
    if (inv) return {std::fma(w.im, b, w.re * a), std::fma(-w.im, a, w.re * b)};
    return {std::fma(-w.im, b, w.re * a), std::fma(w.im, a, w.re * b)};
  }
  if (inv) return {w.re * a + w.im * b, b * w.re - a * w.im};
  return {w.re * a - w.im * b, b * w.re + a * w.im};
}

// The 4-point transform of x0, x1 = x[r + n/4], x2 = x[r + n/2], x3.
inline void first4(C x0, C x1, C x2, C x3, bool inv, C y[4]) {
  const C s = add(x0, x2), t = sub(x0, x2), u = add(x1, x3), v = sub(x1, x3);
  y[0] = add(s, u);
  y[2] = sub(s, u);
  y[1] = inv ? plus_i(t, v) : minus_i(t, v);
  y[3] = inv ? minus_i(t, v) : plus_i(t, v);
}

// Transform of bit-reversed input y (in place), natural-order result, by the given plan, with
// twiddles read by angle from the quarter-wave table.
inline void passes(std::vector<C>& y, bool inv, bool wide, const Rounding& r,
                   const std::vector<float>& b, int c) {
  const int n = int(y.size());
  int m = 0;
  while ((1 << m) < n) ++m;
  for (int g = 0; g < n; g += 4) {
    C o[4];
    first4(y[g], y[g + 2], y[g + 1], y[g + 3], inv, o);
    for (int q = 0; q < 4; ++q) y[g + q] = o[q];
  }
  const float cc = f32(r.r8c), ss = f32(r.r8c | 0x80000000u);
  for (const Stage s : stage_plan(m, wide)) {
    const int L = s.span, R = s.radix;
    const uint64_t stride = (uint64_t(1) << c) / uint64_t(R * L);
    for (int g = 0; g < n; g += R * L)
      for (int k = 0; k < L; ++k) {
        C z[8];
        for (int j = 0; j < R; ++j) {
          const C v = y[g + int(rev(j, R == 4 ? 2 : 3)) * L + k];
          z[j] = j == 0 ? v : tw_mul(v, twiddle(b, c, uint64_t(j) * k * stride), inv, r);
        }
        C out[8];
        if (R == 4) {
          const C s0 = add(z[0], z[2]), d0 = sub(z[0], z[2]);
          const C s1 = add(z[1], z[3]), d1 = sub(z[1], z[3]);
          out[0] = add(s0, s1);
          out[2] = sub(s0, s1);
          out[1] = inv ? plus_i(d0, d1) : minus_i(d0, d1);
          out[3] = inv ? minus_i(d0, d1) : plus_i(d0, d1);
        } else {
          const C s04 = add(z[0], z[4]), d04 = sub(z[0], z[4]);
          const C s26 = add(z[2], z[6]), d26 = sub(z[2], z[6]);
          const C s15 = add(z[1], z[5]), d15 = sub(z[1], z[5]);
          const C s37 = add(z[3], z[7]), d37 = sub(z[3], z[7]);
          const C e0 = add(s04, s26), e2 = sub(s04, s26);
          const C e1 = inv ? plus_i(d04, d26) : minus_i(d04, d26);
          const C e3 = inv ? minus_i(d04, d26) : plus_i(d04, d26);
          const C o0 = add(s15, s37), f = sub(s15, s37);
          const C p = inv ? plus_i(d15, d37) : minus_i(d15, d37);
          const C qq = inv ? minus_i(d15, d37) : plus_i(d15, d37);
          C o1, o3;
          if (inv) {
            o1 = {cc * p.re - cc * p.im, cc * p.im + cc * p.re};
            o3 = {ss * qq.re + ss * qq.im, ss * qq.im - ss * qq.re};
          } else {
            o1 = {cc * p.re + cc * p.im, cc * p.im - cc * p.re};
            o3 = {ss * qq.re - ss * qq.im, ss * qq.re + ss * qq.im};
          }
          out[0] = add(e0, o0);
          out[4] = sub(e0, o0);
          out[2] = inv ? plus_i(e2, f) : minus_i(e2, f);
          out[6] = inv ? minus_i(e2, f) : plus_i(e2, f);
          out[1] = add(e1, o1);
          out[5] = sub(e1, o1);
          out[3] = add(e3, o3);
          out[7] = sub(e3, o3);
        }
        for (int q = 0; q < R; ++q) y[g + q * L + k] = out[q];
      }
  }
}

// The SSE builds' own 8-point path: two 4-point transforms and one radix-2 stage whose factors
// carry the pass constant.
inline std::vector<C> fft8(const std::vector<C>& x, bool inv, uint32_t r8c) {
  C e[4], o[4];
  first4(x[0], x[2], x[4], x[6], inv, e);
  first4(x[1], x[3], x[5], x[7], inv, o);
  const float c = f32(r8c), s = f32(r8c | 0x80000000u);
  const Twiddle w[4] = {{1.0f, 0.0f}, {c, s}, {0.0f, -1.0f}, {s, s}};
  std::vector<C> y(8);
  for (int k = 0; k < 4; ++k) {
    const C t = tw_mul(o[k], w[k], inv, {false, r8c});
    y[k] = add(e[k], t);
    y[k + 4] = sub(e[k], t);
  }
  return y;
}

// ---- long-double reference FFT -------------------------------------------------------------

// Radix-2 in long double with every factor computed from its exact angle; agrees with the
// direct reference DFT to far below single-precision rounding and runs in n log n.
inline std::vector<cld> reference_fft(const std::vector<C>& x, int sign) {
  const std::size_t n = x.size();
  std::vector<cld> a(n), w(n / 2 + 1);
  int m = 0;
  while ((std::size_t(1) << m) < n) ++m;
  for (std::size_t i = 0; i < n; ++i) a[rev(uint32_t(i), m)] = cld(x[i].re, x[i].im);
  const long double two_pi = 6.283185307179586476925286766559005768L;
  for (std::size_t k = 0; k <= n / 2; ++k) {
    const long double t = two_pi * (long double)k / (long double)n;
    w[k] = cld(std::cos(t), sign * std::sin(t));
  }
  for (std::size_t len = 2; len <= n; len *= 2)
    for (std::size_t g = 0; g < n; g += len)
      for (std::size_t k = 0; k < len / 2; ++k) {
        const cld u = a[g + k], v = a[g + k + len / 2] * w[k * (n / len)];
        a[g + k] = u + v;
        a[g + k + len / 2] = u - v;
      }
  return a;
}

// reference_fft(x, sign) made once per input and kept: the engines of every build check the
// same inputs, and the long-double transform costs more than the transforms it checks.
inline const std::vector<cld>& shared_reference_fft(const std::vector<C>& x, int sign) {
  struct Entry {
    std::vector<C> x;
    int sign;
    std::vector<cld> ref;
  };
  static std::list<Entry> made;  // a list: the references handed out stay where they are
  for (const Entry& e : made)
    if (e.sign == sign && e.x.size() == x.size() &&
        std::memcmp(e.x.data(), x.data(), x.size() * sizeof(C)) == 0)
      return e.ref;
  made.push_back({x, sign, reference_fft(x, sign)});
  return made.back().ref;
}

}  // namespace r4model
}  // namespace zari_test

#endif
