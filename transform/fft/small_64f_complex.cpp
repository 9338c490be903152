// Complex double-precision FFT kernels of 1 to 64 points for one build, and the build's four
// complex kernel tables.
//
// Each size has one form per rounding order, written once and instantiated with the value type
// of the builds that share it:
//   4 points   one form; sse3 scales after the first sums, the others the outputs
//   8 points   form Q per complex value (sse3), form P (sse3m, sse42), form Q on pairs (AVX)
//   16 points  radix-4 per complex value (sse3), halving form (sse3m, sse42), radix-4 on pairs
//   32 points  8 x 4 per complex value (sse3 with its own grouping, sse3m, sse42), on pairs (AVX)
//   64 points  radix-8 on pairs, the AVX builds only
// The pair forms multiply every element of a twiddle pair, the trivial factors included, which
// is why their zeros and infinities can differ from the other builds'. Every kernel loads all of
// its input before it stores anything, so src may equal dst.
#include "fft/small_64f_vec.h"

ZARI_BUILD_BEGIN
namespace k64 {
namespace {

// Scale positions of the 256-bit builds' scaled twins: avx scales the inputs as they are loaded,
// the FMA builds fold the scale into the first butterflies.
constexpr At wide_scale = fused ? At::fused_first : At::inputs;

template <class V>
K64_INLINE V scaled(V v, V s, At at) {
  return at == At::inputs ? v * s : v;
}
template <class V>
K64_INLINE V out(V v, V s, At at) {
  return at == At::outputs ? v * s : v;
}

// z * (1 - i)/sqrt2 (forward) or its conjugate, as a sum or difference times r: the scalar
// build's cheaper form of the eighth-turn factor.
template <bool Inv>
K64_INLINE S eighth(S z) {
  const double a = z.re, b = z.im;
  return Inv ? S{R * (a - b), R * (a + b)} : S{R * (a + b), R * (b - a)};
}
// z * -(1 + i)/sqrt2 (forward) or its conjugate: three eighths of a turn.
template <bool Inv>
K64_INLINE S three_eighths(S z) {
  const double a = z.re, b = z.im;
  return Inv ? S{-(R * (a + b)), R * (a - b)} : S{R * (b - a), -(R * (a + b))};
}
template <class V>
K64_INLINE V pos_i(V z) {
  return -neg_i(z);
}

// A general twiddle factor for one complex value: cos and sin of the angle, products rounded.
template <bool Inv, class V>
K64_INLINE V twiddle(V z, double c, double s) {
  return cmul<Inv, false>(z, splat<V>(c), pair<V>(s, s == 0 ? 0.0 : -s));
}

// ---------------------------------------------------------------------------------- 4 points

template <class V, bool Inv, At at>
K64_INLINE void c4(const double* x, double* y, double scale) {
  const V s = splat<V>(scale);
  const V x0 = load<V>(x), x1 = load<V>(x + 2), x2 = load<V>(x + 4), x3 = load<V>(x + 6);
  V s02, d02, s13, d13;
  bfly<at>(x0, x2, s, s02, d02);
  bfly<at>(x1, x3, s, s13, d13);
  const V r = neg_i(d13);
  const V y0 = s02 + s13, y2 = s02 - s13, y1 = addf<Inv>(d02, r), y3 = subf<Inv>(d02, r);
  store(y, out(y0, s, at));
  store(y + 2, out(y1, s, at));
  store(y + 4, out(y2, s, at));
  store(y + 6, out(y3, s, at));
}

// ---------------------------------------------------------------------------------- 8 points

// The 4-point transform of a0..a3 that gives the even outputs of every 8-point form.
template <bool Inv, class V>
K64_INLINE void even4(V a0, V a1, V a2, V a3, V& X0, V& X2, V& X4, V& X6) {
  const V s0 = a0 + a2, d0 = a0 - a2, s1 = a1 + a3, r = neg_i(a1 - a3);
  X0 = s0 + s1;
  X4 = s0 - s1;
  X2 = addf<Inv>(d0, r);
  X6 = subf<Inv>(d0, r);
}

// Form P: the odd outputs from sqrt(1/2)*b1 and sqrt(1/2)*(x7 - x3), with the +-i parts folded
// into the final sums.
template <bool Inv, At at>
K64_INLINE void c8_p(const double* x, double* y, double scale) {
  const V2 s = splat<V2>(scale), cc = splat<V2>(R);
  V2 v[8];
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) v[k] = load<V2>(x + 2 * k);
  V2 a[4], b[4];
#pragma GCC unroll 16
  for (int k = 0; k < 4; ++k) bfly<At::none>(v[k], v[k + 4], s, a[k], b[k]);
  V2 X[8];
  even4<Inv>(a[0], a[1], a[2], a[3], X[0], X[2], X[4], X[6]);
  const V2 p = b[1] * cc, q = (v[7] - v[3]) * cc;
  const V2 t1 = p + q, t2 = q - p;
  const V2 E = b[0] + t1, F = b[0] - t1, G = neg_i(t2 - b[2]), H = neg_i(t2 + b[2]);
  X[1] = subf<Inv>(E, G);
  X[7] = addf<Inv>(E, G);
  X[3] = subf<Inv>(F, H);
  X[5] = addf<Inv>(F, H);
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) store(y + 2 * k, out(X[k], s, at));
}

// Form Q, one complex value at a time (sse3): rotate b2 and b3 by -i, then general twiddles
// W and W^3 with the stored +-sqrt(1/2).
template <bool Inv, At at>
K64_INLINE void c8_q(const double* x, double* y, double scale) {
  const S s = splat<S>(scale);
  S v[8];
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) v[k] = load<S>(x + 2 * k);
  S a[4], b[4];
#pragma GCC unroll 16
  for (int k = 0; k < 4; ++k) bfly<at>(v[k], v[k + 4], s, a[k], b[k]);
  S X[8];
  even4<Inv>(a[0], a[1], a[2], a[3], X[0], X[2], X[4], X[6]);
  const S r2 = neg_i(b[2]), r3 = neg_i(b[3]);
  const S c1 = addf<Inv>(b[0], r2), c3 = subf<Inv>(b[0], r2);
  const S o1 = addf<Inv>(b[1], r3), o3 = subf<Inv>(b[1], r3);
  const S u = twiddle<Inv>(o1, R, R), w = twiddle<Inv>(o3, -R, R);
  X[1] = c1 + u;
  X[5] = c1 - u;
  X[3] = c3 + w;
  X[7] = c3 - w;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) store(y + 2 * k, X[k]);
}

#if defined(__AVX__)
constexpr double C8[3] = {1.0, R, 0.0};
constexpr Pair4 c_1_8 = pair4<8>(C8, 0, 1);  // c_re_1_8, c_im_1_8: (W^0, W^1)
constexpr Pair4 c_2_8 = pair4<8>(C8, 2, 3);  // c_re_2_8, c_im_2_8: (W^2, W^3)

template <bool Inv, bool Fused>
K64_INLINE V4 cmul4(V4 z, const Pair4& c) {
  return cmul<Inv, Fused>(z, const4(c.re), const4(c.im));
}

// Form Q on pairs: (x0,x1), (x2,x3), (x4,x5), (x6,x7); W^0..W^3 are applied through the pair
// tables, so X0, X2, X4 and X6 also pass through products by 0 and +-1.
template <bool Inv, bool Fused, At at>
K64_INLINE void c8_w(const double* x, double* y, double scale) {
  const V4 s = splat<V4>(scale);
  const V4 A = scaled(load<V4>(x), s, at), B = scaled(load<V4>(x + 4), s, at);
  const V4 C = scaled(load<V4>(x + 8), s, at), D = scaled(load<V4>(x + 12), s, at);
  V4 a01, b01, a23, b23;
  bfly<at>(A, C, s, a01, b01);
  bfly<at>(B, D, s, a23, b23);
  const V4 EO0 = a01 + a23, EO2 = a01 - a23, rr = neg_i(b23);
  const V4 EO1 = addf<Inv>(b01, rr), EO3 = subf<Inv>(b01, rr);
  const V4 E01 = lows(EO0, EO1), O01 = cmul4<Inv, Fused>(highs(EO0, EO1), c_1_8);
  const V4 E23 = lows(EO2, EO3), O23 = cmul4<Inv, Fused>(highs(EO2, EO3), c_2_8);
  store(y, E01 + O01);
  store(y + 4, E23 + O23);
  store(y + 8, E01 - O01);
  store(y + 12, E23 - O23);
}
#endif

// --------------------------------------------------------------------------------- 16 points

constexpr double C16[5] = {1.0, 0x1.d906bcf328d46p-1, R, 0x1.87de2a6aea963p-2, 0.0};
constexpr double c16c = C16[1], c16s = C16[3];

// The 4-point step on precomputed first sums and differences t0 = p0 + p2, t1 = p0 - p2,
// t2 = p1 + p3, t3 = p1 - p3.
template <bool Inv, class V>
K64_INLINE void p4(V t0, V t1, V t2, V t3, V& o0, V& o1, V& o2, V& o3) {
  const V n = neg_i(t3);
  o0 = t0 + t2;
  o2 = t0 - t2;
  o1 = addf<Inv>(t1, n);
  o3 = subf<Inv>(t1, n);
}
template <bool Inv, At at, class V>
K64_INLINE void p4x(V p0, V p1, V p2, V p3, V s, V* o) {
  V t0, t1, t2, t3;
  bfly<at>(p0, p2, s, t0, t1);
  bfly<at>(p1, p3, s, t2, t3);
  p4<Inv>(t0, t1, t2, t3, o[0], o[1], o[2], o[3]);
}

// Radix-4 per complex value (sse3): w^2 and w^6 as a sum and a difference times r, w^4 as an
// exchange of parts, w^1, w^3 and w^9 as general products.
template <bool Inv, At at>
K64_INLINE void c16_s(const double* x, double* y, double scale) {
  const S s = splat<S>(scale);
  S v[16];
#pragma GCC unroll 16
  for (int k = 0; k < 16; ++k) v[k] = load<S>(x + 2 * k);
  S Y[4][4];
#pragma GCC unroll 16
  for (int q = 0; q < 4; ++q) p4x<Inv, at>(v[q], v[q + 4], v[q + 8], v[q + 12], s, Y[q]);
  Y[1][1] = twiddle<Inv>(Y[1][1], c16c, c16s);
  Y[1][2] = eighth<Inv>(Y[1][2]);
  Y[1][3] = twiddle<Inv>(Y[1][3], c16s, c16c);
  Y[2][1] = eighth<Inv>(Y[2][1]);
  Y[2][2] = Inv ? pos_i(Y[2][2]) : neg_i(Y[2][2]);
  Y[2][3] = three_eighths<Inv>(Y[2][3]);
  Y[3][1] = twiddle<Inv>(Y[3][1], c16s, c16c);
  Y[3][2] = three_eighths<Inv>(Y[3][2]);
  Y[3][3] = twiddle<Inv>(Y[3][3], -c16c, -c16s);
#pragma GCC unroll 16
  for (int k = 0; k < 4; ++k) {
    S X[4];
    p4x<Inv, At::none>(Y[0][k], Y[1][k], Y[2][k], Y[3][k], s, X);
#pragma GCC unroll 16
    for (int p = 0; p < 4; ++p) store(y + 2 * (k + 4 * p), X[p]);
  }
}

// Halving form (sse3m, sse42): sums and differences of the halves, the 8-point transform of the
// sums, and the odd outputs in conjugate pairs from cosine- and sine-weighted differences.
template <bool Inv, At at>
K64_INLINE void c16_h(const double* x, double* y, double scale) {
  const V2 s = splat<V2>(scale), r = splat<V2>(R), c = splat<V2>(c16c), sn = splat<V2>(c16s);
  V2 v[16];
#pragma GCC unroll 16
  for (int k = 0; k < 16; ++k) v[k] = load<V2>(x + 2 * k);
  V2 e[8], o[8], u[4], w[4], X[16];
#pragma GCC unroll 16
  for (int n = 0; n < 8; ++n) bfly<At::none>(v[n], v[n + 8], s, e[n], o[n]);
#pragma GCC unroll 16
  for (int n = 0; n < 4; ++n) bfly<At::none>(e[n], e[n + 4], s, u[n], w[n]);
  const V2 G = r * w[1] - r * w[3], H = r * w[1] + r * w[3];
  const V2 A = u[0] + u[2], B = u[1] + u[3], C = u[0] - u[2], D = neg_i(u[1] - u[3]);
  X[0] = A + B;
  X[8] = A - B;
  X[4] = addf<Inv>(C, D);
  X[12] = subf<Inv>(C, D);
  const V2 P = w[0] + G, Pn = neg_i(w[2] + H), M = w[0] - G, Mn = neg_i(w[2] - H);
  X[2] = addf<Inv>(P, Pn);
  X[14] = subf<Inv>(P, Pn);
  X[6] = subf<Inv>(M, Mn);
  X[10] = addf<Inv>(M, Mn);
  const V2 K = r * o[2] - r * o[6], J = r * o[2] + r * o[6];
  const V2 L = c * o[1] - sn * o[5], L1 = sn * o[1] + c * o[5];
  const V2 Mm = sn * o[3] - c * o[7], M1 = c * o[3] + sn * o[7];
  const V2 Q1 = o[0] + K, Q3 = o[0] - K, T1 = o[4] + J, T3 = o[4] - J;
  const V2 LM = L + Mm, LM1 = L1 + M1, Ld = L - Mm, Ld1 = L1 - M1;
  X[1] = addf<Inv>(Q1 + LM, neg_i(T1 + LM1));
  X[15] = subf<Inv>(Q1 + LM, neg_i(T1 + LM1));
  X[7] = subf<Inv>(Q1 - LM, neg_i(T1 - LM1));
  X[9] = addf<Inv>(Q1 - LM, neg_i(T1 - LM1));
  X[3] = subf<Inv>(Q3 + Ld1, neg_i(T3 - Ld));
  X[13] = addf<Inv>(Q3 + Ld1, neg_i(T3 - Ld));
  X[5] = addf<Inv>(Q3 - Ld1, neg_i(T3 + Ld));
  X[11] = subf<Inv>(Q3 - Ld1, neg_i(T3 + Ld));
#pragma GCC unroll 16
  for (int k = 0; k < 16; ++k) store(y + 2 * k, out(X[k], s, at));
}

#if defined(__AVX__)
constexpr Pair4 c16_pair[5] = {{},
                               pair4<16>(C16, 0, 1),   // c_re_1_16, c_im_1_16
                               pair4<16>(C16, 2, 3),   // c_re_2_16, c_im_2_16
                               pair4<16>(C16, 4, 6),   // c_re_3_16, c_im_3_16
                               pair4<16>(C16, 6, 9)};  // c_re_4_16, c_im_4_16

// Radix-4 on pairs: the first transforms run on (x4m, x4m+1) and (x4m+2, x4m+3), giving
// (Y0k, Y1k) and (Y2k, Y3k); exchanges of halves regroup them for five pair multiplications and
// again for the last transforms, whose results leave as (Xj, Xj+1).
template <bool Inv, bool Fused, At at>
K64_INLINE void c16_w(const double* x, double* y, double scale) {
  const V4 s = splat<V4>(scale);
  V4 L[4], H[4];
#pragma GCC unroll 16
  for (int m = 0; m < 4; ++m) {
    L[m] = scaled(load<V4>(x + 8 * m), s, at);
    H[m] = scaled(load<V4>(x + 8 * m + 4), s, at);
  }
  V4 YL[4], YH[4];
  p4x<Inv, at>(L[0], L[1], L[2], L[3], s, YL);
  p4x<Inv, at>(H[0], H[1], H[2], H[3], s, YH);
  const V4 Z00 = lows(YL[0], YL[1]), Z10 = cmul4<Inv, Fused>(highs(YL[0], YL[1]), c16_pair[1]);
  const V4 Z02 = lows(YL[2], YL[3]), Z12 = cmul4<Inv, Fused>(highs(YL[2], YL[3]), c16_pair[2]);
  YH[1] = cmul4<Inv, Fused>(YH[1], c16_pair[2]);
  YH[2] = cmul4<Inv, Fused>(YH[2], c16_pair[3]);
  YH[3] = cmul4<Inv, Fused>(YH[3], c16_pair[4]);
  V4 X[4];
  p4x<Inv, At::none>(Z00, Z10, lows(YH[0], YH[1]), highs(YH[0], YH[1]), s, X);
#pragma GCC unroll 16
  for (int p = 0; p < 4; ++p) store(y + 8 * p, X[p]);
  p4x<Inv, At::none>(Z02, Z12, lows(YH[2], YH[3]), highs(YH[2], YH[3]), s, X);
#pragma GCC unroll 16
  for (int p = 0; p < 4; ++p) store(y + 8 * p + 4, X[p]);
}
#endif

// --------------------------------------------------------------------------------- 32 points

enum class G32 { reference, scalar, fused };

// Column transform: inputs x_j, x_j+8, x_j+16, x_j+24 to Z_j0..Z_j3.
template <bool Inv, At at, class V>
K64_INLINE void col4(V xj, V xj8, V xj16, V xj24, V s, V* z) {
  V a, b, c, d;
  bfly<at>(xj, xj16, s, a, b);
  bfly<at>(xj8, xj24, s, c, d);
  p4<Inv>(a, b, c, d, z[0], z[1], z[2], z[3]);
}

// The 8-point transform across the columns for one q (or two neighbouring q on pairs):
// o[p] = X_(q+4p).
template <bool Inv, G32 g, class V>
K64_INLINE void across8(const V* v, V* o) {
  const V r = splat<V>(R);
  const V S0 = v[0] + v[4], S1 = v[1] + v[5], S2 = v[2] + v[6], S3 = v[3] + v[7];
  const V gg = neg_i(S1 - S3), A = S0 + S2, B = S1 + S3, C = S0 - S2;
  o[0] = A + B;
  o[4] = A - B;
  o[2] = addf<Inv>(C, gg);
  o[6] = subf<Inv>(C, gg);
  if constexpr (g == G32::scalar) {
    const V E0 = v[0] - v[4], E1 = v[1] - v[5], E2 = v[2] - v[6], E3 = v[3] - v[7];
    const V A1 = addf<Inv>(E0, neg_i(E2)), B1 = subf<Inv>(E0, neg_i(E2));
    // Here each product by r is rounded before the sums, unlike the W^4 and W^12 twiddles.
    const V T = twiddle<Inv>(addf<Inv>(E1, neg_i(E3)), R, R);
    const V U = twiddle<Inv>(subf<Inv>(E1, neg_i(E3)), -R, R);
    o[1] = A1 + T;
    o[5] = A1 - T;
    o[3] = B1 + U;
    o[7] = B1 - U;
  } else {
    const V D = v[0] - v[4], Rr = v[6] - v[2];
    V G, t, u;
    if constexpr (g == G32::fused) {
      const V P = v[1] - v[5], w = r * (v[7] - v[3]);
      G = fmadd(r, P, w);
      const V K = fmsub(r, P, w);
      t = neg_i(Rr - K);
      u = -neg_i(K + Rr);  // so that both groupings share the combinations below
    } else {
      const V P = r * (v[1] - v[5]), Q = r * (v[7] - v[3]);
      G = P + Q;
      const V H = Q - P;
      t = neg_i(H + Rr);
      u = neg_i(H - Rr);
    }
    o[1] = subf<Inv>(G + D, t);
    o[7] = addf<Inv>(G + D, t);
    o[3] = subf<Inv>(D - G, u);
    o[5] = addf<Inv>(D - G, u);
  }
}

// 8 x 4 per complex value (sse3, sse3m, sse42).
template <class V, bool Inv, G32 g, At at>
K64_INLINE void c32_e(const double* x, double* y, double scale) {
  const V s = splat<V>(scale);
  V Z[4][8];  // Z[q][j]
#pragma GCC unroll 16
  for (int j = 0; j < 8; ++j) {
    V z[4];
    col4<Inv, at>(load<V>(x + 2 * j), load<V>(x + 2 * j + 16), load<V>(x + 2 * j + 32),
                  load<V>(x + 2 * j + 48), s, z);
#pragma GCC unroll 16
    for (int q = 0; q < 4; ++q) Z[q][j] = z[q];
  }
#pragma GCC unroll 16
  for (int j = 1; j < 8; ++j)
#pragma GCC unroll 16
    for (int q = 1; q < 4; ++q) {
      const int m = j * q;
      V& z = Z[q][j];
      if (m == 8) {
        z = Inv ? pos_i(z) : neg_i(z);
      } else if constexpr (g == G32::scalar) {
        if (m == 4)
          z = eighth<Inv>(z);
        else if (m == 12)
          z = three_eighths<Inv>(z);
        else
          z = twiddle<Inv>(z, cos_n<32>(C32, m), sin_n<32>(C32, m));
      } else {
        z = twiddle<Inv>(z, cos_n<32>(C32, m), sin_n<32>(C32, m));
      }
    }
#pragma GCC unroll 16
  for (int q = 0; q < 4; ++q) {
    V X[8];
    across8<Inv, g>(Z[q], X);
#pragma GCC unroll 16
    for (int p = 0; p < 8; ++p) store(y + 2 * (q + 4 * p), out(X[p], s, at));
  }
}

#if defined(__AVX__)
// c_re_k_32, c_im_k_32 for k = 1..10.
constexpr Pair4 c32_pair[11] = {{},
                                pair4<32>(C32, 0, 1),   pair4<32>(C32, 2, 3),
                                pair4<32>(C32, 4, 6),   pair4<32>(C32, 6, 9),
                                pair4<32>(C32, 4, 5),   pair4<32>(C32, 8, 10),
                                pair4<32>(C32, 12, 15), pair4<32>(C32, 6, 7),
                                pair4<32>(C32, 12, 14), pair4<32>(C32, 18, 21)};

// 8 x 4 on pairs: columns (j, j+1) in step 1, eleven pair multiplications (W^0 and W^8 among
// them), step 3 on neighbouring q.
template <bool Inv, bool Fused, At at>
K64_INLINE void c32_w(const double* x, double* y, double scale) {
  const V4 s = splat<V4>(scale);
  V4 P[4][4];  // P[jp][q] = (Z_(2jp)q, Z_(2jp+1)q)
#pragma GCC unroll 16
  for (int jp = 0; jp < 4; ++jp) {
    const double* c = x + 4 * jp;
    col4<Inv, at>(scaled(load<V4>(c), s, at), scaled(load<V4>(c + 16), s, at),
                  scaled(load<V4>(c + 32), s, at), scaled(load<V4>(c + 48), s, at), s, P[jp]);
  }
  constexpr int pair_of[4][4] = {{0, 0, 0, 0}, {0, 2, 3, 4}, {0, 5, 6, 7}, {0, 8, 9, 10}};
#pragma GCC unroll 16
  for (int jp = 1; jp < 4; ++jp)
#pragma GCC unroll 16
    for (int q = 1; q < 4; ++q) P[jp][q] = cmul4<Inv, Fused>(P[jp][q], c32_pair[pair_of[jp][q]]);
  constexpr G32 g = Fused ? G32::fused : G32::reference;
#pragma GCC unroll 16
  for (int qp = 0; qp < 2; ++qp) {
    const int q = 2 * qp;
    V4 v[8];
    v[0] = lows(P[0][q], P[0][q + 1]);
    v[1] = cmul4<Inv, Fused>(highs(P[0][q], P[0][q + 1]), c32_pair[1 + qp]);
#pragma GCC unroll 16
    for (int jp = 1; jp < 4; ++jp) {
      v[2 * jp] = lows(P[jp][q], P[jp][q + 1]);
      v[2 * jp + 1] = highs(P[jp][q], P[jp][q + 1]);
    }
    V4 X[8];
    across8<Inv, g>(v, X);
#pragma GCC unroll 16
    for (int p = 0; p < 8; ++p) store(y + 2 * (q + 4 * p), X[p]);
  }
}

// --------------------------------------------------------------------------------- 64 points

// c_re_k_64, c_im_k_64 for k = 1..16.
constexpr Pair4 c64_pair[17] = {{},
                                pair4<64>(C64, 0, 1),   pair4<64>(C64, 2, 3),
                                pair4<64>(C64, 4, 5),   pair4<64>(C64, 6, 7),
                                pair4<64>(C64, 4, 6),   pair4<64>(C64, 8, 10),
                                pair4<64>(C64, 12, 14), pair4<64>(C64, 6, 9),
                                pair4<64>(C64, 12, 15), pair4<64>(C64, 18, 21),
                                pair4<64>(C64, 16, 20), pair4<64>(C64, 24, 28),
                                pair4<64>(C64, 20, 25), pair4<64>(C64, 30, 35),
                                pair4<64>(C64, 36, 42), pair4<64>(C64, 42, 49)};

// The eight-point butterfly of a[0..7] into y[0..7], with the scale where the build puts it.
template <bool Inv, bool Fused, At at>
K64_INLINE void bf8(const V4* a, V4 sc, V4* y) {
  V4 s[4], d[4];
  if constexpr (at == At::fused_first) {
#pragma GCC unroll 16
    for (int m = 0; m < 4; ++m) {
      const V4 v = a[m + 4] * sc;
      s[m] = fmadd(a[m], sc, v);
      d[m] = m < 2 ? fmsub(a[m], sc, v) : fnmadd(a[m], sc, v);
    }
  } else {
#pragma GCC unroll 16
    for (int m = 0; m < 4; ++m) {
      s[m] = a[m] + a[m + 4];
      d[m] = m < 2 ? a[m] - a[m + 4] : a[m + 4] - a[m];
    }
  }
  const V4 r = splat<V4>(R);  // CC_1_8
  const V4 e0 = s[0] + s[2], e2 = s[0] - s[2], o0 = s[1] + s[3], o2 = s[3] - s[1];
  V4 p, q;
  if constexpr (Fused) {
    const V4 w = r * d[3];
    p = fmadd(r, d[1], w);
    q = fnmadd(r, d[1], w);
  } else {
    const V4 u = r * d[1], w = r * d[3];
    p = u + w;
    q = w - u;
  }
  const V4 h1 = p + d[0], h3 = d[0] - p, h5 = q + d[2], h7 = q - d[2];
  const V4 t = neg_i(o2), t5 = neg_i(h5), t7 = neg_i(h7);
  y[0] = e0 + o0;
  y[4] = e0 - o0;
  y[2] = subf<Inv>(e2, t);
  y[6] = addf<Inv>(e2, t);
  y[1] = subf<Inv>(h1, t5);
  y[7] = addf<Inv>(h1, t5);
  y[3] = subf<Inv>(h3, t7);
  y[5] = addf<Inv>(h3, t7);
}

// Radix-8 in two passes over column pairs (n2, n2+1) and row pairs (k1, k1+1), with a 2 x 2
// transposition between them. Each twiddle pair multiplies the block the pair table names,
// before or after the transposition; which elements meet which factor is all that fixes the
// bits, and the row n2 = 0 and column k1 = 0 stay unmultiplied except Y[1][0], which shares its
// register with Y[1][1].
template <bool Inv, bool Fused, At at>
K64_INLINE void c64_w(const double* x, double* y, double scale) {
  const V4 s = splat<V4>(scale);
  V4 Y[4][8];  // Y[cp][k1] = (Y[2cp][k1], Y[2cp+1][k1])
#pragma GCC unroll 16
  for (int cp = 0; cp < 4; ++cp) {
    V4 a[8];
#pragma GCC unroll 16
    for (int m = 0; m < 8; ++m) a[m] = scaled(load<V4>(x + 2 * (8 * m + 2 * cp)), s, at);
    bf8<Inv, Fused, at>(a, s, Y[cp]);
  }
  // Before the transposition: (Y[n2][k1], Y[n2+1][k1]) by (W^(n2 k1), W^((n2+1) k1)).
  constexpr int before[4][8] = {{0, 0, 0, 0, 0, 0, 0, 0},
                                {0, 2, 5, 8, 0, 0, 0, 0},
                                {0, 3, 6, 9, 0, 0, 0, 0},
                                {0, 4, 7, 10, 12, 14, 15, 16}};
#pragma GCC unroll 16
  for (int cp = 1; cp < 4; ++cp)
#pragma GCC unroll 16
    for (int k1 = 1; k1 < 8; ++k1)
      if (before[cp][k1]) Y[cp][k1] = cmul4<Inv, Fused>(Y[cp][k1], c64_pair[before[cp][k1]]);
  V4 T[8][4];  // T[n2][kp] = (Y[n2][2kp], Y[n2][2kp+1])
#pragma GCC unroll 16
  for (int cp = 0; cp < 4; ++cp)
#pragma GCC unroll 16
    for (int kp = 0; kp < 4; ++kp) {
      T[2 * cp][kp] = lows(Y[cp][2 * kp], Y[cp][2 * kp + 1]);
      T[2 * cp + 1][kp] = highs(Y[cp][2 * kp], Y[cp][2 * kp + 1]);
    }
  // After it: (Y[n2][k1], Y[n2][k1+1]) by (W^(n2 k1), W^(n2 (k1+1))).
  constexpr int after[8][4] = {{0, 0, 0, 0}, {1, 2, 3, 4},   {0, 0, 6, 7},  {0, 0, 9, 10},
                               {0, 0, 11, 12}, {0, 0, 13, 14}, {0, 0, 0, 0}, {0, 0, 0, 0}};
#pragma GCC unroll 16
  for (int n2 = 1; n2 < 6; ++n2)
#pragma GCC unroll 16
    for (int kp = 0; kp < 4; ++kp)
      if (after[n2][kp]) T[n2][kp] = cmul4<Inv, Fused>(T[n2][kp], c64_pair[after[n2][kp]]);
#pragma GCC unroll 16
  for (int kp = 0; kp < 4; ++kp) {
    V4 b[8], X[8];
#pragma GCC unroll 16
    for (int m = 0; m < 8; ++m) b[m] = T[m][kp];
    bf8<Inv, Fused, At::none>(b, s, X);
#pragma GCC unroll 16
    for (int k2 = 0; k2 < 8; ++k2) store(y + 2 * (2 * kp + 8 * k2), X[k2]);
  }
}
#endif

// ------------------------------------------------------------------------ choice of form

template <int N, bool Inv, bool Scaled>
K64_INLINE void cfft(const Zari64fc* src, Zari64fc* dst, double scale) {
  const double* x = reinterpret_cast<const double*>(src);
  double* y = reinterpret_cast<double*>(dst);
  constexpr At none = At::none;
  if constexpr (N == 4) {
    if constexpr (scalar_build)
      c4<S, Inv, Scaled ? At::first : none>(x, y, scale);
    else
      c4<V2, Inv, Scaled ? At::outputs : none>(x, y, scale);
  } else if constexpr (wide) {
#if defined(__AVX__)
    constexpr At at = Scaled ? wide_scale : none;
    if constexpr (N == 8) c8_w<Inv, fused, at>(x, y, scale);
    if constexpr (N == 16) c16_w<Inv, fused, at>(x, y, scale);
    if constexpr (N == 32) c32_w<Inv, fused, at>(x, y, scale);
    if constexpr (N == 64) c64_w<Inv, fused, at>(x, y, scale);
#endif
  } else if constexpr (scalar_build) {
    constexpr At at = Scaled ? At::first : none;
    if constexpr (N == 8) c8_q<Inv, at>(x, y, scale);
    if constexpr (N == 16) c16_s<Inv, at>(x, y, scale);
    if constexpr (N == 32) c32_e<S, Inv, G32::scalar, at>(x, y, scale);
  } else {
    constexpr At at = Scaled ? At::outputs : none;
    if constexpr (N == 8) c8_p<Inv, at>(x, y, scale);
    if constexpr (N == 16) c16_h<Inv, at>(x, y, scale);
    if constexpr (N == 32) c32_e<V2, Inv, G32::reference, at>(x, y, scale);
  }
}

}  // namespace
}  // namespace k64

void ZOWNS(cFFT_1_64fc)(const Zari64fc* src, Zari64fc* dst) {
  const double re = src->re, im = src->im;
  dst->re = re;
  dst->im = im;
}
void ZOWNS(cFFT_1_scale_64fc)(const Zari64fc* src, Zari64fc* dst, double scale) {
  const double re = src->re * scale, im = src->im * scale;
  dst->re = re;
  dst->im = im;
}

// The 2-point transform of either direction. Output 1 goes first: in place it overwrites only
// input 1, which has been read.
void ZOWNS(cFFT_2_64fc)(const Zari64fc* src, Zari64fc* dst) {
  const Zari64fc x1 = src[1], x0 = src[0];
  dst[1] = {x0.re - x1.re, x0.im - x1.im};
  dst[0] = {x0.re + x1.re, x0.im + x1.im};
}
void ZOWNS(cFFT_2_scale_64fc)(const Zari64fc* src, Zari64fc* dst, double scale) {
  const Zari64fc x1 = src[1], x0 = src[0];
  dst[1] = {(x0.re - x1.re) * scale, (x0.im - x1.im) * scale};
  dst[0] = {(x0.re + x1.re) * scale, (x0.im + x1.im) * scale};
}

#define ZARI_K64_DEFINE_C(n)                                                                  \
  void ZOWNS(cFFTfwd_##n##_64fc)(const Zari64fc* src, Zari64fc* dst) {                         \
    k64::cfft<n, false, false>(src, dst, 1.0);                                                \
  }                                                                                           \
  void ZOWNS(cFFTinv_##n##_64fc)(const Zari64fc* src, Zari64fc* dst) {                         \
    k64::cfft<n, true, false>(src, dst, 1.0);                                                 \
  }                                                                                           \
  void ZOWNS(cFFTfwd_##n##_scale_64fc)(const Zari64fc* src, Zari64fc* dst, double scale) {     \
    k64::cfft<n, false, true>(src, dst, scale);                                               \
  }                                                                                           \
  void ZOWNS(cFFTinv_##n##_scale_64fc)(const Zari64fc* src, Zari64fc* dst, double scale) {     \
    k64::cfft<n, true, true>(src, dst, scale);                                                \
  }
ZARI_K64_DEFINE_C(4)
ZARI_K64_DEFINE_C(8)
ZARI_K64_DEFINE_C(16)
ZARI_K64_DEFINE_C(32)
#if ZARI_K64_HAS_64
ZARI_K64_DEFINE_C(64)
#endif

#if ZARI_K64_HAS_64
#define ZARI_K64_C64(dir, sfx) , ZOWNS(cFFT##dir##_64##sfx##_64fc)
#else
#define ZARI_K64_C64(dir, sfx)
#endif
#define ZARI_K64_CTABLE(dir, sfx)                                                             \
  {ZOWNS(cFFT_1##sfx##_64fc),        ZOWNS(cFFT_2##sfx##_64fc),                               \
   ZOWNS(cFFT##dir##_4##sfx##_64fc), ZOWNS(cFFT##dir##_8##sfx##_64fc),                        \
   ZOWNS(cFFT##dir##_16##sfx##_64fc), ZOWNS(cFFT##dir##_32##sfx##_64fc) ZARI_K64_C64(dir, sfx)}

const cfft64_fn ZB(tbl_cFFTfwd_small_64f)[ZARI_K64_COMPLEX_ORDERS] = ZARI_K64_CTABLE(fwd, );
const cfft64_fn ZB(tbl_cFFTinv_small_64f)[ZARI_K64_COMPLEX_ORDERS] = ZARI_K64_CTABLE(inv, );
const cfft64_scale_fn ZB(tbl_cFFTfwd_small_scale_64f)[ZARI_K64_COMPLEX_ORDERS] =
    ZARI_K64_CTABLE(fwd, _scale);
const cfft64_scale_fn ZB(tbl_cFFTinv_small_scale_64f)[ZARI_K64_COMPLEX_ORDERS] =
    ZARI_K64_CTABLE(inv, _scale);

ZARI_BUILD_END
