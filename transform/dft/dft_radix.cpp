// The radix passes of the mixed-radix engine on whole columns: the dedicated passes of the
// factors 2 to 7 and the generic pass of any factor.
//
// A pass walks its columns in steps of one vector: four columns per 128-bit vector, eight per
// 256-bit one in the builds with AVX. Split-block rows give a group of four columns straight as
// a real and an imaginary vector; interleaved rows give column pairs, two or four of which are
// split into the same form, and column 0 of an odd M (which has no twiddles) is taken from four
// or eight blocks at once. A step may take its groups or pairs from different blocks: the
// columns are independent, and each one meets the same lane operations wherever it sits, so the
// results do not depend on the walk, the vector width or the alignment of the data. A step that
// runs short of columns repeats its last one: the repeat computes and stores the same bits to
// the same place.
//
// Each step reads every row of its columns before it writes any, so src may equal dst.
#include <stdint.h>

#include "core/build.h"
#include "api.h"
#include "dft/dft_columns.h"

ZARI_BUILD_BEGIN
namespace {

using namespace cols;

template <bool B>
struct Flag {
  static constexpr bool value = B;
};

// ---- where a step's columns are ----------------------------------------------------------------

// Split-block rows: one group of four columns (128-bit) or two (256-bit). Offsets are in floats
// from the step's row 0; twiddle records of 8 floats, real parts then imaginary parts.
template <class V>
struct SplitStep;
template <>
struct SplitStep<V4> {
  using Vec = V4;
  const float* s;
  float* d;
  const float* w;
  ZARI_COL_INLINE SplitStep shifted(int64_t o) const { return {s, d, w + o}; }
  ZARI_COL_INLINE C<V4> load(int64_t o) const { return {load4(s + o), load4(s + o + 4)}; }
  ZARI_COL_INLINE C<V4> tw(int r) const { return {load4(w + 8 * r), load4(w + 8 * r + 4)}; }
  ZARI_COL_INLINE void store(int64_t o, C<V4> z) const {
    store4(d + o, z.re);
    store4(d + o + 4, z.im);
  }
  ZARI_COL_INLINE void store_interleaved(int64_t o, C<V4> z) const {
    V4 a, b;
    join(z, a, b);
    store4(d + o, a);
    store4(d + o + 4, b);
  }
};
#if defined(__AVX__)
template <>
struct SplitStep<V8> {
  using Vec = V8;
  const float *s0, *s1;
  float *d0, *d1;
  const float *w0, *w1;
  ZARI_COL_INLINE SplitStep shifted(int64_t o) const { return {s0, s1, d0, d1, w0 + o, w1 + o}; }
  // A group is read whole, as it was written: a store of 32 bytes forwards to a load of them.
  ZARI_COL_INLINE C<V8> load(int64_t o) const {
    const V8 a = load8(s0 + o), b = load8(s1 + o);
    return {lows(a, b), highs(a, b)};
  }
  ZARI_COL_INLINE C<V8> tw(int r) const {
    return {both(load4(w0 + 8 * r), load4(w1 + 8 * r)), both(load4(w0 + 8 * r + 4), load4(w1 + 8 * r + 4))};
  }
  // Each group's real and imaginary halves leave as one 32-byte store.
  ZARI_COL_INLINE void store(int64_t o, C<V8> z) const {
    store8(d0 + o, lows(z.re, z.im));
    store8(d1 + o, highs(z.re, z.im));
  }
  ZARI_COL_INLINE void store_interleaved(int64_t o, C<V8> z) const {
    V8 a, b;  // (c0, c1 | c4, c5), (c2, c3 | c6, c7)
    join(z, a, b);
    store8(d0 + o, lows(a, b));
    store8(d1 + o, highs(a, b));
  }
};
#endif

// Interleaved rows: two column pairs (128-bit) or four (256-bit). A pair's twiddles of one row
// are 16 contiguous bytes in the arrangement of the dedicated passes (Contig); in the generic
// arrangement of the larger factors each column has its own run of rows.
template <class V, bool Contig>
struct PairStep;
template <bool Contig>
struct PairStep<V4, Contig> {
  using Vec = V4;
  const float* s[2];
  float* d[2];
  const float* w[2][2];  // [pair][column]
  int ts;                // floats from one twiddle row to the next
  ZARI_COL_INLINE V4 tw_pair(int i, int r) const {
    return Contig ? load4(w[i][0] + r * ts) : load2x2(w[i][0] + r * ts, w[i][1] + r * ts);
  }
  ZARI_COL_INLINE C<V4> load(int64_t o) const { return split(load4(s[0] + o), load4(s[1] + o)); }
  ZARI_COL_INLINE C<V4> tw(int r) const { return split(tw_pair(0, r), tw_pair(1, r)); }
  ZARI_COL_INLINE void store(int64_t o, C<V4> z) const {
    V4 a, b;
    join(z, a, b);
    store4(d[0] + o, a);
    store4(d[1] + o, b);
  }
};
#if defined(__AVX__)
template <bool Contig>
struct PairStep<V8, Contig> {
  using Vec = V8;
  const float* s[4];
  float* d[4];
  const float* w[4][2];
  int ts;
  ZARI_COL_INLINE V4 tw_pair(int i, int r) const {
    return Contig ? load4(w[i][0] + r * ts) : load2x2(w[i][0] + r * ts, w[i][1] + r * ts);
  }
  // Pairs 0 and 1 in the low halves, 2 and 3 in the high ones: the split puts the columns of
  // pairs 0 and 2 in the low half of each component, those of 1 and 3 in the high half.
  ZARI_COL_INLINE C<V8> load(int64_t o) const {
    return split(both(load4(s[0] + o), load4(s[1] + o)), both(load4(s[2] + o), load4(s[3] + o)));
  }
  ZARI_COL_INLINE C<V8> tw(int r) const {
    return split(both(tw_pair(0, r), tw_pair(1, r)), both(tw_pair(2, r), tw_pair(3, r)));
  }
  ZARI_COL_INLINE void store(int64_t o, C<V8> z) const {
    V8 a, b;
    join(z, a, b);
    store4(d[0] + o, low(a));
    store4(d[1] + o, high(a));
    store4(d[2] + o, low(b));
    store4(d[3] + o, high(b));
  }
};
#endif

// Column 0 of an odd M in four or eight blocks, one value each; no twiddles.
template <class V>
struct SingleStep;
template <>
struct SingleStep<V4> {
  using Vec = V4;
  const float* s[4];
  float* d[4];
  ZARI_COL_INLINE C<V4> load(int64_t o) const {
    return split(load2x2(s[0] + o, s[1] + o), load2x2(s[2] + o, s[3] + o));
  }
  ZARI_COL_INLINE C<V4> tw(int) const { return C<V4>{}; }
  ZARI_COL_INLINE void store(int64_t o, C<V4> z) const {
    V4 a, b;
    join(z, a, b);
    store_lo(d[0] + o, a);
    store_hi(d[1] + o, a);
    store_lo(d[2] + o, b);
    store_hi(d[3] + o, b);
  }
};
#if defined(__AVX__)
template <>
struct SingleStep<V8> {
  using Vec = V8;
  const float* s[8];
  float* d[8];
  ZARI_COL_INLINE C<V8> load(int64_t o) const {
    return split(both(load2x2(s[0] + o, s[1] + o), load2x2(s[4] + o, s[5] + o)),
                 both(load2x2(s[2] + o, s[3] + o), load2x2(s[6] + o, s[7] + o)));
  }
  ZARI_COL_INLINE C<V8> tw(int) const { return C<V8>{}; }
  ZARI_COL_INLINE void store(int64_t o, C<V8> z) const {
    V8 a, b;
    join(z, a, b);
    store_lo(d[0] + o, low(a));
    store_hi(d[1] + o, low(a));
    store_lo(d[4] + o, high(a));
    store_hi(d[5] + o, high(a));
    store_lo(d[2] + o, low(b));
    store_hi(d[3] + o, low(b));
    store_lo(d[6] + o, high(b));
    store_hi(d[7] + o, high(b));
  }
};
#endif

// ---- the kernels of one step ----------------------------------------------------------------

// A dedicated factor: its twiddle records are rows 1 .. P-1.
template <int P, bool Inv>
struct Dedicated {
  template <bool Tw, bool Interleave, class S>
  ZARI_COL_INLINE void operator()(const S& st, int64_t rs) const {
    using V = typename S::Vec;
    C<V> t[P];
    t[0] = st.load(0);
#pragma GCC unroll 8
    for (int m = 1; m < P; ++m) {
      const C<V> x = st.load(m * rs);
      t[m] = Tw ? twiddle<Inv>(x, st.tw(m - 1)) : x;
    }
    fly<P, Inv>(t);
#pragma GCC unroll 8
    for (int j = 0; j < P; ++j) {
      if constexpr (Interleave)
        st.store_interleaved(j * rs, t[j]);
      else
        st.store(j * rs, t[j]);
    }
  }
};

// Any factor p, from the roots of p (entry r = (cos, -sin) of 2 pi r/p): the twiddled rows go
// to the scratch as pair sums a_m = t_m + t_(p-m) and differences b_m = t_m - t_(p-m); output
// pair (j, p-j) is the cosine part x_0 + sum cos * a_m and the part sum -sin * b_m turned by a
// quarter, each summed from m = 1 up with the root index j*m reduced as it grows. An even p adds
// its middle row t_(p/2) with the sign (-1)^j.
template <bool Inv>
struct Generic {
  int p;
  const float* roots;
  C<V4>* scratch;  // 2 * ((p-1)/2) rows

  template <bool Tw, bool Interleave, class S>
  ZARI_COL_INLINE void operator()(const S& st, int64_t rs) const {
    const int first = p <= 13 ? 1 : 0;
    const int h = (p - 1) / 2;
    const bool even = p % 2 == 0;
    auto row = [&](int m) {
      const C<V4> x = st.load(m * rs);
      return Tw ? twiddle<Inv>(x, st.tw(m - first)) : x;
    };
    auto put = [&](int j, C<V4> y) {
      if constexpr (Interleave)
        st.store_interleaved(j * rs, y);
      else
        st.store(j * rs, y);
    };
    const C<V4> x0 = st.load(0);
    for (int m = 1; m <= h; ++m) {
      const C<V4> u = row(m), v = row(p - m);
      scratch[2 * m - 2] = u + v;
      scratch[2 * m - 1] = u - v;
    }
    const C<V4> mid = even ? row(p / 2) : C<V4>{};
    // Every row is read: the outputs may overwrite them now.
    C<V4> s = h > 0 ? scratch[0] : mid;
    for (int m = 2; m <= h; ++m) s = s + scratch[2 * m - 2];
    if (even && h > 0) s = s + mid;
    put(0, s + x0);
    for (int j = 1; j <= h; ++j) {
      C<V4> c = !even ? x0 : (j % 2 ? x0 - mid : x0 + mid);
      C<V4> g{};
      int r = j;
      for (int m = 1; m <= h; ++m) {
        const V4 cr = Lanes<V4>::splat(roots[2 * r]), gr = Lanes<V4>::splat(roots[2 * r + 1]);
        const C<V4> a = scratch[2 * m - 2], b = scratch[2 * m - 1];
        c = madd(cr, a, c);
        g = m == 1 ? C<V4>{mul(gr, b.re), mul(gr, b.im)} : madd(gr, b, g);
        r += j;
        if (r >= p) r -= p;
      }
      // Forward: row j gets c + i g, row p-j gets c - i g; the inverse exchanges them.
      const C<V4> plus{sub(c.re, g.im), add(c.im, g.re)}, minus{add(c.re, g.im), sub(c.im, g.re)};
      put(j, Inv ? minus : plus);
      put(p - j, Inv ? plus : minus);
    }
    if (even && p > 2) {
      C<V4> y = x0;
      if ((p / 2) % 2) y = y - mid; else y = y + mid;
      for (int m = 1; m <= h; ++m) y = m % 2 ? y - scratch[2 * m - 2] : y + scratch[2 * m - 2];
      put(p / 2, y);
    } else if (p == 2) {
      put(1, x0 - mid);
    }
  }
};

// Two stages in one sweep over split-block rows: the outer stage (P1 rows of M values) and the
// inner one within each of its rows (P2 rows of M/P2). The P1*P2 values of an inner column k'
// are all that its P2 inner butterflies and the P2 outer butterflies of the columns
// k = j*M/P2 + k' need, so they stay in registers between the two; every value meets the same
// operations as in the two passes, in the same order: the same bits.
template <int P1, int P2, bool Inv>
struct Fused {
  // inner: the data and the inner stage's twiddles; outer: the outer stage's twiddles of
  // column k', wj floats on for each further j.
  template <class S>
  ZARI_COL_INLINE void operator()(const S& inner, const S& outer, int64_t wj, int64_t rs1, int64_t rs2,
                                  bool final) const {
    using V = typename S::Vec;
    C<V> u[P1][P2];
#pragma GCC unroll 8
    for (int m = 0; m < P1; ++m) {
      C<V> t[P2];
#pragma GCC unroll 8
      for (int i = 0; i < P2; ++i) {
        const C<V> x = inner.load(m * rs1 + i * rs2);
        t[i] = i ? twiddle<Inv>(x, inner.tw(i - 1)) : x;
      }
      fly<P2, Inv>(t);
#pragma GCC unroll 8
      for (int j = 0; j < P2; ++j) u[m][j] = t[j];
    }
#pragma GCC unroll 8
    for (int j2 = 0; j2 < P2; ++j2) {
      const S o = outer.shifted(j2 * wj);
      C<V> t[P1];
#pragma GCC unroll 8
      for (int m = 0; m < P1; ++m) t[m] = m ? twiddle<Inv>(u[m][j2], o.tw(m - 1)) : u[m][j2];
      fly<P1, Inv>(t);
#pragma GCC unroll 8
      for (int j = 0; j < P1; ++j) {
        if (final)
          inner.store_interleaved(j * rs1 + j2 * rs2, t[j]);
        else
          inner.store(j * rs1 + j2 * rs2, t[j]);
      }
    }
  }
};

// ---- the walks --------------------------------------------------------------------------------

// The groups of four columns of `blocks` blocks of G groups a row, bs floats apart, as float
// offsets and group indices of the steps' two halves. The wide form takes two groups a step:
// neighbours in a row, then, when G is odd, the last groups of two blocks (whose twiddles are
// the same); a group left over makes both halves of its step, with the same bits to the same
// place. The narrow form takes one (hi = lo). One call site for the step keeps a single copy of
// its body in the walk.
struct Groups {
  int blocks, G;
  int64_t bs;
  bool wide;
  int b = 0, g = 0;
  bool lasts = false;
  ZARI_COL_INLINE bool next(int64_t* lo, int64_t* hi, int* glo, int* ghi) {
    if (!wide) {
      if (b >= blocks) return false;
      *lo = *hi = bs * b + 8 * g;
      *glo = *ghi = g;
      if (++g == G) {
        g = 0;
        ++b;
      }
      return true;
    }
    if (!lasts) {
      while (b < blocks && g + 2 > G) {
        ++b;
        g = 0;
      }
      if (b < blocks) {
        *lo = bs * b + 8 * g;
        *hi = *lo + 8;
        *glo = g;
        *ghi = g + 1;
        g += 2;
        return true;
      }
      if (G % 2 == 0) return false;
      lasts = true;
      b = 0;
    }
    if (b >= blocks) return false;
    const int64_t last = 8 * int64_t(G - 1);
    *lo = bs * b + last;
    *hi = b + 1 < blocks ? *lo + bs : *lo;
    *glo = *ghi = G - 1;
    b += 2;
    return true;
  }
};

template <class W, class F>
ZARI_COL_INLINE void for_groups(int blocks, int G, int64_t bs, const F& f) {
  Groups it{blocks, G, bs, Lanes<W>::n == 8};
  int64_t lo, hi;
  int glo, ghi;
  while (it.next(&lo, &hi, &glo, &ghi)) f(lo, hi, glo, ghi);
}

template <class W>
ZARI_COL_INLINE SplitStep<W> split_step(const float* s, float* d, int64_t lo, int64_t hi, const float* wlo,
                                        const float* whi) {
  if constexpr (Lanes<W>::n == 8)
    return {s + lo, s + hi, d + lo, d + hi, wlo, whi};
  else
    return {s + lo, d + lo, wlo};
}

// Split-block rows. tg: floats from one twiddle group to the next.
template <class W, bool Final, class K>
void walk_split(const K& k, const float* s, float* d, int M, int blocks, int64_t bs, int64_t rs,
                const float* tw, int tg) {
  for_groups<W>(blocks, M / 4, bs, [&](int64_t lo, int64_t hi, int glo, int ghi) {
    k.template operator()<true, Final>(split_step<W>(s, d, lo, hi, tw + int64_t(tg) * glo, tw + int64_t(tg) * ghi),
                                       rs);
  });
}

// Interleaved rows: the column pairs of all blocks (from column 1 when M is odd), two or four per
// step, then column 0 of the blocks of an odd M, four or eight per step. A step short of pairs
// or blocks repeats its last one.
template <class W, bool Contig, class K>
void walk_pairs(const K& k, const float* s, float* d, int M, int blocks, int64_t bs, int64_t rs,
                const float* tw, int p) {
  constexpr int np = Lanes<W>::n / 2;
  const int c0 = M % 2;
  const int per_block = M / 2;
  const int64_t units = int64_t(blocks) * per_block;
  // Twiddles of column c: the dedicated arrangement keeps a pair's rows together from complex
  // slot (p-1) c, the generic one gives each column p rows from slot p c.
  auto tw_col = [&](int c) { return Contig ? tw + 2 * int64_t(p - 1) * c : tw + 2 * int64_t(p) * c; };
  int b = 0, q = 0;
  for (int64_t u = 0; u < units; u += np) {
    PairStep<W, Contig> st;
    st.ts = Contig ? 4 : 2;
    for (int i = 0; i < np; ++i) {
      if (u + i < units) {
        const int c = c0 + 2 * q;
        st.s[i] = s + bs * b + 2 * c;
        st.d[i] = d + bs * b + 2 * c;
        st.w[i][0] = tw_col(c);
        st.w[i][1] = Contig ? st.w[i][0] + 2 : tw_col(c + 1);
        if (++q == per_block) {
          q = 0;
          ++b;
        }
      } else {
        st.s[i] = st.s[i - 1];
        st.d[i] = st.d[i - 1];
        st.w[i][0] = st.w[i - 1][0];
        st.w[i][1] = st.w[i - 1][1];
      }
    }
    k.template operator()<true, false>(st, rs);
  }
  if (c0 == 0) return;
  constexpr int nb = Lanes<W>::n;
  for (int bb = 0; bb < blocks; bb += nb) {
    SingleStep<W> st;
    for (int i = 0; i < nb; ++i) {
      const int64_t blk = bb + i < blocks ? bb + i : blocks - 1;
      st.s[i] = s + bs * blk;
      st.d[i] = d + bs * blk;
    }
    k.template operator()<false, false>(st, rs);
  }
}

// The pass contract: count blocks of p rows of M values (count 0: one block whose split-block
// rows leave interleaved); nothing for a negative count or a count of 0 with M not a multiple
// of 4. ded: the twiddles are in the arrangement of the factors up to 13.
template <class W, class K>
void walk(const K& k, const Zari32fc* src, Zari32fc* dst, int p, int M, int count, const float* tw) {
  if (count < 0 || M <= 0 || (count == 0 && M % 4 != 0)) return;
  const float* s = reinterpret_cast<const float*>(src);
  float* d = reinterpret_cast<float*>(dst);
  const bool ded = p <= 13;
  const int64_t rs = 2 * int64_t(M);
  const int64_t bs = p * rs;
  if (M % 4 == 0) {
    const int tg = ded ? 8 * (p - 1) : 8 * p;
    if (count == 0)
      walk_split<W, true>(k, s, d, M, 1, bs, rs, tw, tg);
    else
      walk_split<W, false>(k, s, d, M, count, bs, rs, tw, tg);
  } else if (ded) {
    walk_pairs<W, true>(k, s, d, M, count, bs, rs, tw, p);
  } else {
    walk_pairs<W, false>(k, s, d, M, count, bs, rs, tw, p);
  }
}

template <int P, bool Inv>
void dedicated(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* tw) {
  walk<Wide>(Dedicated<P, Inv>{}, src, dst, P, M, count, tw);
}

template <bool Inv>
void generic(const Zari32fc* src, Zari32fc* dst, int p, int M, int count, const float* roots, const float* tw,
             Zari32fc* scratch) {
  // The scratch holds 4p complex values; its 16-byte aligned part still holds the 2p - 2 rows of
  // four columns that the sums need.
  C<V4>* rows = reinterpret_cast<C<V4>*>((reinterpret_cast<uintptr_t>(scratch) + 15) & ~uintptr_t(15));
  walk<V4>(Generic<Inv>{p, roots, rows}, src, dst, p, M, count, tw);
}

// The final pass takes its branch per store rather than a copy of the kernel of its own: the
// branch always goes the same way, and the copy would double the largest kernels.
template <int P1, int P2, bool Inv>
void fused_walk(const float* s, float* d, int M, int blocks, bool final, const float* tw, const float* twInner) {
  const int64_t rs1 = 2 * int64_t(M), rs2 = rs1 / P2, bs = P1 * rs1;
  const int G2 = M / P2 / 4;
  const int64_t tg1 = 8 * (P1 - 1), tg2 = 8 * (P2 - 1), wj = tg1 * G2;
  const Fused<P1, P2, Inv> k;
  for_groups<Wide>(blocks, G2, bs, [&](int64_t lo, int64_t hi, int glo, int ghi) {
    k(split_step<Wide>(s, d, lo, hi, twInner + tg2 * glo, twInner + tg2 * ghi),
      split_step<Wide>(s, d, lo, hi, tw + tg1 * glo, tw + tg1 * ghi), wj, rs1, rs2, final);
  });
}

// The pass contract for the two stages at once, on rows of M values (a multiple of 4 * P2).
template <int P1, int P2, bool Inv>
void fused(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* tw, const float* twInner) {
  if (count < 0 || M <= 0 || M % (4 * P2) != 0) return;
  const float* s = reinterpret_cast<const float*>(src);
  float* d = reinterpret_cast<float*>(dst);
  fused_walk<P1, P2, Inv>(s, d, M, count == 0 ? 1 : count, count == 0, tw, twInner);
}

struct PairRow {
  int outer, inner;
  DftPairPass fwd, inv;
};
// The neighbours of a plan whose length 4 divides: factors in descending order.
constexpr PairRow kPairs[] = {
    {3, 3, fused<3, 3, false>, fused<3, 3, true>}, {4, 3, fused<4, 3, false>, fused<4, 3, true>},
    {4, 4, fused<4, 4, false>, fused<4, 4, true>}, {5, 3, fused<5, 3, false>, fused<5, 3, true>},
    {5, 4, fused<5, 4, false>, fused<5, 4, true>}, {5, 5, fused<5, 5, false>, fused<5, 5, true>},
    {7, 3, fused<7, 3, false>, fused<7, 3, true>}, {7, 4, fused<7, 4, false>, fused<7, 4, true>},
    {7, 5, fused<7, 5, false>, fused<7, 5, true>}, {7, 7, fused<7, 7, false>, fused<7, 7, true>},
};

}  // namespace

DftPairPass ZB(ownsDftPairPass)(int outer, int inner, int inverse) {
  for (const PairRow& row : kPairs)
    if (row.outer == outer && row.inner == inner) return inverse ? row.inv : row.fwd;
  return nullptr;
}

#define ZARI_DFT_RADIX_PASS(P)                                                                    \
  void ZB(ownscDftFwd_Fact##P##_32fc)(const Zari32fc* src, Zari32fc* dst, int M, int count,        \
                                       const float* twiddles) {                                   \
    dedicated<P, false>(src, dst, M, count, twiddles);                                            \
  }                                                                                               \
  void ZB(ownscDftInv_Fact##P##_32fc)(const Zari32fc* src, Zari32fc* dst, int M, int count,        \
                                       const float* twiddles) {                                   \
    dedicated<P, true>(src, dst, M, count, twiddles);                                             \
  }
ZARI_DFT_RADIX_PASS(2)
ZARI_DFT_RADIX_PASS(3)
ZARI_DFT_RADIX_PASS(4)
ZARI_DFT_RADIX_PASS(5)
ZARI_DFT_RADIX_PASS(6)
ZARI_DFT_RADIX_PASS(7)
#undef ZARI_DFT_RADIX_PASS

void ZB(ownscDftFwd_Fact_32fc)(const Zari32fc* src, Zari32fc* dst, int p, int M, int count, const float* dirTable,
                               const float* twiddles, Zari32fc* scratch) {
  generic<false>(src, dst, p, M, count, dirTable, twiddles, scratch);
}

void ZB(ownscDftInv_Fact_32fc)(const Zari32fc* src, Zari32fc* dst, int p, int M, int count, const float* dirTable,
                               const float* twiddles, Zari32fc* scratch) {
  generic<true>(src, dst, p, M, count, dirTable, twiddles, scratch);
}

ZARI_BUILD_END
