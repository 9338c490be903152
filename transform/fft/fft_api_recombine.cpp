// Recombination between the half-length complex spectrum and the real spectrum. Step k pairs
// complex value k with M - k and reads both before writing either, so the sweep works in place
// and its order does not matter; k runs 1 .. N/4, where k = N/4 is its own mirror.
//
// The tables come in the build's grouping (the vector width of the build's reader) and, from
// the build's two-level order on, as fine and coarse twiddles whose product gives e^(-i theta).
#include "api.h"
#include "core/build.h"
#include "core/complex_kernels.h"

ZARI_BUILD_BEGIN
namespace {

enum class Grouping { interleaved, split2, swapped2, swapped_split4 };

struct RecForm {
  Grouping grouping;
  int first_k;  // k of the table's first fine entry: 0 in sse3's double tables, else 1
  int two_level_order;
  int fine;  // fine entries of a two-level table
};

#if defined(ZARI_BUILD_SSE3)
constexpr RecForm kForm64 = {Grouping::interleaved, 0, 18, 512};
constexpr RecForm kForm32 = {Grouping::swapped_split4, 1, 18, 1024};
#elif defined(ZARI_BUILD_SSE42)
constexpr RecForm kForm64 = {Grouping::split2, 1, 19, 512};
constexpr RecForm kForm32 = {Grouping::swapped2, 1, 21, 1024};
#else  // sse3m and the 256-bit builds
constexpr RecForm kForm64 = {Grouping::split2, 1, 17, 512};
constexpr RecForm kForm32 = {Grouping::swapped2, 1, 19, 1024};
#endif

// The two coefficients of the entry for k, from a grouped run that starts at first_k.
template <class T>
inline void coefficients(const RecForm& f, const T* t, int64_t k, T* first, T* second) {
  const int64_t i = k - f.first_k;
  switch (f.grouping) {
    case Grouping::interleaved:
      *first = t[2 * i], *second = t[2 * i + 1];
      return;
    case Grouping::split2: {
      const int64_t g = 4 * (i >> 1), r = i & 1;
      *first = t[g + r], *second = t[g + 2 + r];
      return;
    }
    case Grouping::swapped2: {
      const int64_t p = 4 * (i >> 1) + 2 * (1 - (i & 1));
      *first = t[p], *second = t[p + 1];
      return;
    }
    case Grouping::swapped_split4: {
      const int64_t g = 8 * (i >> 2), r = (i & 3) ^ 1;
      *first = t[g + r], *second = t[g + 4 + r];
      return;
    }
  }
}

// Calls step(K, c, s) with c = cos(theta_K), s = -sin(theta_K) for K = 1 .. N/4 - 1, and for
// K = N/4 too when the table holds it; returns whether it did. One-level tables give the entry
// of K; two-level tables the product of coarse entry K / F and fine entry K % F.
template <class T, class Step>
inline bool sweep_plain(const RecForm& f, const T* t, int64_t M, const Step& step) {
  const int64_t quarter = M / 2;
  const T* coarse = reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(t) + 8192);
  const int64_t F = f.fine;
  for (int64_t j = 0; j < quarter / F; ++j) {
    const T cc = coarse[2 * j], cs = coarse[2 * j + 1];
    for (int64_t k = f.first_k; k < f.first_k + F; ++k) {
      const int64_t K = F * j + k;
      if (K == 0) continue;
      T fc, fs;
      coefficients(f, t, k, &fc, &fs);
      step(K, cc * fc - cs * fs, cc * fs + cs * fc);
    }
  }
  return f.first_k == 1;
}

template <class T>
inline bool two_level(const RecForm& f, int64_t M) {
  return (int64_t(1) << f.two_level_order) <= 2 * M;
}

// Forward step from one-level coefficients (beta, alpha) = (cos/2, 1/2 - sin/2), and from the
// plain twiddle (c, s) of a two-level table, which halves the data instead: X[k] and X[M - k]
// from a = Z[k], b = Z[M - k].
template <class T>
struct ForwardStep {
  T* d;
  int64_t M;
  void one_level(int64_t k, T beta, T alpha) const {
    T* pa = d + 2 * k;
    T* pb = d + 2 * (M - k);
    const T ar = ld(pa), ai = ld(pa + 1), br = ld(pb), bi = ld(pb + 1);
    const T dr = ar - br, di = ai + bi;
    const T tr = alpha * dr + beta * di, ti = alpha * di - beta * dr;
    st(pa, br + tr), st(pa + 1, ti - bi);
    st(pb, ar - tr), st(pb + 1, ti - ai);
  }
  void operator()(int64_t k, T c, T s) const {
    T* pa = d + 2 * k;
    T* pb = d + 2 * (M - k);
    const T e = T(0.5) * ld(pa), h = T(0.5) * ld(pa + 1);
    const T f = T(0.5) * ld(pb), l = T(0.5) * ld(pb + 1);
    const T g = e + f, u = h - l;
    const T o = (h + l) * c + (e - f) * s;
    const T t = (h + l) * s - (e - f) * c;
    st(pa, g + o), st(pa + 1, u + t);
    st(pb, g - o), st(pb + 1, t - u);
  }
  // Bin N/4 where the table stops short of it: the value is its own mirror.
  void quarter(int64_t q) const { st(d + 2 * q + 1, -ld(d + 2 * q + 1)); }
};

// Inverse step: Z'[k] = S + T, Z'[M - k] = conj(S - T) from p = X[k], q = X[M - k]. One-level
// and two-level tables both give the plain twiddle.
template <class T>
struct InverseStep {
  const T* src;
  T* d;
  int64_t M;
  void one_level(int64_t k, T c, T s) const { (*this)(k, c, s); }
  void operator()(int64_t k, T c, T s) const {
    const T* pp = src + 2 * k;
    const T* pq = src + 2 * (M - k);
    const T pr = ld(pp), pi = ld(pp + 1), qr = ld(pq), qi = ld(pq + 1);
    const T dr = pr - qr, di = pi + qi;
    const T tr = s * dr - c * di, ti = c * dr + s * di;
    const T sr = pr + qr, si = pi - qi;
    st(d + 2 * k, sr + tr), st(d + 2 * k + 1, si + ti);
    st(d + 2 * (M - k), sr - tr), st(d + 2 * (M - k) + 1, ti - si);
  }
  void quarter(int64_t q) const {
    const T re = ld(src + 2 * q), im = ld(src + 2 * q + 1);
    st(d + 2 * q, T(2) * re), st(d + 2 * q + 1, T(-2) * im);
  }
};

template <class T, class Step>
void recombine(const RecForm& f, const T* t, int64_t M, const Step& step) {
  const int64_t quarter = M / 2;
  bool quarter_done;
  if (two_level<T>(f, M)) {
    quarter_done = sweep_plain(f, t, M, step);
  } else {
    const int64_t last = f.first_k == 1 ? quarter : quarter - 1;
    for (int64_t k = 1; k <= last; ++k) {
      T c1, c2;
      coefficients(f, t, k, &c1, &c2);
      step.one_level(k, c1, c2);
    }
    quarter_done = f.first_k == 1;
  }
  if (!quarter_done) step.quarter(quarter);
}

}  // namespace

void ZOWNS(cRealRecombine_64f)(double* data, int M, const double* table) {
  recombine(kForm64, table, M, ForwardStep<double>{data, M});
}
void ZOWNS(cRealRecombine_32f)(float* data, int M, const float* table) {
  recombine(kForm32, table, M, ForwardStep<float>{data, M});
}
void ZOWNS(cCcsRecombine_64f)(const double* src, double* dst, int M, const double* table) {
  recombine(kForm64, table, M, InverseStep<double>{src, dst, M});
}
void ZOWNS(cCcsRecombine_32f)(const float* src, float* dst, int M, const float* table) {
  recombine(kForm32, table, M, InverseStep<float>{src, dst, M});
}

ZARI_BUILD_END
