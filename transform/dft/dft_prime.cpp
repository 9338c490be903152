// Fixed-length DFT kernels of the prime lengths 3, 5, 7, 11 and 13, all in symmetric-pair form:
// pair sums a_k = x_k + x_(N-k) and differences b_k = x_k - x_(N-k), then for each output pair
// (j, N-j) one cosine sum over the a_k and one sine sum over the b_k.
#include "api.h"
#include "dft/pairs.h"

ZARI_BUILD_BEGIN
namespace dft {

template <int P, bool Inv, bool Scaled>
ZARI_DFT_INLINE void cprime(const float* src, float* dst, float f) {
  cv x[P], y[P];
  cload_all(src, x, P);
  cpairs<P, Inv>(x, y);
  cstore_all<Scaled>(dst, y, P, f);
}

// Output 0 of the real kernels: centre c (scaled when the twin scales), pair values a; x0 and f
// are the unscaled centre and the factor, for the fused twins that fuse the centre's product.
template <int P, bool Scaled>
ZARI_DFT_INLINE float rdc(float c, float x0, float f, const float* a) {
  constexpr int m = Pairs<P>::m;
  if constexpr (kFused && P == 13) {
    return ((c + a[1]) + (a[2] + a[3])) + ((a[4] + a[5]) + a[6]);
  } else if constexpr (kFused && Scaled && P == 11) {
    return ((a[2] + a[3]) + (a[4] + a[5])) + fmadd(f, x0, a[1]);
  } else {
    float s;
    if constexpr (kFused && Scaled)
      s = fmadd(f, x0, a[1]);
    else
      s = c + a[1];
#pragma GCC unroll 8
    for (int k = 2; k <= m; ++k) s = s + a[k];
    return s;
  }
}

template <int P, bool Scaled>
ZARI_DFT_INLINE void rfwd_prime(const float* src, float* dst, float f) {
  constexpr int m = Pairs<P>::m;
  float x[P], a[m + 1], b[m + 1], y[P];
#pragma GCC unroll 16
  for (int n = 0; n < P; ++n) x[n] = src[n];
#pragma GCC unroll 8
  for (int k = 1; k <= m; ++k) {
    a[k] = x[k] + x[P - k];
    b[k] = x[k] - x[P - k];
    if constexpr (Scaled) {
      a[k] = a[k] * f;
      b[k] = b[k] * f;
    }
  }
  const float c = Scaled ? x[0] * f : x[0];
  y[0] = rdc<P, Scaled>(c, x[0], f, a);
#pragma GCC unroll 8
  for (int j = 1; j <= m; ++j) {
    y[2 * j - 1] = rcos<P>(j, c, a);
    y[2 * j] = rsin<P>(j, b);
  }
#pragma GCC unroll 16
  for (int n = 0; n < P; ++n) dst[n] = y[n];
}

template <int P, bool Scaled>
ZARI_DFT_INLINE void rinv_prime(const float* src, float* dst, float f) {
  constexpr int m = Pairs<P>::m;
  float s[P], p[m + 1], q[m + 1], x[P];
#pragma GCC unroll 16
  for (int n = 0; n < P; ++n) s[n] = src[n];
    // Each stored half-spectrum value stands for itself and its conjugate: double it (exactly).
#pragma GCC unroll 8
  for (int k = 1; k <= m; ++k) {
    p[k] = s[2 * k - 1] + s[2 * k - 1];
    q[k] = s[2 * k] + s[2 * k];
    if constexpr (Scaled) {
      p[k] = p[k] * f;
      q[k] = q[k] * f;
    }
  }
  const float r0 = Scaled ? s[0] * f : s[0];
  if constexpr (P == 3 && Scaled) {
    // Length 3 scales R1 before its two uses, so that R0 - R1 needs no product.
    const float r1 = s[1] * f;
    p[1] = r1 + r1;
    float c1;
    if constexpr (kFused) {
      x[0] = fmadd(f, s[0], p[1]);
      c1 = fmadd(f, s[0], -r1);
    } else {
      x[0] = r0 + p[1];
      c1 = r0 - r1;
    }
    const float d1 = rsin<3>(1, q);
    x[1] = c1 + d1;
    x[2] = c1 - d1;
  } else {
    x[0] = rdc<P, Scaled>(r0, s[0], f, p);
#pragma GCC unroll 8
    for (int n = 1; n <= m; ++n) {
      const float c = rcos<P>(n, r0, p);
      const float d = rsin<P>(n, q);
      x[n] = c + d;
      x[P - n] = c - d;
    }
  }
#pragma GCC unroll 16
  for (int n = 0; n < P; ++n) dst[n] = x[n];
}

}  // namespace dft
ZARI_BUILD_END

ZARI_SMALL_DFT_KERNELS(3, cprime, rfwd_prime, rinv_prime)
ZARI_SMALL_DFT_KERNELS(5, cprime, rfwd_prime, rinv_prime)
ZARI_SMALL_DFT_KERNELS(7, cprime, rfwd_prime, rinv_prime)
ZARI_SMALL_DFT_KERNELS(11, cprime, rfwd_prime, rinv_prime)
ZARI_SMALL_DFT_KERNELS(13, cprime, rfwd_prime, rinv_prime)
