// Symmetric-pair sums shared by the kernels of odd prime length and those built from two
// transforms of an odd prime length (6, 10, 14). Per-build header: include once per source.
//
// The order of every sum is part of the kernels' contract (it makes each build group's results
// reproducible bit for bit), so the loops below spell it out rather than leave it to algebra.
#ifndef ZARI_DFT_PAIRS_H
#define ZARI_DFT_PAIRS_H

#include "dft/small_kernel.h"

ZARI_BUILD_BEGIN
namespace dft {

// The complex symmetric-pair transform of x (P values) into y; also the odd-length
// sub-transform of the kernels of lengths 6, 10 and 14.
template <int P, bool Inv>
ZARI_DFT_INLINE void cpairs(const cv* x, cv* y) {
  using Q = Pairs<P>;
  constexpr int m = Q::m;
  const RowSet<P>& R = rows<P>;
  cv a[m + 1], b[m + 1];  // b held swapped: (Im, Re), ready for a sine row
#pragma GCC unroll 8
  for (int k = 1; k <= m; ++k) {
    a[k] = x[k] + x[P - k];
    b[k] = swap(x[k] - x[P - k]);
  }
  if constexpr (kFused && P == 13) {
    y[0] = ((a[1] + a[2]) + (a[3] + a[4])) + ((a[5] + a[6]) + x[0]);
  } else {
    cv s = a[1];
#pragma GCC unroll 8
    for (int k = 2; k <= m; ++k) s = s + a[k];
    y[0] = s + x[0];  // the centre enters last
  }
#pragma GCC unroll 8
  for (int j = 1; j <= m; ++j) {
    cv t, v;
    if constexpr (!kFused) {
      t = mul(R.cc[Q::fold(j, 1)].v, a[1]);
#pragma GCC unroll 8
      for (int k = 2; k <= m; ++k) t = t + mul(R.cc[Q::fold(j, k)].v, a[k]);
      t = t + x[0];
      v = mul(R.ss[Q::fold(j, 1)].v, b[1]);
#pragma GCC unroll 8
      for (int k = 2; k <= m; ++k) {
        const cv p = mul(R.ss[Q::fold(j, k)].v, b[k]);
        v = Q::neg(j, k) ? v - p : v + p;
      }
    } else if constexpr (P == 3) {
      // The one sine product is fused straight into both outputs.
      t = fmadd(R.cc[1].v, a[1], x[0]);
      y[1] = Inv ? fnmadd(R.ss[1].v, b[1], t) : fmadd(R.ss[1].v, b[1], t);
      y[2] = Inv ? fmadd(R.ss[1].v, b[1], t) : fnmadd(R.ss[1].v, b[1], t);
      continue;
    } else {
      if constexpr (P == 13) {
        // Two chains of three products, one of them seeded by the centre.
        cv u = mul(R.cc[Q::fold(j, 5)].v, a[5]);
        u = fmadd(R.cc[Q::fold(j, 3)].v, a[3], u);
        u = fmadd(R.cc[Q::fold(j, 1)].v, a[1], u);
        cv w = fmadd(R.cc[Q::fold(j, 6)].v, a[6], x[0]);
        w = fmadd(R.cc[Q::fold(j, 4)].v, a[4], w);
        w = fmadd(R.cc[Q::fold(j, 2)].v, a[2], w);
        t = u + w;
      } else {
        t = x[0];
#pragma GCC unroll 8
        for (int k = m; k >= 1; --k) t = fmadd(R.cc[Q::fold(j, k)].v, a[k], t);
      }
      v = mul(R.ss[Q::fold(j, 2)].v, b[2]);
      if (Q::neg(j, 2)) v = -v;
#pragma GCC unroll 8
      for (int k = 1; k <= m; ++k) {
        if (k == 2) continue;
        const float* s = R.ss[Q::fold(j, k)].v;
        v = Q::neg(j, k) ? fnmadd(s, b[k], v) : fmadd(s, b[k], v);
      }
    }
    y[j] = Inv ? t - v : t + v;
    y[P - j] = Inv ? t + v : t - v;
  }
}

// Cosine sum j of the real kernels over centre x0 and pair values a (sums or doubled reals).
// CentreLast is the grouping of the odd group in the scaled twins of lengths 6, 10 and 14: the
// centre closes the plain sum, and the fused chain takes the constants from c_m down to c_1.
template <int P, bool CentreLast = false>
ZARI_DFT_INLINE float rcos(int j, float x0, const float* a) {
  using Q = Pairs<P>;
  constexpr int m = Q::m;
  const RealConsts<P>& K = real<P>;
  if constexpr (!kFused && CentreLast) {
    float t = K.c[Q::fold(j, 1)] * a[1];
#pragma GCC unroll 8
    for (int k = 2; k <= m; ++k) t = t + K.c[Q::fold(j, k)] * a[k];
    return t + x0;
  } else if constexpr (CentreLast) {
    float t = x0;
#pragma GCC unroll 8
    for (int i = m; i >= 1; --i)
#pragma GCC unroll 8
      for (int k = 1; k <= m; ++k)
        if (Q::fold(j, k) == i) t = fmadd(K.c[i], a[k], t);
    return t;
  } else if constexpr (!kFused) {
    // The centre joins the first product, not the end of the sum.
    float t = K.c[Q::fold(j, 1)] * a[1] + x0;
#pragma GCC unroll 8
    for (int k = 2; k <= m; ++k) t = t + K.c[Q::fold(j, k)] * a[k];
    return t;
  } else if constexpr (P == 13) {
    float u = K.c[Q::fold(j, 5)] * a[5];
    u = fmadd(K.c[Q::fold(j, 3)], a[3], u);
    u = fmadd(K.c[Q::fold(j, 1)], a[1], u);
    float w = fmadd(K.c[Q::fold(j, 6)], a[6], x0);
    w = fmadd(K.c[Q::fold(j, 4)], a[4], w);
    w = fmadd(K.c[Q::fold(j, 2)], a[2], w);
    return u + w;
  } else {
    float t = x0;
#pragma GCC unroll 8
    for (int k = 1; k <= m; ++k) t = fmadd(K.c[Q::fold(j, k)], a[k], t);
    return t;
  }
}

// Term k of negated sine sum j: a folded sine of negative sign is the stored negated sine,
// subtracted (the product negated, exactly).
template <int P>
ZARI_DFT_INLINE float rsin_term(int j, int k, const float* b) {
  const float p = real<P>.g[Pairs<P>::fold(j, k)] * b[k];
  return Pairs<P>::neg(j, k) ? -p : p;
}
// The same term fused onto acc.
template <int P>
ZARI_DFT_INLINE float rsin_fused(int j, int k, const float* b, float acc) {
  const float g = real<P>.g[Pairs<P>::fold(j, k)];
  return fmadd(Pairs<P>::neg(j, k) ? -g : g, b[k], acc);
}

// Negated sine sum j (the imaginary part of output j) over the pair differences b.
template <int P>
ZARI_DFT_INLINE float rsin(int j, const float* b) {
  using Q = Pairs<P>;
  constexpr int m = Q::m;
  const RealConsts<P>& K = real<P>;
  if constexpr (!kFused) {
    float w = rsin_term<P>(j, 1, b);
#pragma GCC unroll 8
    for (int k = 2; k <= m; ++k) {
      const float p = K.g[Q::fold(j, k)] * b[k];
      w = Q::neg(j, k) ? w - p : w + p;
    }
    return w;
  } else if constexpr (P == 3) {
    return rsin_term<P>(j, 1, b);
  } else if constexpr (P == 13) {
    const float u = rsin_fused<P>(j, 3, b, rsin_fused<P>(j, 2, b, rsin_term<P>(j, 1, b)));
    const float w = rsin_fused<P>(j, 6, b, rsin_fused<P>(j, 5, b, rsin_term<P>(j, 4, b)));
    return u + w;
  } else {
    float w = rsin_term<P>(j, 2, b);
#pragma GCC unroll 8
    for (int k = 1; k <= m; ++k)
      if (k != 2) w = rsin_fused<P>(j, k, b, w);
    return w;
  }
}

}  // namespace dft
ZARI_BUILD_END

#endif
