// The kernels of the real odd-length engine: the first passes of 11 and 13, the radix passes of
// 5, 7, 11 and 13, and the radix pass of any odd factor. Every spectrum is Hermitian, so only its
// independent half is formed and stored, and every p-point butterfly runs in pair form: for the
// pairs r = 1 .. h (h = (p-1)/2) the sums s_r = a_r + a_(p-r) and differences d_r = a_r - a_(p-r),
// then per output pair j one cosine sum over the s_r and one sine sum over the d_r.
//
// A radix pass's column k = 1 .. (M-1)/2 yields all p outputs k + jM; those of j above h lie in
// the implied half and are stored as conjugates at jM - k, filling each stretch of M bins from
// its top down as k grows. Every float of a block is written once and none is read back, which
// is why no pass works in place.
//
// In the separately rounded builds the order of every sum below is part of the contract: in a
// radix pass's column 0 the centre joins the first product of a cosine sum (and leads the plain
// sum); everywhere else it is added last.
#include <stdint.h>

#include "core/build.h"
#include "api.h"
#include "dft/real_odd_arith.h"

ZARI_BUILD_BEGIN
namespace {

using rodd::kFused;
using rodd::fma;

// The constant row of p: cos(2 pi r/p) for r = 1 .. h, then -sin(2 pi r/p) for the same r, each
// the nearest float. These rows are this file's own.
template <int P>
struct ConstRow;
template <>
struct ConstRow<5> {
  static constexpr float v[4] = {0x1.3c6ef4p-2f, -0x1.9e377ap-1f, -0x1.e6f0e2p-1f, -0x1.2cf230p-1f};
};
template <>
struct ConstRow<7> {
  static constexpr float v[6] = {0x1.3f3a0ep-1f,  -0x1.c7b90ep-3f, -0x1.cd4bcap-1f,
                                 -0x1.904c38p-1f, -0x1.f329c0p-1f, -0x1.bc4c04p-2f};
};
template <>
struct ConstRow<11> {
  static constexpr float v[10] = {0x1.aeb8c8p-1f,  0x1.a9628ep-2f,  -0x1.2375f6p-3f, -0x1.4f49e8p-1f,
                                  -0x1.eb42aap-1f, -0x1.14cee0p-1f, -0x1.d1bb48p-1f, -0x1.fac9e0p-1f,
                                  -0x1.82f19cp-1f, -0x1.207e80p-2f};
};
template <>
struct ConstRow<13> {
  // CC_5 lies close to the midpoint of two floats; this is the nearer one.
  static constexpr float v[12] = {0x1.c55a7ep-1f,  0x1.22d962p-1f,  0x1.edb7dep-4f,  -0x1.6b1d8cp-2f,
                                  -0x1.7f3ccep-1f, -0x1.f11f4ap-1f, -0x1.dbe064p-2f, -0x1.a55e24p-1f,
                                  -0x1.fc4456p-1f, -0x1.deba72p-1f, -0x1.5384d0p-1f, -0x1.ea1e54p-3f};
};

// cos(2 pi t/p) and -sin(2 pi t/p) from the row, t folded into 1 .. h; a sine that changes sign
// when it folds comes negated, which adds exactly what subtracting the stored product would.
template <int P>
struct Fold {
  static constexpr int h = (P - 1) / 2;
  static constexpr int index(int t) { return t % P <= h ? t % P : P - t % P; }
  static constexpr float cc(int t) { return ConstRow<P>::v[index(t) - 1]; }
  static constexpr float ss(int t) {
    return t % P <= h ? ConstRow<P>::v[h + index(t) - 1] : -ConstRow<P>::v[h + index(t) - 1];
  }
};

enum class Centre { First, AfterFirst, Last };

// x0 + a_1 + ... + a_h, the centre first or last. The fused builds sum thirteen-point pairs as a
// tree.
template <int P, Centre C>
ZARI_RODD_INLINE float plain_sum(float x0, const float* a) {
  constexpr int h = Fold<P>::h;
  if constexpr (kFused && P == 13) {
    if constexpr (C == Centre::Last)
      return ((a[1] + a[2]) + (a[3] + a[4])) + ((a[5] + a[6]) + x0);
    else
      return ((x0 + a[1]) + (a[2] + a[3])) + ((a[4] + a[5]) + a[6]);
  } else if constexpr (C == Centre::Last) {
    float s = a[1];
#pragma GCC unroll 8
    for (int r = 2; r <= h; ++r) s = s + a[r];
    return s + x0;
  } else {
    float s = x0;
#pragma GCC unroll 8
    for (int r = 1; r <= h; ++r) s = s + a[r];
    return s;
  }
}

// x0 + sum over r of cos(2 pi j r/p) a_r. Fused: one chain from the centre, or for 13 two chains
// of three, one of them seeded by the centre.
template <int P, Centre C>
ZARI_RODD_INLINE float cos_sum(int j, float x0, const float* a) {
  using F = Fold<P>;
  constexpr int h = F::h;
  if constexpr (kFused && P == 13) {
    float u = F::cc(5 * j) * a[5];
    u = fma(F::cc(3 * j), a[3], u);
    u = fma(F::cc(j), a[1], u);
    float w = fma(F::cc(6 * j), a[6], x0);
    w = fma(F::cc(4 * j), a[4], w);
    w = fma(F::cc(2 * j), a[2], w);
    return u + w;
  } else if constexpr (kFused) {
    float t = x0;
#pragma GCC unroll 8
    for (int r = 1; r <= h; ++r) t = fma(F::cc(j * r), a[r], t);
    return t;
  } else {
    float t = F::cc(j) * a[1];
    if constexpr (C == Centre::AfterFirst) t = t + x0;
#pragma GCC unroll 8
    for (int r = 2; r <= h; ++r) t = t + F::cc(j * r) * a[r];
    if constexpr (C == Centre::Last) t = t + x0;
    return t;
  }
}

// Sum over r of -sin(2 pi j r/p) d_r.
template <int P>
ZARI_RODD_INLINE float sin_sum(int j, const float* d) {
  using F = Fold<P>;
  constexpr int h = F::h;
  if constexpr (kFused && P == 13) {
    float u = F::ss(j) * d[1];
    u = fma(F::ss(2 * j), d[2], u);
    u = fma(F::ss(3 * j), d[3], u);
    float w = F::ss(4 * j) * d[4];
    w = fma(F::ss(5 * j), d[5], w);
    w = fma(F::ss(6 * j), d[6], w);
    return u + w;
  } else {
    float t = F::ss(j) * d[1];
#pragma GCC unroll 8
    for (int r = 2; r <= h; ++r) t = rodd::madd(F::ss(j * r), d[r], t);
    return t;
  }
}

// ---- first passes of q = 11, 13 ------------------------------------------------------------

template <int Q>
void first_fwd(const float* src, int stride, float* dst, int cols, int blocks, const int32_t* index) {
  constexpr int h = Fold<Q>::h;
  const int64_t step = int64_t(stride) * cols;
  if (blocks <= 0 || step <= 0) return;
  float* out = dst;
  for (int b = 0; b < blocks; ++b) {
    for (int c = 0; c < cols; ++c, out += Q) {
      const float* x = src + index[b] + int64_t(c) * stride;
      float s[h + 1], d[h + 1];
#pragma GCC unroll 8
      for (int r = 1; r <= h; ++r) {
        const float a = x[r * step], z = x[(Q - r) * step];
        s[r] = a + z;
        d[r] = a - z;
      }
      const float x0 = x[0];
      out[0] = plain_sum<Q, Centre::Last>(x0, s);
#pragma GCC unroll 8
      for (int j = 1; j <= h; ++j) {
        out[2 * j - 1] = cos_sum<Q, Centre::Last>(j, x0, s);
        out[2 * j] = sin_sum<Q>(j, d);
      }
    }
  }
}

template <int Q>
void first_inv(const float* src, int stride, float* dst, int cols, int blocks, const int32_t* index) {
  constexpr int h = Fold<Q>::h;
  const int64_t step = int64_t(stride) * cols;
  if (blocks <= 0 || step <= 0) return;
  const float* in = src;
  for (int b = 0; b < blocks; ++b) {
    for (int c = 0; c < cols; ++c, in += Q) {
      float* x = dst + index[b] + int64_t(c) * stride;
      // Each stored bin stands for itself and its conjugate: doubled, exactly.
      float R[h + 1], I[h + 1];
#pragma GCC unroll 8
      for (int j = 1; j <= h; ++j) {
        R[j] = in[2 * j - 1] + in[2 * j - 1];
        I[j] = in[2 * j] + in[2 * j];
      }
      const float y0 = in[0];
      x[0] = plain_sum<Q, Centre::Last>(y0, R);
#pragma GCC unroll 8
      for (int n = 1; n <= h; ++n) {
        const float A = cos_sum<Q, Centre::Last>(n, y0, R);
        const float B = sin_sum<Q>(n, I);
        x[n * step] = A + B;
        x[(Q - n) * step] = A - B;
      }
    }
  }
}

// ---- radix passes of p = 5, 7, 11, 13 --------------------------------------------------------

template <int P>
void radix_fwd(const float* src, float* dst, int M, int count, const Zari32fc* tw) {
  constexpr int h = Fold<P>::h;
  const int64_t block = int64_t(P) * M;
  for (int b = 0; b < count; ++b) {
    const float* x = src + b * block;
    float* y = dst + b * block;
    {
      float s[h + 1], d[h + 1];
#pragma GCC unroll 8
      for (int r = 1; r <= h; ++r) {
        s[r] = x[r * M] + x[(P - r) * M];
        d[r] = x[r * M] - x[(P - r) * M];
      }
      y[0] = plain_sum<P, Centre::First>(x[0], s);
#pragma GCC unroll 8
      for (int j = 1; j <= h; ++j) {
        y[2 * j * M - 1] = cos_sum<P, Centre::AfterFirst>(j, x[0], s);
        y[2 * j * M] = sin_sum<P>(j, d);
      }
    }
    const Zari32fc* w = tw;
    for (int k = 1; k <= (M - 1) / 2; ++k) {
      w += P - 1;
      float zr[P], zi[P];
#pragma GCC unroll 16
      for (int m = 1; m < P; ++m) rodd::twiddle(x[m * M + 2 * k - 1], x[m * M + 2 * k], w[m - 1].re, w[m - 1].im, zr[m], zi[m]);
      // Sums and differences of the pairs' real (Sr, Dr) and imaginary (Si, Di) parts.
      float Sr[h + 1], Si[h + 1], Dr[h + 1], Di[h + 1];
#pragma GCC unroll 8
      for (int m = 1; m <= h; ++m) {
        Sr[m] = zr[m] + zr[P - m];
        Si[m] = zi[m] + zi[P - m];
        Dr[m] = zr[m] - zr[P - m];
        Di[m] = zi[m] - zi[P - m];
      }
      {
        const float* a = x + h * M + 2 * k - 1;
        const float* c = x + (h + 1) * M + 2 * k - 1;
        Si[h] = rodd::im_pair_sum(a[0], a[1], w[h - 1].re, w[h - 1].im, c[0], c[1], w[h].re, w[h].im, zi[h], zi[h + 1]);
      }
      const float ar = x[2 * k - 1], ai = x[2 * k];
      y[2 * k - 1] = plain_sum<P, Centre::Last>(ar, Sr);
      y[2 * k] = plain_sum<P, Centre::Last>(ai, Si);
#pragma GCC unroll 8
      for (int j = 1; j <= h; ++j) {
        const float Rc = cos_sum<P, Centre::Last>(j, ar, Sr);
        const float Ic = cos_sum<P, Centre::Last>(j, ai, Si);
        const float Rs = sin_sum<P>(j, Di);
        const float Is = sin_sum<P>(j, Dr);
        float* up = y + 2 * (j * M + k);
        float* down = y + 2 * (j * M - k);
        up[-1] = Rc - Rs;
        up[0] = Ic + Is;
        down[-1] = Rc + Rs;
        down[0] = Is - Ic;
      }
    }
  }
}

template <int P>
void radix_inv(const float* src, float* dst, int M, int count, const Zari32fc* tw) {
  constexpr int h = Fold<P>::h;
  const int64_t block = int64_t(P) * M;
  for (int b = 0; b < count; ++b) {
    const float* x = src + b * block;
    float* y = dst + b * block;
    {
      // Bin jM stands for itself and its partner (p-j)M: doubled, exactly.
      float R[h + 1], I[h + 1];
#pragma GCC unroll 8
      for (int j = 1; j <= h; ++j) {
        R[j] = x[2 * j * M - 1] + x[2 * j * M - 1];
        I[j] = x[2 * j * M] + x[2 * j * M];
      }
      y[0] = plain_sum<P, Centre::First>(x[0], R);
#pragma GCC unroll 8
      for (int m = 1; m <= h; ++m) {
        const float A = cos_sum<P, Centre::AfterFirst>(m, x[0], R);
        const float B = sin_sum<P>(m, I);
        y[m * M] = A + B;
        y[(P - m) * M] = A - B;
      }
    }
    const Zari32fc* w = tw;
    for (int k = 1; k <= (M - 1) / 2; ++k) {
      w += P - 1;
      // Input j = bin jM+k; input p-j is the conjugate of the value stored at jM-k.
      float Sr[h + 1], Si[h + 1], Dr[h + 1], Di[h + 1];
#pragma GCC unroll 8
      for (int j = 1; j <= h; ++j) {
        const float* up = x + 2 * (j * M + k);
        const float* down = x + 2 * (j * M - k);
        Sr[j] = up[-1] + down[-1];
        Si[j] = up[0] - down[0];
        Dr[j] = up[-1] - down[-1];
        Di[j] = up[0] + down[0];
      }
      const float yr = x[2 * k - 1], yi = x[2 * k];
      y[2 * k - 1] = plain_sum<P, Centre::Last>(yr, Sr);
      y[2 * k] = plain_sum<P, Centre::Last>(yi, Si);
      float ur[P], ui[P];
#pragma GCC unroll 8
      for (int m = 1; m <= h; ++m) {
        const float Rc = cos_sum<P, Centre::Last>(m, yr, Sr);
        const float Ic = cos_sum<P, Centre::Last>(m, yi, Si);
        const float Rs = sin_sum<P>(m, Di);
        const float Is = sin_sum<P>(m, Dr);
        ur[m] = Rc + Rs;
        ui[m] = Ic - Is;
        ur[P - m] = Rc - Rs;
        ui[P - m] = Ic + Is;
      }
#pragma GCC unroll 16
      for (int n = 1; n < P; ++n)
        rodd::twiddle_conj(ur[n], ui[n], w[n - 1].re, w[n - 1].im, y[n * M + 2 * k - 1], y[n * M + 2 * k]);
    }
  }
}

// ---- the radix pass of any odd p -------------------------------------------------------------
//
// Roots dir[t] = (cos, -sin)(2 pi t/p) with t = j*m mod p, advanced by j and reduced by one
// subtraction. The pair terms wait in the scratch between the two halves of the butterfly:
// (s, d) per pair in column 0, (Re s, Im s, Re d, Im d) in the other columns. Sums start from the
// centre (cosine and plain sums) or from zero (sine sums) and take one pair after another; the
// column-0 sums take two pairs per step (rodd::two_step_sums).

// U = c + sum cos * s and V = sum -sin * d of output j over a column's h complex records.
inline void column_sums(const float* sc, int h, int j, int p, const Zari32fc* dir, float cr, float ci, float* U,
                        float* V) {
  float ur = cr, ui = ci, vr = 0.0f, vi = 0.0f;
  int t = j;
  for (int m = 1; m <= h; ++m, t = rodd::next_root(t, j, p)) {
    const float* g = sc + 4 * (m - 1);
    const float c = dir[t].re, s = dir[t].im;
    ur = rodd::madd(c, g[0], ur);
    ui = rodd::madd(c, g[1], ui);
    vr = rodd::madd(s, g[2], vr);
    vi = rodd::madd(s, g[3], vi);
  }
  U[0] = ur;
  U[1] = ui;
  V[0] = vr;
  V[1] = vi;
}

void generic_fwd(const float* src, float* dst, int p, int M, const Zari32fc* dir, const Zari32fc* tw, float* sc) {
  const int h = (p - 1) / 2;
  const float x0 = src[0];
  float y0 = x0;
  for (int r = 1; r <= h; ++r) {
    const float a = src[r * M], z = src[(p - r) * M];
    sc[2 * (r - 1)] = a + z;
    sc[2 * (r - 1) + 1] = a - z;
    y0 = y0 + sc[2 * (r - 1)];
  }
  dst[0] = y0;
  for (int j = 1; j <= h; ++j) rodd::two_step_sums(sc, h, j, p, dir, x0, &dst[2 * j * M - 1], &dst[2 * j * M]);
  for (int k = 1; k <= (M - 1) / 2; ++k) {
    const Zari32fc* w = tw + int64_t(k) * p;
    const float a0r = src[2 * k - 1], a0i = src[2 * k];
    float yr = a0r, yi = a0i;
    for (int m = 1; m <= h; ++m) {
      const float* x1 = src + m * M + 2 * k - 1;
      const float* x2 = src + (p - m) * M + 2 * k - 1;
      float ar, ai, br, bi;
      rodd::twiddle(x1[0], x1[1], w[m].re, w[m].im, ar, ai);
      rodd::twiddle(x2[0], x2[1], w[p - m].re, w[p - m].im, br, bi);
      float* g = sc + 4 * (m - 1);
      g[0] = ar + br;
      g[1] = ai + bi;
      g[2] = ar - br;
      g[3] = ai - bi;
      yr = yr + g[0];
      yi = yi + g[1];
    }
    dst[2 * k - 1] = yr;
    dst[2 * k] = yi;
    for (int j = 1; j <= h; ++j) {
      float U[2], V[2];
      column_sums(sc, h, j, p, dir, a0r, a0i, U, V);
      float* up = dst + 2 * (j * M + k);
      float* down = dst + 2 * (j * M - k);
      up[-1] = U[0] - V[1];
      up[0] = U[1] + V[0];
      down[-1] = U[0] + V[1];
      down[0] = V[0] - U[1];
    }
  }
}

void generic_inv(const float* src, float* dst, int p, int M, const Zari32fc* dir, const Zari32fc* tw, float* sc) {
  const int h = (p - 1) / 2;
  const float y0 = src[0];
  float x0 = y0;
  for (int j = 1; j <= h; ++j) {
    sc[2 * (j - 1)] = 2.0f * src[2 * j * M - 1];
    sc[2 * (j - 1) + 1] = 2.0f * src[2 * j * M];
    x0 = x0 + sc[2 * (j - 1)];
  }
  dst[0] = x0;
  for (int m = 1; m <= h; ++m) {
    float A, B;
    rodd::two_step_sums(sc, h, m, p, dir, y0, &A, &B);
    dst[m * M] = A + B;
    dst[(p - m) * M] = A - B;
  }
  for (int k = 1; k <= (M - 1) / 2; ++k) {
    const Zari32fc* w = tw + int64_t(k) * p;
    const float ykr = src[2 * k - 1], yki = src[2 * k];
    float xr = ykr, xi = yki;
    for (int j = 1; j <= h; ++j) {
      const float* P = src + 2 * (j * M + k) - 1;
      const float* Q = src + 2 * (j * M - k) - 1;
      float* g = sc + 4 * (j - 1);
      g[0] = P[0] + Q[0];
      g[1] = P[1] - Q[1];
      g[2] = P[0] - Q[0];
      g[3] = P[1] + Q[1];
      xr = xr + g[0];
      xi = xi + g[1];
    }
    dst[2 * k - 1] = xr;
    dst[2 * k] = xi;
    for (int m = 1; m <= h; ++m) {
      float U[2], V[2];
      column_sums(sc, h, m, p, dir, ykr, yki, U, V);
      float* a = dst + m * M + 2 * k - 1;
      float* b = dst + (p - m) * M + 2 * k - 1;
      rodd::twiddle_conj(U[0] + V[1], U[1] - V[0], w[m].re, w[m].im, a[0], a[1]);
      rodd::twiddle_conj(U[0] - V[1], U[1] + V[0], w[p - m].re, w[p - m].im, b[0], b[1]);
    }
  }
}

}  // namespace

void ZB(ownsrDftFwd_Prime11_32f)(const Zari32f* src, int stride, Zari32f* dst, int cols, int blocks,
                                 const int32_t* index) {
  first_fwd<11>(src, stride, dst, cols, blocks, index);
}
void ZB(ownsrDftFwd_Prime13_32f)(const Zari32f* src, int stride, Zari32f* dst, int cols, int blocks,
                                 const int32_t* index) {
  first_fwd<13>(src, stride, dst, cols, blocks, index);
}
void ZB(ownsrDftInv_Prime11_32f)(const Zari32f* src, int stride, Zari32f* dst, int cols, int blocks,
                                 const int32_t* index) {
  first_inv<11>(src, stride, dst, cols, blocks, index);
}
void ZB(ownsrDftInv_Prime13_32f)(const Zari32f* src, int stride, Zari32f* dst, int cols, int blocks,
                                 const int32_t* index) {
  first_inv<13>(src, stride, dst, cols, blocks, index);
}

#define ZARI_RODD_RADIX(P)                                                                                   \
  void ZB(ownsrDftFwd_Fact##P##_32f)(const Zari32f* src, Zari32f* dst, int M, int count, const Zari32fc* tw) { \
    radix_fwd<P>(src, dst, M, count, tw);                                                                    \
  }                                                                                                          \
  void ZB(ownsrDftInv_Fact##P##_32f)(const Zari32f* src, Zari32f* dst, int M, int count, const Zari32fc* tw) { \
    radix_inv<P>(src, dst, M, count, tw);                                                                    \
  }
ZARI_RODD_RADIX(5)
ZARI_RODD_RADIX(7)
ZARI_RODD_RADIX(11)
ZARI_RODD_RADIX(13)
#undef ZARI_RODD_RADIX

void ZB(ownsrDftFwd_Fact_32f)(const Zari32f* src, Zari32f* dst, int p, int M, const Zari32fc* dir,
                              const Zari32fc* tw, Zari32f* scratch) {
  generic_fwd(src, dst, p, M, dir, tw, scratch);
}
void ZB(ownsrDftInv_Fact_32f)(const Zari32f* src, Zari32f* dst, int p, int M, const Zari32fc* dir,
                              const Zari32fc* tw, Zari32f* scratch) {
  generic_inv(src, dst, p, M, dir, tw, scratch);
}

ZARI_BUILD_END
