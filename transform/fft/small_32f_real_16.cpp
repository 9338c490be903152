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

}  // namespace

void ZOWNS(rFFTfwd_16_32f)(const Zari32f* src, Zari32f* dst) { fwd<16, false>(src, dst, 1); }
void ZOWNS(rFFTfwd_16_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  fwd<16, true>(src, dst, scale);
}
void ZOWNS(rFFTfwd_32_32f)(const Zari32f* src, Zari32f* dst) { fwd<32, false>(src, dst, 1); }
void ZOWNS(rFFTfwd_32_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  fwd<32, true>(src, dst, scale);
}
void ZOWNS(rFFTinv_16_32f)(const Zari32f* src, Zari32f* dst) { inv<16, false>(src, dst, 1); }
void ZOWNS(rFFTinv_16_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  inv<16, true>(src, dst, scale);
}
void ZOWNS(rFFTinv_32_32f)(const Zari32f* src, Zari32f* dst) { inv<32, false>(src, dst, 1); }
void ZOWNS(rFFTinv_32_scale_32f)(const Zari32f* src, Zari32f* dst, Zari32f scale) {
  inv<32, true>(src, dst, scale);
}

ZARI_BUILD_END
