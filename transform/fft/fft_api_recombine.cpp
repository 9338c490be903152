// Recombination between the half-length complex spectrum and the real spectrum. Step k pairs
// complex value k with M - k and reads both before writing either, so the sweep works in place
// and its order does not matter; k runs 1 .. N/4, where k = N/4 is its own mirror.
//
// The tables come in the build's grouping (the vector width of the build's reader) and, from
// the build's two-level order on, as fine and coarse twiddles whose product gives e^(-i theta).
//
// Every build but sse3's double one sweeps a vector of consecutive k at a time (two doubles or
// four floats in the SSE builds, four doubles or eight floats in the 256-bit ones): the group of
// table entries of those k is one run of the table, and each lane does the scalar step's
// arithmetic in the scalar step's order, so the vector forms round exactly as the scalar one.
#include <cstring>
#include <type_traits>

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

// Where the first (second) coefficient of entry i of a grouped run sits.
constexpr int64_t slot(Grouping g, int64_t i, bool second) {
  switch (g) {
    case Grouping::interleaved:
      return 2 * i + second;
    case Grouping::split2:
      return 4 * (i >> 1) + (i & 1) + 2 * second;
    case Grouping::swapped2:
      return 4 * (i >> 1) + 2 * (1 - (i & 1)) + second;
    case Grouping::swapped_split4:
      return 8 * (i >> 2) + ((i & 3) ^ 1) + 4 * second;
  }
  return 0;
}

// The two coefficients of the entry for k, from a grouped run that starts at first_k.
template <class T>
inline void coefficients(const RecForm& f, const T* t, int64_t k, T* first, T* second) {
  const int64_t i = k - f.first_k;
  *first = t[slot(f.grouping, i, false)], *second = t[slot(f.grouping, i, true)];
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

// ---- vector forms -----------------------------------------------------------------------------

#if defined(__AVX__)
constexpr int kVecBytes = 32;  // avx512 too: its form is the avx2 one
#else
constexpr int kVecBytes = 16;
#endif

// W lanes of T, and the integer vector that indexes them in a shuffle.
template <class T>
struct Lanes {
  static constexpr int W = kVecBytes / int(sizeof(T));
  typedef T V __attribute__((vector_size(kVecBytes)));
  using I = std::conditional_t<sizeof(T) == 8, int64_t, int32_t>;
  typedef I Idx __attribute__((vector_size(kVecBytes)));
};

template <class V, class T>
inline V loadv(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V, class T>
inline void storev(T* p, V v) {
  std::memcpy(p, &v, sizeof v);
}
template <class V, class T>
inline V splat(T x) {
  V v;
  for (int j = 0; j < int(sizeof(V) / sizeof(T)); ++j) v[j] = x;
  return v;
}

// Which element of the concatenation of two vectors lane j of a shuffle takes. The indices are
// tables fixed at compile time (a mask computed at run time costs more than the arithmetic it
// feeds); named rules rather than lambdas, since an unoptimised build calls them and a lambda's
// name in a call target reads as an EVEX mask to the instruction-level check.
enum class Kind { part, interleave, coefficient };
struct Rule {
  Kind kind;
  int W;
  bool reversed;     // lane j stands for value W - 1 - j of the run
  int which;         // part: 0 real, 1 imaginary; interleave: output half; coefficient: 0, 1
  Grouping grouping;  // coefficient only
  constexpr int lane(int j) const { return reversed ? W - 1 - j : j; }
  constexpr int operator()(int j) const {
    switch (kind) {
      case Kind::part:
        return 2 * lane(j) + which;
      case Kind::interleave: {
        // Element e of the output run is part (e & 1) of value e / 2.
        const int e = j + which * W;
        return lane(e / 2) + (e & 1) * W;
      }
      case Kind::coefficient:
        return int(slot(grouping, j, which != 0));
    }
    return 0;
  }
};
template <class T, Kind K, bool Rev, int Which, Grouping G = Grouping::interleaved>
struct Mask {
  using L = Lanes<T>;
  struct Table {
    typename L::I v[L::W];
  };
  static constexpr Table make() {
    Table t{};
    const Rule r{K, L::W, Rev, Which, G};
    for (int j = 0; j < L::W; ++j) t.v[j] = typename L::I(r(j));
    return t;
  }
  static constexpr Table table = make();
  static typename L::Idx get() {
    typename L::Idx m;
    std::memcpy(&m, table.v, sizeof m);
    return m;
  }
};

// The lanes of (a, b) that a mask's table picks. GCC's generic shuffle takes the table as a
// vector; clang, which builds the fuzzing tree, has no such builtin and picks lane by lane.
template <class M, class V>
inline V shuffle(V a, V b) {
#if defined(__clang__)
  constexpr int W = int(sizeof(V) / sizeof(a[0]));
  V r;
  for (int j = 0; j < W; ++j) {
    const int k = int(M::table.v[j]);
    r[j] = k < W ? a[k] : b[k - W];
  }
  return r;
#else
  return __builtin_shuffle(a, b, M::get());
#endif
}

// W complex values from p (interleaved) as real and imaginary lanes; `reversed` puts the last
// value in lane 0, so lane j of a mirror load holds value M - (k + j).
template <bool Rev, class T>
inline void load_complex(const T* p, typename Lanes<T>::V* re, typename Lanes<T>::V* im) {
  using L = Lanes<T>;
  const auto lo = loadv<typename L::V>(p), hi = loadv<typename L::V>(p + L::W);
  *re = shuffle<Mask<T, Kind::part, Rev, 0>>(lo, hi);
  *im = shuffle<Mask<T, Kind::part, Rev, 1>>(lo, hi);
}
template <bool Rev, class T>
inline void store_complex(T* p, typename Lanes<T>::V re, typename Lanes<T>::V im) {
  using L = Lanes<T>;
  storev(p, shuffle<Mask<T, Kind::interleave, Rev, 0>>(re, im));
  storev(p + L::W, shuffle<Mask<T, Kind::interleave, Rev, 1>>(re, im));
}

// The coefficients of W consecutive entries from entry i0 (a multiple of W, so the run is whole
// groups): 2W table values.
template <Grouping G, class T>
inline void coefficient_lanes(const T* t, int64_t i0, typename Lanes<T>::V* c1,
                              typename Lanes<T>::V* c2) {
  using L = Lanes<T>;
  const T* run = t + 2 * i0;
  const auto lo = loadv<typename L::V>(run), hi = loadv<typename L::V>(run + L::W);
  *c1 = shuffle<Mask<T, Kind::coefficient, false, 0, G>>(lo, hi);
  *c2 = shuffle<Mask<T, Kind::coefficient, false, 1, G>>(lo, hi);
}

// The forward and inverse steps on W pairs (k + j, M - k - j); the lane arithmetic is the scalar
// steps' above. The mirror run is written last, as the scalar step writes X[M - k] last: where
// the two runs meet (value N/4) the same value stands.
template <class T>
struct ForwardLanes {
  using V = typename Lanes<T>::V;
  T* d;
  int64_t M;
  void one_level(int64_t k, V beta, V alpha) const {
    T* pa = d + 2 * k;
    T* pb = d + 2 * (M - k - Lanes<T>::W + 1);
    V ar, ai, br, bi;
    load_complex<false>(pa, &ar, &ai);
    load_complex<true>(pb, &br, &bi);
    const V dr = ar - br, di = ai + bi;
    const V tr = alpha * dr + beta * di, ti = alpha * di - beta * dr;
    store_complex<false>(pa, br + tr, ti - bi);
    store_complex<true>(pb, ar - tr, ti - ai);
  }
  void operator()(int64_t k, V c, V s) const {
    T* pa = d + 2 * k;
    T* pb = d + 2 * (M - k - Lanes<T>::W + 1);
    V ar, ai, br, bi;
    load_complex<false>(pa, &ar, &ai);
    load_complex<true>(pb, &br, &bi);
    const V half = splat<V>(T(0.5));
    const V e = half * ar, h = half * ai, f = half * br, l = half * bi;
    const V g = e + f, u = h - l;
    const V o = (h + l) * c + (e - f) * s;
    const V t = (h + l) * s - (e - f) * c;
    store_complex<false>(pa, g + o, u + t);
    store_complex<true>(pb, g - o, t - u);
  }
};
template <class T>
struct InverseLanes {
  using V = typename Lanes<T>::V;
  const T* src;
  T* d;
  int64_t M;
  void one_level(int64_t k, V c, V s) const { (*this)(k, c, s); }
  void operator()(int64_t k, V c, V s) const {
    const int64_t m = M - k - Lanes<T>::W + 1;
    V pr, pi, qr, qi;
    load_complex<false>(src + 2 * k, &pr, &pi);
    load_complex<true>(src + 2 * m, &qr, &qi);
    const V dr = pr - qr, di = pi + qi;
    const V tr = s * dr - c * di, ti = c * dr + s * di;
    const V sr = pr + qr, si = pi - qi;
    store_complex<false>(d + 2 * k, sr + tr, si + ti);
    store_complex<true>(d + 2 * m, sr - tr, ti - si);
  }
};

// k = 1 .. N/4 in runs of W lanes (N/4 is a multiple of W from M = 16 on). Only for tables that
// start at k = 1, which hold the entry of N/4 too.
// The grouping is a template argument: the shuffles' indices must be constants to be single
// permutes.
template <Grouping G, class T, class Step>
void recombine_lanes(const RecForm& f, const T* t, int64_t M, const Step& step) {
  using L = Lanes<T>;
  using V = typename L::V;
  const int64_t quarter = M / 2;
  if (two_level<T>(f, M)) {
    const T* coarse = reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(t) + 8192);
    const int64_t F = f.fine;
    for (int64_t j = 0; j < quarter / F; ++j) {
      const V cc = splat<V>(coarse[2 * j]), cs = splat<V>(coarse[2 * j + 1]);
      for (int64_t i = 0; i < F; i += L::W) {
        V fc, fs;
        coefficient_lanes<G>(t, i, &fc, &fs);
        step(F * j + i + 1, cc * fc - cs * fs, cc * fs + cs * fc);
      }
    }
    return;
  }
  for (int64_t i = 0; i < quarter; i += L::W) {
    V c1, c2;
    coefficient_lanes<G>(t, i, &c1, &c2);
    step.one_level(i + 1, c1, c2);
  }
}

// ---- scalar form (sse3's double tables, which start at k = 0) ---------------------------------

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
  if (kForm64.first_k == 0) recombine(kForm64, table, M, ForwardStep<double>{data, M});
  else recombine_lanes<kForm64.grouping>(kForm64, table, M, ForwardLanes<double>{data, M});
}
void ZOWNS(cRealRecombine_32f)(float* data, int M, const float* table) {
  recombine_lanes<kForm32.grouping>(kForm32, table, M, ForwardLanes<float>{data, M});
}
void ZOWNS(cCcsRecombine_64f)(const double* src, double* dst, int M, const double* table) {
  if (kForm64.first_k == 0) recombine(kForm64, table, M, InverseStep<double>{src, dst, M});
  else recombine_lanes<kForm64.grouping>(kForm64, table, M, InverseLanes<double>{src, dst, M});
}
void ZOWNS(cCcsRecombine_32f)(const float* src, float* dst, int M, const float* table) {
  recombine_lanes<kForm32.grouping>(kForm32, table, M, InverseLanes<float>{src, dst, M});
}

ZARI_BUILD_END
