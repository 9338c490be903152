// Split-array routines of the SSE builds only: the four-sub-sequence core, and the block gather
// and scatter between strided rows of two arrays and a buffer of split blocks. Nothing in the
// library calls them; the AVX builds have none.
#include "api.h"
#include "core/build.h"
#include "fft/radix4_32f_engine.h"

#if !defined(__AVX__)
ZARI_BUILD_BEGIN
namespace {
using namespace r4;

// Group g reads four consecutive values at 4 t_g + 2n a (a = 0..3) of the 8n-point sequence:
// lane c holds z_c[rev(g) + a n/4], so its 4-point transform is block g of region c. The group
// count comes from n, never from the table.
template <bool Inv, bool A>
void gather4(const float* re, const float* im, float* dst, int n, const int32_t* idx) {
  // The source rows lie 2n values apart, the destination regions 2n floats.
  const std::ptrdiff_t region = 2 * std::ptrdiff_t(n);
  for (int g = 0; g < n / 4; ++g) {
    const std::ptrdiff_t s = g == 0 ? 0 : 4 * std::ptrdiff_t(idx[g]);
    assert((s > 0 || g == 0) && s + 3 < region);
    float* const b = dst + 8 * std::ptrdiff_t(g);
    float* const out[4] = {b, b + region, b + 2 * region, b + 3 * region};
    first4_planar<Inv, A>(re + s, im + s, region, out);
  }
}

// Region c (2n floats) of dst receives the n-point transform of z_c[v] = x[8v + c], c = 0..3,
// in split blocks; the values with index 4 to 7 modulo 8 are never read. The regions are the
// working areas: one gather fills all four, then each runs the passes of length n in place.
template <bool Inv>
void core4(const float* re, const float* im, float* dst, int64_t n64, const float* tw,
           const int32_t* idx) {
  assert(n64 >= 64 && n64 <= int64_t(1) << 29);
  const int n = int(n64), m = order_of(n);
  assert(n == 1 << m);
  check_index_order(idx, n);
  assert(tw != nullptr && aligned(tw, 16) && dst != nullptr && aligned(dst, 16));
  if (aligned(re, 16) && aligned(im, 16))
    gather4<Inv, true>(re, im, dst, n, idx);
  else
    gather4<Inv, false>(re, im, dst, n, idx);
  for (int c = 0; c < 4; ++c) {
    float* region = dst + 2 * std::ptrdiff_t(n) * c;
    run_sse<Inv, Out::Work>(region, region, n, m, tw);
  }
}

// Rows r = 0..R-1 of L elements, S floats apart in both arrays, and the buffer of R rows of L/4
// split blocks. Every row is read (or written) with aligned vectors when all of them start on
// 16-byte boundaries, that is when both first rows do and S is a multiple of four.
bool rows_aligned(const float* re, const float* im, int64_t stride) {
  return aligned(re, 16) && aligned(im, 16) && stride % 4 == 0;
}

// A row length that is no positive multiple of 8 would move floats past the row's end (into the
// next row, or past the arrays); such calls, like those without rows, move nothing.
bool moves(int rows, int len) { return rows >= 1 && len >= 8 && len % 8 == 0; }

template <bool A>
void merge(const float* re, const float* im, float* buf, int64_t stride, int rows, int len) {
  for (int r = 0; r < rows; ++r) {
    const float* pr = re + r * stride;
    const float* pi = im + r * stride;
    for (int k = 0; k < len; k += 8, buf += 16) {
      const v4 r0 = A ? _mm_load_ps(pr + k) : loadu(pr + k);
      const v4 r1 = A ? _mm_load_ps(pr + k + 4) : loadu(pr + k + 4);
      const v4 i0 = A ? _mm_load_ps(pi + k) : loadu(pi + k);
      const v4 i1 = A ? _mm_load_ps(pi + k + 4) : loadu(pi + k + 4);
      _mm_store_ps(buf, r0);
      _mm_store_ps(buf + 4, i0);
      _mm_store_ps(buf + 8, r1);
      _mm_store_ps(buf + 12, i1);
    }
  }
}

template <bool A>
inline void put_row(float* p, v4 v) {
  if (A) {
    _mm_store_ps(p, v);
  } else {
    store_lo(p, v);
    store_hi(p + 2, v);
  }
}

template <bool A>
void split(float* re, float* im, const float* buf, int64_t stride, int rows, int len) {
  for (int r = 0; r < rows; ++r) {
    float* pr = re + r * stride;
    float* pi = im + r * stride;
    for (int k = 0; k < len; k += 8, buf += 16) {
      put_row<A>(pr + k, _mm_load_ps(buf));
      put_row<A>(pi + k, _mm_load_ps(buf + 4));
      put_row<A>(pr + k + 4, _mm_load_ps(buf + 8));
      put_row<A>(pi + k + 4, _mm_load_ps(buf + 12));
    }
  }
}

}  // namespace

void ZOWNS(crFftFwd_CoreMT_32f)(const Zari32f* srcRe, const Zari32f* srcIm, Zari32f* dst, int64_t n,
                                const Zari32f* twiddles, const int32_t* indexTable) {
  core4<false>(srcRe, srcIm, dst, n, twiddles, indexTable);
}
void ZOWNS(crFftInv_CoreMT_32f)(const Zari32f* srcRe, const Zari32f* srcIm, Zari32f* dst, int64_t n,
                                const Zari32f* twiddles, const int32_t* indexTable) {
  core4<true>(srcRe, srcIm, dst, n, twiddles, indexTable);
}

void ZOWNS(crFft_BlkMerge_32f)(const Zari32f* re, const Zari32f* im, Zari32f* buf, int64_t stride,
                               int32_t rows, int32_t len) {
  assert(buf != nullptr && aligned(buf, 16));
  if (!moves(rows, len)) return;
  if (rows_aligned(re, im, stride))
    merge<true>(re, im, buf, stride, rows, len);
  else
    merge<false>(re, im, buf, stride, rows, len);
}
void ZOWNS(crFft_BlkSplit_32f)(Zari32f* re, Zari32f* im, const Zari32f* buf, int64_t stride,
                               int32_t rows, int32_t len) {
  assert(buf != nullptr && aligned(buf, 16));
  if (!moves(rows, len)) return;
  if (rows_aligned(re, im, stride))
    split<true>(re, im, buf, stride, rows, len);
  else
    split<false>(re, im, buf, stride, rows, len);
}
ZARI_BUILD_END
#endif
