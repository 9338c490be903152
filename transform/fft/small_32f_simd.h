// The vector vocabulary of the single-precision fixed-size FFT kernels, for the build being
// compiled. Every kernel is written once against these few operations; what differs between
// builds is the vector width a kernel picks and whether `madd` and its kin round once (builds
// with FMA) or twice. Plain `mul` followed by `add` is never fused, so a kernel states every
// fused step by its choice of helper.
#ifndef ZARI_FFT_SMALL_32F_SIMD_H
#define ZARI_FFT_SMALL_32F_SIMD_H

#include <immintrin.h>

#include <cstdint>

#include "core/build.h"

#if defined(__FMA__) != defined(ZARI_BUILD_AVX2) + defined(ZARI_BUILD_AVX512)
#error "fused steps belong to the avx2 and avx512 builds exactly"
#endif

ZARI_BUILD_BEGIN
namespace s32 {

// Lanes of the constant rows, as bit patterns so that every value is exactly the stated float.
constexpr uint32_t kSign = 0x80000000u;
constexpr uint32_t kC = 0x3F3504F3u;     // sqrt(1/2) rounded to nearest; never 0x3F3504F4 here
constexpr uint32_t kNegC = 0xBF3504F3u;

// Sign-bit rows: the real lanes, the imaginary lanes (two samples of a 16-byte row).
alignas(16) constexpr uint32_t kSignRe[4] = {kSign, 0, kSign, 0};
alignas(16) constexpr uint32_t kSignIm[4] = {0, kSign, 0, kSign};
// sqrt(1/2) in every lane.
alignas(16) constexpr uint32_t kCC[4] = {kC, kC, kC, kC};

constexpr float f32(uint32_t u) { return __builtin_bit_cast(float, u); }

// ---- scalar ----------------------------------------------------------------------------------

// a * b + c, rounded once in the builds that fuse, twice elsewhere.
inline float madd(float a, float b, float c) {
#if defined(__FMA__)
  return _mm_cvtss_f32(_mm_fmadd_ss(_mm_set_ss(a), _mm_set_ss(b), _mm_set_ss(c)));
#else
  return a * b + c;
#endif
}
// a * b - c.
inline float msub(float a, float b, float c) {
#if defined(__FMA__)
  return _mm_cvtss_f32(_mm_fmsub_ss(_mm_set_ss(a), _mm_set_ss(b), _mm_set_ss(c)));
#else
  return a * b - c;
#endif
}

// ---- 128-bit: two complex samples -----------------------------------------------------------

using v4 = __m128;

inline v4 add(v4 a, v4 b) { return _mm_add_ps(a, b); }
inline v4 sub(v4 a, v4 b) { return _mm_sub_ps(a, b); }
inline v4 mul(v4 a, v4 b) { return _mm_mul_ps(a, b); }
inline v4 flip(v4 a, v4 mask) { return _mm_xor_ps(a, mask); }
// Exchanges the real and imaginary part of each sample.
inline v4 swap(v4 a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)); }
inline v4 madd(v4 a, v4 b, v4 c) {
#if defined(__FMA__)
  return _mm_fmadd_ps(a, b, c);
#else
  return add(mul(a, b), c);
#endif
}
inline v4 msub(v4 a, v4 b, v4 c) {
#if defined(__FMA__)
  return _mm_fmsub_ps(a, b, c);
#else
  return sub(mul(a, b), c);
#endif
}
// c - a * b.
inline v4 nmadd(v4 a, v4 b, v4 c) {
#if defined(__FMA__)
  return _mm_fnmadd_ps(a, b, c);
#else
  return sub(c, mul(a, b));
#endif
}
inline v4 row4(const uint32_t* r) { return _mm_load_ps(reinterpret_cast<const float*>(r)); }
// -i z: the real lanes' signs flipped, then the parts exchanged. Exact; no arithmetic.
inline v4 mul_mi(v4 z) { return swap(flip(z, row4(kSignRe))); }
// One sample (8 bytes) at any 4-byte-aligned address.
inline v4 load1(const void* p) {
  return _mm_loadl_pi(_mm_setzero_ps(), static_cast<const __m64*>(p));
}
inline void store_lo(void* p, v4 v) { _mm_storel_pi(static_cast<__m64*>(p), v); }
inline void store_hi(void* p, v4 v) { _mm_storeh_pi(static_cast<__m64*>(p), v); }
inline v4 loadu(const void* p) { return _mm_loadu_ps(static_cast<const float*>(p)); }

#if defined(__AVX__)
// ---- 256-bit: four complex samples ----------------------------------------------------------

using v8 = __m256;

inline v8 add(v8 a, v8 b) { return _mm256_add_ps(a, b); }
inline v8 sub(v8 a, v8 b) { return _mm256_sub_ps(a, b); }
inline v8 mul(v8 a, v8 b) { return _mm256_mul_ps(a, b); }
inline v8 flip(v8 a, v8 mask) { return _mm256_xor_ps(a, mask); }
inline v8 swap(v8 a) { return _mm256_permute_ps(a, _MM_SHUFFLE(2, 3, 0, 1)); }
inline v8 madd(v8 a, v8 b, v8 c) {
#if defined(__FMA__)
  return _mm256_fmadd_ps(a, b, c);
#else
  return add(mul(a, b), c);
#endif
}
inline v8 msub(v8 a, v8 b, v8 c) {
#if defined(__FMA__)
  return _mm256_fmsub_ps(a, b, c);
#else
  return sub(mul(a, b), c);
#endif
}
inline v8 nmadd(v8 a, v8 b, v8 c) {
#if defined(__FMA__)
  return _mm256_fnmadd_ps(a, b, c);
#else
  return sub(c, mul(a, b));
#endif
}
inline v8 row8(const uint32_t* r) { return _mm256_load_ps(reinterpret_cast<const float*>(r)); }
// A 16-byte row repeated into both halves.
inline v8 wide(const uint32_t* r) {
  const v4 h = row4(r);
  return _mm256_insertf128_ps(_mm256_castps128_ps256(h), h, 1);
}
// -i z: the parts exchanged, then the imaginary lanes' signs flipped.
inline v8 mul_mi(v8 z) { return flip(swap(z), wide(kSignIm)); }

// Memory paths: both pointers 32-byte aligned moves whole vectors, any other address moves
// 16-byte halves. The arithmetic between them is the same, so the results are too.
template <bool Aligned>
inline v8 load8(const void* p) {
  const float* f = static_cast<const float*>(p);
  if (Aligned) return _mm256_load_ps(f);
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(f)), _mm_loadu_ps(f + 4), 1);
}
template <bool Aligned>
inline void store8(void* p, v8 v) {
  float* f = static_cast<float*>(p);
  if (Aligned) {
    _mm256_store_ps(f, v);
  } else {
    _mm_storeu_ps(f, _mm256_castps256_ps128(v));
    _mm_storeu_ps(f + 4, _mm256_extractf128_ps(v, 1));
  }
}

// (P_j, Q_j, R_j, S_j) for j = 0..3: a 4 x 4 transposition of complex samples.
inline void transpose4(v8& p, v8& q, v8& r, v8& s) {
  const __m256d lo_pq = _mm256_unpacklo_pd(_mm256_castps_pd(p), _mm256_castps_pd(q));
  const __m256d hi_pq = _mm256_unpackhi_pd(_mm256_castps_pd(p), _mm256_castps_pd(q));
  const __m256d lo_rs = _mm256_unpacklo_pd(_mm256_castps_pd(r), _mm256_castps_pd(s));
  const __m256d hi_rs = _mm256_unpackhi_pd(_mm256_castps_pd(r), _mm256_castps_pd(s));
  p = _mm256_castpd_ps(_mm256_permute2f128_pd(lo_pq, lo_rs, 0x20));
  q = _mm256_castpd_ps(_mm256_permute2f128_pd(hi_pq, hi_rs, 0x20));
  r = _mm256_castpd_ps(_mm256_permute2f128_pd(lo_pq, lo_rs, 0x31));
  s = _mm256_castpd_ps(_mm256_permute2f128_pd(hi_pq, hi_rs, 0x31));
}
#endif

// ---- shared by the 16- to 64-point kernels --------------------------------------------------

// Radix-4 butterfly from its four partials; the inverse exchanges the sum and difference
// around the same -i rotation.
template <bool Inv, class V>
inline void bfly4_tail(V s02, V d02, V s13, V d13, V& b0, V& b1, V& b2, V& b3) {
  const V r = mul_mi(d13);
  b0 = add(s02, s13);
  b2 = sub(s02, s13);
  b1 = Inv ? sub(d02, r) : add(d02, r);
  b3 = Inv ? add(d02, r) : sub(d02, r);
}
template <bool Inv, class V>
inline void bfly4(V a0, V a1, V a2, V a3, V& b0, V& b1, V& b2, V& b3) {
  bfly4_tail<Inv>(add(a0, a2), sub(a0, a2), add(a1, a3), sub(a1, a3), b0, b1, b2, b3);
}

// v times e^(-it) (forward) or e^(+it) (inverse) lane by lane, from a cosine row (cos t, cos t)
// and a sine row (sin t, -sin t). The swapped product is always rounded on its own; the other
// one joins the sum in one rounding where the build fuses.
template <bool Inv, class V>
inline V twiddle(V v, V c_re, V c_im) {
  const V h = mul(swap(v), c_im);
  return Inv ? msub(v, c_re, h) : madd(v, c_re, h);
}

// Radix-8 butterfly of eight lanes-wide columns after its first layer (a = u0 +- u4,
// b = u1 +- u5, c = u6 +- u2, d = u7 +- u3), so that a scaled kernel can fold its scaling into
// that layer; cc holds sqrt(1/2).
template <bool Inv, class V>
inline void radix8_tail(V a0, V a1, V b0, V b1, V c0, V c1, V d0, V d1, V cc, V out[8]) {
  const V e0 = add(a0, c0), e1 = sub(a0, c0), f0 = add(b0, d0), f1 = sub(d0, b0);
  out[0] = add(e0, f0);
  out[4] = sub(e0, f0);
  const V g = mul_mi(f1);
  out[2] = Inv ? add(e1, g) : sub(e1, g);
  out[6] = Inv ? sub(e1, g) : add(e1, g);
  const V q = mul(cc, d1);
  const V r1 = madd(cc, b1, q), r0 = nmadd(cc, b1, q);
  const V s0 = add(r0, c1), s1 = sub(r0, c1), t0 = add(r1, a1), t1 = sub(a1, r1);
  const V h0 = mul_mi(s0), h1 = mul_mi(s1);
  out[1] = Inv ? add(t0, h0) : sub(t0, h0);
  out[7] = Inv ? sub(t0, h0) : add(t0, h0);
  out[3] = Inv ? add(t1, h1) : sub(t1, h1);
  out[5] = Inv ? sub(t1, h1) : add(t1, h1);
}
template <bool Inv, class V>
inline void radix8(const V u[8], V cc, V out[8]) {
  radix8_tail<Inv>(add(u[0], u[4]), sub(u[0], u[4]), add(u[1], u[5]), sub(u[1], u[5]),
                   add(u[6], u[2]), sub(u[6], u[2]), add(u[7], u[3]), sub(u[7], u[3]), cc, out);
}

}  // namespace s32
ZARI_BUILD_END

#endif
