// Radix passes of the split-complex DFT kernels: one block in the work layout, through the stage
// twiddles and a p-point butterfly, to split output in natural order. Radix 2 and the generic odd
// radix exist in every build; radix 3, 4 and 5 in the 128-bit builds only.
//
// A pass picks one path per call from M and the destinations' alignment; the paths differ in
// loads and stores, never in a column's arithmetic, so the choice never changes a result.
#include <stdint.h>

#include "api.h"
#include "core/build.h"
#include "dft/dft_split.h"

ZARI_BUILD_BEGIN
namespace split {
namespace {

bool aligned(const float* a, const float* b, uintptr_t bytes) {
  return ((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b)) & (bytes - 1)) == 0;
}

// Four split-block columns from block position s (the group's first float in row 0): rows
// 2M floats apart, the twiddles of rows 1 .. P-1 at tw (4 real parts, then 4 imaginary parts).
template <int P, bool Inv, bool Aligned>
ZARI_SPLIT_INLINE void group_step(const float* s, float* re, float* im, int64_t M, const float* tw) {
  Sp x[P], y[P];
  x[0] = {_mm_load_ps(s), _mm_load_ps(s + 4)};
  for (int m = 1; m < P; ++m) {
    const Sp v = {_mm_load_ps(s + 2 * M * m), _mm_load_ps(s + 2 * M * m + 4)};
    x[m] = twiddle<Inv>(v, Tw{_mm_load_ps(tw + 8 * (m - 1)), _mm_load_ps(tw + 8 * (m - 1) + 4)});
  }
  butterfly<P, Inv>(x, y);
  for (int j = 0; j < P; ++j) {
    store4<Aligned>(re + j * M, y[j].re);
    store4<Aligned>(im + j * M, y[j].im);
  }
}

// M a multiple of 4: groups of four columns, 8(P-1) twiddle floats each.
template <int P, bool Inv>
ZARI_SPLIT_INLINE void groups(const float* src, float* re, float* im, int64_t M, const float* tw) {
  if (aligned(re, im, 16)) {
    for (int64_t c = 0; c < M; c += 4, tw += 8 * (P - 1)) group_step<P, Inv, true>(src + 2 * c, re + c, im + c, M, tw);
  } else {
    for (int64_t c = 0; c < M; c += 4, tw += 8 * (P - 1)) group_step<P, Inv, false>(src + 2 * c, re + c, im + c, M, tw);
  }
}

// Two interleaved columns k, k+1 from s (column k of row 0), twiddles (w_m(k), w_m(k+1)) of
// rows 1 .. P-1 at tw. Aligned: 16-byte loads of the block, and the destinations 8-byte aligned
// take each row's two real parts (two imaginary parts) in one store; otherwise one float each.
template <int P, bool Inv, bool Aligned>
ZARI_SPLIT_INLINE void pair_step(const float* s, float* re, float* im, int64_t M, const float* tw) {
  Pr x[P], y[P];
  x[0] = {Aligned ? _mm_load_ps(s) : _mm_loadu_ps(s)};
  for (int m = 1; m < P; ++m) {
    const Pr v = {Aligned ? _mm_load_ps(s + 2 * M * m) : _mm_loadu_ps(s + 2 * M * m)};
    x[m] = twiddle<Inv>(v, pair_twiddle(tw + 4 * (m - 1)));
  }
  butterfly<P, Inv>(x, y);
  for (int j = 0; j < P; ++j) {
    const __m128 r = _mm_shuffle_ps(y[j].v, y[j].v, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 i = _mm_shuffle_ps(y[j].v, y[j].v, _MM_SHUFFLE(3, 1, 3, 1));
    if constexpr (Aligned) {
      store_lo(re + j * M, r);
      store_lo(im + j * M, i);
    } else {
      re[j * M] = _mm_cvtss_f32(r);
      re[j * M + 1] = lane<1>(r);
      im[j * M] = _mm_cvtss_f32(i);
      im[j * M + 1] = lane<1>(i);
    }
  }
}

// Column 0 of an odd M: its twiddles are 1, so none is read or applied.
template <int P, bool Inv>
ZARI_SPLIT_INLINE void column0(const float* src, float* re, float* im, int64_t M) {
  Pr x[P], y[P];
  for (int m = 0; m < P; ++m) x[m] = {load2(src + 2 * M * m)};
  butterfly<P, Inv>(x, y);
  for (int j = 0; j < P; ++j) {
    re[j * M] = _mm_cvtss_f32(y[j].v);
    im[j * M] = lane<1>(y[j].v);
  }
}

// Radix 3 and 5, any M >= 1: split-block groups; aligned column pairs (M % 4 == 2, both
// destinations 8-byte aligned); or column 0 of odd M alone (its P-1 table slots passed over),
// then column pairs at any alignment.
template <int P, bool Inv>
void pass_any(const float* src, float* re, float* im, int64_t M, const float* tw) {
  if (M < 1) return;
  if (M % 4 == 0) return groups<P, Inv>(src, re, im, M, tw);
  if (M % 4 == 2 && aligned(re, im, 8)) {
    for (int64_t k = 0; k < M; k += 2, tw += 4 * (P - 1)) pair_step<P, Inv, true>(src + 2 * k, re + k, im + k, M, tw);
    return;
  }
  int64_t k = 0;
  if (M % 2 == 1) {
    column0<P, Inv>(src, re, im, M);
    tw += 2 * (P - 1);
    k = 1;
  }
  for (; k < M; k += 2, tw += 4 * (P - 1)) pair_step<P, Inv, false>(src + 2 * k, re + k, im + k, M, tw);
}

// Radix 2 and 4 hold only the split-block path: any other M has no table arrangement of theirs,
// and group steps would run past the block, so it writes nothing.
template <int P, bool Inv>
void pass_groups(const float* src, float* re, float* im, uint64_t M, const float* tw) {
  if (M == 0 || M % 4 != 0) return;
  groups<P, Inv>(src, re, im, int64_t(M), tw);
}

// The generic odd radix p, four split-block columns per step: twiddle rows 0 .. p-1 per group
// (8p floats), the pairs of the four columns in records of 16 floats (Re u, Re v, Im u, Im v),
// and each output pair's sums in one chain from m = 1 up.
template <bool Inv>
void any_groups(const float* src, float* re, float* im, int p, int64_t M, const float* table, const float* tw,
                float* rec) {
  const int h = (p - 1) / 2;
  const int32_t* index = reinterpret_cast<const int32_t*>(table + 2 * p);
  for (int64_t c = 0; c < M; c += 4, tw += 8 * p) {
    const float* s = src + 2 * c;
    const Sp x0 = {_mm_load_ps(s), _mm_load_ps(s + 4)};
    Sp y0 = x0;
    for (int m = 1; m <= h; ++m) {
      const float* a = s + 2 * M * m;
      const float* b = s + 2 * M * (p - m);
      const Sp am = twiddle<Inv>(Sp{_mm_load_ps(a), _mm_load_ps(a + 4)},
                                 Tw{_mm_load_ps(tw + 8 * m), _mm_load_ps(tw + 8 * m + 4)});
      const Sp bm = twiddle<Inv>(Sp{_mm_load_ps(b), _mm_load_ps(b + 4)},
                                 Tw{_mm_load_ps(tw + 8 * (p - m)), _mm_load_ps(tw + 8 * (p - m) + 4)});
      const Sp u = am + bm, v = am - bm;
      float* r = rec + 16 * (m - 1);
      _mm_store_ps(r, u.re);
      _mm_store_ps(r + 4, v.re);
      _mm_store_ps(r + 8, u.im);
      _mm_store_ps(r + 12, v.im);
      y0 = y0 + u;
    }
    store4<false>(re + c, y0.re);
    store4<false>(im + c, y0.im);
    for (int j = 1; j <= h; ++j) {
      __m128 ar = x0.re, ai = x0.im, br = _mm_setzero_ps(), bi = _mm_setzero_ps();
      int t = j;
      for (int m = 1; m <= h; ++m) {
        const __m128 cs = _mm_set1_ps(table[2 * t]), sn = _mm_set1_ps(table[2 * t + 1]);
        t = index[t + j] >> 1;
        const float* r = rec + 16 * (m - 1);
        ar = _mm_add_ps(ar, _mm_mul_ps(cs, _mm_load_ps(r)));
        br = _mm_add_ps(br, _mm_mul_ps(sn, _mm_load_ps(r + 4)));
        ai = _mm_add_ps(ai, _mm_mul_ps(cs, _mm_load_ps(r + 8)));
        bi = _mm_add_ps(bi, _mm_mul_ps(sn, _mm_load_ps(r + 12)));
      }
      // Forward y_j = A + iB, y_(p-j) = A - iB; inverse the other way round.
      const __m128 plus_re = _mm_sub_ps(ar, bi), plus_im = _mm_add_ps(ai, br);
      const __m128 minus_re = _mm_add_ps(ar, bi), minus_im = _mm_sub_ps(ai, br);
      store4<false>(re + j * M + c, Inv ? minus_re : plus_re);
      store4<false>(im + j * M + c, Inv ? minus_im : plus_im);
      store4<false>(re + (p - j) * M + c, Inv ? plus_re : minus_re);
      store4<false>(im + (p - j) * M + c, Inv ? plus_im : minus_im);
    }
  }
}

// The generic odd radix p, one interleaved column per step: twiddle rows 0 .. p-1 per column (2p
// floats; column 0 has none applied), the pairs in the records of the odd-length column, the
// sums in two partial chains.
template <bool Inv>
void any_columns(const float* src, float* re, float* im, int p, int64_t M, const float* table, const float* tw,
                 float* rec) {
  const int h = (p - 1) / 2;
  for (int64_t k = 0; k < M; ++k) {
    const float* s = src + 2 * k;
    const float* w = tw + 2 * p * k;
    const __m128 x0 = load2(s);
    __m128 y0 = x0;
    for (int m = 1; m <= h; ++m) {
      Pr a = {load2(s + 2 * M * m)}, b = {load2(s + 2 * M * (p - m))};
      if (k > 0) {
        a = twiddle<Inv>(a, column_twiddle(w + 2 * m));
        b = twiddle<Inv>(b, column_twiddle(w + 2 * (p - m)));
      }
      const __m128 u = _mm_add_ps(a.v, b.v);
      _mm_store_ps(rec + 4 * (m - 1), record(u, _mm_sub_ps(a.v, b.v)));
      y0 = _mm_add_ps(y0, u);
    }
    const SplitOut out{re + k, im + k, M};
    out.put(0, y0);
    odd_pairs<Inv>(rec, p, table, x0, out);
  }
}

template <bool Inv>
void pass_generic(const float* src, float* re, float* im, int64_t p, int M, const float* table, const float* tw,
                  float* scratch) {
  if (M < 1) return;
  if (M % 4 == 0)
    any_groups<Inv>(src, re, im, int(p), M, table, tw, scratch);
  else
    any_columns<Inv>(src, re, im, int(p), M, table, tw, scratch);
}

}  // namespace
}  // namespace split

void ZB(ownscrDftFwd_Fact2_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, uint64_t M,
                                const Zari32f* twiddles) {
  split::pass_groups<2, false>(src, dstRe, dstIm, M, twiddles);
}
void ZB(ownscrDftInv_Fact2_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, uint64_t M,
                                const Zari32f* twiddles) {
  split::pass_groups<2, true>(src, dstRe, dstIm, M, twiddles);
}
void ZB(ownscrDftFwd_Fact_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, int64_t p, int32_t M,
                               const float* dirTable, const Zari32f* twiddles, Zari32f* scratch) {
  split::pass_generic<false>(src, dstRe, dstIm, p, M, dirTable, twiddles, scratch);
}
void ZB(ownscrDftInv_Fact_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, int64_t p, int32_t M,
                               const float* dirTable, const Zari32f* twiddles, Zari32f* scratch) {
  split::pass_generic<true>(src, dstRe, dstIm, p, M, dirTable, twiddles, scratch);
}

#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)
void ZB(ownscrDftFwd_Fact3_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, uint64_t M,
                                const Zari32f* twiddles) {
  split::pass_any<3, false>(src, dstRe, dstIm, int64_t(M), twiddles);
}
void ZB(ownscrDftInv_Fact3_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, uint64_t M,
                                const Zari32f* twiddles) {
  split::pass_any<3, true>(src, dstRe, dstIm, int64_t(M), twiddles);
}
void ZB(ownscrDftFwd_Fact4_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, uint64_t M,
                                const Zari32f* twiddles) {
  split::pass_groups<4, false>(src, dstRe, dstIm, M, twiddles);
}
void ZB(ownscrDftInv_Fact4_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, uint64_t M,
                                const Zari32f* twiddles) {
  split::pass_groups<4, true>(src, dstRe, dstIm, M, twiddles);
}
void ZB(ownscrDftFwd_Fact5_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, int64_t M,
                                const Zari32f* twiddles) {
  split::pass_any<5, false>(src, dstRe, dstIm, M, twiddles);
}
void ZB(ownscrDftInv_Fact5_32f)(const Zari32f* src, Zari32f* dstRe, Zari32f* dstIm, int64_t M,
                                const Zari32f* twiddles) {
  split::pass_any<5, true>(src, dstRe, dstIm, M, twiddles);
}
#endif

ZARI_BUILD_END
