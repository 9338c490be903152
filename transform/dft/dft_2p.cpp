// Fixed-length DFT kernels of the lengths 6, 10 and 14 (N = 2p, p = 3, 5, 7), by the
// prime-factor map: the even-index samples x[2m] and the samples x[(p + 2m) mod N] each go
// through a p-point symmetric-pair transform, and p two-point steps finish the job, with no
// twiddle factor in between (n*k splits into (-1)^(g*k1) times a p-th root of unity).
#include "api.h"
#include "dft/pairs.h"

ZARI_BUILD_BEGIN
namespace dft {

template <int N, bool Inv, bool Scaled>
ZARI_DFT_INLINE void c2p(const float* src, float* dst, float f) {
  constexpr int p = N / 2;
  cv x[N], e[p], o[p], E[p], O[p], y[N];
  cload_all(src, x, N);
#pragma GCC unroll 8
  for (int m = 0; m < p; ++m) {
    e[m] = x[(2 * m) % N];
    o[m] = x[(p + 2 * m) % N];
  }
  cpairs<p, Inv>(e, E);
  cpairs<p, Inv>(o, O);
  // Sub-transform scaling: the factor meets E and O before the two-point step.
#pragma GCC unroll 16
  for (int k = 0; k < N; ++k) {
    const int q = k % p;
    if constexpr (Scaled && kFused) {
      if (q == p - 1) {
        // The last pair keeps one factor product unrounded.
        if (k == N - 1)
          y[k] = fmadd(f, E[q], -scale(O[q], f));
        else
          y[k] = N == 14 ? fmadd(f, O[q], scale(E[q], f)) : fmadd(f, E[q], scale(O[q], f));
        continue;
      }
    }
    const cv a = Scaled ? scale(E[q], f) : E[q];
    const cv b = Scaled ? scale(O[q], f) : O[q];
    y[k] = k % 2 ? a - b : a + b;
  }
  cstore_all<false>(dst, y, N, 1.0f);
}

// Centre sum of one group of a real kernel: centre c (the rounded scaled centre in a scaled
// twin), its unscaled value c0, pair values a. Odd is the group of x_p (of R_p in the inverse).
template <int p, bool Scaled, bool Odd>
ZARI_DFT_INLINE float rcentre(float c, float c0, float f, const float* a) {
  if constexpr (Scaled && kFused) {
    // The centre's factor product is fused into the first addition.
    if constexpr (p == 3) return fmadd(f, c0, a[1]);
    if constexpr (p == 5) return Odd ? fmadd(f, c0, a[1]) + a[2] : fmadd(f, c0, a[2]) + a[1];
    if constexpr (p == 7)
      return Odd ? fmadd(f, c0, a[2]) + (a[1] + a[3]) : fmadd(f, c0, a[1]) + (a[2] + a[3]);
  } else if constexpr (Scaled && Odd) {
    float s = a[1];
#pragma GCC unroll 4
    for (int j = 2; j <= Pairs<p>::m; ++j) s = s + a[j];
    return s + c;
  } else {
    float s = c;
#pragma GCC unroll 4
    for (int j = 1; j <= Pairs<p>::m; ++j) s = s + a[j];
    return s;
  }
}

// The half of a p-point transform of real data that the spectrum needs: centre sum G0,
// cosine sums T and negated sine sums W for k = 1 .. (p-1)/2.
template <int p, bool Scaled, bool Odd>
ZARI_DFT_INLINE void rgroup(float c0, const float* g, float f, float& G0, float* T, float* W) {
  constexpr int m = Pairs<p>::m;
  float a[m + 1], b[m + 1];
#pragma GCC unroll 4
  for (int j = 1; j <= m; ++j) {
    a[j] = g[j] + g[p - j];
    b[j] = g[j] - g[p - j];
    if constexpr (Scaled) {
      a[j] = a[j] * f;
      b[j] = b[j] * f;
    }
  }
  const float c = Scaled ? c0 * f : c0;
  G0 = rcentre<p, Scaled, Odd>(c, c0, f, a);
#pragma GCC unroll 4
  for (int k = 1; k <= m; ++k) {
    T[k] = rcos < p, Scaled && Odd > (k, c, a);
    W[k] = rsin<p>(k, b);
  }
}

template <int N, bool Scaled>
ZARI_DFT_INLINE void rfwd_2p(const float* src, float* dst, float f) {
  constexpr int p = N / 2, m = Pairs<p>::m;
  float x[N], e[p], o[p], y[N];
#pragma GCC unroll 16
  for (int n = 0; n < N; ++n) x[n] = src[n];
#pragma GCC unroll 8
  for (int i = 0; i < p; ++i) {
    e[i] = x[(2 * i) % N];
    o[i] = x[(p + 2 * i) % N];
  }
  float E0, O0, Te[m + 1], We[m + 1], To[m + 1], Wo[m + 1];
  rgroup<p, Scaled, false>(e[0], e, f, E0, Te, We);
  rgroup<p, Scaled, true>(o[0], o, f, O0, To, Wo);
  y[0] = E0 + O0;
  y[1] = E0 - O0;
  // X_k = E_k + (-1)^k O_k, with E_(p-k) = conj(E_k) and O_(p-k) = conj(O_k).
#pragma GCC unroll 8
  for (int k = 1; k < p; ++k) {
    const int q = k <= m ? k : p - k;
    const bool odd = k % 2;
    y[2 * k] = odd ? Te[q] - To[q] : Te[q] + To[q];
    if (k <= m)
      y[2 * k + 1] = odd ? We[q] - Wo[q] : We[q] + Wo[q];
    else
      y[2 * k + 1] = odd ? Wo[q] - We[q] : -(We[q] + Wo[q]);
  }
#pragma GCC unroll 16
  for (int n = 0; n < N; ++n) dst[n] = y[n];
}

template <int N, bool Scaled>
ZARI_DFT_INLINE void rinv_2p(const float* src, float* dst, float f) {
  constexpr int p = N / 2, m = Pairs<p>::m;
  float s[N], x[N];
#pragma GCC unroll 16
  for (int n = 0; n < N; ++n) s[n] = src[n];
  // Even group: X_0 and X_2j; odd group: X_p and X_(p+2j) = conj(X_(p-2j)). Every value but
  // the two real ones stands for itself and its conjugate, so it is doubled (exactly).
  float P[m + 1], Q[m + 1], Po[m + 1], Qo[m + 1];
#pragma GCC unroll 4
  for (int j = 1; j <= m; ++j) {
    P[j] = s[4 * j] + s[4 * j];
    Q[j] = s[4 * j + 1] + s[4 * j + 1];
    Po[j] = s[2 * (p - 2 * j)] + s[2 * (p - 2 * j)];
    Qo[j] = s[2 * (p - 2 * j) + 1] + s[2 * (p - 2 * j) + 1];
    if constexpr (Scaled) {
      P[j] = P[j] * f;
      Q[j] = Q[j] * f;
      Po[j] = Po[j] * f;
      Qo[j] = Qo[j] * f;
    }
  }
  const float r0 = Scaled ? s[0] * f : s[0];
  const float rp = Scaled ? s[1] * f : s[1];
  float xe[p], xo[p];
  xe[0] = rcentre<p, Scaled, false>(r0, s[0], f, P);
  xo[0] = rcentre<p, Scaled, true>(rp, s[1], f, Po);
#pragma GCC unroll 4
  for (int n = 1; n <= m; ++n) {
    const float te = rcos<p>(n, r0, P), we = rsin<p>(n, Q);
    const float to = rcos<p, Scaled>(n, rp, Po), wo = rsin<p>(n, Qo);
    xe[n] = te + we;
    xe[p - n] = te - we;
    // The odd group holds conjugates: its sine sums enter with the opposite sign.
    xo[n] = to - wo;
    xo[p - n] = to + wo;
  }
#pragma GCC unroll 16
  for (int n = 0; n < N; ++n) x[n] = n % 2 ? xe[n % p] - xo[n % p] : xe[n % p] + xo[n % p];
#pragma GCC unroll 16
  for (int n = 0; n < N; ++n) dst[n] = x[n];
}

}  // namespace dft
ZARI_BUILD_END

ZARI_SMALL_DFT_KERNELS(6, c2p, rfwd_2p, rinv_2p)
ZARI_SMALL_DFT_KERNELS(10, c2p, rfwd_2p, rinv_2p)
ZARI_SMALL_DFT_KERNELS(14, c2p, rfwd_2p, rinv_2p)
