// The blocked large FFT: one bit reversal of the whole array (by tiles from the tile order on),
// 2^blk row transforms of 2^(m-blk) points, then the columns in batches gathered into the work
// buffer, finished by the column passes and scattered back as interleaved complex. Rows above
// the row limit are split again by the recursive step. The sse3 double build keeps rows and
// columns interleaved throughout, and joins its smallest order from two halves by one radix-2
// stage.
#include <cstddef>
#include <cstdint>

#include "api.h"
#include "core/build.h"
#include "fft/large_form.h"
#include "fft/large_simd.h"

#include "fft/frame_routines.h"

#if ZARI_LARGE_DRIVER
ZARI_BUILD_BEGIN
namespace large {
namespace {

// The routines of one precision. `scalar`: the sse3 double build, whose rows and columns stay
// interleaved (its row kernel has no split-block mode and it has no column passes), whose
// reversal below the tile order reads the swap-pair list and whose smallest order is two halves
// joined by one radix-2 stage.
struct P64 {
  using T = double;
  using C = Zari64fc;
  static const Form& form() { return kForm64; }
  static T factor(const FftLargeFields* s) { return s->scale_64f; }
  static void scale(T f, C* data, int64_t n) {
    ZFRAME(zariMulC_64f_I)(f, reinterpret_cast<T*>(data), int(2 * n));
  }
#if ZARI_R64_KIND == 0
  static constexpr bool scalar = true;
  template <bool Inv>
  static void row(C* data, int64_t n, const void* tw, void*) {
    (Inv ? ZOWNS(cRadix4Inv_64fc) : ZOWNS(cRadix4Fwd_64fc))(data, int(n),
                                                            static_cast<const double*>(tw));
  }
  static void reverse1(C* d, int64_t n, const int32_t* t) { ZOWNS(BitRev1_16)(d, int(n), t); }
  static void reverse2(const C* s, C* d, int64_t n, const int32_t* t) {
    ZOWNS(BitRev2_16)(s, d, int(n), t);
  }
  template <bool Inv>
  static void combine(C* data, int64_t n, int64_t len, const void* table, int c) {
    (Inv ? ZOWNS(cFftInv_Blk_R2_64fc) : ZOWNS(cFftFwd_Blk_R2_64fc))(
        data, n, len, static_cast<const C*>(table), c);
  }
#else
  static constexpr bool scalar = false;
  template <bool Inv>
  static void row(C* data, int64_t n, const void* tw, void* work) {
    (Inv ? ZOWNS(cRadix4Inv_64fc) : ZOWNS(cRadix4Fwd_64fc))(data, n, static_cast<const double*>(tw),
                                                            work, 0);
  }
  static void reverse1(C* d, int64_t n, const int32_t* t) { ZOWNS(BitRev1_Z)(d, n, t); }
  static void reverse2(const C* s, C* d, int64_t n, const int32_t* t) {
    ZOWNS(BitRev2_Z)(s, d, n, t);
  }
#endif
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
  static constexpr bool scalar = false;
  static const Form& form() { return kForm32; }
  static T factor(const FftLargeFields* s) { return s->scale_32f; }
  template <bool Inv>
  static void row(C* data, int64_t n, const void* tw, void* work) {
    (Inv ? ZOWNS(cRadix4Inv_32fc) : ZOWNS(cRadix4Fwd_32fc))(
        data, int(n), static_cast<const Zari32f*>(tw), static_cast<Zari32fc*>(work), 0);
  }
  static void scale(T f, C* data, int64_t n) {
    ZFRAME(zariMulC_32f_I)(f, reinterpret_cast<T*>(data), int(2 * n));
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

// n points from src to dst in calls of at most 2^copy_from points, each well below 2 GiB.
template <class P>
void copy(const typename P::C* src, typename P::C* dst, int64_t n) {
  const Form& f = P::form();
  const int64_t chunk = int64_t(1) << f.copy_from;
  for (int64_t at = 0; at < n; at += chunk) {
    const int64_t points = n - at < chunk ? n - at : chunk;
    ZFRAME(zariCopy_8u)(reinterpret_cast<const Zari8u*>(src + at),
                        reinterpret_cast<Zari8u*>(dst + at), int(points * f.elem));
  }
}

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
    // In place there is nothing to copy: a copy onto itself would be an overlapping one.
    if (src != dst && f.copy_whole) {
      copy<P>(src, dst, n);
      src = dst;
    }
    if (src == dst)
      P::reverse1(dst, n, table);
    else
      P::reverse2(src, dst, n, table);
    return;
  }
  if (src != dst && m >= f.copy_from) {
    // One copy and an in-place reversal, instead of tiles gathered across two large arrays.
    copy<P>(src, dst, n);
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

// The column passes of one gathered batch of h rows of W points, in the split-block layout;
// returns the level table's cursor behind the runs they read.
template <class P, bool Inv>
const typename P::T* passes(typename P::C* work, int blk, int32_t W, int32_t h,
                            const typename P::T* lev) {
  int32_t S = W;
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
  return lev;
}

// The same stages on an interleaved batch, in scalar double arithmetic, every product and sum
// rounded on its own: radix 4 only (the tables of that build split by even orders) and every
// stage with full (W^S, W^2S, W^3S) triples per position, the last one too.
template <bool Inv>
const double* scalar_passes(Zari64fc* work, int blk, int32_t W, int32_t h, const double* lev) {
  using X = Cx<double>;
  double* x = reinterpret_cast<double*>(work);
  const int64_t total = int64_t(W) * h;
  int64_t o = W;
  for (int stage = 0; stage < blk / 2; ++stage, lev += 6 * o, o *= 4)
    for (int64_t g = 0; g < total; g += 4 * o)
      for (int64_t j = 0; j < o; ++j) {
        double* a = x + 2 * (g + j);
        const double* w = lev + 6 * j;
        const X a0 = {a[0], a[1]}, a1 = {a[2 * o], a[2 * o + 1]}, a2 = {a[4 * o], a[4 * o + 1]},
                a3 = {a[6 * o], a[6 * o + 1]};
        // Position 1 holds the residue of twiddle 2 and position 2 that of twiddle 1.
        const X t1 = cmul<Inv>(a2, X{w[0], w[1]}), t2 = cmul<Inv>(a1, X{w[2], w[3]}),
                t3 = cmul<Inv>(a3, X{w[4], w[5]});
        const X p = a0 + t2, q = a0 - t2, u = t1 + t3, v = t1 - t3;
        const X y0 = p + u, y1 = sub_i<Inv>(q, v), y2 = p - u, y3 = add_i<Inv>(q, v);
        a[0] = y0.re, a[1] = y0.im;
        a[2 * o] = y1.re, a[2 * o + 1] = y1.im;
        a[4 * o] = y2.re, a[4 * o + 1] = y2.im;
        a[6 * o] = y3.re, a[6 * o + 1] = y3.im;
      }
  return lev;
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
    if constexpr (P::scalar)
      lev = scalar_passes<Inv>(work, blk, W, B, lev);
    else
      lev = passes<P, Inv>(work, blk, W, B, lev);
    P::split(base + c0, work, R, B, W, mode);
  }
}

// The rows of a level, each left in natural order in the split-block layout; the factor is
// applied to each leaf row once, so every point carries it exactly once.
template <class P, bool Inv>
void step(const FftLargeFields* spec, typename P::C* data, int m, int depth, void* work);

template <class P, bool Inv>
void leaf(const FftLargeFields* spec, typename P::C* row, int64_t n, void* work) {
  P::template row<Inv>(row, n, spec->tables.twiddle, work);
  if (Inv ? spec->inv_scale != 0 : spec->fwd_scale != 0) P::scale(P::factor(spec), row, n);
}

template <class P, bool Inv>
void rows(const FftLargeFields* spec, typename P::C* data, int m, int depth, void* work) {
  const Form& f = P::form();
  const int blk = f.blk_of(m);
  const int64_t R = int64_t(1) << (m - blk), B = int64_t(1) << blk;
  for (int64_t i = 0; i < B; ++i) {
    typename P::C* row = data + i * R;
    if (m - blk > f.row_limit)
      step<P, Inv>(spec, row, m - blk, depth + 1, work);
    else
      leaf<P, Inv>(spec, row, R, work);
  }
}

// A level: its rows, then its columns. Orders the tables do not split, and depths past the
// spec's three level pointers, are left as they are: no order the drivers accept leads there,
// and stopping is what keeps the recursion finite whatever the tables hold.
template <class P, bool Inv>
void step(const FftLargeFields* spec, typename P::C* data, int m, int depth, void* work) {
  if (P::form().blk_of(m) == 0 || depth < 0 || depth >= kDepths) return;
  rows<P, Inv>(spec, data, m, depth, work);
  columns<P, Inv>(data, m, static_cast<const typename P::T*>(spec->tables.level[depth]),
                  depth == 0 && !P::scalar ? 1 : 0, static_cast<typename P::C*>(work));
}

// The radix-2 order: both halves, the bit-reversed even and odd subsequences, transformed and
// scaled as rows, then joined by one radix-2 stage in chunks of 64 twiddles.
template <class P, bool Inv>
void halves(const FftLargeFields* spec, typename P::C* data, int m) {
  if constexpr (P::scalar) {
    const int64_t half = int64_t(1) << (m - 1);
    leaf<P, Inv>(spec, data, half, nullptr);
    leaf<P, Inv>(spec, data + half, half, nullptr);
    P::template combine<Inv>(data, 2 * half, half, spec->radix2, 128);
  }
}

template <class P, bool Inv>
ZariStatus driver(const FftLargeFields* spec, const typename P::C* src, typename P::C* dst, int m,
                  void* work) {
  // Orders outside the build's range would read past the block-order tables or reach an
  // entry of 0 that is no complete transform: refuse them.
  if (!P::form().serves(m)) return statusOrderOutOfRange;
  reverse<P>(spec, src, dst, m, static_cast<typename P::C*>(work));
  if (m == P::form().radix2)
    halves<P, Inv>(spec, dst, m);
  else
    step<P, Inv>(spec, dst, m, 0, work);
  return statusOk;
}

}  // namespace
}  // namespace large

// Forward and inverse differ only in the kernels they call and the scaling flag they test.
#define ZARI_LARGE_ENTRIES(C, P, bits)                                                           \
  ZariStatus ZOWNS(cFftFwd_Large_##bits)(const FftLargeFields* spec, const C* src, C* dst, int m, \
                                         void* work) {                                           \
    return large::driver<large::P, false>(spec, src, dst, m, work);                              \
  }                                                                                              \
  ZariStatus ZOWNS(cFftInv_Large_##bits)(const FftLargeFields* spec, const C* src, C* dst, int m, \
                                         void* work) {                                           \
    return large::driver<large::P, true>(spec, src, dst, m, work);                               \
  }                                                                                              \
  void ZB(cFftFwd_BlkStep_##bits)(const FftLargeFields* spec, C* row, int L, int depth,          \
                                  void* work) {                                                  \
    large::step<large::P, false>(spec, row, L, depth, work);                                     \
  }                                                                                              \
  void ZB(cFftInv_BlkStep_##bits)(const FftLargeFields* spec, C* row, int L, int depth,          \
                                  void* work) {                                                  \
    large::step<large::P, true>(spec, row, L, depth, work);                                      \
  }
ZARI_LARGE_ENTRIES(Zari64fc, P64, 64fc)
ZARI_LARGE_ENTRIES(Zari32fc, P32, 32fc)
#undef ZARI_LARGE_ENTRIES

ZARI_BUILD_END
#endif
