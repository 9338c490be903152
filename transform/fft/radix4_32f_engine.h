// The single-precision radix-4/radix-8 pass engine, written once for both block widths.
//
// Every pass after the first works on split blocks: B consecutive elements stored as their B
// real parts followed by their B imaginary parts, in the same 8B bytes the interleaved samples
// would fill. B is the vector width (4 in the SSE builds, 8 in the AVX builds), so a pass loads
// whole vectors of real parts and of imaginary parts and needs no shuffle. Element e of a
// working area lives at float 2B(e / B) + e % B (real) and B floats later (imaginary); every
// leg of a pass is a whole number of blocks, so a leg that starts at element e starts at float 2e.
//
// Rounding: a twiddle product with a table entry rounds each of its four products on its own,
// except in the builds with FMA, where one product of each part joins the sum in one rounding.
// Products with the radix-8 constants are always rounded on their own. Both directions read the
// same table of forward factors; the inverse conjugates them.
#ifndef ZARI_FFT_RADIX4_32F_ENGINE_H
#define ZARI_FFT_RADIX4_32F_ENGINE_H

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "fft/small_32f_simd.h"

ZARI_BUILD_BEGIN
namespace r4 {
using namespace s32;

// sqrt(1/2) one unit in the last place above the nearest float, unlike the fixed-size kernels:
// the engine's results are defined with this value, so every copy of the engine and every
// consumer that compares bits with it must use the same one.
constexpr uint32_t kR8C = 0x3F3504F4u;
constexpr uint32_t kR8S = 0xBF3504F4u;

inline bool aligned(const void* p, std::size_t bytes) {
  return (reinterpret_cast<std::uintptr_t>(p) & (bytes - 1)) == 0;
}

// log2 n for a power of two; for anything else a value the entries' assertions reject.
inline int order_of(int n) {
  int m = 0;
  while (m < 30 && (1 << m) < n) ++m;
  return m;
}

// ---- vector access by width ----------------------------------------------------------------

template <int Width>
struct Vec;

template <>
struct Vec<4> {
  using V = v4;
  static constexpr int B = 4;
  static v4 load(const float* p) { return _mm_load_ps(p); }
  static void store(float* p, v4 v) { _mm_store_ps(p, v); }
  static void storeu(float* p, v4 v) { _mm_storeu_ps(p, v); }
  static v4 all(uint32_t bits) { return _mm_castsi128_ps(_mm_set1_epi32(int(bits))); }
  // Real and imaginary parts of B elements as B interleaved samples.
  static void put_interleaved(float* p, v4 re, v4 im) {
    storeu(p, _mm_unpacklo_ps(re, im));
    storeu(p + 4, _mm_unpackhi_ps(re, im));
  }
};

#if defined(__AVX__)
template <>
struct Vec<8> {
  using V = v8;
  static constexpr int B = 8;
  static v8 load(const float* p) { return _mm256_load_ps(p); }
  static void store(float* p, v8 v) { _mm256_store_ps(p, v); }
  // avx splits unaligned 32-byte stores into halves; the builds with FMA run on processors
  // that store them whole at full speed.
  static void storeu(float* p, v8 v) {
#if defined(__FMA__)
    _mm256_storeu_ps(p, v);
#else
    _mm_storeu_ps(p, _mm256_castps256_ps128(v));
    _mm_storeu_ps(p + 4, _mm256_extractf128_ps(v, 1));
#endif
  }
  static v8 all(uint32_t bits) { return _mm256_castsi256_ps(_mm256_set1_epi32(int(bits))); }
  static void put_interleaved(float* p, v8 re, v8 im) {
    const v8 lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
    storeu(p, _mm256_permute2f128_ps(lo, hi, 0x20));
    storeu(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
  }
};
#endif

// How a pass stores its results: in place in the working area, or (last pass) into the
// caller's array, at any alignment, as split blocks or as interleaved samples, or into two
// arrays of real and imaginary parts (Planar when both are aligned to the vectors, PlanarU at
// any alignment).
enum class Out { Work, Split, Interleaved, Planar, PlanarU };

// Two destination arrays: element e's real part at re[e], its imaginary part at im[e].
struct Planar {
  float* re;
  float* im;
};

template <Out How, class V>
inline void put(float* p, V re, V im) {
  using A = Vec<int(sizeof(V) / 4)>;
  if (How == Out::Work) {
    A::store(p, re);
    A::store(p + A::B, im);
  } else if (How == Out::Split) {
    A::storeu(p, re);
    A::storeu(p + A::B, im);
  } else {
    A::put_interleaved(p, re, im);
  }
}

// The same at float `at` of a working layout (element e starts at float 2e): into the area that
// starts at `base`, or into two arrays at element at / 2.
template <Out How, class V>
inline void put(float* base, std::ptrdiff_t at, V re, V im) {
  put<How>(base + at, re, im);
}
template <Out How, class V>
inline void put(Planar d, std::ptrdiff_t at, V re, V im) {
  using A = Vec<int(sizeof(V) / 4)>;
  const std::ptrdiff_t e = at / 2;
  if (How == Out::Planar) {
    A::store(d.re + e, re);
    A::store(d.im + e, im);
  } else {
    A::storeu(d.re + e, re);
    A::storeu(d.im + e, im);
  }
}

// ---- arithmetic ----------------------------------------------------------------------------

// (re, im) times the table entry (wr, wi), or times its conjugate for the inverse.
template <bool Inv, class V>
inline void cmul(V& re, V& im, V wr, V wi) {
  const V a = re, b = im;
  if (Inv) {
    re = madd(wi, b, mul(wr, a));
    im = nmadd(wi, a, mul(wr, b));
  } else {
    re = nmadd(wi, b, mul(wr, a));
    im = madd(wi, a, mul(wr, b));
  }
}

// d0 - i d1 (forward) or d0 + i d1 (inverse) into (r1, i1), the other one into (r3, i3).
template <bool Inv, class V>
inline void rot(V d0r, V d0i, V d1r, V d1i, V& r1, V& i1, V& r3, V& i3) {
  const V p_r = add(d0r, d1i), p_i = sub(d0i, d1r);  // d0 - i d1
  const V m_r = sub(d0r, d1i), m_i = add(d0i, d1r);  // d0 + i d1
  if (Inv) {
    r1 = m_r, i1 = m_i, r3 = p_r, i3 = p_i;
  } else {
    r1 = p_r, i1 = p_i, r3 = m_r, i3 = m_i;
  }
}

// Radix-4 butterfly of the twiddled legs u0..u3 (residues 0, 2, 1, 3 in memory order);
// outputs in natural order.
template <bool Inv, class V>
inline void bfly4(V r[4], V i[4]) {
  const V s0r = add(r[0], r[1]), s0i = add(i[0], i[1]);
  const V d0r = sub(r[0], r[1]), d0i = sub(i[0], i[1]);
  const V s1r = add(r[2], r[3]), s1i = add(i[2], i[3]);
  const V d1r = sub(r[2], r[3]), d1i = sub(i[2], i[3]);
  r[0] = add(s0r, s1r), i[0] = add(s0i, s1i);
  r[2] = sub(s0r, s1r), i[2] = sub(s0i, s1i);
  rot<Inv>(d0r, d0i, d1r, d1i, r[1], i[1], r[3], i[3]);
}

// Radix-8 butterfly; z[q] is the twiddled value of residue q (memory legs 0, 4, 2, 6, 1, 5, 3,
// 7 hold residues 0, 1, 2, 3, 4, 5, 6, 7 after the bit-reversed reading), o[q] output q.
template <bool Inv, class V>
inline void bfly8(const V zr[8], const V zi[8], V orr[8], V oi[8]) {
  using A = Vec<int(sizeof(V) / 4)>;
  const V c = A::all(kR8C), s = A::all(kR8S);
  const V s04r = add(zr[0], zr[4]), s04i = add(zi[0], zi[4]);
  const V d04r = sub(zr[0], zr[4]), d04i = sub(zi[0], zi[4]);
  const V s26r = add(zr[2], zr[6]), s26i = add(zi[2], zi[6]);
  const V d26r = sub(zr[2], zr[6]), d26i = sub(zi[2], zi[6]);
  const V s15r = add(zr[1], zr[5]), s15i = add(zi[1], zi[5]);
  const V d15r = sub(zr[1], zr[5]), d15i = sub(zi[1], zi[5]);
  const V s37r = add(zr[3], zr[7]), s37i = add(zi[3], zi[7]);
  const V d37r = sub(zr[3], zr[7]), d37i = sub(zi[3], zi[7]);
  const V e0r = add(s04r, s26r), e0i = add(s04i, s26i);
  const V e2r = sub(s04r, s26r), e2i = sub(s04i, s26i);
  V e1r, e1i, e3r, e3i, pr, pi, qr, qi;
  rot<Inv>(d04r, d04i, d26r, d26i, e1r, e1i, e3r, e3i);
  rot<Inv>(d15r, d15i, d37r, d37i, pr, pi, qr, qi);
  const V o0r = add(s15r, s37r), o0i = add(s15i, s37i);
  const V fr = sub(s15r, s37r), fi = sub(s15i, s37i);
  // e^(-i pi/4) P and e^(-3i pi/4) Q, or their conjugates.
  V o1r, o1i, o3r, o3i;
  const V cpr = mul(c, pr), cpi = mul(c, pi), sqr = mul(s, qr), sqi = mul(s, qi);
  if (Inv) {
    o1r = sub(cpr, cpi), o1i = add(cpi, cpr);
    o3r = add(sqr, sqi), o3i = sub(sqi, sqr);
  } else {
    o1r = add(cpr, cpi), o1i = sub(cpi, cpr);
    o3r = sub(sqr, sqi), o3i = add(sqr, sqi);
  }
  orr[0] = add(e0r, o0r), oi[0] = add(e0i, o0i);
  orr[4] = sub(e0r, o0r), oi[4] = sub(e0i, o0i);
  // E2 - i F and E2 + i F (forward); exchanged for the inverse.
  rot<Inv>(e2r, e2i, fr, fi, orr[2], oi[2], orr[6], oi[6]);
  orr[1] = add(e1r, o1r), oi[1] = add(e1i, o1i);
  orr[5] = sub(e1r, o1r), oi[5] = sub(e1i, o1i);
  orr[3] = add(e3r, o3r), oi[3] = add(e3i, o3i);
  orr[7] = sub(e3r, o3r), oi[7] = sub(e3i, o3i);
}

// ---- passes --------------------------------------------------------------------------------

// One radix-R pass of span L over n elements (n / (R L) groups) of the working area `in`,
// results to `out` (the working area itself, or the caller's arrays for the last pass). Each
// group reads the pass's section of the table from its start: per block of B consecutive k, the
// R - 1 factors W^k .. W^((R-1)k), each as B real parts then B imaginary parts.
template <bool Inv, int R, Out How, int Width, class D>
void pass(const float* in, D out, int n, int L, const float* tw) {
  using A = Vec<Width>;
  using V = typename A::V;
  constexpr int B = A::B;
  // Memory leg q holds residue rev(q); table factor j multiplies the leg of residue j.
  constexpr int kLegOfFactor4[4] = {0, 2, 1, 3};
  constexpr int kLegOfFactor8[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const std::ptrdiff_t leg = 2 * std::ptrdiff_t(L);
  for (std::ptrdiff_t g = 0; g < std::ptrdiff_t(n); g += std::ptrdiff_t(R) * L) {
    const float* rec = tw;
    for (int b = 0; b < L; b += B, rec += 2 * B * (R - 1)) {
      const std::ptrdiff_t at = 2 * (g + b);
      V zr[R], zi[R];
      for (int j = 0; j < R; ++j) {
        const int q = R == 4 ? kLegOfFactor4[j] : kLegOfFactor8[j];
        zr[j] = A::load(in + at + q * leg);
        zi[j] = A::load(in + at + q * leg + B);
        if (j > 0)
          cmul<Inv>(zr[j], zi[j], A::load(rec + 2 * B * (j - 1)), A::load(rec + 2 * B * (j - 1) + B));
      }
      if (R == 4) {
        // bfly4 takes its legs in memory order: residues 0, 2, 1, 3.
        V r[4] = {zr[0], zr[2], zr[1], zr[3]}, i[4] = {zi[0], zi[2], zi[1], zi[3]};
        bfly4<Inv>(r, i);
        for (int q = 0; q < 4; ++q) put<How>(out, at + q * leg, r[q], i[q]);
      } else {
        V orr[8], oi[8];
        bfly8<Inv>(zr, zi, orr, oi);
        for (int q = 0; q < R; ++q) put<How>(out, at + q * leg, orr[q], oi[q]);
      }
    }
  }
}

template <bool Inv, Out How, int Width, class D>
inline void pass_r(int radix, const float* in, D out, int n, int L, const float* tw) {
  if (radix == 4)
    pass<Inv, 4, How, Width>(in, out, n, L, tw);
  else
    pass<Inv, 8, How, Width>(in, out, n, L, tw);
}

// The first pass's 4-point transforms of two sequences at once: lane pair 0 of x0..x3 holds
// x[r], x[r + n/4], x[r + n/2], x[r + 3n/4] of one, lane pair 1 those of the other. Writes the
// two split blocks of four (a, then b), 16-byte aligned.
template <bool Inv>
inline void first4x2(v4 x0, v4 x1, v4 x2, v4 x3, float* a, float* b) {
  const v4 s = add(x0, x2), t = sub(x0, x2), u = add(x1, x3), v = sub(x1, x3);
  // -i v (forward) or +i v (inverse): one sign bit, then the parts exchanged.
  const v4 w = swap(flip(v, row4(Inv ? kSignIm : kSignRe)));
  v4 y0 = add(s, u), y1 = add(t, w), y2 = sub(s, u), y3 = sub(t, w);
  _MM_TRANSPOSE4_PS(y0, y1, y2, y3);
  _mm_store_ps(a, y0);
  _mm_store_ps(a + 4, y1);
  _mm_store_ps(b, y2);
  _mm_store_ps(b + 4, y3);
}

// First pass on bit-reversed input: block b of `work` receives the 4-point transform of
// samples 4b..4b+3 of `src` (which hold residues 0, 2, 1, 3). nb blocks, an even number.
template <bool Inv>
void first_bitrev(const float* src, float* work, int nb) {
  for (int b = 0; b < nb; b += 2) {
    const float* p = src + 8 * b;
    // A few cache lines ahead of the reads: 256 bytes in the SSE builds, 512 and 576 in the
    // AVX builds, whose passes consume the data twice as fast.
    if (Build::vector_bytes == 16) {
      _mm_prefetch(reinterpret_cast<const char*>(p + 64), _MM_HINT_T0);
    } else {
      _mm_prefetch(reinterpret_cast<const char*>(p + 128), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(p + 144), _MM_HINT_T0);
    }
    const v4 p0 = loadu(p), p1 = loadu(p + 4), p2 = loadu(p + 8), p3 = loadu(p + 12);
    first4x2<Inv>(_mm_movelh_ps(p0, p2), _mm_movelh_ps(p1, p3), _mm_movehl_ps(p2, p0),
                  _mm_movehl_ps(p3, p1), work + 8 * b, work + 8 * b + 8);
  }
}

// First pass on natural-order input, the bit reversal folded in: block g of `work` receives
// the 4-point transform of x[r], x[r + n/4], x[r + n/2], x[r + 3n/4] with r = rev_(m-2)(g).
// The iteration counts come from n, never from the table.
//
// Pairs: iteration j serves blocks 2j, 2j + n/8, 2j + 1 and 2j + 1 + n/8 from the sample pairs
// at r = t[4j] and r + n/8 of each quarter.
template <bool Inv>
void first_gather_pairs(const float* src, float* work, int n, const int32_t* idx) {
  const std::ptrdiff_t q = n / 4, h = n / 8;  // a quarter, an eighth (in samples)
  for (int j = 0; j < n / 16; ++j) {
    const std::ptrdiff_t r = j == 0 ? 0 : idx[4 * j];
    assert((r > 0 || j == 0) && r + h + 1 < q);
    const float* p = src + 2 * r;
    const float* p8 = p + 2 * h;
    first4x2<Inv>(loadu(p), loadu(p + 2 * q), loadu(p + 4 * q), loadu(p + 6 * q),
                  work + 16 * j, work + 16 * j + n);
    first4x2<Inv>(loadu(p8), loadu(p8 + 2 * q), loadu(p8 + 4 * q), loadu(p8 + 6 * q),
                  work + 16 * j + 8, work + 16 * j + 8 + n);
  }
}

// Quads (n >= 1024): iteration j takes r = 2 t[8j] and the four samples from r and from r + n/8
// of each quarter, so that each 32-byte run read is used whole; samples r + 1, r + 2, r + 3 feed
// blocks n/8, n/16 and 3n/16 further on.
template <bool Inv>
void first_gather_quads(const float* src, float* work, int n, const int32_t* idx) {
  const std::ptrdiff_t q = n / 4, h = n / 8;
  for (int j = 0; j < n / 32; ++j) {
    const std::ptrdiff_t r = j == 0 ? 0 : 2 * std::ptrdiff_t(idx[8 * j]);
    assert((r > 0 || j == 0) && r + h + 3 < q);
    for (int half = 0; half < 2; ++half) {
      const float* p = src + 2 * (r + half * h);
      float* w = work + 16 * j + 8 * half;
      first4x2<Inv>(loadu(p), loadu(p + 2 * q), loadu(p + 4 * q), loadu(p + 6 * q), w, w + n);
      first4x2<Inv>(loadu(p + 4), loadu(p + 2 * q + 4), loadu(p + 4 * q + 4),
                    loadu(p + 6 * q + 4), w + n / 2, w + 3 * n / 2);
    }
  }
}

// Sixteens (AVX builds, n >= 64): step k takes j0 = 4 t[16k] = 8 rev_(m-6)(k) and serves the
// sixteen indices j0 + u + 4v + (n/8)w (u = 0..3; v, w = 0, 1), whose blocks are
// 2k + w + v n/32 + rev_2(u) n/16: one table read per sixteen blocks, each run of four
// consecutive samples read whole.
template <bool Inv>
void first_gather_sixteens(const float* src, float* work, int n, const int32_t* idx) {
  const std::ptrdiff_t q = n / 4;
  for (int k = 0; k < n / 64; ++k) {
    const std::ptrdiff_t j0 = k == 0 ? 0 : 4 * std::ptrdiff_t(idx[16 * k]);
    assert((j0 > 0 || k == 0) && j0 + n / 8 + 7 < q);
    for (int w = 0; w < 2; ++w)
      for (int v = 0; v < 2; ++v) {
        const float* p = src + 2 * (j0 + 4 * v + std::ptrdiff_t(w) * (n / 8));
        float* b = work + 8 * (2 * std::ptrdiff_t(k) + w + std::ptrdiff_t(v) * (n / 32));
        first4x2<Inv>(loadu(p), loadu(p + 2 * q), loadu(p + 4 * q), loadu(p + 6 * q), b, b + n);
        first4x2<Inv>(loadu(p + 4), loadu(p + 2 * q + 4), loadu(p + 4 * q + 4),
                      loadu(p + 6 * q + 4), b + n / 2, b + 3 * n / 2);
      }
  }
}

// Every form writes the same blocks. The SSE builds read pairs, or from 1024 samples on
// quads when the source is aligned, so that each cache line fetched is used whole; the AVX
// builds read sixteens.
template <bool Inv>
void first_gather(const float* src, float* work, int n, const int32_t* idx) {
  if (Build::vector_bytes == 32)
    first_gather_sixteens<Inv>(src, work, n, idx);
  else if (n >= 1024 && aligned(src, 16))
    first_gather_quads<Inv>(src, work, n, idx);
  else
    first_gather_pairs<Inv>(src, work, n, idx);
}

// The Norm index table of order m, as far as a debug build can afford to look: entry 1 names
// the order (2 rev(1) = n/4) and entry n/4 is the terminator. A table of another order would
// send the gather outside the source.
inline void check_index_table(const int32_t* idx, int n) {
  (void)idx, (void)n;
  assert(idx != nullptr);
  assert(idx[0] == 0 && idx[1] == n / 4 && idx[n / 4] == 0);
}

// ---- first passes from two arrays ----------------------------------------------------------
//
// The split-array entries hold their data as an array of real parts and an array of imaginary
// parts. Their first passes fill the same working blocks, with the same sums, as the first
// passes above, so everything after them is the engine unchanged.

// Four 4-point transforms side by side: lane l of the rows at re + a q and im + a q (a = 0..3)
// holds x[r + a n/4] of transform l. Transform l's block (Y0..Y3 real parts, then imaginary
// parts) goes to out[l], 16-byte aligned.
template <bool Inv, bool Aligned>
inline void first4_planar(const float* re, const float* im, std::ptrdiff_t q, float* const out[4]) {
  v4 xr[4], xi[4];
  for (int a = 0; a < 4; ++a) {
    xr[a] = Aligned ? _mm_load_ps(re + a * q) : loadu(re + a * q);
    xi[a] = Aligned ? _mm_load_ps(im + a * q) : loadu(im + a * q);
  }
  const v4 sr = add(xr[0], xr[2]), si = add(xi[0], xi[2]);
  const v4 tr = sub(xr[0], xr[2]), ti = sub(xi[0], xi[2]);
  const v4 ur = add(xr[1], xr[3]), ui = add(xi[1], xi[3]);
  const v4 vr = sub(xr[1], xr[3]), vi = sub(xi[1], xi[3]);
  v4 yr[4], yi[4];
  yr[0] = add(sr, ur), yi[0] = add(si, ui);
  yr[2] = sub(sr, ur), yi[2] = sub(si, ui);
  rot<Inv>(tr, ti, vr, vi, yr[1], yi[1], yr[3], yi[3]);
  _MM_TRANSPOSE4_PS(yr[0], yr[1], yr[2], yr[3]);
  _MM_TRANSPOSE4_PS(yi[0], yi[1], yi[2], yi[3]);
  for (int l = 0; l < 4; ++l) {
    _mm_store_ps(out[l], yr[l]);
    _mm_store_ps(out[l] + 4, yi[l]);
  }
}

// First pass on natural-order input, the bit reversal folded in, as first_gather: block g of
// `work` receives the 4-point transform of x[r], x[r + n/4], x[r + n/2], x[r + 3n/4] with
// r = rev_(m-2)(g). A step reads one vector of four (SSE) or two (AVX) consecutive values at
// each quarter, from one index-table entry; lane l of half h of step k feeds block k + h n/32
// of quarter rev_2(l). The step count comes from n, never from the table.
template <bool Inv, bool Aligned>
void first_gather_planar(const float* re, const float* im, float* work, int n,
                         const int32_t* idx) {
  constexpr int lanes = Build::vector_bytes / 4;
  const std::ptrdiff_t q = n / 4;
  const int steps = n / (4 * lanes);
  for (int k = 0; k < steps; ++k) {
    const std::ptrdiff_t r = k == 0 ? 0 : std::ptrdiff_t(lanes / 2) * idx[lanes * k];
    assert((r > 0 || k == 0) && r + lanes <= q);
    for (int h = 0; h < lanes / 4; ++h) {
      float* b = work + 8 * (k + std::ptrdiff_t(h) * steps);
      float* const out[4] = {b, b + n, b + n / 2, b + 3 * std::ptrdiff_t(n) / 2};
      first4_planar<Inv, Aligned>(re + r + 4 * h, im + r + 4 * h, q, out);
    }
  }
}

// First pass on bit-reversed input, as first_bitrev: block b of `work` receives the 4-point
// transform of values 4b..4b+3. The two arrays are interleaved on the way in, so the sums are
// first_bitrev's own. nb blocks, an even number.
template <bool Inv>
void first_bitrev_planar(const float* re, const float* im, float* work, int nb) {
  // 256 bytes ahead in each array in the SSE builds, 512 in the AVX builds.
  constexpr int ahead = Build::vector_bytes * 4;
  for (int b = 0; b < nb; b += 2) {
    const float* r = re + 4 * std::ptrdiff_t(b);
    const float* i = im + 4 * std::ptrdiff_t(b);
    _mm_prefetch(reinterpret_cast<const char*>(r + ahead), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(i + ahead), _MM_HINT_T0);
    const v4 r0 = loadu(r), i0 = loadu(i), r1 = loadu(r + 4), i1 = loadu(i + 4);
    const v4 p0 = _mm_unpacklo_ps(r0, i0), p1 = _mm_unpackhi_ps(r0, i0);
    const v4 p2 = _mm_unpacklo_ps(r1, i1), p3 = _mm_unpackhi_ps(r1, i1);
    float* w = work + 8 * std::ptrdiff_t(b);
    first4x2<Inv>(_mm_movelh_ps(p0, p2), _mm_movelh_ps(p1, p3), _mm_movehl_ps(p2, p0),
                  _mm_movehl_ps(p3, p1), w, w + 8);
  }
}

// The Norm index table's entry 1 names the order (2 rev(1) = n/4); the split-array entries
// read neither entry 0 nor the terminator.
inline void check_index_order(const int32_t* idx, int n) {
  (void)idx, (void)n;
  assert(idx != nullptr && idx[1] == n / 4);
}

#if !defined(__AVX__)
// e^(-2 pi i k / 8), k = 0..3, with the engine's sqrt(1/2).
alignas(16) constexpr uint32_t kTwd8Re[4] = {0x3F800000u, kR8C, 0, kR8S};
alignas(16) constexpr uint32_t kTwd8Im[4] = {0, kR8S, 0xBF800000u, kR8S};

// The SSE builds' 8-point transform of the sample pairs (x0, x1), (x2, x3), (x4, x5), (x6, x7):
// two 4-point transforms (even and odd samples) and one twiddled radix-2 stage, whose factors
// carry the pass constant. X0..X3 leave as rows y[0] (real) and y[1] (imaginary), X4..X7 as
// y[2] and y[3].
template <bool Inv>
inline void fft8_rows(v4 x01, v4 x23, v4 x45, v4 x67, v4 y[4]) {
  alignas(16) float eo[16];
  first4x2<Inv>(x01, x23, x45, x67, eo, eo + 8);
  const v4 er = _mm_load_ps(eo), ei = _mm_load_ps(eo + 4);
  v4 tr = _mm_load_ps(eo + 8), ti = _mm_load_ps(eo + 12);
  cmul<Inv>(tr, ti, row4(kTwd8Re), row4(kTwd8Im));
  y[0] = add(er, tr), y[1] = add(ei, ti);
  y[2] = sub(er, tr), y[3] = sub(ei, ti);
}
#endif

// ---- stage plans ---------------------------------------------------------------------------

struct Stage {
  int radix, span;
};
// Room for the stages of any int-sized order, so that even an order outside the contract
// cannot write past the plan.
struct Plan {
  Stage stage[16];
  int count;
  void add(int radix, int span) {
    assert(count < 16);
    if (count < 16) stage[count++] = {radix, span};
  }
};

// Twiddle floats of one stage's section.
inline std::ptrdiff_t section_floats(Stage s) { return 2 * std::ptrdiff_t(s.radix - 1) * s.span; }

// SSE builds, orders 4 to 17: one or two radix-4 passes to bring the remaining bits to a
// multiple of three, then radix-8 passes.
inline Plan plan_sse(int m) {
  Plan p{};
  int span = 4;
  const int rem = (m - 2) % 3;
  for (int k = 0; k < (rem == 0 ? 0 : 3 - rem); ++k, span *= 4) p.add(4, span);
  for (; span < (1 << m); span *= 8) p.add(8, span);
  return p;
}

// AVX builds, orders 6 and up: the widening pass (radix 4, span 4) first. Up to order 11 the
// radices come from a table; above it an odd order takes one radix-8 pass of span 16 and every
// other pass is radix 4.
inline Plan plan_avx(int m) {
  static constexpr int kSmall[6][4] = {{4}, {8}, {4, 4}, {8, 4}, {8, 8}, {8, 4, 4}};
  Plan p{};
  p.add(4, 4);
  int span = 16;
  assert(m >= 6);
  if (m <= 11) {
    for (int k = 0; k < 4 && kSmall[m - 6][k]; ++k) {
      p.add(kSmall[m - 6][k], span);
      span *= kSmall[m - 6][k];
    }
    return p;
  }
  if (m % 2) p.add(8, span), span *= 8;
  for (; span < (1 << m); span *= 4) p.add(4, span);
  return p;
}

// ---- drivers -------------------------------------------------------------------------------

// SSE: every pass after the first in `work` over the whole array, the last one into `dst`.
template <bool Inv, Out Last, class D>
void run_sse(float* work, D dst, int n, int m, const float* tw) {
  const Plan p = plan_sse(m);
  for (int s = 0; s + 1 < p.count; ++s) {
    pass_r<Inv, Out::Work, 4>(p.stage[s].radix, work, work, n, p.stage[s].span, tw);
    tw += section_floats(p.stage[s]);
  }
  const Stage last = p.stage[p.count - 1];
  pass_r<Inv, Last, 4>(last.radix, work, dst, n, last.span, tw);
}

#if defined(__AVX__)
// The widening pass: the radix-4 pass of span 4 on split blocks of four, whose outputs leave as
// wide blocks of eight (outputs 0 and 1 of lane k are values k and 4 + k of the group). Two
// groups per step, one in each 16-byte half of the vectors; the four twiddle lanes serve both.
template <bool Inv>
void widen(float* work, int n, const float* tw) {
  const v8 w1r = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(tw));
  const v8 w1i = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(tw + 4));
  const v8 w2r = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(tw + 8));
  const v8 w2i = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(tw + 12));
  const v8 w3r = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(tw + 16));
  const v8 w3i = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(tw + 20));
  for (std::ptrdiff_t g = 0; g < 2 * std::ptrdiff_t(n); g += 64) {
    float* p = work + g;
    v8 r[4], i[4];
    for (int q = 0; q < 4; ++q) {
      const v8 a = _mm256_load_ps(p + 8 * q), b = _mm256_load_ps(p + 32 + 8 * q);
      r[q] = _mm256_permute2f128_ps(a, b, 0x20);
      i[q] = _mm256_permute2f128_ps(a, b, 0x31);
    }
    cmul<Inv>(r[1], i[1], w2r, w2i);
    cmul<Inv>(r[2], i[2], w1r, w1i);
    cmul<Inv>(r[3], i[3], w3r, w3i);
    bfly4<Inv>(r, i);
    // Group g from the low halves, group g + 1 from the high ones.
    _mm256_store_ps(p, _mm256_permute2f128_ps(r[0], r[1], 0x20));
    _mm256_store_ps(p + 8, _mm256_permute2f128_ps(i[0], i[1], 0x20));
    _mm256_store_ps(p + 16, _mm256_permute2f128_ps(r[2], r[3], 0x20));
    _mm256_store_ps(p + 24, _mm256_permute2f128_ps(i[2], i[3], 0x20));
    _mm256_store_ps(p + 32, _mm256_permute2f128_ps(r[0], r[1], 0x31));
    _mm256_store_ps(p + 40, _mm256_permute2f128_ps(i[0], i[1], 0x31));
    _mm256_store_ps(p + 48, _mm256_permute2f128_ps(r[2], r[3], 0x31));
    _mm256_store_ps(p + 56, _mm256_permute2f128_ps(i[2], i[3], 0x31));
  }
}

// AVX: 2048-point segments (16 KiB) take every pass that fits in them, the widening pass first,
// before the next segment is touched; the passes that span more run over the whole array, the
// last one into `dst`. first(at, area, blocks) runs before the widening pass of the segment at
// float `at` (a first pass per segment, or nothing when it has run over the whole array).
template <bool Inv, Out Last, class First, class D>
void run_avx_from(First first, float* work, D dst, int n, int m, const float* tw) {
  const Plan p = plan_avx(m);
  const int seg = n < 2048 ? n : 2048;
  int s_end = 1;  // stages run inside the segments: widening and every non-last one that fits
  while (s_end + 1 < p.count && p.stage[s_end].radix * p.stage[s_end].span <= seg) ++s_end;
  const float* rest = tw;
  for (std::ptrdiff_t at = 0; at < 2 * std::ptrdiff_t(n); at += 2 * seg) {
    first(at, work + at, seg / 4);
    widen<Inv>(work + at, seg, tw);
    const float* t = tw + section_floats(p.stage[0]);
    for (int s = 1; s < s_end; ++s) {
      pass_r<Inv, Out::Work, 8>(p.stage[s].radix, work + at, work + at, seg, p.stage[s].span, t);
      t += section_floats(p.stage[s]);
    }
    rest = t;
  }
  for (int s = s_end; s + 1 < p.count; ++s) {
    pass_r<Inv, Out::Work, 8>(p.stage[s].radix, work, work, n, p.stage[s].span, rest);
    rest += section_floats(p.stage[s]);
  }
  const Stage last = p.stage[p.count - 1];
  pass_r<Inv, Last, 8>(last.radix, work, dst, n, last.span, rest);
}

// First passes per segment (plain types rather than lambdas: the instruction-level check reads
// the disassembly, where a lambda's name in a symbol looks like an EVEX operand). None, when
// the first pass has run over the whole array; from an interleaved bit-reversed array; from two.
struct FirstDone {
  void operator()(std::ptrdiff_t, float*, int) const {}
};
template <bool Inv>
struct FirstBitrev {
  const float* src;
  void operator()(std::ptrdiff_t at, float* area, int blocks) const {
    first_bitrev<Inv>(src + at, area, blocks);
  }
};
template <bool Inv>
struct FirstBitrevPlanar {
  const float* re;
  const float* im;
  void operator()(std::ptrdiff_t at, float* area, int blocks) const {
    first_bitrev_planar<Inv>(re + at / 2, im + at / 2, area, blocks);
  }
};

// With `bitrev` set the first pass runs per segment too, from that interleaved array.
template <bool Inv, Out Last>
void run_avx(const float* bitrev, float* work, float* dst, int n, int m, const float* tw) {
  if (bitrev)
    run_avx_from<Inv, Last>(FirstBitrev<Inv>{bitrev}, work, dst, n, m, tw);
  else
    run_avx_from<Inv, Last>(FirstDone{}, work, dst, n, m, tw);
}
#endif

}  // namespace r4
ZARI_BUILD_END

#endif
