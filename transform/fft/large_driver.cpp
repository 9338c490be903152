// The blocked large FFT: one bit reversal of the whole array (by tiles from the tile order on),
// 2^blk row transforms of 2^(m-blk) points, then the columns in batches gathered into the work
// buffer, finished by the column passes and scattered back as interleaved complex. Rows above
// the row limit are split again by the recursive step.
#include <cstddef>
#include <cstdint>

#include "api.h"
#include "core/build.h"
#include "fft/large_form.h"

#if ZARI_LARGE_DRIVER
ZARI_BUILD_BEGIN
namespace large {
namespace {

// The routines of one precision.
struct P64 {
  using T = double;
  using C = Zari64fc;
  static const Form& form() { return kForm64; }
  static T factor(const FftLargeFields* s) { return s->scale_64f; }
  template <bool Inv>
  static void row(C* data, int64_t n, const void* tw, void* work) {
    (Inv ? ZOWNS(cRadix4Inv_64fc) : ZOWNS(cRadix4Fwd_64fc))(data, n, static_cast<const double*>(tw),
                                                            work, 0);
  }
  static void scale(T f, C* data, int64_t n) {
    ZB(zariMulC_64f_I)(f, reinterpret_cast<T*>(data), int(2 * n));
  }
  static void reverse1(C* d, int64_t n, const int32_t* t) { ZOWNS(BitRev1_Z)(d, n, t); }
  static void reverse2(const C* s, C* d, int64_t n, const int32_t* t) {
    ZOWNS(BitRev2_Z)(s, d, n, t);
  }
  static void reverse_tile(C* d, int64_t n, const int32_t* list) {
    ZOWNS(zBitRev1_Blk)(d, n, list);
  }
  static void merge(const C* s, C* w, int32_t stride, int32_t rows, int32_t width) {
    ZOWNS(cFft_BlkMerge_64fc)(s, w, stride, rows, width);
  }
  static void split(C* d, const C* w, int32_t stride, int32_t rows, int32_t width, int32_t mode) {
    ZOWNS(cFft_BlkSplit_64fc)(d, w, stride, rows, width, mode);
  }
  template <bool Inv>
  static void fact4(C* x, int32_t S, int32_t h, const T* lev) {
    (Inv ? ZOWNS(cFftInv_Fact4_64fc) : ZOWNS(cFftFwd_Fact4_64fc))(x, x, S, h, lev);
  }
  template <bool Inv>
  static void fact8(C* x, int32_t S, int32_t h, const T* lev) {
    (Inv ? ZOWNS(cFftInv_Fact8_64fc) : ZOWNS(cFftFwd_Fact8_64fc))(x, x, S, h, lev);
  }
};

struct P32 {
  using T = float;
  using C = Zari32fc;
  static const Form& form() { return kForm32; }
  static T factor(const FftLargeFields* s) { return s->scale_32f; }
  template <bool Inv>
  static void row(C* data, int64_t n, const void* tw, void* work) {
    (Inv ? ZOWNS(cRadix4Inv_32fc) : ZOWNS(cRadix4Fwd_32fc))(
        data, int(n), static_cast<const Zari32f*>(tw), static_cast<Zari32fc*>(work), 0);
  }
  static void scale(T f, C* data, int64_t n) {
    ZB(zariMulC_32f_I)(f, reinterpret_cast<T*>(data), int(2 * n));
  }
  static void reverse1(C* d, int64_t n, const int32_t* t) { ZOWNS(BitRev1_C)(d, n, t); }
  static void reverse2(const C* s, C* d, int64_t n, const int32_t* t) {
    ZOWNS(BitRev2_C)(s, d, n, t);
  }
  static void reverse_tile(C* d, int64_t n, const int32_t* list) {
    ZOWNS(cBitRev1_Blk)(d, n, list);
  }
  static void merge(const C* s, C* w, int32_t stride, int32_t rows, int32_t width) {
    ZOWNS(cFft_BlkMerge_32fc)(s, w, stride, rows, width);
  }
  static void split(C* d, const C* w, int32_t stride, int32_t rows, int32_t width, int32_t mode) {
    ZOWNS(cFft_BlkSplit_32fc)(d, w, stride, rows, width, mode);
  }
  template <bool Inv>
  static void fact4(C* x, int32_t S, int32_t h, const T* lev) {
    (Inv ? ZOWNS(cFftInv_Fact4_32fc) : ZOWNS(cFftFwd_Fact4_32fc))(x, x, S, h, lev);
  }
  template <bool Inv>
  static void fact8(C* x, int32_t S, int32_t h, const T* lev) {
    (Inv ? ZOWNS(cFftInv_Fact8_32fc) : ZOWNS(cFftFwd_Fact8_32fc))(x, x, S, h, lev);
  }
};

// dst[rev_m(j)] = src[j]. From the tile order on, by tiles: tile t (the s x s block at column
// t*s of the array seen as s rows of N/s points) goes to tile rev(t), transposed with both
// in-tile indices reversed, which is the 2L-bit reversal of the buffered tile. The table holds
// the partners' column offsets P[t], then the swap-pair list of that reversal.
template <class P>
void reverse(const FftLargeFields* spec, const typename P::C* src, typename P::C* dst, int m,
             typename P::C* work) {
  using C = typename P::C;
  const Form& f = P::form();
  const int64_t n = int64_t(1) << m;
  const int32_t* table = spec->bitrev;
  if (m < f.tile_from) {
    if (src == dst)
      P::reverse1(dst, n, table);
    else
      P::reverse2(src, dst, n, table);
    return;
  }
  if (src != dst && m >= f.copy_from) {
    // One copy and an in-place reversal; each call moves less than 2 GiB.
    const int64_t chunk = int64_t(1) << kCopyChunkOrder;
    for (int64_t at = 0; at < n; at += chunk)
      ZB(zariCopy_8u)
      (reinterpret_cast<const Zari8u*>(src + at), reinterpret_cast<Zari8u*>(dst + at),
       int(chunk * f.elem));
    src = dst;
  }
  const int L = f.tile_bits;
  const int32_t s = int32_t(1) << L;
  const int64_t tiles = n >> (2 * L), area = int64_t(s) * s;
  const int32_t stride = int32_t(n >> L);
  const int32_t* list = table + tiles;
  C* buf1 = work;
  C* buf2 = work + area;
  for (int64_t t = 0; t < tiles; ++t) {
    const int64_t own = t * s, partner = table[t];
    if (src != dst) {
      P::merge(src + partner, buf1, stride, s, s);
      P::reverse_tile(buf1, area, list);
      P::split(dst + own, buf1, stride, s, s, 0);
    } else if (partner > own) {
      P::merge(dst + own, buf1, stride, s, s);
      P::reverse_tile(buf1, area, list);
      P::merge(dst + partner, buf2, stride, s, s);
      P::reverse_tile(buf2, area, list);
      P::split(dst + partner, buf1, stride, s, s, 0);
      P::split(dst + own, buf2, stride, s, s, 0);
    } else if (partner == own) {
      P::merge(dst + own, buf1, stride, s, s);
      P::reverse_tile(buf1, area, list);
      P::split(dst + own, buf1, stride, s, s, 0);
    }
  }
}

// The column stage of a level of order m: batches of W columns of the 2^blk rows, in increasing
// order, because the level table holds their runs one after another.
template <class P, bool Inv>
void columns(typename P::C* base, int m, const typename P::T* lev, int mode, typename P::C* work) {
  const Form& f = P::form();
  const int blk = f.blk_of(m), buf = f.buf_of(m);
  const int32_t R = int32_t(1) << (m - blk), B = int32_t(1) << blk, W = int32_t(1) << (buf - blk);
  for (int32_t c0 = 0; c0 < R; c0 += W) {
    P::merge(base + c0, work, R, B, W);
    int32_t S = W, h = B;
    for (int j = 0; j < blk;) {
      const int left = blk - j;
      if (left == 2 || left == 4 || left == 6) {
        h /= 4;
        P::template fact4<Inv>(work, S, h, lev);
        lev += 2 * int64_t(h == 1 ? S : 3 * S);
        S *= 4;
        j += 2;
      } else {
        h /= 8;
        P::template fact8<Inv>(work, S, h, lev);
        lev += 2 * int64_t(7 * S);
        S *= 8;
        j += 3;
      }
    }
    P::split(base + c0, work, R, B, W, mode);
  }
}

// The rows of a level, each left in natural order in the split-block layout; the factor is
// applied to each leaf row once, so every point carries it exactly once.
template <class P, bool Inv>
void step(const FftLargeFields* spec, typename P::C* data, int m, int depth, void* work);

template <class P, bool Inv>
void rows(const FftLargeFields* spec, typename P::C* data, int m, int depth, void* work) {
  const Form& f = P::form();
  const int blk = f.blk_of(m);
  if (blk == 0) return;  // not a level: no order the drivers accept leads here
  const int64_t R = int64_t(1) << (m - blk), B = int64_t(1) << blk;
  const bool scaled = Inv ? spec->inv_scale != 0 : spec->fwd_scale != 0;
  for (int64_t i = 0; i < B; ++i) {
    typename P::C* row = data + i * R;
    if (m - blk > f.row_limit) {
      step<P, Inv>(spec, row, m - blk, depth + 1, work);
    } else {
      P::template row<Inv>(row, R, spec->tables.twiddle, work);
      if (scaled) P::scale(P::factor(spec), row, R);
    }
  }
}

template <class P, bool Inv>
void step(const FftLargeFields* spec, typename P::C* data, int m, int depth, void* work) {
  if (P::form().blk_of(m) == 0) return;
  rows<P, Inv>(spec, data, m, depth, work);
  columns<P, Inv>(data, m, static_cast<const typename P::T*>(spec->tables.level[depth]),
                  depth == 0 ? 1 : 0, static_cast<typename P::C*>(work));
}

template <class P, bool Inv>
ZariStatus driver(const FftLargeFields* spec, const typename P::C* src, typename P::C* dst, int m,
                  void* work) {
  // Orders outside the build's range would read past the block-order tables or reach an
  // entry of 0, whose radix-2 block path is not a complete transform: refuse them.
  if (!P::form().serves(m)) return statusOrderOutOfRange;
  reverse<P>(spec, src, dst, m, static_cast<typename P::C*>(work));
  step<P, Inv>(spec, dst, m, 0, work);
  return statusOk;
}

}  // namespace
}  // namespace large

ZariStatus ZOWNS(cFftFwd_Large_64fc)(const FftLargeFields* spec, const Zari64fc* src, Zari64fc* dst,
                                     int m, void* work) {
  return large::driver<large::P64, false>(spec, src, dst, m, work);
}
ZariStatus ZOWNS(cFftInv_Large_64fc)(const FftLargeFields* spec, const Zari64fc* src, Zari64fc* dst,
                                     int m, void* work) {
  return large::driver<large::P64, true>(spec, src, dst, m, work);
}
ZariStatus ZOWNS(cFftFwd_Large_32fc)(const FftLargeFields* spec, const Zari32fc* src, Zari32fc* dst,
                                     int m, void* work) {
  return large::driver<large::P32, false>(spec, src, dst, m, work);
}
ZariStatus ZOWNS(cFftInv_Large_32fc)(const FftLargeFields* spec, const Zari32fc* src, Zari32fc* dst,
                                     int m, void* work) {
  return large::driver<large::P32, true>(spec, src, dst, m, work);
}

void ZB(cFftFwd_BlkStep_64fc)(const FftLargeFields* spec, Zari64fc* row, int L, int depth,
                              void* work) {
  large::step<large::P64, false>(spec, row, L, depth, work);
}
void ZB(cFftInv_BlkStep_64fc)(const FftLargeFields* spec, Zari64fc* row, int L, int depth,
                              void* work) {
  large::step<large::P64, true>(spec, row, L, depth, work);
}
void ZB(cFftFwd_BlkStep_32fc)(const FftLargeFields* spec, Zari32fc* row, int L, int depth,
                              void* work) {
  large::step<large::P32, false>(spec, row, L, depth, work);
}
void ZB(cFftInv_BlkStep_32fc)(const FftLargeFields* spec, Zari32fc* row, int L, int depth,
                              void* work) {
  large::step<large::P32, true>(spec, row, L, depth, work);
}

ZARI_BUILD_END
#endif
