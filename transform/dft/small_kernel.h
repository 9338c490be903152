// Building blocks of the fixed-length DFT kernels, for the one build this translation unit is
// compiled for.
//
// A complex value lives in the low half of a 128-bit register; every complex sum, difference or
// product with a constant row is one vector operation on both parts. The real kernels are
// scalar. Fused forms exist only in builds with fused multiply-add, and only the kernels'
// fused policy reaches them, so the other builds never see an FMA instruction.
#ifndef ZARI_DFT_SMALL_KERNEL_H
#define ZARI_DFT_SMALL_KERNEL_H

#include <immintrin.h>

#include "core/build.h"

ZARI_BUILD_BEGIN
namespace dft {

// Every helper is forced inline: a kernel is one straight-line function that calls nothing.
#define ZARI_DFT_INLINE inline __attribute__((always_inline))

// The rounding policy of this build: separately rounded products and sums, or products fused
// into the following sum.
constexpr bool kFused = Build::has_fma;

struct cv {
  __m128 v;
};

// Eight-byte moves at any float alignment (the callers' arrays need only 4 bytes).
ZARI_DFT_INLINE cv cload(const float* p) {
  double d;
  __builtin_memcpy(&d, p, sizeof d);
  return {_mm_castpd_ps(_mm_set_sd(d))};
}
ZARI_DFT_INLINE void cstore(float* p, cv a) {
  const double d = _mm_cvtsd_f64(_mm_castps_pd(a.v));
  __builtin_memcpy(p, &d, sizeof d);
}
ZARI_DFT_INLINE cv cmake(float re, float im) { return {_mm_setr_ps(re, im, 0.0f, 0.0f)}; }
ZARI_DFT_INLINE float re(cv a) { return _mm_cvtss_f32(a.v); }
ZARI_DFT_INLINE float im(cv a) { return _mm_cvtss_f32(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(1, 1, 1, 1))); }

ZARI_DFT_INLINE cv operator+(cv a, cv b) { return {_mm_add_ps(a.v, b.v)}; }
ZARI_DFT_INLINE cv operator-(cv a, cv b) { return {_mm_sub_ps(a.v, b.v)}; }
// Exact: only the sign bits change.
ZARI_DFT_INLINE cv operator-(cv a) { return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))}; }
// (re, im) -> (im, re): with a sine row (s, -s) this makes -i*s*z without arithmetic.
ZARI_DFT_INLINE cv swap(cv a) { return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(2, 3, 0, 1))}; }
ZARI_DFT_INLINE cv mul(const float* row, cv a) { return {_mm_mul_ps(_mm_load_ps(row), a.v)}; }
ZARI_DFT_INLINE cv scale(cv a, float f) { return {_mm_mul_ps(a.v, _mm_set1_ps(f))}; }

#if defined(__FMA__)
// row * a + c and c - row * a, one rounding each.
ZARI_DFT_INLINE cv fmadd(const float* row, cv a, cv c) { return {_mm_fmadd_ps(_mm_load_ps(row), a.v, c.v)}; }
ZARI_DFT_INLINE cv fnmadd(const float* row, cv a, cv c) {
  return {_mm_fnmadd_ps(_mm_load_ps(row), a.v, c.v)};
}
ZARI_DFT_INLINE cv fmadd(float f, cv a, cv c) { return {_mm_fmadd_ps(_mm_set1_ps(f), a.v, c.v)}; }
ZARI_DFT_INLINE float fmadd(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
#else
// Declared only so that the fused branches of the kernel templates parse; the policy keeps
// them from being instantiated in this build.
cv fmadd(const float* row, cv a, cv c);
cv fnmadd(const float* row, cv a, cv c);
cv fmadd(float f, cv a, cv c);
float fmadd(float a, float b, float c);
#endif

// One 16-byte constant row of four floats.
struct alignas(16) Row {
  float v[4];
};

// cos and sin of 2*pi*k/p as the nearest floats, k = 1 .. (p-1)/2, for the odd lengths whose
// symmetric-pair transforms the kernels are built from. Index 0 is unused.
template <int P>
struct Trig;
template <>
struct Trig<3> {
  static constexpr float c[2] = {0.0f, -0x1p-1f};
  static constexpr float s[2] = {0.0f, 0x1.bb67aep-1f};
};
template <>
struct Trig<5> {
  static constexpr float c[3] = {0.0f, 0x1.3c6ef4p-2f, -0x1.9e377ap-1f};
  static constexpr float s[3] = {0.0f, 0x1.e6f0e2p-1f, 0x1.2cf230p-1f};
};
template <>
struct Trig<7> {
  static constexpr float c[4] = {0.0f, 0x1.3f3a0ep-1f, -0x1.c7b90ep-3f, -0x1.cd4bcap-1f};
  static constexpr float s[4] = {0.0f, 0x1.904c38p-1f, 0x1.f329c0p-1f, 0x1.bc4c04p-2f};
};
template <>
struct Trig<11> {
  static constexpr float c[6] = {
      0.0f, 0x1.aeb8c8p-1f, 0x1.a9628ep-2f, -0x1.2375f6p-3f, -0x1.4f49e8p-1f, -0x1.eb42aap-1f};
  static constexpr float s[6] = {0.0f,           0x1.14cee0p-1f, 0x1.d1bb48p-1f,
                                 0x1.fac9e0p-1f, 0x1.82f19cp-1f, 0x1.207e80p-2f};
};
template <>
struct Trig<13> {
  // c[5] lies within 0.0004 of an ulp from the midpoint between two floats; this is the nearer
  // one (bits 0xBF3F9E67), not its neighbour of smaller magnitude.
  static constexpr float c[7] = {0.0f,           0x1.c55a7ep-1f,  0x1.22d962p-1f,
                                 0x1.edb7dep-4f, -0x1.6b1d8cp-2f, -0x1.7f3ccep-1f,
                                 -0x1.f11f4ap-1f};
  static constexpr float s[7] = {0.0f,           0x1.dbe064p-2f, 0x1.a55e24p-1f, 0x1.fc4456p-1f,
                                 0x1.deba72p-1f, 0x1.5384d0p-1f, 0x1.ea1e54p-3f};
};

// Symmetric-pair bookkeeping of an odd length P: output k takes pair j with the constants of
// angle index j*k mod P folded into 1 .. (P-1)/2; the sine changes sign when it folds.
template <int P>
struct Pairs {
  static constexpr int m = (P - 1) / 2;
  static constexpr int fold(int j, int k) {
    return (j * k) % P <= m ? (j * k) % P : P - (j * k) % P;
  }
  static constexpr bool neg(int j, int k) { return (j * k) % P > m; }
};

// The rows CC_k_P (cos in four lanes) and SS_k_P ((sin, -sin) twice) of the complex kernels.
template <int P>
struct RowSet {
  Row cc[Pairs<P>::m + 1];
  Row ss[Pairs<P>::m + 1];
};
template <int P>
constexpr RowSet<P> make_rows() {
  RowSet<P> r{};
  for (int k = 1; k <= Pairs<P>::m; ++k) {
    const float c = Trig<P>::c[k], s = Trig<P>::s[k];
    r.cc[k] = Row{{c, c, c, c}};
    r.ss[k] = Row{{s, -s, s, -s}};
  }
  return r;
}
template <int P>
inline constexpr RowSet<P> rows = make_rows<P>();

// The scalar constants of the real kernels: cosines and negated sines.
template <int P>
struct RealConsts {
  float c[Pairs<P>::m + 1];
  float g[Pairs<P>::m + 1];
};
template <int P>
constexpr RealConsts<P> make_real() {
  RealConsts<P> r{};
  for (int k = 1; k <= Pairs<P>::m; ++k) {
    r.c[k] = Trig<P>::c[k];
    r.g[k] = -Trig<P>::s[k];
  }
  return r;
}
template <int P>
inline constexpr RealConsts<P> real = make_real<P>();

// Three-point butterfly (a, b, c) -> (y0, y1, y2) of the kernels built on 3-point stages. The
// product with -0.5 is exact, so fusing it changes nothing; the sine product is fused into both
// outputs where the build fuses.
template <bool Inv>
ZARI_DFT_INLINE void b3(cv a, cv b, cv c, cv& y0, cv& y1, cv& y2) {
  const RowSet<3>& R = rows<3>;
  const cv s = b + c;
  const cv e = swap(b - c);
  y0 = a + s;
  const cv m = a + mul(R.cc[1].v, s);
  if constexpr (kFused) {
    y1 = Inv ? fnmadd(R.ss[1].v, e, m) : fmadd(R.ss[1].v, e, m);
    y2 = Inv ? fmadd(R.ss[1].v, e, m) : fnmadd(R.ss[1].v, e, m);
  } else {
    const cv r = mul(R.ss[1].v, e);
    y1 = Inv ? m - r : m + r;
    y2 = Inv ? m + r : m - r;
  }
}

// The real counterpart of b3 on one column (a, b, c): the sum y0 and the first output's real
// and imaginary parts (the second is its conjugate). A scaled twin scales the lead value, the
// sum and the difference before any constant product; fused, the lead value's product is fused
// into the scaled sum.
template <bool Scaled>
ZARI_DFT_INLINE void r3(float a, float b, float c, float f, float& y0, float& yr, float& yi) {
  float s = b + c, e = b - c;
  if constexpr (Scaled) {
    if constexpr (kFused)
      y0 = fmadd(f, a, s * f);
    else
      y0 = a * f + s * f;
    a = a * f;
    s = s * f;
    e = e * f;
  } else {
    y0 = a + s;
  }
  yr = a + -0.5f * s;
  yi = -Trig<3>::s[1] * e;
}

ZARI_DFT_INLINE void cload_all(const float* src, cv* x, int n) {
#pragma GCC unroll 16
  for (int i = 0; i < n; ++i) x[i] = cload(src + 2 * i);
}
// Output scaling: the factor meets each value just before its store.
template <bool Scaled>
ZARI_DFT_INLINE void cstore_all(float* dst, const cv* y, int n, float f) {
#pragma GCC unroll 16
  for (int i = 0; i < n; ++i) cstore(dst + 2 * i, Scaled ? scale(y[i], f) : y[i]);
}

}  // namespace dft
ZARI_BUILD_END

// The eight exported kernels of length N from a family's three templates: complex<N, Inv,
// Scaled>, real forward<N, Scaled> and real inverse<N, Scaled>, each (src, dst, factor) on
// floats. The complex kernels take interleaved complex values, like the power-of-two kernels
// that share their tables.
#define ZARI_SMALL_DFT_KERNELS(N, CPLX, RFWD, RINV)                                               \
  ZARI_BUILD_BEGIN                                                                                \
  void ZB(ownscDFTfwd_##N##_32fc)(const Zari32fc* s, Zari32fc* d) {                               \
    dft::CPLX<N, false, false>(reinterpret_cast<const float*>(s), reinterpret_cast<float*>(d),    \
                               1.0f);                                                             \
  }                                                                                               \
  void ZB(ownscDFTfwd_##N##_scale_32fc)(const Zari32fc* s, Zari32fc* d, Zari32f f) {              \
    dft::CPLX<N, false, true>(reinterpret_cast<const float*>(s), reinterpret_cast<float*>(d), f); \
  }                                                                                               \
  void ZB(ownscDFTinv_##N##_32fc)(const Zari32fc* s, Zari32fc* d) {                               \
    dft::CPLX<N, true, false>(reinterpret_cast<const float*>(s), reinterpret_cast<float*>(d),     \
                              1.0f);                                                              \
  }                                                                                               \
  void ZB(ownscDFTinv_##N##_scale_32fc)(const Zari32fc* s, Zari32fc* d, Zari32f f) {              \
    dft::CPLX<N, true, true>(reinterpret_cast<const float*>(s), reinterpret_cast<float*>(d), f);  \
  }                                                                                               \
  void ZB(ownsrDFTfwd_##N##_32f)(const Zari32f* s, Zari32f* d) {                                  \
    dft::RFWD<N, false>(s, d, 1.0f);                                                              \
  }                                                                                               \
  void ZB(ownsrDFTfwd_##N##_scale_32f)(const Zari32f* s, Zari32f* d, Zari32f f) {                 \
    dft::RFWD<N, true>(s, d, f);                                                                  \
  }                                                                                               \
  void ZB(ownsrDFTinv_##N##_32f)(const Zari32f* s, Zari32f* d) {                                  \
    dft::RINV<N, false>(s, d, 1.0f);                                                              \
  }                                                                                               \
  void ZB(ownsrDFTinv_##N##_scale_32f)(const Zari32f* s, Zari32f* d, Zari32f f) {                 \
    dft::RINV<N, true>(s, d, f);                                                                  \
  }                                                                                               \
  ZARI_BUILD_END

#endif
