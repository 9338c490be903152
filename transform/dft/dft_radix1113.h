// The arithmetic of the radix-11 and radix-13 passes, for the one build this translation unit is
// compiled for: the stage-twiddle multiply and the p-point butterfly of one column, written once
// for every way the passes hold columns in vectors.
//
// A column's values live in one of two arrangements:
// - Split: four or eight split-block columns, real parts in one vector, imaginary in another;
// - Pair: interleaved complex values, one (column 0 of an odd row length), two or four columns.
// Both perform the same roundings in the same order, so a column gives the same bits whichever
// case handles it. Sine sums are carried negated in Split (rows of -s) and as (S.im, -S.re) in
// Pair (rows of (s, -s) over swapped differences); negation is exact and rounding to nearest is
// symmetric, so only the sign of an exact zero can tell the two apart.
//
// The rounding order is the build's policy: builds without fused multiply-add round every
// product; builds with it fuse the products named below into the following sum. Results are
// reproducible bit for bit within each group, and the inverse of the conjugated input is the
// conjugate of the forward result.
#ifndef ZARI_DFT_RADIX1113_H
#define ZARI_DFT_RADIX1113_H

#include <immintrin.h>

#include "core/build.h"
#include "dft/small_kernel.h"
#include "zari.h"

ZARI_BUILD_BEGIN
namespace r1113 {

#define ZARI_R1113_INLINE inline __attribute__((always_inline))

constexpr bool kFused = Build::has_fma;

// ---- Vectors ------------------------------------------------------------------------------

struct V128 {
  __m128 v;
};

ZARI_R1113_INLINE V128 operator+(V128 a, V128 b) { return {_mm_add_ps(a.v, b.v)}; }
ZARI_R1113_INLINE V128 operator-(V128 a, V128 b) { return {_mm_sub_ps(a.v, b.v)}; }
ZARI_R1113_INLINE V128 operator*(V128 a, V128 b) { return {_mm_mul_ps(a.v, b.v)}; }
ZARI_R1113_INLINE V128 operator^(V128 a, V128 b) { return {_mm_xor_ps(a.v, b.v)}; }
ZARI_R1113_INLINE V128 negate(V128 a) { return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))}; }
// A 16-byte constant row.
ZARI_R1113_INLINE V128 row128(const float* r) { return {_mm_load_ps(r)}; }
ZARI_R1113_INLINE void row(const float* r, V128* v) { *v = row128(r); }
// (re, im) -> (im, re) in every complex lane.
ZARI_R1113_INLINE V128 swap(V128 a) { return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(2, 3, 0, 1))}; }
ZARI_R1113_INLINE V128 dup_re(V128 a) { return {_mm_moveldup_ps(a.v)}; }
ZARI_R1113_INLINE V128 dup_im(V128 a) { return {_mm_movehdup_ps(a.v)}; }
// Subtract in the real lanes, add in the imaginary lanes.
ZARI_R1113_INLINE V128 addsub(V128 a, V128 b) { return {_mm_addsub_ps(a.v, b.v)}; }

#if defined(__FMA__)
// a*b + c, a*b - c, c - a*b: one rounding each; fmaddsub subtracts c in the real lanes.
ZARI_R1113_INLINE V128 fmadd(V128 a, V128 b, V128 c) { return {_mm_fmadd_ps(a.v, b.v, c.v)}; }
ZARI_R1113_INLINE V128 fmsub(V128 a, V128 b, V128 c) { return {_mm_fmsub_ps(a.v, b.v, c.v)}; }
ZARI_R1113_INLINE V128 fnmadd(V128 a, V128 b, V128 c) { return {_mm_fnmadd_ps(a.v, b.v, c.v)}; }
ZARI_R1113_INLINE V128 fmaddsub(V128 a, V128 b, V128 c) { return {_mm_fmaddsub_ps(a.v, b.v, c.v)}; }
#else
// Declared only so that the fused branches parse; the policy keeps them out of this build.
V128 fmadd(V128 a, V128 b, V128 c);
V128 fmsub(V128 a, V128 b, V128 c);
V128 fnmadd(V128 a, V128 b, V128 c);
V128 fmaddsub(V128 a, V128 b, V128 c);
#endif

#if defined(__AVX__)
struct V256 {
  __m256 v;
};

ZARI_R1113_INLINE V256 operator+(V256 a, V256 b) { return {_mm256_add_ps(a.v, b.v)}; }
ZARI_R1113_INLINE V256 operator-(V256 a, V256 b) { return {_mm256_sub_ps(a.v, b.v)}; }
ZARI_R1113_INLINE V256 operator*(V256 a, V256 b) { return {_mm256_mul_ps(a.v, b.v)}; }
ZARI_R1113_INLINE V256 operator^(V256 a, V256 b) { return {_mm256_xor_ps(a.v, b.v)}; }
ZARI_R1113_INLINE V256 negate(V256 a) { return {_mm256_xor_ps(a.v, _mm256_set1_ps(-0.0f))}; }
// The 16-byte row in both halves.
ZARI_R1113_INLINE void row(const float* r, V256* v) {
  v->v = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(r));
}
ZARI_R1113_INLINE V256 swap(V256 a) { return {_mm256_permute_ps(a.v, _MM_SHUFFLE(2, 3, 0, 1))}; }
ZARI_R1113_INLINE V256 dup_re(V256 a) { return {_mm256_moveldup_ps(a.v)}; }
ZARI_R1113_INLINE V256 dup_im(V256 a) { return {_mm256_movehdup_ps(a.v)}; }
ZARI_R1113_INLINE V256 addsub(V256 a, V256 b) { return {_mm256_addsub_ps(a.v, b.v)}; }
// Two 16-byte pieces at any float address: the low half from lo, the high half from hi.
ZARI_R1113_INLINE V256 load2(const float* lo, const float* hi) {
  return {_mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(lo)), _mm_loadu_ps(hi), 1)};
}
ZARI_R1113_INLINE void store2(float* lo, float* hi, V256 a) {
  _mm_storeu_ps(lo, _mm256_castps256_ps128(a.v));
  _mm_storeu_ps(hi, _mm256_extractf128_ps(a.v, 1));
}
#if defined(__FMA__)
ZARI_R1113_INLINE V256 fmadd(V256 a, V256 b, V256 c) { return {_mm256_fmadd_ps(a.v, b.v, c.v)}; }
ZARI_R1113_INLINE V256 fmsub(V256 a, V256 b, V256 c) { return {_mm256_fmsub_ps(a.v, b.v, c.v)}; }
ZARI_R1113_INLINE V256 fnmadd(V256 a, V256 b, V256 c) { return {_mm256_fnmadd_ps(a.v, b.v, c.v)}; }
ZARI_R1113_INLINE V256 fmaddsub(V256 a, V256 b, V256 c) { return {_mm256_fmaddsub_ps(a.v, b.v, c.v)}; }
#else
V256 fmadd(V256 a, V256 b, V256 c);
V256 fmsub(V256 a, V256 b, V256 c);
V256 fnmadd(V256 a, V256 b, V256 c);
V256 fmaddsub(V256 a, V256 b, V256 c);
#endif
#endif

// Eight-byte moves at any float address (column 0 of an odd row length).
ZARI_R1113_INLINE V128 load1(const float* p) {
  double d;
  __builtin_memcpy(&d, p, sizeof d);
  return {_mm_castpd_ps(_mm_set_sd(d))};
}
ZARI_R1113_INLINE void store1(float* p, V128 a) {
  const double d = _mm_cvtsd_f64(_mm_castps_pd(a.v));
  __builtin_memcpy(p, &d, sizeof d);
}

// ---- Constant rows --------------------------------------------------------------------------

struct alignas(16) Row {
  float v[4];
};

// cos and sin of 2*pi*r/P, r = 1 .. h, as the nearest floats (the fixed-length kernels' own).
template <int P>
struct Rows {
  static constexpr int h = (P - 1) / 2;
  Row cc[h + 1];   // c_r four times
  Row ss[h + 1];   // -s_r four times: split-block sine sums, carried negated
  Row sss[h + 1];  // (s_r, -s_r) twice: interleaved sine sums over swapped differences
};
// (+0, -0) twice: negates the imaginary lanes of interleaved values.
inline constexpr Row kSignIm = {{0.0f, -0.0f, 0.0f, -0.0f}};
template <int P>
constexpr Rows<P> make_rows() {
  Rows<P> r{};
  for (int k = 1; k <= Rows<P>::h; ++k) {
    const float c = dft::Trig<P>::c[k], s = dft::Trig<P>::s[k];
    r.cc[k] = Row{{c, c, c, c}};
    r.ss[k] = Row{{-s, -s, -s, -s}};
    r.sss[k] = Row{{s, -s, s, -s}};
  }
  return r;
}
template <int P>
inline constexpr Rows<P> rows = make_rows<P>();

// The folding rule: term (j, m) uses the constants of q = j*m mod P folded into 1 .. h, with the
// sine's sign negative when it folds.
template <int P>
constexpr int fold(int j, int m) {
  return (j * m) % P <= (P - 1) / 2 ? (j * m) % P : P - (j * m) % P;
}
template <int P>
constexpr bool neg(int j, int m) {
  return (j * m) % P > (P - 1) / 2;
}

// ---- Arrangements ---------------------------------------------------------------------------

// Columns held with their real parts in one vector and their imaginary parts in another.
template <class V>
struct Split {
  using vec = V;
  V re, im;
};
template <class V>
ZARI_R1113_INLINE Split<V> operator+(Split<V> a, Split<V> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class V>
ZARI_R1113_INLINE Split<V> operator-(Split<V> a, Split<V> b) {
  return {a.re - b.re, a.im - b.im};
}

// Columns held as interleaved (re, im) values.
template <class V>
struct Pair {
  using vec = V;
  V v;
};
template <class V>
ZARI_R1113_INLINE Pair<V> operator+(Pair<V> a, Pair<V> b) {
  return {a.v + b.v};
}
template <class V>
ZARI_R1113_INLINE Pair<V> operator-(Pair<V> a, Pair<V> b) {
  return {a.v - b.v};
}

template <class V>
ZARI_R1113_INLINE Split<V> negate(Split<V> a) {
  return {negate(a.re), negate(a.im)};
}
template <class V>
ZARI_R1113_INLINE Pair<V> negate(Pair<V> a) {
  return {negate(a.v)};
}

// A real constant row times a, and fused onto acc.
template <class V>
ZARI_R1113_INLINE Split<V> rmul(V c, Split<V> a) {
  return {c * a.re, c * a.im};
}
template <class V>
ZARI_R1113_INLINE Pair<V> rmul(V c, Pair<V> a) {
  return {c * a.v};
}
template <class V>
ZARI_R1113_INLINE Split<V> rfmadd(V c, Split<V> a, Split<V> acc) {
  return {fmadd(c, a.re, acc.re), fmadd(c, a.im, acc.im)};
}
template <class V>
ZARI_R1113_INLINE Pair<V> rfmadd(V c, Pair<V> a, Pair<V> acc) {
  return {fmadd(c, a.v, acc.v)};
}
template <class V>
ZARI_R1113_INLINE Split<V> rfnmadd(V c, Split<V> a, Split<V> acc) {
  return {fnmadd(c, a.re, acc.re), fnmadd(c, a.im, acc.im)};
}
template <class V>
ZARI_R1113_INLINE Pair<V> rfnmadd(V c, Pair<V> a, Pair<V> acc) {
  return {fnmadd(c, a.v, acc.v)};
}

// A pair difference in the form its sine terms take, and the sine row of angle index q.
template <class V>
ZARI_R1113_INLINE Split<V> sine_operand(Split<V> b) {
  return b;
}
template <class V>
ZARI_R1113_INLINE Pair<V> sine_operand(Pair<V> b) {
  return {swap(b.v)};
}
template <int P, class V>
ZARI_R1113_INLINE V sine_row(const Split<V>*, int q) {
  V r;
  row(rows<P>.ss[q].v, &r);
  return r;
}
template <int P, class V>
ZARI_R1113_INLINE V sine_row(const Pair<V>*, int q) {
  V r;
  row(rows<P>.sss[q].v, &r);
  return r;
}

// The cosine and the sine row of term m of output pair j, in the form the arrangement Z takes.
template <int P, class Z>
ZARI_R1113_INLINE typename Z::vec cos_row(int j, int m) {
  typename Z::vec r;
  row(rows<P>.cc[fold<P>(j, m)].v, &r);
  return r;
}
template <int P, class Z>
ZARI_R1113_INLINE typename Z::vec sin_row(int j, int m) {
  return sine_row<P>(static_cast<const Z*>(nullptr), fold<P>(j, m));
}

// Output pair (j, P-j) from the cosine part C and the carried sine sum S. Forward: row j gets
// C - i*S and row P-j gets C + i*S; the inverse the other way round.
template <bool Inv, class V>
ZARI_R1113_INLINE void combine(Split<V> c, Split<V> s, Split<V>* yj, Split<V>* ypj) {
  // s = (-S.re, -S.im).
  const Split<V> minus = {c.re - s.im, c.im + s.re};  // C - i*S
  const Split<V> plus = {c.re + s.im, c.im - s.re};   // C + i*S
  *yj = Inv ? plus : minus;
  *ypj = Inv ? minus : plus;
}
template <bool Inv, class V>
ZARI_R1113_INLINE void combine(Pair<V> c, Pair<V> s, Pair<V>* yj, Pair<V>* ypj) {
  // s = (S.im, -S.re) in each lane: C + s = C - i*S.
  *yj = Inv ? c - s : c + s;
  *ypj = Inv ? c + s : c - s;
}

// The stage twiddle times x (its conjugate in the inverse). Fused builds round the product with
// w.im and fuse the product with w.re into the sum.
template <bool Inv, class V>
ZARI_R1113_INLINE Split<V> twiddle(Split<V> x, V wr, V wi) {
  if constexpr (kFused) {
    if constexpr (Inv) return {fmadd(x.re, wr, x.im * wi), fmsub(x.im, wr, x.re * wi)};
    return {fmsub(x.re, wr, x.im * wi), fmadd(x.im, wr, x.re * wi)};
  } else {
    if constexpr (Inv) return {x.re * wr + x.im * wi, x.im * wr - x.re * wi};
    return {x.re * wr - x.im * wi, x.im * wr + x.re * wi};
  }
}
template <bool Inv, class V>
ZARI_R1113_INLINE Pair<V> twiddle(Pair<V> x, V w) {
  if constexpr (Inv) {
    // (x.im, -x.re) * w.im, added to x * w.re.
    V sign;
    row(kSignIm.v, &sign);
    const V cross = (swap(x.v) ^ sign) * dup_im(w);
    if constexpr (kFused) return {fmadd(x.v, dup_re(w), cross)};
    return {x.v * dup_re(w) + cross};
  } else {
    const V cross = swap(x.v) * dup_im(w);
    if constexpr (kFused) return {fmaddsub(x.v, dup_re(w), cross)};
    return {addsub(x.v * dup_re(w), cross)};
  }
}

// ---- The butterfly ------------------------------------------------------------------------

// y_j = sum over m of t_m e^(-+2 pi i j m / P), t_0 .. t_(P-1) already twiddled.
//
// Without fused multiply-add every product is rounded: row 0 and each cosine part add the pair
// terms from m = 1 upwards and the centre t_0 last; each sine sum starts at m = 1.
// With it: radix 11 sums row 0 the same way, builds each cosine part as one fused chain from t_0
// over m = 5 .. 1, and each sine sum from the rounded product of m = 2, then m = 1, 3, 4, 5
// fused. Radix 13 groups row 0 as ((a3 + a1) + a2) + ((a4 + a5) + (a6 + t0)), builds each cosine
// part from two chains (m = 6, 4, 2 fused from t_0; m = 5 rounded, then 3, 1 fused) joined by one
// addition, and each sine sum as radix 11 does, over m = 2, then 1, 3, 4, 5, 6.
template <int P, bool Inv, class Z>
ZARI_R1113_INLINE void butterfly(const Z* t, Z* y) {
  constexpr int h = (P - 1) / 2;
  Z a[h + 1], b[h + 1];
#pragma GCC unroll 8
  for (int m = 1; m <= h; ++m) {
    a[m] = t[m] + t[P - m];
    b[m] = sine_operand(t[m] - t[P - m]);
  }
  if constexpr (kFused && P == 13) {
    y[0] = ((a[3] + a[1]) + a[2]) + ((a[4] + a[5]) + (a[6] + t[0]));
  } else {
    Z s = a[1];
#pragma GCC unroll 8
    for (int m = 2; m <= h; ++m) s = s + a[m];
    y[0] = s + t[0];
  }
#pragma GCC unroll 8
  for (int j = 1; j <= h; ++j) {
    Z c, s;
    if constexpr (!kFused) {
      c = rmul(cos_row<P, Z>(j, 1), a[1]);
#pragma GCC unroll 8
      for (int m = 2; m <= h; ++m) c = c + rmul(cos_row<P, Z>(j, m), a[m]);
      c = c + t[0];
      s = rmul(sin_row<P, Z>(j, 1), b[1]);
#pragma GCC unroll 8
      for (int m = 2; m <= h; ++m) {
        const Z p = rmul(sin_row<P, Z>(j, m), b[m]);
        s = neg<P>(j, m) ? s - p : s + p;
      }
    } else {
      if constexpr (P == 13) {
        Z e = rfmadd(cos_row<P, Z>(j, 6), a[6], t[0]);
        e = rfmadd(cos_row<P, Z>(j, 4), a[4], e);
        e = rfmadd(cos_row<P, Z>(j, 2), a[2], e);
        Z o = rmul(cos_row<P, Z>(j, 5), a[5]);
        o = rfmadd(cos_row<P, Z>(j, 3), a[3], o);
        o = rfmadd(cos_row<P, Z>(j, 1), a[1], o);
        c = e + o;
      } else {
        c = t[0];
#pragma GCC unroll 8
        for (int m = h; m >= 1; --m) c = rfmadd(cos_row<P, Z>(j, m), a[m], c);
      }
      s = rmul(sin_row<P, Z>(j, 2), b[2]);
      if (neg<P>(j, 2)) s = negate(s);
#pragma GCC unroll 8
      for (int m = 1; m <= h; ++m) {
        if (m == 2) continue;
        s = neg<P>(j, m) ? rfnmadd(sin_row<P, Z>(j, m), b[m], s) : rfmadd(sin_row<P, Z>(j, m), b[m], s);
      }
    }
    combine<Inv>(c, s, &y[j], &y[P - j]);
  }
}


// ---- Column steps -------------------------------------------------------------------------

// The 128-bit builds read the stage twiddle table with aligned loads (the plan builder aligns it
// to 64 bytes and every record lies on a 16-byte boundary); the AVX builds need no alignment.
constexpr bool kTableAligned = Build::vector_bytes == 16;

// A vector from p (128-bit), or its halves from p and p + hi floats (256-bit); and back.
template <bool Aligned>
ZARI_R1113_INLINE void load(const float* p, int, V128* v) {
  v->v = Aligned ? _mm_load_ps(p) : _mm_loadu_ps(p);
}
template <bool Aligned>
ZARI_R1113_INLINE void store(float* p, int, V128 v) {
  if constexpr (Aligned)
    _mm_store_ps(p, v.v);
  else
    _mm_storeu_ps(p, v.v);
}
// Real and imaginary parts of split-block columns as interleaved values, in column order.
template <bool Aligned>
ZARI_R1113_INLINE void store_interleaved(float* d, Split<V128> y) {
  store<Aligned>(d, 0, V128{_mm_unpacklo_ps(y.re.v, y.im.v)});
  store<Aligned>(d + 4, 0, V128{_mm_unpackhi_ps(y.re.v, y.im.v)});
}
#if defined(__AVX__)
template <bool Aligned>
ZARI_R1113_INLINE void load(const float* p, int hi, V256* v) {
  *v = load2(p, p + hi);
}
template <bool Aligned>
ZARI_R1113_INLINE void store(float* p, int hi, V256 v) {
  store2(p, p + hi, v);
}
// Interleaving works within each 128-bit half: the low halves hold the first group's columns.
template <bool Aligned>
ZARI_R1113_INLINE void store_interleaved(float* d, Split<V256> y) {
  store2(d, d + 8, V256{_mm256_unpacklo_ps(y.re.v, y.im.v)});
  store2(d + 4, d + 12, V256{_mm256_unpackhi_ps(y.re.v, y.im.v)});
}
#endif

// Split-block columns of every row of a block: one group of four (V128) or two neighbouring
// groups (V256). s and d point at the first group in row 0 (rows lie 2M floats apart), tw at its
// twiddle records (the next group's lie 8(p-1) floats further). Final: the rows leave
// interleaved, in natural column order, over the same bytes. Every row is read before any is
// written, so d may be s.
template <int P, bool Inv, class V, bool Aligned, bool Final>
ZARI_R1113_INLINE void split_step(const float* s, float* d, int M, const float* tw) {
  Split<V> x[P], y[P];
#pragma GCC unroll 16
  for (int m = 0; m < P; ++m) {
    load<Aligned>(s + 2 * m * M, 8, &x[m].re);
    load<Aligned>(s + 2 * m * M + 4, 8, &x[m].im);
  }
#pragma GCC unroll 16
  for (int m = 1; m < P; ++m) {
    V wr, wi;
    load<kTableAligned>(tw + 8 * (m - 1), 8 * (P - 1), &wr);
    load<kTableAligned>(tw + 8 * (m - 1) + 4, 8 * (P - 1), &wi);
    x[m] = twiddle<Inv>(x[m], wr, wi);
  }
  butterfly<P, Inv>(x, y);
#pragma GCC unroll 16
  for (int j = 0; j < P; ++j) {
    if constexpr (Final) {
      store_interleaved<Aligned>(d + 2 * j * M, y[j]);
    } else {
      store<Aligned>(d + 2 * j * M, 8, y[j].re);
      store<Aligned>(d + 2 * j * M + 4, 8, y[j].im);
    }
  }
}

// Interleaved columns of every row of a block: one pair (V128) or two neighbouring pairs (V256),
// tw at the first pair's twiddle records (the next pair's lie 4(p-1) floats further).
template <int P, bool Inv, class V, bool Aligned>
ZARI_R1113_INLINE void pair_step(const float* s, float* d, int M, const float* tw) {
  Pair<V> x[P], y[P];
#pragma GCC unroll 16
  for (int m = 0; m < P; ++m) load<Aligned>(s + 2 * m * M, 4, &x[m].v);
#pragma GCC unroll 16
  for (int m = 1; m < P; ++m) {
    V w;
    load<kTableAligned>(tw + 4 * (m - 1), 4 * (P - 1), &w);
    x[m] = twiddle<Inv>(x[m], w);
  }
  butterfly<P, Inv>(x, y);
#pragma GCC unroll 16
  for (int j = 0; j < P; ++j) store<Aligned>(d + 2 * j * M, 4, y[j].v);
}

// Column 0 of an odd M: its twiddles are all 1, and the table holds none for it.
template <int P, bool Inv>
ZARI_R1113_INLINE void column0(const float* s, float* d, int M) {
  Pair<V128> x[P], y[P];
#pragma GCC unroll 16
  for (int m = 0; m < P; ++m) x[m] = {load1(s + 2 * m * M)};
  butterfly<P, Inv>(x, y);
#pragma GCC unroll 16
  for (int j = 0; j < P; ++j) store1(d + 2 * j * M, y[j].v);
}

}  // namespace r1113
ZARI_BUILD_END

#endif
