// Real kernels of 16 and 32 points: real split-radix by decimation in frequency, scalar in
// every build. The forward transform of length L is a first stage of sums and differences, the
// real transform of length L/2 on the sums, and an odd part on the differences: pairs rotated by
// W_L^n and a complex DFT of length L/4 whose outputs are the odd bins. The inverse is the same
// graph transposed. Written as a compile-time recursion on L, which the compiler flattens into
// straight-line code.
//
// Rounding: the 45-degree rotation at the kernel's own length multiplies a sum (fewer
// roundings); at shorter lengths it multiplies both parts. In the builds with FMA every other
// rotation part takes its first product unrounded into a fused operation; the 45-degree
// products, the butterflies and the scale never fuse.
#include "api.h"
#include "core/build.h"
#include "fft/small_32f_simd.h"

ZARI_BUILD_BEGIN
namespace {
using namespace s32;

struct cf {
  float re, im;
};

// Nearest floats of cos and sin of pi/8, pi/16, 3 pi/16; sqrt(1/2) and sqrt(2) share their
// significand, so a product with r2 is exactly twice the product with c.
constexpr float kC_ = f32(kC), kR2 = f32(0x3FB504F3u);
constexpr float kC8 = f32(0x3F6C835Eu), kS8 = f32(0x3EC3EF15u);
constexpr float kC16 = f32(0x3F7B14BEu), kS16 = f32(0x3E47C5C2u);
constexpr float kC316 = f32(0x3F54DB31u), kS316 = f32(0x3F0E39DAu);

inline cf cadd(cf a, cf b) { return {a.re + b.re, a.im + b.im}; }
inline cf csub(cf a, cf b) { return {a.re - b.re, a.im - b.im}; }
inline cf conj(cf a) { return {a.re, -a.im}; }
inline cf mul_mi(cf a) { return {a.im, -a.re}; }  // -i a
inline cf mul_pi(cf a) { return {-a.im, a.re}; }  // +i a
inline cf scaled(cf a, float s) { return {a.re * s, a.im * s}; }

// z e^(-it): (a cos + b sin, b cos - a sin).
inline cf rot_fwd(cf z, float c, float s) {
  return {madd(z.re, c, z.im * s), msub(z.im, c, z.re * s)};
}
// z e^(+it): (a cos - b sin, a sin + b cos).
inline cf rot_inv(cf z, float c, float s) {
  return {msub(z.re, c, z.im * s), madd(z.re, s, z.im * c)};
}

// cos and sin of 2 pi n / L for the rotations of the odd parts (never 45 degrees).
inline void angle(int L, int n, float& c, float& s) {
  constexpr float c32[8] = {1, kC16, kC8, kC316, kC_, kS316, kS8, kS16};
  const int j = n * (32 / L);
  c = c32[j];
  s = c32[8 - j];
}

// ---- forward ---------------------------------------------------------------------------------

template <int M>
inline void cdft_fwd(const cf* y, cf* Y);
template <>
inline void cdft_fwd<1>(const cf* y, cf* Y) { Y[0] = y[0]; }
template <>
inline void cdft_fwd<2>(const cf* y, cf* Y) {
  Y[0] = cadd(y[0], y[1]);
  Y[1] = csub(y[0], y[1]);
}
template <>
inline void cdft_fwd<4>(const cf* y, cf* Y) {
  const cf s02 = cadd(y[0], y[2]), d02 = csub(y[0], y[2]);
  const cf s13 = cadd(y[1], y[3]), r = mul_mi(csub(y[1], y[3]));
  Y[0] = cadd(s02, s13);
  Y[1] = cadd(d02, r);
  Y[2] = csub(s02, s13);
  Y[3] = csub(d02, r);
}
template <>
inline void cdft_fwd<8>(const cf* y, cf* Y) {
  const cf ye[4] = {y[0], y[2], y[4], y[6]}, yo[4] = {y[1], y[3], y[5], y[7]};
  cf E[4], O[4];
  cdft_fwd<4>(ye, E);
  cdft_fwd<4>(yo, O);
  const float p1 = kC_ * O[1].re, q1 = kC_ * O[1].im;
  const float p3 = kC_ * O[3].re, q3 = kC_ * O[3].im;
  const cf T[4] = {O[0], {p1 + q1, q1 - p1}, mul_mi(O[2]), {q3 - p3, -(p3 + q3)}};
  for (int k = 0; k < 4; ++k) {
    Y[k] = cadd(E[k], T[k]);
    Y[k + 4] = csub(E[k], T[k]);
  }
}

// Bins 0..L/2 of the real transform of a[0..L-1] (bins 0 and L/2 in .re). Own: L is the
// kernel's length, whose first-stage values the scaled twins scale.
template <int L, bool Own, bool Scaled>
inline void rfwd(const float* a, cf* A, float s) {
  if constexpr (L == 2) {
    A[0].re = a[0] + a[1];
    A[1].re = a[0] - a[1];
  } else {
    constexpr int H = L / 2, M = L / 4;
    float p[H], q[H];
    for (int n = 0; n < H; ++n) {
      p[n] = a[n] + a[n + H];
      q[n] = a[n] - a[n + H];
      if (Own && Scaled) p[n] *= s, q[n] *= s;
    }
    cf even[M + 1];
    rfwd<H, false, false>(p, even, s);
    for (int k = 0; k <= M; ++k) A[2 * k] = even[k];
    if constexpr (L == 4) {
      static_assert(!Own, "the 4-point kernel is written out on its own");
      A[1] = {q[0], a[3] - a[1]};
    } else {
      cf y[M];
      y[0] = {q[0], -q[M]};
      for (int n = 1; n < M; ++n) {
        const float re = q[n], im = -q[n + M];
        if (n * 8 == L) {
          if (Own) {
            y[n] = {(re + im) * kC_, (im - re) * kC_};
          } else {
            const float P = re * kC_, Q = im * kC_;
            y[n] = {P + Q, Q - P};
          }
        } else {
          float c, sn;
          angle(L, n, c, sn);
          y[n] = rot_fwd({re, im}, c, sn);
        }
      }
      cf Y[M];
      cdft_fwd<M>(y, Y);
      for (int k = 0; k < M; ++k) {
        const int bin = 4 * k + 1;
        if (bin < H)
          A[bin] = Y[k];
        else
          A[L - bin] = conj(Y[k]);
      }
    }
  }
}

template <int N, bool Scaled>
inline void fwd(const float* src, float* dst, float s) {
  float x[N];
  for (int n = 0; n < N; ++n) x[n] = src[n];
  cf A[N / 2 + 1];
  rfwd<N, true, Scaled>(x, A, s);
  dst[0] = A[0].re;
  dst[1] = A[N / 2].re;
  for (int k = 1; k < N / 2; ++k) {
    dst[2 * k] = A[k].re;
    dst[2 * k + 1] = A[k].im;
  }
}

// ---- inverse ---------------------------------------------------------------------------------

// The doubled real part and the negated doubled imaginary part of w, as the odd part's pair.
inline void doubled(cf w, float& o_lo, float& o_hi) {
  o_lo = w.re + w.re;
  o_hi = -(w.im + w.im);
}
// The same for e^(i pi/4) v: the doubling folded into r2.
inline void doubled45(cf v, float& o_lo, float& o_hi) {
  o_lo = kR2 * (v.re - v.im);
  o_hi = -(kR2 * (v.re + v.im));
}

// b[0..L-1] from bins B[0..L/2] (0 and L/2 in .re). Every value formed straight from the source
// is scaled in the scaled twins, at every level.
template <int L, bool Scaled>
inline void rinv(const cf* B, float* b, float s) {
  if constexpr (L == 2) {
    b[0] = B[0].re + B[1].re;
    b[1] = B[0].re - B[1].re;
    if (Scaled) b[0] *= s, b[1] *= s;
  } else {
    constexpr int H = L / 2, M = L / 4;
    cf even_bins[M + 1];
    for (int k = 0; k <= M; ++k) even_bins[k] = B[2 * k];
    float e[H];
    rinv<H, Scaled>(even_bins, e, s);
    cf V[M];
    for (int k = 0; k < M; ++k) {
      const int bin = 4 * k + 1;
      V[k] = bin < H ? B[bin] : conj(B[L - bin]);
    }
    float o[H];
    if constexpr (L == 4) {
      float u = V[0].re + V[0].re, v = V[0].im + V[0].im;
      if (Scaled) u *= s, v *= s;
      o[0] = u;
      o[1] = -v;
    } else if constexpr (L == 8) {
      cf v0 = cadd(V[0], V[1]), v1 = csub(V[0], V[1]);
      if (Scaled) v0 = scaled(v0, s), v1 = scaled(v1, s);
      doubled(v0, o[0], o[2]);
      doubled45(v1, o[1], o[3]);
    } else if constexpr (L == 16) {
      cf E0 = cadd(V[0], V[2]), E1 = cadd(V[1], V[3]);
      cf D0 = csub(V[0], V[2]), D1 = csub(V[1], V[3]);
      if (Scaled) E0 = scaled(E0, s), E1 = scaled(E1, s), D0 = scaled(D0, s), D1 = scaled(D1, s);
      const cf v0 = cadd(E0, E1), v2 = csub(E0, E1);
      const cf v1 = cadd(D0, mul_pi(D1)), v3 = csub(D0, mul_pi(D1));
      doubled(v0, o[0], o[4]);
      doubled(rot_inv(v1, kC8, kS8), o[1], o[5]);
      doubled45(v2, o[2], o[6]);
      doubled(rot_inv(v3, kS8, kC8), o[3], o[7]);
    } else {
      static_assert(L == 32, "real kernels stop at 32 points");
      cf E[4], D[4];
      for (int k = 0; k < 4; ++k) {
        E[k] = cadd(V[k], V[k + 4]);
        D[k] = csub(V[k], V[k + 4]);
        if (Scaled) E[k] = scaled(E[k], s), D[k] = scaled(D[k], s);
      }
      // Outputs n and n + 4 of the length-8 inverse DFT from P and Q, with the twiddle of
      // output n taken in front of the last butterfly.
      const cf P[4] = {cadd(E[0], E[2]), rot_inv(cadd(D[0], mul_pi(D[2])), kC16, kS16),
                       rot_inv(csub(E[0], E[2]), kC8, kS8),
                       rot_inv(csub(D[0], mul_pi(D[2])), kC316, kS316)};
      const cf Q[4] = {cadd(E[1], E[3]), rot_inv(cadd(D[1], mul_pi(D[3])), kS316, kC316),
                       rot_inv(mul_pi(csub(E[1], E[3])), kC8, kS8),
                       rot_inv(csub(D[1], mul_pi(D[3])), -kC16, kS16)};
      for (int n = 0; n < 4; ++n) {
        doubled(cadd(P[n], Q[n]), o[n], o[n + 8]);
        doubled45(csub(P[n], Q[n]), o[n + 4], o[n + 12]);
      }
    }
    for (int n = 0; n < H; ++n) {
      b[n] = e[n] + o[n];
      b[n + H] = e[n] - o[n];
    }
  }
}

template <int N, bool Scaled>
inline void inv(const float* src, float* dst, float s) {
  cf B[N / 2 + 1];
  B[0] = {src[0], 0};
  B[N / 2] = {src[1], 0};
  for (int k = 1; k < N / 2; ++k) B[k] = {src[2 * k], src[2 * k + 1]};
  float x[N];
  rinv<N, Scaled>(B, x, s);
  for (int n = 0; n < N; ++n) dst[n] = x[n];
}

// ---- the 16-point kernels, four lanes at a time ----------------------------------------------
//
// The operations of the recursion above at L = 16 (with its own-length 45-degree form), each lane
// rounding as the scalar step it stands for: the first stage, the length-16 odd part and the
// last stage run four values wide, the length-8 and length-4 parts on the lanes they need.
// Written out because the recursion's small arrays leave the compiler moving partial vectors
// through the stack. Lanes that take no rotation (y_0, w_0) or the 45-degree one are picked from
// their own values, never multiplied by 1 or 0, so infinities and NaNs pass as in scalar steps.

alignas(16) constexpr uint32_t kLane0[4] = {~0u, 0, 0, 0};
alignas(16) constexpr uint32_t kLane2[4] = {0, 0, ~0u, 0};
alignas(16) constexpr uint32_t kSignAll[4] = {kSign, kSign, kSign, kSign};
alignas(16) constexpr uint32_t kSign1[4] = {0, kSign, 0, 0};
alignas(16) constexpr uint32_t kSign2[4] = {0, 0, kSign, 0};
alignas(16) constexpr uint32_t kSign3[4] = {0, 0, 0, kSign};
alignas(16) constexpr uint32_t kSign23[4] = {0, 0, kSign, kSign};
// The rotations of the length-16 odd parts: lane 1 by pi/8, lane 3 by 3 pi/8 (lanes 0 and 2 are
// picked from elsewhere).
alignas(16) constexpr uint32_t kCos16[4] = {0, 0x3F6C835Eu, 0, 0x3EC3EF15u};
alignas(16) constexpr uint32_t kSin16[4] = {0, 0x3EC3EF15u, 0, 0x3F6C835Eu};

// Lanes I0, I1 of a, then lanes I2, I3 of b.
template <int I0, int I1, int I2, int I3>
inline v4 shuf(v4 a, v4 b) {
  return _mm_shuffle_ps(a, b, _MM_SHUFFLE(I3, I2, I1, I0));
}
// Lane 0 of a, lane 2 of b, lanes 1 and 3 of c.
inline v4 pick(v4 a, v4 b, v4 c) {
  const v4 m0 = row4(kLane0), m2 = row4(kLane2);
  return _mm_or_ps(_mm_or_ps(_mm_and_ps(m0, a), _mm_and_ps(m2, b)),
                   _mm_andnot_ps(_mm_or_ps(m0, m2), c));
}
template <bool Scaled>
inline v4 scaled(v4 v, v4 s) {
  return Scaled ? mul(v, s) : v;
}

template <bool Scaled>
inline void fwd16(const float* src, float* dst, float scale) {
  const v4 S = _mm_set1_ps(scale), cc = row4(kCC);
  const v4 x0 = loadu(src), x1 = loadu(src + 4), x2 = loadu(src + 8), x3 = loadu(src + 12);
  // First stage: p_0..7 and q_0..7.
  const v4 P0 = scaled<Scaled>(add(x0, x2), S), P1 = scaled<Scaled>(add(x1, x3), S);
  const v4 Q0 = scaled<Scaled>(sub(x0, x2), S), Q1 = scaled<Scaled>(sub(x1, x3), S);
  // Even bins, R_8 of p: its first stage p8, q8; R_4 of p8 gives X_0, X_8 and
  // A_4 = (q4_0, p8_3 - p8_1).
  const v4 p8 = add(P0, P1), q8 = sub(P0, P1);
  const v4 h = _mm_movehl_ps(p8, p8);
  const v4 p4 = add(p8, h), q4 = sub(p8, h);
  const v4 p4x = shuf<1, 0, 1, 0>(p4, p4);
  const v4 X0 = add(p4, p4x), X8 = sub(p4, p4x);
  const v4 A4im = sub(shuf<3, 3, 3, 3>(p8, p8), shuf<1, 1, 1, 1>(p8, p8));
  // R_8's odd part: y0 = (q8_0, -q8_2) and y1 = (P + Q, Q - P) from the 45-degree products
  // P = c q8_1, Q = c (-q8_3); A_2 = y0 + y1, A_6 = conj(y0 - y1).
  const v4 m = flip(mul(q8, cc), row4(kSign3));                                // P in 1, Q in 3
  const v4 y1 = _mm_addsub_ps(shuf<3, 1, 3, 1>(m, m), shuf<1, 3, 1, 3>(m, m));  // Q - P, P + Q
  const v4 y1x = shuf<1, 0, 1, 0>(y1, y1);
  const v4 q8n = flip(q8, row4(kSign2));
  const v4 y0 = shuf<0, 2, 0, 2>(q8n, q8n);
  const v4 A26 = flip(shuf<0, 1, 2, 3>(add(y0, y1x), sub(y0, y1x)), row4(kSign3));
  // R_16's odd part in lanes n = 0..3: z_n = (q_n, -q_(n+4)) rotated by W_16^n, then the
  // 4-point DFT across the lanes: A_1 = Y_0, A_5 = Y_1, A_7 = conj Y_2, A_3 = conj Y_3.
  const v4 re = Q0, im = flip(Q1, row4(kSignAll));
  const v4 cv = row4(kCos16), sv = row4(kSin16);
  const v4 gr = madd(re, cv, mul(im, sv)), gi = msub(im, cv, mul(re, sv));
  const v4 yr = pick(re, mul(add(re, im), cc), gr), yi = pick(im, mul(sub(im, re), cc), gi);
  const v4 T = _mm_movelh_ps(yr, yi), U = _mm_movehl_ps(yi, yr);
  const v4 Sm = add(T, U), D = sub(T, U);  // (s02, s13) and (d02, d13): real parts, imaginary
  const v4 Sa = shuf<0, 2, 0, 2>(Sm, Sm), Sb = shuf<1, 3, 1, 3>(Sm, Sm);
  const v4 A17 = flip(shuf<0, 1, 2, 3>(add(Sa, Sb), sub(Sa, Sb)), row4(kSign3));
  const v4 Da = shuf<0, 2, 0, 2>(D, D);
  const v4 r = flip(shuf<3, 1, 3, 1>(D, D), row4(kSignIm));  // -i d13
  const v4 A53 = flip(shuf<0, 1, 2, 3>(add(Da, r), sub(Da, r)), row4(kSign3));
  _mm_storeu_ps(dst, shuf<0, 1, 0, 1>(_mm_unpacklo_ps(X0, X8), A17));
  _mm_storeu_ps(dst + 4, shuf<0, 1, 2, 3>(A26, A53));
  _mm_storeu_ps(dst + 8, shuf<0, 1, 0, 1>(_mm_unpacklo_ps(q4, A4im), A53));
  _mm_storeu_ps(dst + 12, shuf<2, 3, 2, 3>(A26, A17));
}

// Bins 1..7 at src + 2..15, bin 0 at src[0] and bin 8 at *nyq (src + 1 in Perm, src + 16 in
// CCS); src[1] is then loaded but not used.
template <bool Scaled>
inline void inv16(const float* src, const float* nyq, float* dst, float scale) {
  const v4 S = _mm_set1_ps(scale), r2 = _mm_set1_ps(kR2);
  const v4 b0 = _mm_set1_ps(src[0]), b8 = _mm_set1_ps(*nyq);
  const v4 s0 = loadu(src), s1 = loadu(src + 4), s2 = loadu(src + 8), s3 = loadu(src + 12);
  // Even part e_0..7: Q_8 of bins 0, 2, 4, 6, 8. Its Q_4 of bins 0, 4, 8 is (t0 + u, t1 - v,
  // t0 - u, t1 + v) with t0, t1 = B0 +- B8 and (u, v) = 2 B4; its odd part is o8 from
  // v0, v1 = B2 +- conj B6.
  const v4 t = scaled<Scaled>(_mm_addsub_ps(b0, b8), S);  // t1, t0
  const v4 w4 = scaled<Scaled>(add(s2, s2), S);           // u, v
  const v4 tt = shuf<1, 0, 1, 0>(t, t);
  const v4 uv = flip(shuf<0, 1, 0, 1>(w4, w4), row4(kSignIm));  // u, -v
  const v4 e8 = shuf<0, 1, 2, 3>(add(tt, uv), sub(tt, uv));
  const v4 c6 = flip(s3, row4(kSign1));
  const v4 v0 = scaled<Scaled>(add(s1, c6), S), v1 = scaled<Scaled>(sub(s1, c6), S);
  const v4 dd = add(v0, v0);
  const v4 rm = mul(r2, _mm_addsub_ps(shuf<0, 0, 0, 0>(v1, v1), shuf<1, 1, 1, 1>(v1, v1)));
  const v4 o8 = flip(_mm_unpacklo_ps(dd, rm), row4(kSign23));
  const v4 eL = add(e8, o8), eH = sub(e8, o8);
  // Odd part: V = (B1, B5, conj B7, conj B3), E = V0,1 + V2,3 and D = V0,1 - V2,3; then
  // v0, v2 = E0 +- E1 and v1, v3 = D0 +- i D1 in lanes n = 0..3, rotated by e^(i n pi/8).
  const v4 lo = _mm_unpackhi_ps(s0, s2);                        // B1r, B5r, B1i, B5i
  const v4 hi = flip(_mm_unpackhi_ps(s3, s1), row4(kSign23));  // B7r, B3r, -B7i, -B3i
  const v4 E = scaled<Scaled>(add(lo, hi), S), D = scaled<Scaled>(sub(lo, hi), S);
  const v4 Ea = shuf<0, 2, 0, 2>(E, E), Eb = shuf<1, 3, 1, 3>(E, E);
  const v4 v02 = shuf<0, 1, 2, 3>(add(Ea, Eb), sub(Ea, Eb));
  const v4 Da = shuf<0, 2, 0, 2>(D, D);
  const v4 iD1 = flip(shuf<3, 1, 3, 1>(D, D), row4(kSignRe));
  const v4 v13 = shuf<0, 1, 2, 3>(add(Da, iD1), sub(Da, iD1));
  const v4 ul = _mm_unpacklo_ps(v02, v13), uh = _mm_unpackhi_ps(v02, v13);
  const v4 vr = _mm_movelh_ps(ul, uh), vi = _mm_movehl_ps(uh, ul);
  const v4 cv = row4(kCos16), sv = row4(kSin16);
  const v4 gr = msub(vr, cv, mul(vi, sv)), gi = madd(vr, sv, mul(vi, cv));
  // o_n = 2 Re w_n, o_(n+4) = -2 Im w_n; lane 2 doubles through r2.
  const v4 olo = pick(add(vr, vr), mul(r2, sub(vr, vi)), add(gr, gr));
  const v4 ohi = flip(pick(add(vi, vi), mul(r2, add(vr, vi)), add(gi, gi)), row4(kSignAll));
  _mm_storeu_ps(dst, add(eL, olo));
  _mm_storeu_ps(dst + 4, add(eH, ohi));
  _mm_storeu_ps(dst + 8, sub(eL, olo));
  _mm_storeu_ps(dst + 12, sub(eH, ohi));
}

}  // namespace

void ZOWNS(rFFTfwd_16_32f)(const Zari32f* src, Zari32f* dst) { fwd16<false>(src, dst, 1); }
void ZOWNS(rFFTfwd_16_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  fwd16<true>(src, dst, scale);
}
void ZOWNS(rFFTfwd_32_32f)(const Zari32f* src, Zari32f* dst) { fwd<32, false>(src, dst, 1); }
void ZOWNS(rFFTfwd_32_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  fwd<32, true>(src, dst, scale);
}
void ZOWNS(rFFTinv_16_32f)(const Zari32f* src, Zari32f* dst) { inv16<false>(src, src + 1, dst, 1); }
void ZOWNS(rFFTinv_16_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  inv16<true>(src, src + 1, dst, scale);
}
void ZOWNS(rFFTinv_16_ccs_32f)(const Zari32f* src, Zari32f* dst) {
  inv16<false>(src, src + 16, dst, 1);
}
void ZOWNS(rFFTinv_16_ccs_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  inv16<true>(src, src + 16, dst, scale);
}
void ZOWNS(rFFTinv_32_32f)(const Zari32f* src, Zari32f* dst) { inv<32, false>(src, dst, 1); }
void ZOWNS(rFFTinv_32_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  inv<32, true>(src, dst, scale);
}

ZARI_BUILD_END
