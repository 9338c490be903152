// The radix-2 block combiner: the last radix-2 stages that merge K = n/len consecutive,
// already transformed blocks (the natural-order transforms of the input's decimated
// subsequences, in bit-reversed block order) into the transform of length n. Only the sse3
// double driver calls it, on the two halves of its smallest order; the other builds' drivers
// refuse the orders whose block-order entry is 0.
#include <cstddef>
#include <cstdint>

#include "api.h"
#include "core/build.h"
#include "fft/large_simd.h"

ZARI_BUILD_BEGIN
namespace large {
namespace {

// One complex product, y*w or y*conj(w), in the build's rounding: the FMA builds round one
// product of parts and fuse it into the other.
template <bool Inv, class T>
LARGE_INLINE void cmul1(T yr, T yi, T wr, T wi, T* re, T* im) {
  if constexpr (fused) {
    if constexpr (Inv) {
      *re = __builtin_fma(yr, wr, yi * wi);
      *im = __builtin_fma(yi, wr, -(yr * wi));
    } else {
      *re = __builtin_fma(yr, wr, -(yi * wi));
      *im = __builtin_fma(yi, wr, yr * wi);
    }
  } else {
    if constexpr (Inv) {
      *re = yr * wr + yi * wi;
      *im = yi * wr - yr * wi;
    } else {
      *re = yr * wr - yi * wi;
      *im = yi * wr + yr * wi;
    }
  }
}

// a, b = a + t, a - t with t = b*w, times -i as well (inverse: +i) in the second quarter.
template <bool Inv, class T>
LARGE_INLINE void butterfly(T* a, T* b, T wr, T wi, bool quarter) {
  T tr, ti;
  cmul1<Inv>(b[0], b[1], wr, wi, &tr, &ti);
  if (quarter) {
    const T r = Inv ? -ti : ti, i = Inv ? tr : -tr;
    tr = r;
    ti = i;
  }
  const T ar = a[0], ai = a[1];
  a[0] = ar + tr;
  a[1] = ai + ti;
  b[0] = ar - tr;
  b[1] = ai - ti;
}

template <class T, bool Inv>
void combine(T* x, int64_t n, int64_t len, const T* table, int c) {
  if (len <= 0 || c < 4) return;
  const int64_t K = n / len;
  if (K < 2 || len < c) return;
  const int64_t chunk = c / 2;
  for (int64_t span = len, pairs = K / 2; pairs >= 1; span *= 2, pairs /= 2) {
    // One chunk of c/2 twiddles serves every block pair of the stage before the next chunk.
    for (int64_t k0 = 0; k0 < span / 2; k0 += chunk)
      for (int64_t j = 0; j < pairs; ++j) {
        T* lo = x + 2 * (j * 2 * span);
        for (int64_t k = k0; k < k0 + chunk; ++k) {
          const T wr = table[2 * k * pairs], wi = table[2 * k * pairs + 1];
          butterfly<Inv>(lo + 2 * k, lo + 2 * (span + k), wr, wi, false);
          butterfly<Inv>(lo + 2 * (span / 2 + k), lo + 2 * (span / 2 + span + k), wr, wi, true);
        }
      }
  }
}

}  // namespace
}  // namespace large

void ZOWNS(cFftFwd_Blk_R2_64fc)(Zari64fc* data, int64_t n, int64_t len, const Zari64fc* table,
                                int c) {
  large::combine<double, false>(reinterpret_cast<double*>(data), n, len,
                                reinterpret_cast<const double*>(table), c);
}
void ZOWNS(cFftInv_Blk_R2_64fc)(Zari64fc* data, int64_t n, int64_t len, const Zari64fc* table,
                                int c) {
  large::combine<double, true>(reinterpret_cast<double*>(data), n, len,
                               reinterpret_cast<const double*>(table), c);
}
void ZOWNS(cFftFwd_Blk_R2_32fc)(Zari32fc* data, int64_t n, int64_t len, const Zari32fc* table,
                                int c) {
  large::combine<float, false>(reinterpret_cast<float*>(data), n, len,
                               reinterpret_cast<const float*>(table), c);
}
void ZOWNS(cFftInv_Blk_R2_32fc)(Zari32fc* data, int64_t n, int64_t len, const Zari32fc* table,
                                int c) {
  large::combine<float, true>(reinterpret_cast<float*>(data), n, len,
                              reinterpret_cast<const float*>(table), c);
}

ZARI_BUILD_END
