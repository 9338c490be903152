// First passes of the split-complex DFT kernels (split input to the work layout) and the
// split-array direct DFT. The first passes of lengths 2 to 5 exist in the 128-bit builds only;
// the generic odd length and the direct DFT in every build.
#include <stdint.h>

#include "api.h"
#include "core/build.h"
#include "dft/dft_split.h"

ZARI_BUILD_BEGIN
namespace split {
namespace {

// The generic odd length p over count columns of one entry: the pairs of each column go to the
// scratch records, so that every output pair reuses them.
template <bool Inv>
void prime_any(const float* re, const float* im, uint64_t stride, float* dst, int p, int count, const float* table,
               float* scratch) {
  const int h = (p - 1) / 2;
  const int64_t row = int64_t(count) * int64_t(stride);
  for (int k = 0; k < count; ++k, dst += 2 * p) {
    const int64_t o = int64_t(k) * int64_t(stride);
    const __m128 x0 = gather(re, im, o);
    __m128 y0 = x0;
    for (int m = 1; m <= h; ++m) {
      const __m128 a = gather(re, im, o + m * row), b = gather(re, im, o + (p - m) * row);
      const __m128 u = _mm_add_ps(a, b);
      _mm_store_ps(scratch + 4 * (m - 1), record(u, _mm_sub_ps(a, b)));
      y0 = _mm_add_ps(y0, u);
    }
    const SlotOut out{dst};
    out.put(0, y0);
    odd_pairs<Inv>(scratch, p, table, x0, out);
  }
}

}  // namespace
}  // namespace split

void ZB(ownscrDftFwd_Prime_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst, int32_t p,
                                int32_t count, const float* dirTable, Zari32f* scratch) {
  split::prime_any<false>(srcRe, srcIm, stride, dst, p, count, dirTable, scratch);
}
void ZB(ownscrDftInv_Prime_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst, int32_t p,
                                int32_t count, const float* dirTable, Zari32f* scratch) {
  split::prime_any<true>(srcRe, srcIm, stride, dst, p, count, dirTable, scratch);
}

namespace split {
namespace {

// The direct DFT by symmetric pairs: every input is held or in the work records before the
// first output is written, so the destinations may be the sources.
template <bool Inv>
void direct(const float* re, const float* im, float* dre, float* dim, int n, const float* table, float* rec) {
  const int32_t* index = reinterpret_cast<const int32_t*>(table + 2 * n);
  const bool even = n % 2 == 0;
  const int h = even ? n / 2 - 1 : (n - 1) / 2;
  const __m128 x0 = gather(re, im, 0);
  const __m128 xm = even ? gather(re, im, n / 2) : _mm_setzero_ps();
  __m128 y0 = even ? _mm_add_ps(x0, xm) : x0;
  for (int j = 1; j <= h; ++j) {
    const __m128 a = gather(re, im, j), b = gather(re, im, n - j);
    const __m128 u = _mm_add_ps(a, b);
    _mm_store_ps(rec + 4 * (j - 1), record(u, _mm_sub_ps(a, b)));
    y0 = _mm_add_ps(y0, u);
  }
  const SplitOut out{dre, dim, 1};
  if (even) {
    // x0 - s_1 + s_2 - ... +- x(n/2), by the running value v = s_j - v.
    __m128 v = x0;
    for (int j = 1; j <= h; ++j) v = _mm_sub_ps(_mm_load_ps(rec + 4 * (j - 1)), v);
    v = _mm_sub_ps(v, xm);
    out.put(n / 2, (n / 2) % 2 == 1 ? v : flip(v, SIGN_ALL));
  }
  out.put(0, y0);
  for (int k = 1; k <= h; ++k) {
    // Even n: the middle value enters each output with the sign (-1)^k.
    const __m128 start = !even ? x0 : (k % 2 == 0) ? _mm_add_ps(x0, xm) : _mm_sub_ps(x0, xm);
    out.put_pair(k, n - k, combine<Inv>(pair_sums(rec, h, k, table, index, start)));
  }
}

}  // namespace
}  // namespace split

void ZB(ownscDft_Dir_32f)(const Zari32f* srcRe, const Zari32f* srcIm, Zari32f* dstRe, Zari32f* dstIm, int n,
                          int direction, const float* dirTable, Zari8u* work) {
  float* rec = reinterpret_cast<float*>(work);
  if (direction == 1)
    split::direct<false>(srcRe, srcIm, dstRe, dstIm, n, dirTable, rec);
  else
    split::direct<true>(srcRe, srcIm, dstRe, dstIm, n, dirTable, rec);
}

#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)
namespace split {
namespace {

// One column of length P (2, 3 or 4) whose inputs lie `row` elements apart, to dst.
template <int P, bool Inv>
ZARI_SPLIT_INLINE void column(const float* re, const float* im, int64_t row, float* dst) {
  if constexpr (P == 2) {
    // (x0, x0) + (x1, -x1): sum and difference in one vector, one aligned store.
    const __m128 a = gather(re, im, 0), b = gather(re, im, row);
    _mm_store_ps(dst, _mm_add_ps(_mm_movelh_ps(a, a), flip(_mm_movelh_ps(b, b), SIGN_8800)));
  } else {
    Pr x[P], y[P];
    for (int m = 0; m < P; ++m) x[m] = {gather(re, im, m * row)};
    butterfly<P, Inv>(x, y);
    if constexpr (P == 4) {
      // One split-block group: the four real parts, then the four imaginary parts.
      const __m128 lo = _mm_unpacklo_ps(y[0].v, y[1].v), hi = _mm_unpacklo_ps(y[2].v, y[3].v);
      _mm_store_ps(dst, _mm_movelh_ps(lo, hi));
      _mm_store_ps(dst + 4, _mm_movehl_ps(hi, lo));
    } else {
      for (int j = 0; j < P; ++j) store_lo(dst + 2 * j, y[j].v);
    }
  }
}

// Length 5: two columns per vector, the first in the low half; the last column of an odd count
// alone, so that an even count (outside the contract) still stays inside its columns.
template <bool Inv>
ZARI_SPLIT_INLINE void columns5(const float* re, const float* im, uint64_t stride, int64_t row, int count, float* dst) {
  int k = 0;
  for (; k + 2 <= count; k += 2, dst += 20) {
    const int64_t o = int64_t(k) * int64_t(stride);
    Pr x[5], y[5];
    for (int m = 0; m < 5; ++m)
      x[m] = {_mm_movelh_ps(gather(re, im, o + m * row), gather(re, im, o + int64_t(stride) + m * row))};
    butterfly<5, Inv>(x, y);
    for (int j = 0; j < 5; ++j) {
      store_lo(dst + 2 * j, y[j].v);
      store_hi(dst + 10 + 2 * j, y[j].v);
    }
  }
  if (k < count) {
    const int64_t o = int64_t(k) * int64_t(stride);
    Pr x[5], y[5];
    for (int m = 0; m < 5; ++m) x[m] = {gather(re, im, o + m * row)};
    butterfly<5, Inv>(x, y);
    for (int j = 0; j < 5; ++j) store_lo(dst + 2 * j, y[j].v);
  }
}

template <int P, bool Inv>
void first_pass(const float* re, const float* im, uint64_t stride, float* dst, int count, int entries,
                const int32_t* index) {
  const int64_t row = int64_t(count) * int64_t(stride);
  for (int e = 0; e < entries; ++e) {
    const float* r = re + index[e];
    const float* i = im + index[e];
    if constexpr (P == 5) {
      columns5<Inv>(r, i, stride, row, count, dst);
      if (count > 0) dst += 2 * P * count;
    } else {
      for (int k = 0; k < count; ++k, dst += 2 * P)
        column<P, Inv>(r + int64_t(k) * int64_t(stride), i + int64_t(k) * int64_t(stride), row, dst);
    }
  }
}

}  // namespace
}  // namespace split

#define ZARI_SPLIT_FIRST(P)                                                                                       \
  void ZB(ownscrDftFwd_Prime##P##_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst, \
                                       int32_t count, int32_t entries, const int32_t* index) {                    \
    split::first_pass<P, false>(srcRe, srcIm, stride, dst, count, entries, index);                                \
  }                                                                                                               \
  void ZB(ownscrDftInv_Prime##P##_32f)(const Zari32f* srcRe, const Zari32f* srcIm, uint64_t stride, Zari32f* dst, \
                                       int32_t count, int32_t entries, const int32_t* index) {                    \
    split::first_pass<P, true>(srcRe, srcIm, stride, dst, count, entries, index);                                 \
  }

ZARI_SPLIT_FIRST(2)
ZARI_SPLIT_FIRST(3)
ZARI_SPLIT_FIRST(4)
ZARI_SPLIT_FIRST(5)

#endif

ZARI_BUILD_END
