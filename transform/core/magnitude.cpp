// The magnitude family: |x| = sqrt(re^2 + im^2) element by element.
//
// The squared magnitude is formed first; its root is the reciprocal-square-root estimate
// refined by Newton, or the exact root wherever the estimate cannot serve (zero, below the
// normal range, NaN, and - our choice - +Inf, where the estimate would give NaN for a
// magnitude that overflowed). Which elements go which way follows a fixed rule per kernel: a
// result depends on its element and, in the complex-float kernels, on the rest of its block and
// on whether the destination's alignment put it in a block, the head or the tail (the avx2 head
// and tail fuse re*re into the sum, its blocks do not). Scalar accesses go through memcpy:
// every pointer here may be misaligned.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN
namespace {

inline float load_f(const void* p) {
  float v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store_f(void* p, float v) { std::memcpy(p, &v, sizeof v); }
inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// 2^-126, the smallest normal float: below it the estimate treats its input as zero.
constexpr float kTinyNormal = 1.17549435e-38f;
constexpr float kInf = __builtin_huge_valf();

}  // namespace

#if !defined(ZARI_BUILD_AVX2) && !defined(ZARI_BUILD_AVX512)
// ---- 128-bit kernels: sse3, sse42 and avx --------------------------------------------------
namespace {

// One Newton step on the estimate r of 1/sqrt(s): 0.5*x*(3 - r*x) with x = s*r, each operation
// rounded, in this order. `half` is 0.5, or 0.5*2^-scaleFactor where the caller folds its scale
// into the step.
inline __m128 refined(__m128 s, __m128 half) {
  const __m128 r = _mm_rsqrt_ps(s);
  const __m128 x = _mm_mul_ps(s, r);
  const __m128 t = _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(r, x));
  return _mm_mul_ps(_mm_mul_ps(half, x), t);
}

inline __m128 select(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
inline __m128i select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Lanes in which the estimate serves: 2^-126 < s < +Inf (false for NaN).
inline __m128 estimate_serves(__m128 s) {
  return _mm_and_ps(_mm_cmpgt_ps(s, _mm_set1_ps(kTinyNormal)), _mm_cmplt_ps(s, _mm_set1_ps(kInf)));
}

// -- complex float to float --

float magn_one(float re, float im) {
  const float s = re * re + im * im;
  const __m128 v = _mm_set_ss(s);
  // A single element takes the estimate from 2^-126 on (a block needs s above it).
  if (!(s >= kTinyNormal && s < kInf)) return _mm_cvtss_f32(_mm_sqrt_ss(v));
  return _mm_cvtss_f32(refined(v, _mm_set1_ps(0.5f)));
}

// 8 elements (16 floats at in) to 8 magnitudes; one rule for the whole block.
inline void magn_block8(__m128 a, __m128 b, __m128 c, __m128 d, __m128& m0, __m128& m1) {
  const __m128 s0 = _mm_hadd_ps(_mm_mul_ps(a, a), _mm_mul_ps(b, b));
  const __m128 s1 = _mm_hadd_ps(_mm_mul_ps(c, c), _mm_mul_ps(d, d));
  if (_mm_movemask_ps(_mm_and_ps(estimate_serves(s0), estimate_serves(s1))) == 0xF) {
    const __m128 half = _mm_set1_ps(0.5f);
    m0 = refined(s0, half);
    m1 = refined(s1, half);
  } else {
    m0 = _mm_sqrt_ps(s0);
    m1 = _mm_sqrt_ps(s1);
  }
}

template <bool kSrcAligned, bool kDstAligned>
int magn_blocks(const float* in, float* out, int blocks) {
  for (int b = 0; b < blocks; ++b, in += 16, out += 8) {
    __m128 m0, m1;
    if (kSrcAligned)
      magn_block8(_mm_load_ps(in), _mm_load_ps(in + 4), _mm_load_ps(in + 8), _mm_load_ps(in + 12),
                  m0, m1);
    else
      magn_block8(_mm_loadu_ps(in), _mm_loadu_ps(in + 4), _mm_loadu_ps(in + 8),
                  _mm_loadu_ps(in + 12), m0, m1);
    if (kDstAligned) {
      _mm_store_ps(out, m0);
      _mm_store_ps(out + 4, m1);
    } else {
      _mm_storeu_ps(out, m0);
      _mm_storeu_ps(out + 4, m1);
    }
  }
  return blocks * 8;
}

// -- the 16-bit-output kernels --

struct Scale16 {
  int sf;
  __m128 half;        // 0.5 * 2^-sf, exact
  __m128i shift;      // 2*|sf|
  __m128i quarter;    // 4^(sf-1) for sf > 0
};

Scale16 make_scale16(int sf) {
  float half = 0.5f;
  for (int i = 0; i < sf; ++i) half *= 0.5f;
  for (int i = 0; i > sf; --i) half *= 2.0f;
  const int a = sf < 0 ? -sf : sf;
  return {sf, _mm_set1_ps(half), _mm_cvtsi32_si128(2 * a),
          _mm_set1_epi32(sf > 0 ? int32_t(1u << (2 * sf - 2)) : 0)};
}

inline __m128i min_32767(__m128i q) {
  const __m128i top = _mm_set1_epi32(32767);
  return select(_mm_cmpgt_epi32(q, top), top, q);
}

// Four exact squared magnitudes (int32; the pair (-32768, -32768) has wrapped to -2^31) to
// sqrt(s)*2^-sf rounded to nearest, ties to even, saturated to [0, 32767]. The estimate gives
// q within one of the answer; one exact integer test settles it. Integer arithmetic wraps on
// purpose: every compared quantity fits in 32 bits even when an intermediate (the wrapped s)
// does not.
inline __m128i round16(__m128i s, const Scale16& sc) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i is_zero = _mm_cmpeq_epi32(s, zero);
  const __m128 sign = _mm_set1_ps(-0.0f);
  __m128 sf = _mm_andnot_ps(sign, _mm_cvtepi32_ps(s));
  sf = select(_mm_castsi128_ps(is_zero), _mm_set1_ps(3.0f), sf);
  const __m128i q = min_32767(_mm_cvttps_epi32(refined(sf, sc.half)));
  const __m128i q2 = _mm_madd_epi16(q, q);  // q < 2^15, so the high halves are zero
  __m128i up;
  if (sc.sf == 0) {
    up = _mm_cmpgt_epi32(_mm_sub_epi32(s, q), q2);
  } else if (sc.sf > 0) {
    __m128i lhs = _mm_sub_epi32(s, sc.quarter);
    lhs = _mm_sub_epi32(lhs, _mm_sll_epi32(q, sc.shift));
    lhs = _mm_add_epi32(lhs, _mm_and_si128(q, _mm_set1_epi32(1)));
    up = _mm_cmpgt_epi32(lhs, _mm_sll_epi32(q2, sc.shift));
  } else {
    __m128i t = _mm_sub_epi32(_mm_sll_epi32(s, sc.shift), q2);
    t = _mm_packs_epi32(t, t);  // saturated to 16 bits, then widened back
    t = _mm_srai_epi32(_mm_unpacklo_epi16(t, t), 16);
    up = _mm_cmpgt_epi32(t, q);
  }
  const __m128i r = min_32767(_mm_sub_epi32(q, up));
  return _mm_andnot_si128(is_zero, r);
}

// Elements of 16sc are (re, im) pairs of int16: madd gives re^2 + im^2 exactly.
inline __m128i squares16(__m128i pairs) { return _mm_madd_epi16(pairs, pairs); }

// Scale factors outside -15..15: from -16 down every nonzero element saturates, which -15
// already does; from 17 up every result is below 0.5 and rounds to 0 (16 still works).
inline int clamp_sf16(int sf) { return sf < -15 ? -15 : sf; }

// count (1 to 4) elements through a partial block: only existing elements are read or written.
void magn16_partial(const unsigned char* in, unsigned char* out, int count, const Scale16& sc) {
  unsigned char buf[16] = {};
  std::memcpy(buf, in, std::size_t(count) * 4);
  const __m128i q = round16(squares16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(buf))), sc);
  unsigned char res[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(res), _mm_packs_epi32(q, q));
  std::memcpy(out, res, std::size_t(count) * 2);
}

void magn16_pairs(const unsigned char* in, int16_t* dst, int len, int sf) {
  unsigned char* out = reinterpret_cast<unsigned char*>(dst);
  if (sf > 16) {
    std::memset(out, 0, std::size_t(len) * 2);
    return;
  }
  const Scale16 sc = make_scale16(clamp_sf16(sf));
  int n = 0;
  const uintptr_t a = addr(in);
  const int head = (a & 3) ? 0 : int(((16 - (a & 15)) & 15) >> 2);
  for (; n < len && n < head; ++n) magn16_partial(in + 4 * n, out + 2 * n, 1, sc);
  for (; n + 8 <= len; n += 8) {
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * n));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * n + 16));
    const __m128i r = _mm_packs_epi32(round16(squares16(p0), sc), round16(squares16(p1), sc));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * n), r);
  }
  for (int k; n < len; n += k) {
    k = len - n >= 4 ? 4 : len - n;
    magn16_partial(in + 4 * n, out + 2 * n, k, sc);
  }
}

}  // namespace

void ZB(ownzariMagn_32fc32f)(const Zari32fc* src, Zari32f* dst, int len) {
  const float* in = reinterpret_cast<const float*>(src);
  float* out = dst;
  const uintptr_t d = addr(dst);
  // A destination off the float grid never reaches a 16-byte boundary; it is stored unaligned.
  const int head = (d & 3) ? 0 : int(((16 - (d & 15)) & 15) >> 2);
  int n = 0;
  for (; n < len && n < head; ++n) store_f(out + n, magn_one(load_f(in + 2 * n), load_f(in + 2 * n + 1)));
  const int blocks = (len - n) / 8;
  const bool sa = (addr(in + 2 * n) & 15) == 0, da = (addr(out + n) & 15) == 0;
  if (sa && da)
    n += magn_blocks<true, true>(in + 2 * n, out + n, blocks);
  else if (sa)
    n += magn_blocks<true, false>(in + 2 * n, out + n, blocks);
  else if (da)
    n += magn_blocks<false, true>(in + 2 * n, out + n, blocks);
  else
    n += magn_blocks<false, false>(in + 2 * n, out + n, blocks);
  const int rest = len - n;
  if (rest > 0) {
    // Only existing elements are read; the missing lanes repeat the first one, so they cannot
    // change the block's rule.
    float buf[16], res[8];
    for (int i = 0; i < 8; ++i) std::memcpy(buf + 2 * i, in + 2 * (n + (i < rest ? i : 0)), 8);
    __m128 m0, m1;
    magn_block8(_mm_loadu_ps(buf), _mm_loadu_ps(buf + 4), _mm_loadu_ps(buf + 8),
                _mm_loadu_ps(buf + 12), m0, m1);
    _mm_storeu_ps(res, m0);
    _mm_storeu_ps(res + 4, m1);
    std::memcpy(out + n, res, std::size_t(rest) * sizeof(float));
  }
}

void ZB(ownzariMagn_16sc16s_Sfs_ASM)(const Zari16sc* src, int16_t* dst, int len, int scaleFactor) {
  magn16_pairs(reinterpret_cast<const unsigned char*>(src), dst, len, scaleFactor);
}

void ZB(ownzariMagn_16s_Sfs_ASM)(const int16_t* re, const int16_t* im, int16_t* dst, int len,
                                  int scaleFactor) {
  // Interleaved into (re, im) pairs a stretch at a time, then the complex kernel's rounding.
  unsigned char pairs[4 * 256];
  for (int n = 0; n < len; n += 256) {
    const int k = len - n < 256 ? len - n : 256;
    int i = 0;
    for (; i + 8 <= k; i += 8) {
      const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(re + n + i));
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(im + n + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + 4 * i), _mm_unpacklo_epi16(r, m));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + 4 * i + 16), _mm_unpackhi_epi16(r, m));
    }
    for (; i < k; ++i) {
      std::memcpy(pairs + 4 * i, re + n + i, 2);
      std::memcpy(pairs + 4 * i + 2, im + n + i, 2);
    }
    magn16_pairs(pairs, dst + n, k, scaleFactor);
  }
}
#endif

#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)
// ---- kernels of sse3 and sse42 only --------------------------------------------------------
namespace {

// Split floats: per element, 0 and tiny squares take the exact root, the rest the estimate.
inline __m128 magn4_split(__m128 re, __m128 im) {
  const __m128 s = _mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im));
  const __m128 use = _mm_or_ps(_mm_and_ps(_mm_cmpge_ps(s, _mm_set1_ps(kTinyNormal)),
                                          _mm_cmplt_ps(s, _mm_set1_ps(kInf))),
                               _mm_cmpunord_ps(s, s));
  return select(use, refined(s, _mm_set1_ps(0.5f)), _mm_sqrt_ps(s));
}

// 16sc to float: s exact in int32; the wrapped (-32768, -32768) reads back as 2^31.
inline __m128 magn4_16sc(__m128i pairs) {
  const __m128i si = _mm_madd_epi16(pairs, pairs);
  const __m128 s = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_cvtepi32_ps(si));
  const __m128 zero = _mm_castsi128_ps(_mm_cmpeq_epi32(si, _mm_setzero_si128()));
  return _mm_andnot_ps(zero, refined(s, _mm_set1_ps(0.5f)));
}

inline __m128d magn2_64f(__m128d re, __m128d im) {
  return _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(re, re), _mm_mul_pd(im, im)));
}

void magn_split_partial(const Zari32f* re, const Zari32f* im, Zari32f* dst, int count) {
  float a[4] = {}, b[4] = {}, r[4];
  std::memcpy(a, re, std::size_t(count) * 4);
  std::memcpy(b, im, std::size_t(count) * 4);
  _mm_storeu_ps(r, magn4_split(_mm_loadu_ps(a), _mm_loadu_ps(b)));
  std::memcpy(dst, r, std::size_t(count) * 4);
}

void magn_64f_one(const Zari64f* re, const Zari64f* im, Zari64f* dst) {
  double a, b, r;
  std::memcpy(&a, re, 8);
  std::memcpy(&b, im, 8);
  _mm_store_sd(&r, magn2_64f(_mm_set_sd(a), _mm_set_sd(b)));
  std::memcpy(dst, &r, 8);
}

void magn_16sc_partial(const unsigned char* in, Zari32f* dst, int count) {
  unsigned char buf[16] = {};
  float r[4];
  std::memcpy(buf, in, std::size_t(count) * 4);
  _mm_storeu_ps(r, magn4_16sc(_mm_loadu_si128(reinterpret_cast<const __m128i*>(buf))));
  std::memcpy(dst, r, std::size_t(count) * 4);
}

// Two 32sc elements (re0, im0, re1, im1) to their scaled, limited, rounded magnitudes.
inline __m128i magn2_32sc(__m128i v, int sf, __m128d scale) {
  const __m128d a = _mm_cvtepi32_pd(v);
  const __m128d b = _mm_cvtepi32_pd(_mm_shuffle_epi32(v, 0xEE));
  __m128d m = _mm_sqrt_pd(_mm_hadd_pd(_mm_mul_pd(a, a), _mm_mul_pd(b, b)));
  if (sf != 0) m = _mm_mul_pd(m, scale);
  if (sf <= 0) m = _mm_min_pd(m, _mm_set1_pd(2147483647.0));
  return _mm_cvtpd_epi32(m);
}

inline int head_to_16(const void* dst, int elem) {
  const uintptr_t d = addr(dst);
  if (d % unsigned(elem)) return 0;
  return int(((16 - (d & 15)) & 15) / unsigned(elem));
}

}  // namespace

void ZB(ownzariMagn_32f)(const Zari32f* re, const Zari32f* im, Zari32f* dst, int len) {
  const int head = head_to_16(dst, 4);
  int n = 0;
  for (; n < len && n < head; ++n) magn_split_partial(re + n, im + n, dst + n, 1);
  const bool da = (addr(dst + n) & 15) == 0;
  for (; n + 8 <= len; n += 8) {
    const __m128 m0 = magn4_split(_mm_loadu_ps(re + n), _mm_loadu_ps(im + n));
    const __m128 m1 = magn4_split(_mm_loadu_ps(re + n + 4), _mm_loadu_ps(im + n + 4));
    if (da) {
      _mm_store_ps(dst + n, m0);
      _mm_store_ps(dst + n + 4, m1);
    } else {
      _mm_storeu_ps(dst + n, m0);
      _mm_storeu_ps(dst + n + 4, m1);
    }
  }
  for (int k; n < len; n += k) {
    k = len - n >= 4 ? 4 : len - n;
    magn_split_partial(re + n, im + n, dst + n, k);
  }
}

void ZB(ownzariMagn_64f)(const Zari64f* re, const Zari64f* im, Zari64f* dst, int len) {
  int n = 0;
  if (len > 0 && (addr(dst) & 15) == 8) magn_64f_one(re + n, im + n, dst + n), ++n;
  const bool da = (addr(dst + n) & 15) == 0;
  for (; n + 2 <= len; n += 2) {
    const __m128d m = magn2_64f(_mm_loadu_pd(re + n), _mm_loadu_pd(im + n));
    if (da)
      _mm_store_pd(dst + n, m);
    else
      _mm_storeu_pd(dst + n, m);
  }
  if (n < len) magn_64f_one(re + n, im + n, dst + n);
}

void ZB(ownzariMagn_16sc32f)(const Zari16sc* src, Zari32f* dst, int len) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(src);
  const int head = head_to_16(dst, 4);
  int n = 0;
  for (; n < len && n < head; ++n) magn_16sc_partial(in + 4 * n, dst + n, 1);
  for (; n + 8 <= len; n += 8) {
    const __m128 m0 = magn4_16sc(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * n)));
    const __m128 m1 =
        magn4_16sc(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * n + 16)));
    _mm_storeu_ps(dst + n, m0);
    _mm_storeu_ps(dst + n + 4, m1);
  }
  for (int k; n < len; n += k) {
    k = len - n >= 4 ? 4 : len - n;
    magn_16sc_partial(in + 4 * n, dst + n, k);
  }
}

void ZB(ownzariMagn_32sc32s_Sfs_ASM)(const Zari32sc* src, int32_t* dst, int len, int scaleFactor) {
  const unsigned caller = _mm_getcsr();
  if (caller & 0x6000) _mm_setcsr(caller & ~0x6000u);
  // Beyond +-64 the scaled result is 0, or saturated, exactly as at +-64.
  const int sf = scaleFactor < -64 ? -64 : scaleFactor > 64 ? 64 : scaleFactor;
  double scale = 1.0;
  for (int i = 0; i < sf; ++i) scale *= 0.5;
  for (int i = 0; i > sf; --i) scale *= 2.0;
  const __m128d vscale = _mm_set1_pd(scale);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(src);
  unsigned char* out = reinterpret_cast<unsigned char*>(dst);
  int n = 0;
  for (; n + 2 <= len; n += 2) {
    const __m128i r = magn2_32sc(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * n)), sf, vscale);
    std::memcpy(out + 4 * n, &r, 8);
  }
  if (n < len) {
    unsigned char buf[16] = {};
    std::memcpy(buf, in + 8 * n, 8);
    const __m128i r = magn2_32sc(_mm_loadu_si128(reinterpret_cast<const __m128i*>(buf)), sf, vscale);
    std::memcpy(out + 4 * n, &r, 4);
  }
  if (caller & 0x6000) _mm_setcsr((_mm_getcsr() & ~0x6000u) | (caller & 0x6000u));
}
#endif

#if defined(ZARI_BUILD_AVX2) || defined(ZARI_BUILD_AVX512)
// ---- 256-bit kernels with fused multiply-add: avx2 and avx512 ------------------------------
namespace {

// The second-order refinement of r ~ 1/sqrt(s): e = 1 - (s*r)*r, r' = r + (r*e)*(0.5 + 0.375*e).
struct Refined {
  __m256 s, r, e, re;
};
inline Refined refine2(__m256 s) {
  Refined q;
  q.s = s;
  q.r = _mm256_rsqrt_ps(s);
  q.e = _mm256_fnmadd_ps(_mm256_mul_ps(s, q.r), q.r, _mm256_set1_ps(1.0f));
  q.re = _mm256_mul_ps(q.r, q.e);
  return q;
}
inline __m256 root(const Refined& q) {
  const __m256 p = _mm256_fmadd_ps(_mm256_set1_ps(0.375f), q.e, _mm256_set1_ps(0.5f));
  return _mm256_mul_ps(q.s, _mm256_fmadd_ps(q.re, p, q.r));
}

// s of one element for the head, the tail and the single path: re*re fused into the sum.
inline float square_fused(const float* c) {
  const float re = load_f(c), im = load_f(c + 1);
  return _mm_cvtss_f32(_mm_fmadd_ss(_mm_set_ss(re), _mm_set_ss(re), _mm_set_ss(im * im)));
}
// Zero and denormal squares become 0: the square root routine's fallback catches 0, not them.
inline float flush(float s) {
  uint32_t b;
  std::memcpy(&b, &s, 4);
  return (b & 0x7F800000u) ? s : 0.0f;
}

// 16 elements (32 floats) to the 16 squared magnitudes, in order, unfused.
inline void squares16(const float* in, __m256& s0, __m256& s1) {
  const __m256 a = _mm256_loadu_ps(in), b = _mm256_loadu_ps(in + 8);
  const __m256 c = _mm256_loadu_ps(in + 16), d = _mm256_loadu_ps(in + 24);
  // hadd works per 128-bit half: the quadword permute restores element order.
  const __m256 h0 = _mm256_hadd_ps(_mm256_mul_ps(a, a), _mm256_mul_ps(b, b));
  const __m256 h1 = _mm256_hadd_ps(_mm256_mul_ps(c, c), _mm256_mul_ps(d, d));
  s0 = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(h0), 0xD8));
  s1 = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(h1), 0xD8));
}

// 2.0e-38 (bits 0x00D9C7DD): below it the refined estimate loses accuracy.
inline __m256 block_estimate_serves(__m256 s) {
  const __m256 lo = _mm256_castsi256_ps(_mm256_set1_epi32(0x00D9C7DD));
  return _mm256_and_ps(_mm256_cmp_ps(s, lo, _CMP_GE_OQ),
                       _mm256_cmp_ps(s, _mm256_set1_ps(kInf), _CMP_LT_OQ));
}

// Squares of `count` elements, flushed, into dst; then their roots in place.
void via_sqrt16(const float* in, float* out, int count);

constexpr unsigned kMasks = 0x1F80;
// Invalid, denormal and underflow arise inside the estimate on the very inputs the kernel then
// takes exactly (0 * Inf, tiny intermediates); they describe nothing the caller asked for. Only
// overflow and inexact are handed on.
constexpr unsigned kHandedOn = 0x28;

}  // namespace

int ZB(ownzariSqrt16_32f)(const Zari32f* src, Zari32f* dst, int count) {
  float buf[16];
  for (int i = 0; i < 16; ++i) buf[i] = 1.0f;
  if (count > 0) std::memcpy(buf, src, std::size_t(count) * sizeof(float));
  const __m256 s0 = _mm256_loadu_ps(buf), s1 = _mm256_loadu_ps(buf + 8);
  const Refined q0 = refine2(s0), q1 = refine2(s1);
  const __m256 nan = _mm256_or_ps(_mm256_cmp_ps(q0.re, q0.re, _CMP_UNORD_Q),
                                  _mm256_cmp_ps(q1.re, q1.re, _CMP_UNORD_Q));
  int result = 0;
  if (_mm256_movemask_ps(nan)) {
    const __m256 z = _mm256_setzero_ps();
    result = _mm256_movemask_ps(_mm256_cmp_ps(s0, z, _CMP_LT_OQ)) |
             _mm256_movemask_ps(_mm256_cmp_ps(s1, z, _CMP_LT_OQ));
    _mm256_storeu_ps(buf, _mm256_sqrt_ps(s0));
    _mm256_storeu_ps(buf + 8, _mm256_sqrt_ps(s1));
  } else {
    _mm256_storeu_ps(buf, root(q0));
    _mm256_storeu_ps(buf + 8, root(q1));
  }
  if (count > 0) std::memcpy(dst, buf, std::size_t(count) * sizeof(float));
  return result;
}

namespace {
void via_sqrt16(const float* in, float* out, int count) {
  float s[16];
  for (int i = 0; i < count; ++i) s[i] = flush(square_fused(in + 2 * i));
  std::memcpy(out, s, std::size_t(count) * sizeof(float));
  ZB(ownzariSqrt16_32f)(out, out, count);
}
}  // namespace

void ZB(ownzariMagn_32fc)(const Zari32fc* src, Zari32f* dst, int len) {
  const unsigned caller = _mm_getcsr();
  if ((caller & kMasks) != kMasks) _mm_setcsr((caller | kMasks) & ~0x1Fu);

  const float* in = reinterpret_cast<const float*>(src);
  float* out = dst;

  int n = 0;
  const unsigned q = unsigned(addr(dst) % 32) / 4;
  if (q != 0) {
    n = int(8 - q) < len ? int(8 - q) : len;
    via_sqrt16(in, out, n);
  }
  if (addr(out + n) % 32 != 0) {
    for (; n < len; ++n) store_f(out + n, ZB(zariSqrtOneF)(square_fused(in + 2 * n)));
  } else {
    for (; n + 16 <= len; n += 16) {
      __m256 s0, s1;
      squares16(in + 2 * n, s0, s1);
      if (_mm256_movemask_ps(_mm256_and_ps(block_estimate_serves(s0), block_estimate_serves(s1))) ==
          0xFF) {
        _mm256_store_ps(out + n, root(refine2(s0)));
        _mm256_store_ps(out + n + 8, root(refine2(s1)));
      } else {
        _mm256_store_ps(out + n, _mm256_sqrt_ps(s0));
        _mm256_store_ps(out + n + 8, _mm256_sqrt_ps(s1));
      }
    }
    if (n < len) via_sqrt16(in + 2 * n, out + n, len - n);
  }

  const unsigned after = _mm_getcsr();
  const unsigned restored = caller | (after & kHandedOn);
  if (after != restored) _mm_setcsr(restored);
}
#endif

ZariStatus ZB(zariMagnitude_32fc)(const Zari32fc* src, Zari32f* dst, int len) {
  if (!src || !dst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
#if defined(ZARI_BUILD_AVX2) || defined(ZARI_BUILD_AVX512)
  ZB(ownzariMagn_32fc)(src, dst, len);
#else
  ZB(ownzariMagn_32fc32f)(src, dst, len);
#endif
  return statusOk;
}

ZARI_BUILD_END
