// The arithmetic of the split-complex DFT kernels, for the one build this translation unit is
// compiled for: 128-bit vectors only, every product rounded on its own and never fused, so that
// every build gives the same bits (the AVX builds run this same code, VEX-encoded).
//
// A kernel holds its columns in one of two arrangements:
// - Pr: interleaved complex values, two columns per vector (or one, in the low half);
// - Sp: four columns, their real parts in one vector and their imaginary parts in another.
// Both perform the same roundings in the same order, so a column gives the same bits whichever
// path of a kernel handles it. Each forward/inverse pair differs only in signs: the inverse of
// the conjugated input is, bit for bit, the conjugate of the forward result.
#ifndef ZARI_DFT_SPLIT_H
#define ZARI_DFT_SPLIT_H

#include <immintrin.h>
#include <stdint.h>

#include "core/build.h"
#include "dft/small_kernel.h"

ZARI_BUILD_BEGIN
namespace split {

#define ZARI_SPLIT_INLINE inline __attribute__((always_inline))

// ---- Constant rows ----------------------------------------------------------------------------

struct alignas(16) Row {
  float v[4];
};
ZARI_SPLIT_INLINE __m128 ld(const Row& r) { return _mm_load_ps(r.v); }

// Cosines and negated sines of 2*pi/3, 2*pi/5 and 4*pi/5, the nearest floats (the fixed-length
// kernels' own constants).
inline constexpr Row C_1_3_ = {{dft::Trig<3>::c[1], dft::Trig<3>::c[1], dft::Trig<3>::c[1], dft::Trig<3>::c[1]}};
inline constexpr Row S_1_3_ = {{-dft::Trig<3>::s[1], -dft::Trig<3>::s[1], -dft::Trig<3>::s[1], -dft::Trig<3>::s[1]}};
inline constexpr Row C_1_5_ = {{dft::Trig<5>::c[1], dft::Trig<5>::c[1], dft::Trig<5>::c[1], dft::Trig<5>::c[1]}};
inline constexpr Row C_2_5_ = {{dft::Trig<5>::c[2], dft::Trig<5>::c[2], dft::Trig<5>::c[2], dft::Trig<5>::c[2]}};
inline constexpr Row S_1_5_ = {{-dft::Trig<5>::s[1], -dft::Trig<5>::s[1], -dft::Trig<5>::s[1], -dft::Trig<5>::s[1]}};
inline constexpr Row S_2_5_ = {{-dft::Trig<5>::s[2], -dft::Trig<5>::s[2], -dft::Trig<5>::s[2], -dft::Trig<5>::s[2]}};

// Sign masks: only sign bits change, so every use is exact.
inline constexpr Row SIGN_IM = {{0.0f, -0.0f, 0.0f, -0.0f}};    // conjugates interleaved values
inline constexpr Row SIGN_8800 = {{0.0f, 0.0f, -0.0f, -0.0f}};  // negates the high complex value
inline constexpr Row SIGN_ALL = {{-0.0f, -0.0f, -0.0f, -0.0f}};
// The final combination of an odd length's output pair, (A, A) + (sign * (B.im, B.re, B.im,
// B.re)): forward (A + iB, A - iB), inverse (A - iB, A + iB).
inline constexpr Row SIGN_FWD_ = {{-0.0f, 0.0f, 0.0f, -0.0f}};
inline constexpr Row SIGN_INV_ = {{0.0f, -0.0f, -0.0f, 0.0f}};

ZARI_SPLIT_INLINE __m128 flip(__m128 a, const Row& mask) { return _mm_xor_ps(a, ld(mask)); }
// (re, im) -> (im, re) in every complex lane.
ZARI_SPLIT_INLINE __m128 swap(__m128 a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)); }

// ---- Moves ------------------------------------------------------------------------------------

// One complex value from the split arrays at element offset o: (re, im, 0, 0), 4-byte loads.
ZARI_SPLIT_INLINE __m128 gather(const float* re, const float* im, int64_t o) {
  return _mm_unpacklo_ps(_mm_load_ss(re + o), _mm_load_ss(im + o));
}
// Eight-byte moves at any float alignment: one interleaved value, the low or the high half.
ZARI_SPLIT_INLINE __m128 load2(const float* p) {
  double d;
  __builtin_memcpy(&d, p, sizeof d);
  return _mm_castpd_ps(_mm_set_sd(d));
}
ZARI_SPLIT_INLINE void store_lo(float* p, __m128 a) { _mm_storel_pi(reinterpret_cast<__m64*>(p), a); }
ZARI_SPLIT_INLINE void store_hi(float* p, __m128 a) { _mm_storeh_pi(reinterpret_cast<__m64*>(p), a); }
// Lane i of a as a float.
template <int I>
ZARI_SPLIT_INLINE float lane(__m128 a) {
  return _mm_cvtss_f32(_mm_shuffle_ps(a, a, _MM_SHUFFLE(I, I, I, I)));
}
// Four floats at p: one 16-byte store when p is 16-byte aligned, else two 8-byte ones.
template <bool Aligned>
ZARI_SPLIT_INLINE void store4(float* p, __m128 a) {
  if constexpr (Aligned) {
    _mm_store_ps(p, a);
  } else {
    store_lo(p, a);
    store_hi(p + 2, a);
  }
}

// ---- Arrangements -----------------------------------------------------------------------------

struct Pr {
  __m128 v;
};
struct Sp {
  __m128 re, im;
};
// A stage twiddle spread for its arrangement: Pr (Re w, Re w, Re w', Re w') and (Im w, ...);
// Sp the four real parts and the four imaginary parts.
struct Tw {
  __m128 re, im;
};

ZARI_SPLIT_INLINE Pr operator+(Pr a, Pr b) { return {_mm_add_ps(a.v, b.v)}; }
ZARI_SPLIT_INLINE Pr operator-(Pr a, Pr b) { return {_mm_sub_ps(a.v, b.v)}; }
ZARI_SPLIT_INLINE Sp operator+(Sp a, Sp b) { return {_mm_add_ps(a.re, b.re), _mm_add_ps(a.im, b.im)}; }
ZARI_SPLIT_INLINE Sp operator-(Sp a, Sp b) { return {_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)}; }

// A real constant row times a.
ZARI_SPLIT_INLINE Pr rmul(const Row& c, Pr a) { return {_mm_mul_ps(ld(c), a.v)}; }
ZARI_SPLIT_INLINE Sp rmul(const Row& c, Sp a) { return {_mm_mul_ps(ld(c), a.re), _mm_mul_ps(ld(c), a.im)}; }

// i*a = (-Im a, Re a).
ZARI_SPLIT_INLINE Pr times_i(Pr a) { return {swap(flip(a.v, SIGN_IM))}; }
ZARI_SPLIT_INLINE Sp times_i(Sp a) { return {flip(a.im, SIGN_ALL), a.re}; }

// The twiddle product x*w (inverse: x*conj(w)): (Re x Re w -+ Im x Im w, Im x Re w +- Re x Im w).
// Pr forms the second products from the lane-swapped input, signed: adding a negated product
// rounds as subtracting it, so both arrangements give the same bits.
template <bool Inv>
ZARI_SPLIT_INLINE Sp twiddle(Sp x, Tw w) {
  const __m128 rr = _mm_mul_ps(x.re, w.re), ii = _mm_mul_ps(x.im, w.im);
  const __m128 ir = _mm_mul_ps(x.im, w.re), ri = _mm_mul_ps(x.re, w.im);
  if constexpr (Inv) return {_mm_add_ps(rr, ii), _mm_sub_ps(ir, ri)};
  return {_mm_sub_ps(rr, ii), _mm_add_ps(ir, ri)};
}
template <bool Inv>
ZARI_SPLIT_INLINE Pr twiddle(Pr x, Tw w) {
  // Forward (-Im x, Re x), inverse (Im x, -Re x).
  const __m128 s = Inv ? flip(swap(x.v), SIGN_IM) : swap(flip(x.v, SIGN_IM));
  return {_mm_add_ps(_mm_mul_ps(x.v, w.re), _mm_mul_ps(s, w.im))};
}
// Twiddles of a column pair (w, w') from 4 interleaved floats, 16-byte aligned: the SSE3
// duplicating loads spread each part over both lanes of its column.
ZARI_SPLIT_INLINE Tw pair_twiddle(const float* t) {
  const __m128 w = _mm_load_ps(t);
  return {_mm_moveldup_ps(w), _mm_movehdup_ps(w)};
}
// One column's twiddle from 2 floats at any float alignment (low half).
ZARI_SPLIT_INLINE Tw column_twiddle(const float* t) {
  const __m128 w = load2(t);
  return {_mm_moveldup_ps(w), _mm_movehdup_ps(w)};
}

// ---- Butterflies of one column (or one per lane) -----------------------------------------------

// x_0 .. x_(P-1) to y_0 .. y_(P-1), forward with e^(-2 pi i/P), inverse with e^(+2 pi i/P).
template <int P, bool Inv, class Z>
ZARI_SPLIT_INLINE void butterfly(const Z* x, Z* y) {
  static_assert(P >= 2 && P <= 5, "dedicated split-complex butterflies: 2 to 5 points");
  if constexpr (P == 2) {
    y[0] = x[0] + x[1];
    y[1] = x[0] - x[1];
  } else if constexpr (P == 3) {
    const Z u = x[1] + x[2], v = x[1] - x[2];
    y[0] = x[0] + u;
    const Z a = x[0] + rmul(C_1_3_, u);
    const Z jb = times_i(rmul(S_1_3_, v));
    y[1] = Inv ? a - jb : a + jb;
    y[2] = Inv ? a + jb : a - jb;
  } else if constexpr (P == 4) {
    const Z a = x[0] - x[2], b = x[1] - x[3], c = x[0] + x[2], d = x[1] + x[3];
    y[0] = c + d;
    y[2] = c - d;
    const Z jb = times_i(b);
    y[1] = Inv ? a + jb : a - jb;
    y[3] = Inv ? a - jb : a + jb;
  } else {
    const Z u1 = x[1] + x[4], v1 = x[1] - x[4], u2 = x[2] + x[3], v2 = x[2] - x[3];
    y[0] = (x[0] + u1) + u2;
    const Z a1 = (rmul(C_1_5_, u1) + x[0]) + rmul(C_2_5_, u2);
    const Z a2 = (rmul(C_2_5_, u1) + x[0]) + rmul(C_1_5_, u2);
    const Z jb1 = times_i(rmul(S_1_5_, v1) + rmul(S_2_5_, v2));
    const Z jb2 = times_i(rmul(S_2_5_, v1) - rmul(S_1_5_, v2));
    y[1] = Inv ? a1 - jb1 : a1 + jb1;
    y[4] = Inv ? a1 + jb1 : a1 - jb1;
    y[2] = Inv ? a2 - jb2 : a2 + jb2;
    y[3] = Inv ? a2 + jb2 : a2 - jb2;
  }
}

// ---- Odd lengths by symmetric pairs, one column at a time ---------------------------------------
//
// A column's pairs m = 1 .. h live in records of four floats (Re u_m, Im u_m, Re v_m, Im v_m),
// u_m = x_m + x_(n-m) and v_m = x_m - x_(n-m), 16-byte aligned. Output pair j takes root j*m mod
// n of the direct-DFT table for pair m, walked through the table's doubled index run.

ZARI_SPLIT_INLINE __m128 record(__m128 u, __m128 v) { return _mm_movelh_ps(u, v); }

// Root r of the table spread over the record: (cos, cos, -sin, -sin).
ZARI_SPLIT_INLINE __m128 root_row(const float* roots, int r) {
  const __m128 w = load2(roots + 2 * r);
  return _mm_unpacklo_ps(w, w);
}

// (A_j, B_j) of output pair j: A (low half) starts at `start` (its high half zero), B (high half)
// at zero. Odd-numbered pairs go to the partial sum that holds the start, even-numbered ones to a
// second; the two are added after the last whole pair of terms, and an odd last pair after that.
// The interleaved direct DFT sums in this order too, so the split one gives its bits.
ZARI_SPLIT_INLINE __m128 pair_sums(const float* rec, int h, int j, const float* roots, const int32_t* index,
                                   __m128 start) {
  __m128 a = start, b = _mm_setzero_ps();
  int r = j;
  int m = 1;
  for (; m + 1 <= h; m += 2) {
    const __m128 w1 = root_row(roots, r);
    r = index[r + j] >> 1;
    const __m128 w2 = root_row(roots, r);
    r = index[r + j] >> 1;
    a = _mm_add_ps(a, _mm_mul_ps(_mm_load_ps(rec + 4 * (m - 1)), w1));
    b = _mm_add_ps(b, _mm_mul_ps(_mm_load_ps(rec + 4 * m), w2));
  }
  __m128 s = _mm_add_ps(a, b);
  if (m == h) s = _mm_add_ps(s, _mm_mul_ps(_mm_load_ps(rec + 4 * (m - 1)), root_row(roots, r)));
  return s;
}

// (y_j, y_(n-j)) from (A_j, B_j).
template <bool Inv>
ZARI_SPLIT_INLINE __m128 combine(__m128 s) {
  const __m128 a = _mm_movelh_ps(s, s);
  const __m128 b = _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 3, 2, 3));
  return _mm_add_ps(a, flip(b, Inv ? SIGN_INV_ : SIGN_FWD_));
}

// Where a column's outputs go: interleaved slots of the work layout, or split arrays.
struct SlotOut {
  float* d;  // slot j at d + 2j
  ZARI_SPLIT_INLINE void put(int j, __m128 y) const { store_lo(d + 2 * j, y); }
  ZARI_SPLIT_INLINE void put_pair(int j, int k, __m128 y) const {
    store_lo(d + 2 * j, y);
    store_hi(d + 2 * k, y);
  }
};
struct SplitOut {
  float* re;
  float* im;
  int64_t step;  // output j at element j*step
  ZARI_SPLIT_INLINE void put(int j, __m128 y) const {
    re[j * step] = _mm_cvtss_f32(y);
    im[j * step] = lane<1>(y);
  }
  ZARI_SPLIT_INLINE void put_pair(int j, int k, __m128 y) const {
    put(j, y);
    re[k * step] = lane<2>(y);
    im[k * step] = lane<3>(y);
  }
};

// Outputs 1 .. n-1 of an odd length n from the column's h = (n-1)/2 records and its centre x0
// (low half, high half zero).
template <bool Inv, class Out>
ZARI_SPLIT_INLINE void odd_pairs(const float* rec, int n, const float* table, __m128 x0, const Out& out) {
  const int h = (n - 1) / 2;
  const int32_t* index = reinterpret_cast<const int32_t*>(table + 2 * n);
  for (int j = 1; j <= h; ++j) out.put_pair(j, n - j, combine<Inv>(pair_sums(rec, h, j, table, index, x0)));
}

}  // namespace split
ZARI_BUILD_END

#endif
