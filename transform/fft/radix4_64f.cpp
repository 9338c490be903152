// Double-precision in-place kernels and normal-order entries of the vector builds, on interleaved
// complex values and on split arrays (real parts and imaginary parts apart).
//
// The 128-bit builds run every pass over the whole array, with a radix-8 or radix-4 first pass
// chosen by n. The 256-bit builds start with radix 4, and from 2048 points on run the early
// passes chunk by chunk (1024 points, 16 KiB, at a time) so that they stay in the first-level
// cache; the pass order is the same either way, so chunking changes no result. Both read the
// twiddle table laid out for their own stage plan, which must match the schedules here exactly:
// the table has no header to check against.
#include "fft/radix4_64f_pass.h"

// The split-array first passes hold Z<V2> and Z<V4> values, registers only (see the pass header).
#pragma GCC diagnostic ignored "-Wignored-attributes"

ZARI_BUILD_BEGIN
namespace r64 {
namespace {

#if ZARI_R64_KIND == 1

// Radix of the first pass; afterwards R (points still to combine per transform) decides each
// pass, and only 16 points end on radix 4.
K64_INLINE int first_radix(size_t n) { return (n == 64 || (n >= 512 && n != 1024)) ? 8 : 4; }

// Every pass after the first, over npts points (one transform of n, or several back to back).
template <bool Inv, class Dst>
void passes(double* area, size_t n, size_t npts, int r1, const double* tw, Dst out, int mode) {
  size_t d = r1, rest = n / r1;
  while (rest >= 4) {
    if (rest == 8) return final_pass<8, Inv, V2>(area, out, npts, d, tw, mode);
    if (rest == 4) return final_pass<4, Inv, V2>(area, out, npts, d, tw, mode);
    if (rest == 16 || rest == 32 || rest == 128) {
      tw = pass<4, Inv, Out::split, V2>(area, area, npts, d, tw);
      d *= 4;
      rest /= 4;
    } else {
      tw = pass<8, Inv, Out::split, V2>(area, area, npts, d, tw);
      d *= 8;
      rest /= 8;
    }
  }
}

// One first-pass group: inputs by residue, r results as split blocks at point p.
template <int R, bool Inv>
K64_INLINE void first_group(const V2* a, double* area, size_t p) {
  V2 z[R];
  if constexpr (R == 4)
    first4<Inv>(a, z);
  else
    first8_sum<Inv>(a, z);
  put_split<R>(area, p, z);
}

// Reads data front to back, fetching a few groups ahead (a prefetch past the end is harmless).
template <int R, bool Inv>
void first_inplace(const double* data, double* area, size_t n) {
  for (size_t g = 0; g < n; g += R) {
    const char* ahead = reinterpret_cast<const char*>(data + 2 * g) + 512;
    _mm_prefetch(ahead, _MM_HINT_T0);
    if constexpr (R == 8) _mm_prefetch(ahead + 64, _MM_HINT_T0);
    V2 a[R];
#pragma GCC unroll 8
    for (int u = 0; u < R; ++u) a[rho<R>(u)] = ld1(data + 2 * (g + u));
    first_group<R, Inv>(a, area, g);
  }
}

template <bool Inv>
void inplace(Zari64fc* data_c, size_t n, const double* tw, void* work, int mode) {
  double* data = reinterpret_cast<double*>(data_c);
  double* area = aligned(data, 16) ? data : static_cast<double*>(work);
  const int r1 = first_radix(n);
  if (r1 == 8)
    first_inplace<8, Inv>(data, area, n);
  else
    first_inplace<4, Inv>(data, area, n);
  passes<Inv>(area, n, n, r1, tw, data, mode);
}

// Group g of the bit-reversed input holds src[j + rho*n/r] for residue rho, j the index table's
// entry. The groups are counted from n: the table's terminating zero is never relied on.
template <bool Inv>
void first_gather(const double* src, double* area, size_t n, int r1, const int32_t* index) {
  if (r1 == 4) {
    const size_t q = n / 4;
    for (size_t g = 0; g < q; ++g) {
      const size_t j = g ? size_t(index[g]) / 2 : 0;
      const V2 a[4] = {ld1(src + 2 * j), ld1(src + 2 * (j + q)), ld1(src + 2 * (j + 2 * q)),
                       ld1(src + 2 * (j + 3 * q))};
      first_group<4, Inv>(a, area, 4 * g);
    }
  } else {
    const size_t e = n / 8;
    for (size_t g = 0; g < e; ++g) {
      const size_t j = g ? size_t(index[2 * g]) / 2 : 0;
      V2 a[8];
#pragma GCC unroll 8
      for (int s = 0; s < 8; ++s) a[s] = ld1(src + 2 * (j + s * e));
      first_group<8, Inv>(a, area, 8 * g);
    }
  }
}

template <bool Inv>
void norm(const Zari64fc* src_c, Zari64fc* dst_c, size_t n, const double* tw, const int32_t* index,
          void* work) {
  const double* src = reinterpret_cast<const double*>(src_c);
  double* dst = reinterpret_cast<double*>(dst_c);
  if (n == 8) {
    // One radix-8 butterfly on natural-order input; everything is read before anything is
    // written, so src may be dst.
    V2 a[8], z[8];
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) a[r] = ld1(src + 2 * r);
    first8_sum<Inv>(a, z);
#pragma GCC unroll 8
    for (int q = 0; q < 8; ++q) k64::store(dst + 2 * q, z[q]);
    return;
  }
  // In place, the gathering first pass would overwrite input it has yet to read.
  double* area = (dst != src && aligned(dst, 16)) ? dst : static_cast<double*>(work);
  const int r1 = first_radix(n);
  first_gather<Inv>(src, area, n, r1, index);
  passes<Inv>(area, n, n, r1, tw, dst, 1);
}

// Two transforms at once, of the residues 0 and 1 modulo 8 of an 8n-point source: the gather
// serves both from one table entry (their points are neighbours), and the passes run over both
// spectra as one 2n-point area, spectrum s at points s*n on, both left in split blocks.
template <bool Inv>
void core(const Zari64fc* src_c, Zari64fc* dst_c, size_t n, const double* tw, const int32_t* index,
          void* work) {
  const double* src = reinterpret_cast<const double*>(src_c);
  double* dst = reinterpret_cast<double*>(dst_c);
  double* area = (dst != src && aligned(dst, 16)) ? dst : static_cast<double*>(work);
  const int r1 = first_radix(n);
  if (r1 == 4) {
    for (size_t i = 0; i < n / 4; ++i) {
      const size_t at = i ? 4 * size_t(index[i]) : 0;
      for (size_t s = 0; s < 2; ++s) {
        const double* x = src + 2 * (at + s);
        const V2 a[4] = {ld1(x), ld1(x + 4 * n), ld1(x + 8 * n), ld1(x + 12 * n)};
        first_group<4, Inv>(a, area, s * n + 4 * i);
      }
    }
  } else {
    for (size_t i = 0; i < n / 8; ++i) {
      const size_t at = i ? 4 * size_t(index[2 * i]) : 0;
      for (size_t s = 0; s < 2; ++s) {
        const double* x = src + 2 * (at + s);
        V2 a[8];
#pragma GCC unroll 8
        for (size_t u = 0; u < 8; ++u) a[u] = ld1(x + 2 * u * n);
        first_group<8, Inv>(a, area, s * n + 8 * i);
      }
    }
  }
  passes<Inv>(area, n, 2 * n, r1, tw, dst, 0);
}

// ---- split arrays: real parts and imaginary parts in arrays of their own ----

// In place from bit-reversed arrays: each group of R neighbours is read as [re, im] values and
// goes through the interleaved kernel's first butterflies, so the result is that kernel's, bit
// for bit.
template <int R, bool Inv>
void first_inplace_split(const double* re, const double* im, double* area, size_t n) {
  for (size_t g = 0; g < n; g += R) {
    _mm_prefetch(reinterpret_cast<const char*>(re + g) + 256, _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(im + g) + 256, _MM_HINT_T0);
    V2 a[R];
#pragma GCC unroll 4
    for (int u = 0; u < R; u += 2) {
      const V2 x = ld1(re + g + u), y = ld1(im + g + u);
      a[rho<R>(u)] = _mm_unpacklo_pd(x, y);
      a[rho<R>(u + 1)] = _mm_unpackhi_pd(x, y);
    }
    first_group<R, Inv>(a, area, g);
  }
}

template <bool Inv>
void inplace_split(double* re, double* im, size_t n, const double* tw, double* work) {
  const int r1 = first_radix(n);
  if (r1 == 8)
    first_inplace_split<8, Inv>(re, im, work, n);
  else
    first_inplace_split<4, Inv>(re, im, work, n);
  passes<Inv>(work, n, n, r1, tw, Arrays{re, im}, 0);
}

// The R residue classes of the points r and r + 1 (`at(j)` is the array index of point j), one
// load per array and class: two butterflies side by side, in the split form of the later passes
// (the radix-8 rotations multiply before they add). Lane 0's results become the split blocks
// from point p0 on, lane 1's those from p1 on.
template <int R, bool Inv, class At>
K64_INLINE void first_pair(const double* re, const double* im, At at, size_t r, size_t span,
                           double* area, size_t p0, size_t p1) {
  Z<V2> a[R], z[R];
#pragma GCC unroll 8
  for (size_t m = 0; m < size_t(R); ++m) {
    const size_t i = at(r + m * span);
    a[m] = Z<V2>{ld1(re + i), ld1(im + i)};
  }
  if constexpr (R == 4)
    bf4<Inv>(a, z);
  else
    bf8<Inv>(a, z);
  put_lanes<R>(area, p0, p1, z);
}

// Normal order: r = rev(R*g) from the index table; position R*g of the bit-reversed sequence
// holds point r, position n/2 + R*g point r + 1.
template <bool Inv>
void gather_split(const double* re, const double* im, double* area, size_t n, int r1,
                  const int32_t* index) {
  const auto at = [](size_t j) { return j; };
  if (r1 == 4) {
    for (size_t g = 0; g < n / 8; ++g)
      first_pair<4, Inv>(re, im, at, size_t(index[2 * g]), n / 4, area, 4 * g, n / 2 + 4 * g);
  } else {
    for (size_t g = 0; g < n / 16; ++g)
      first_pair<8, Inv>(re, im, at, size_t(index[2 * g]) / 2, n / 8, area, 8 * g,
                         n / 2 + 8 * g);
  }
}

template <bool Inv>
void norm_split(const double* sre, const double* sim, double* dre, double* dim, size_t n,
                const double* tw, const int32_t* index, double* work) {
  if (n == 8) {
    // The interleaved entry's path of its own: [re, im] values, everything read before anything
    // is written, so the destination may be the source.
    V2 a[8], z[8];
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) a[r] = _mm_setr_pd(sre[r], sim[r]);
    first8_sum<Inv>(a, z);
#pragma GCC unroll 8
    for (int q = 0; q < 8; ++q) {
      _mm_storel_pd(dre + q, z[q]);
      _mm_storeh_pd(dim + q, z[q]);
    }
    return;
  }
  const int r1 = first_radix(n);
  gather_split<Inv>(sre, sim, work, n, r1, index);
  passes<Inv>(work, n, n, r1, tw, Arrays{dre, dim}, 0);
}

// Two columns of a matrix whose rows are eight doubles: one load per array fetches a row's two
// columns, so the lanes carry the two transforms, the rows being those the normal-order gather
// takes (r = rev(R*i)). Both spectra stay in dst as split blocks, column s from point s*n on.
template <bool Inv>
void core_split(const double* re, const double* im, double* dst, size_t n, const double* tw,
                const int32_t* index) {
  const auto row = [](size_t j) { return 8 * j; };
  const int r1 = first_radix(n);
  if (r1 == 4) {
    for (size_t i = 0; i < n / 4; ++i)
      first_pair<4, Inv>(re, im, row, size_t(index[i]) / 2, n / 4, dst, 4 * i, n + 4 * i);
  } else {
    for (size_t j = 0; j < n / 8; ++j)
      first_pair<8, Inv>(re, im, row, size_t(index[2 * j]) / 2, n / 8, dst, 8 * j, n + 8 * j);
  }
  passes<Inv>(dst, n, 2 * n, r1, tw, dst, 0);
}

#elif ZARI_R64_KIND == 2

constexpr size_t kChunk = 1024;

// Passes after the first of a transform of n = 2^m >= 2048 points: those whose groups fit in one
// chunk, then those over the whole array, the last of which is the final radix-4 pass.
struct Plan {
  int chunk[8], whole[8];
  int nchunk = 0, nwhole = 0;
  size_t span = 4;  // reached by the chunk phase
};

Plan plan_of(size_t n) {
  const bool even = (n & 0x55555555u) != 0;
  Plan p;
  size_t d = 4;
  while (kChunk / d >= 4) {
    int r;
    if (even)
      r = 4;
    else if (d == 4)
      r = 8;
    else if (n == 2048)
      r = 4;
    else if (kChunk / d >= 8)
      r = 8;
    else if (n == 8192)
      break;
    else
      r = 4;
    p.chunk[p.nchunk++] = r;
    d *= r;
  }
  p.span = d;
  // A length outside 2^11 .. 2^18 never meets R = 4; the bound keeps it from running away.
  for (size_t rest = n / d; rest > 4 && p.nwhole < 8;) {
    const int r = (even || rest == 16) ? 4 : 8;
    p.whole[p.nwhole++] = r;
    rest /= r;
  }
  return p;
}

template <bool Inv>
const double* run(int r, double* area, size_t npts, size_t d, const double* tw) {
  return r == 4 ? pass<4, Inv, Out::split, V4>(area, area, npts, d, tw)
                : pass<8, Inv, Out::split, V4>(area, area, npts, d, tw);
}

// The radix-4 first pass of the in-place kernel on points [from, to): two groups of four
// consecutive points side by side per step.
template <bool Inv>
void first_inplace(const double* data, double* area, size_t from, size_t to) {
  for (size_t g = from; g < to; g += 8) {
    const double* x = data + 2 * g;
    _mm_prefetch(reinterpret_cast<const char*>(x) + 512, _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(x) + 576, _MM_HINT_T0);
    V4 a[4], z[4];
#pragma GCC unroll 4
    for (int u = 0; u < 4; ++u) a[rho<4>(u)] = ld2(x + 2 * u, x + 2 * (u + 4));
    first4<Inv>(a, z);
    put_split<4>(area, g, g + 4, z);
  }
}

// The same from two arrays: the [re, im] values of the two groups are regrouped from four loads
// by exchanging 128-bit halves and interleaving; the butterflies and results are the same.
template <bool Inv>
void first_inplace(Arrays src, double* area, size_t from, size_t to) {
  for (size_t g = from; g < to; g += 8) {
    const V4 r0 = k64::load<V4>(src.re + g), r1 = k64::load<V4>(src.re + g + 4);
    const V4 i0 = k64::load<V4>(src.im + g), i1 = k64::load<V4>(src.im + g + 4);
    // Points g, g+1 | g+4, g+5 and g+2, g+3 | g+6, g+7.
    const V4 rl = k64::lows(r0, r1), rh = k64::highs(r0, r1);
    const V4 il = k64::lows(i0, i1), ih = k64::highs(i0, i1);
    const V4 v[4] = {_mm256_unpacklo_pd(rl, il), _mm256_unpackhi_pd(rl, il),
                     _mm256_unpacklo_pd(rh, ih), _mm256_unpackhi_pd(rh, ih)};
    V4 a[4], z[4];
#pragma GCC unroll 4
    for (int u = 0; u < 4; ++u) a[rho<4>(u)] = v[u];
    first4<Inv>(a, z);
    put_split<4>(area, g, g + 4, z);
  }
}

// Passes after a whole first pass, for n >= 2048: chunk phase (unless the first pass runs per
// chunk, then it runs here), whole-array phase, final radix-4 pass into data.
template <bool Inv, bool ChunkedFirst, class Src, class Dst>
void long_passes(Src data_in, double* area, size_t n, const double* tw, Dst out, int mode) {
  const Plan p = plan_of(n);
  const double* tp = tw;
  for (size_t c = 0; c < n; c += kChunk) {
    if constexpr (ChunkedFirst) first_inplace<Inv>(data_in, area, c, c + kChunk);
    tp = tw;
    size_t d = 4;
    for (int i = 0; i < p.nchunk; ++i) {
      tp = run<Inv>(p.chunk[i], area + 2 * c, kChunk, d, tp);
      d *= p.chunk[i];
    }
  }
  size_t d = p.span;
  for (int i = 0; i < p.nwhole; ++i) {
    tp = run<Inv>(p.whole[i], area, n, d, tp);
    d *= p.whole[i];
  }
  final_pass<4, Inv, V4>(area, out, n, n / 4, tp, mode);
}

template <bool Inv>
void inplace(Zari64fc* data_c, size_t n, const double* tw, void* work, int mode) {
  double* data = reinterpret_cast<double*>(data_c);
  double* area = aligned(data, 32) ? data : static_cast<double*>(work);
  long_passes<Inv, true>(data, area, n, tw, data, mode);
}

// Radix-4 gather for n = 16 and n >= 2048: step j takes four offsets o..o+3 (o = 4*rev(j)), two
// neighbours per register; the four-point DFT of offset z lands in the split block at point
// 4*rev(z).
template <bool Inv>
void gather4(const double* src, double* area, size_t n, const int32_t* index) {
  const size_t q = n / 4;
  for (size_t j = 0; j < n / 16; ++j) {
    const size_t o = j ? 2 * size_t(index[4 * j]) : 0;
    // Offsets o + r and o + r + 1 go to the split blocks at 4j + rev2(r)*q and 4j + rev2(r+1)*q.
    for (size_t r = 0; r < 4; r += 2) {
      const double* x = src + 2 * (o + r);
      const V4 a[4] = {k64::load<V4>(x), k64::load<V4>(x + 2 * q), k64::load<V4>(x + 4 * q),
                       k64::load<V4>(x + 6 * q)};
      V4 z[4];
      first4<Inv>(a, z);
      put_split<4>(area, 4 * j + rho<4>(int(r)) * q, 4 * j + rho<4>(int(r) + 1) * q, z);
    }
  }
}

// Radix-8 gather for 32 <= n <= 1024: step j takes offsets o and o + 1 (o = 2*rev(j)); the
// eight-point DFT of offset z lands in the two split blocks at point 8*rev(z).
template <bool Inv>
void gather8(const double* src, double* area, size_t n, const int32_t* index) {
  const size_t e = n / 8;
  for (size_t j = 0; j < n / 16; ++j) {
    const size_t o = j ? size_t(index[4 * j]) : 0;
    V4 a[8], z[8];
#pragma GCC unroll 8
    for (size_t s = 0; s < 8; ++s) a[s] = k64::load<V4>(src + 2 * (o + s * e));
    first8_scaled<Inv>(a, z);
    put_split<8>(area, 8 * j, 8 * j + n / 2, z);
  }
}

// ---- the real transforms' ends ----------------------------------------------------------------
//
// The real FFT's forward transform ends with a scaling of the complex result, the fold of bins 0
// and N/2 and the recombination, which pairs point k with n - k; its inverse starts with the
// fold and the recombination and ends with a scaling. Here they ride on the first and last
// passes, so the data are swept fewer times: the same products, sums and differences as those
// routines, in the same order, lane for lane.

// Lanes in reverse order.
K64_INLINE V4 reversed(V4 x) {
#if defined(__AVX2__)
  return _mm256_permute4x64_pd(x, 0x1B);
#else
  return _mm256_permute_pd(_mm256_permute2f128_pd(x, x, 1), 5);
#endif
}
// Lanes 1, 2, 3 of a, then lane 0 of b: the four points from one past a block's start.
K64_INLINE V4 shifted(V4 a, V4 b) {
#if defined(__AVX512VL__)
  return _mm256_castsi256_pd(_mm256_alignr_epi64(_mm256_castpd_si256(b), _mm256_castpd_si256(a), 1));
#elif defined(__AVX2__)
  return _mm256_permute4x64_pd(_mm256_blend_pd(a, b, 1), 0x39);
#else
  const V4 t = _mm256_blend_pd(a, b, 1);
  return _mm256_shuffle_pd(t, _mm256_permute2f128_pd(t, t, 1), 5);
#endif
}
K64_INLINE Z<V4> shifted(Z<V4> a, Z<V4> b) { return {shifted(a.re, b.re), shifted(a.im, b.im)}; }
K64_INLINE Z<V4> reversed(Z<V4> z) { return {reversed(z.re), reversed(z.im)}; }

// Four points as interleaved values from point p on, in lane order or (Rev) lane 3 first; in
// 16-byte pieces, as the last pass stores.
template <bool Rev>
K64_INLINE void put_run(double* a, size_t p, Z<V4> z) {
  const V4 even = _mm256_unpacklo_pd(z.re, z.im);  // lanes 0 and 2
  const V4 odd = _mm256_unpackhi_pd(z.re, z.im);   // lanes 1 and 3
  double* d = a + 2 * p;
  _mm_storeu_pd(d + (Rev ? 6 : 0), _mm256_castpd256_pd128(even));
  _mm_storeu_pd(d + (Rev ? 4 : 2), _mm256_castpd256_pd128(odd));
  _mm_storeu_pd(d + (Rev ? 2 : 4), _mm256_extractf128_pd(even, 1));
  _mm_storeu_pd(d + (Rev ? 0 : 6), _mm256_extractf128_pd(odd, 1));
}

// The recombination coefficients of the steps k = i + 1 .. i + 4 (i a multiple of 4), in the
// table grouping of the 256-bit builds (first coefficients of two k, then their second ones). A
// two-level table gives (cos, -sin) as the product of coarse entry i / 512 and fine entry
// i % 512, each product rounded and then differenced or summed.
template <bool Two>
K64_INLINE void coefficients(const double* t, size_t i, V4* c1, V4* c2) {
  constexpr size_t F = 512;
  const double* run = t + 2 * (Two ? i % F : i);
  const V4 lo = k64::load<V4>(run), hi = k64::load<V4>(run + 4);
  if constexpr (!Two) {
    *c1 = k64::lows(lo, hi), *c2 = k64::highs(lo, hi);
  } else {
    const V4 fc = k64::lows(lo, hi), fs = k64::highs(lo, hi);
    const double* coarse = t + 8192 / sizeof(double) + 2 * (i / F);
    const V4 cc = _mm256_set1_pd(coarse[0]), cs = _mm256_set1_pd(coarse[1]);
    *c1 = cc * fc - cs * fs;
    *c2 = cc * fs + cs * fc;
  }
}

// The forward step on the pairs (a_j, b_j) = (Z[k + j], Z[n - k - j]): X[k + j] into *lo,
// X[n - k - j] into *hi. One-level coefficients are (cos/2, 1/2 - sin/2); two-level ones the
// plain twiddle, with the data halved instead.
template <bool Two>
K64_INLINE void recombined(Z<V4> a, Z<V4> b, V4 c1, V4 c2, Z<V4>* lo, Z<V4>* hi) {
  if constexpr (!Two) {
    const V4 dr = a.re - b.re, di = a.im + b.im;
    const V4 tr = c2 * dr + c1 * di, ti = c2 * di - c1 * dr;
    *lo = {b.re + tr, ti - b.im};
    *hi = {a.re - tr, ti - a.im};
  } else {
    const V4 half = _mm256_set1_pd(0.5);
    const V4 e = half * a.re, h = half * a.im, f = half * b.re, l = half * b.im;
    const V4 g = e + f, u = h - l;
    const V4 o = (h + l) * c1 + (e - f) * c2;
    const V4 t = (h + l) * c2 - (e - f) * c1;
    *lo = {g + o, u + t};
    *hi = {g - o, t - u};
  }
}

// The forward real transform's last pass (radix R, span d = n/R, one group) with its scaling,
// fold and recombination, into dst as Perm. Point c + q d (column c, run q) pairs with
// (d - c) + (R - 1 - q) d. Column blocks are taken from both ends: step a finishes block a + 1
// and block h = d/4 - 1 - a, and recombines the four columns from 4a + 1 on (blocks a, a + 1)
// against block h, and those from 4h + 1 on (blocks h, h + 1) against block a, each in the runs
// q < R/2 that hold the lower k. Every point a step writes lies in a block already read, so the
// pass area may be dst. Column 0 pairs within itself (run q with run R - q): its block stands in
// for block d/4, taken one run on; point 0 is the fold, point n/2 (column 0, run R/2) its own
// mirror, written last as the recombination writes it.
struct PermSink {
  double* dst;
  const double* rec;
  bool two_level;
  bool scaled;
  double scale;
};

template <int R, bool Two, bool Scaled>
void perm_last(const double* area, const PermSink& sink, size_t d, const double* tw) {
  constexpr size_t rec = 2 * 4 * (R - 1);
  // In locals: the stores through dst could otherwise alias the sink, forcing reloads.
  double* const dst = sink.dst;
  const double* const table = sink.rec;
  const V4 sc = _mm256_set1_pd(sink.scale);
  const auto block = [&](size_t b, Z<V4>* z) {
    column<R, false>(area, 0, d, 4 * b, tw + b * rec, z);
    if constexpr (Scaled)
      for (int q = 0; q < R; ++q) z[q] = {z[q].re * sc, z[q].im * sc};
  };
  const size_t blocks = d / 4;
  Z<V4> lo0[R], lo1[R], hi0[R], hi1[R];
  block(0, lo0);
  for (int q = 0; q < R; ++q) hi1[q] = lo0[(q + 1) % R];
  {
    // Bins 0 and N/2 from point 0.
    const double re = _mm256_cvtsd_f64(lo0[0].re), im = _mm256_cvtsd_f64(lo0[0].im);
    dst[0] = re + im;
    dst[1] = re - im;
  }
  for (size_t a = 0; a < blocks / 2; ++a) {
    const size_t h = blocks - 1 - a;
    block(a + 1, lo1);
    if (h == a + 1)
      for (int q = 0; q < R; ++q) hi0[q] = lo1[q];
    else
      block(h, hi0);
#pragma GCC unroll 4
    for (int q = 0; q < R / 2; ++q) {
      V4 c1, c2;
      Z<V4> xl, xh;
      coefficients<Two>(table, 4 * a + q * d, &c1, &c2);
      recombined<Two>(shifted(lo0[q], lo1[q]), reversed(hi0[R - 1 - q]), c1, c2, &xl, &xh);
      put_run<false>(dst, 4 * a + 1 + q * d, xl);
      put_run<true>(dst, 4 * h + (R - 1 - q) * d, xh);
      coefficients<Two>(table, 4 * h + q * d, &c1, &c2);
      recombined<Two>(shifted(hi0[q], hi1[q]), reversed(lo0[R - 1 - q]), c1, c2, &xl, &xh);
      put_run<false>(dst, 4 * h + 1 + q * d, xl);
      put_run<true>(dst, 4 * a + (R - 1 - q) * d, xh);
    }
    for (int q = 0; q < R; ++q) lo0[q] = lo1[q], hi1[q] = hi0[q];
  }
}

// The last passes of the schedules below: these two beside the header's.
using r64::final_pass;

template <int R, bool Inv, class V>
void final_pass(const double* area, const PermSink& s, size_t n, size_t d, const double* tw, int) {
  static_assert(!Inv, "the recombination ends the forward transform");
  (void)n;
  if (s.two_level)
    s.scaled ? perm_last<R, true, true>(area, s, d, tw) : perm_last<R, true, false>(area, s, d, tw);
  else
    s.scaled ? perm_last<R, false, true>(area, s, d, tw) : perm_last<R, false, false>(area, s, d, tw);
}

// The inverse real transform's last pass: interleaved into dst, each result multiplied by the
// scale on its way out.
struct ScaledSink {
  double* dst;
  double scale;
};

template <int R, bool Inv, class V>
void final_pass(const double* area, const ScaledSink& s, size_t n, size_t d, const double* tw, int) {
  constexpr size_t rec = 2 * 4 * (R - 1);
  double* const dst = s.dst;
  const V4 sc = _mm256_set1_pd(s.scale);
  const double* w = tw;
  for (size_t k = 0; k < d; k += 4, w += rec) {
    Z<V4> z[R];
    column<R, Inv>(area, 0, d, k, w, z);
#pragma GCC unroll 8
    for (int q = 0; q < R; ++q) st_interleaved(dst, q * d + k, Z<V4>{z[q].re * sc, z[q].im * sc});
  }
  (void)n;
}

// The inverse real transform's first pass with its recombination and fold: the complex values
// Z'[k] = S + T, Z'[n - k] = conj(S - T) of the pairs (X[k], X[n - k]) of the Perm input, formed
// as the recombination forms them, go straight into the gathering butterflies, which take
// offset z at runs z + s W (W = n/R, s = 0..R-1) as the gather does, in the split form of four
// offsets a register. Offset z at run s pairs with offset W - z at run R - 1 - s; blocks of four
// offsets are taken from both ends as in the forward transform's last pass, so the steps
// recombine the same runs of four k, and a block is transformed once its R runs are complete. A
// complete block holds its offsets in reverse lane order (lane j: offset 4b + 3 - j).

// Four interleaved points from p on as real and imaginary lanes.
K64_INLINE Z<V4> load_points(const double* a, size_t p) {
  const V4 x = k64::load<V4>(a + 2 * p), y = k64::load<V4>(a + 2 * p + 4);
  const V4 lo = k64::lows(x, y), hi = k64::highs(x, y);  // points 0, 2 and 1, 3
  return {_mm256_unpacklo_pd(lo, hi), _mm256_unpackhi_pd(lo, hi)};
}

// Lanes 2, 1, 0 of a and lane 3 of b: the reverse order of a block whose first point a step
// recombined last time (b's lane 3) and whose other three it recombines now (a's lanes 0..2).
K64_INLINE V4 completed(V4 a, V4 b) {
#if defined(__AVX512VL__)
  return _mm256_permutex2var_pd(a, _mm256_setr_epi64x(2, 1, 0, 7), b);
#else
  const V4 r = _mm256_shuffle_pd(_mm256_permute2f128_pd(a, a, 1), a, 10);  // a2, a1, a0, a3
  return _mm256_blend_pd(r, b, 8);
#endif
}

// The inverse step on the pairs (p_j, q_j) = (X[k + j], X[n - k - j]): Z'[k + j] into *lo,
// Z'[n - k - j] into *hi.
K64_INLINE void recombined_inv(Z<V4> p, Z<V4> q, V4 c, V4 s, Z<V4>* lo, Z<V4>* hi) {
  const V4 dr = p.re - q.re, di = p.im + q.im;
  const V4 tr = s * dr - c * di, ti = c * dr + s * di;
  const V4 sr = p.re + q.re, si = p.im - q.im;
  *lo = {sr + tr, si + ti};
  *hi = {sr - tr, ti - si};
}

// -i z of split values as the interleaved butterflies form it: parts exchanged, the new
// imaginary part negated by its sign bit.
K64_INLINE Z<V4> neg_i(Z<V4> z) { return {z.im, _mm256_xor_pd(z.re, _mm256_set1_pd(-0.0))}; }
template <bool Inv>
K64_INLINE Z<V4> addf(Z<V4> a, Z<V4> r) {
  return {k64::addf<Inv>(a.re, r.re), k64::addf<Inv>(a.im, r.im)};
}
template <bool Inv>
K64_INLINE Z<V4> subf(Z<V4> a, Z<V4> r) {
  return {k64::subf<Inv>(a.re, r.re), k64::subf<Inv>(a.im, r.im)};
}

// The first-pass butterflies of gather4 (first4) on split values: the same operations part by
// part.
template <bool Inv>
K64_INLINE void first4_split(const Z<V4>* a, Z<V4>* z) {
  const Z<V4> s0 = a[0] + a[2], s1 = a[0] - a[2], s2 = a[1] + a[3], s3 = a[1] - a[3];
  const Z<V4> m = neg_i(s3);
  z[0] = s0 + s2;
  z[2] = s0 - s2;
  z[1] = addf<Inv>(s1, m);
  z[3] = subf<Inv>(s1, m);
}
template <bool Two>
void perm_first(const double* src, double* area, size_t n, const int32_t* index, const double* rec) {
  constexpr int R = 4;
  const size_t W = n / R, blocks = W / 4;
  // The gathered butterflies of block b (lanes in reverse order) into their split blocks.
  const auto transform = [&](size_t b, const Z<V4>* x) {
    Z<V4> z[R];
    first4_split<true>(x, z);
    const size_t base = b ? size_t(index[b]) / 2 : 0, q = n / 4;
    const size_t p[4] = {base + 3 * q, base + q, base + 2 * q, base};
    put_lanes<R>(area, p, z);
  };
  const auto load_block = [&](size_t b, Z<V4>* x) {
    for (int s = 0; s < R; ++s) x[s] = load_points(src, 4 * b + s * W);
  };
  Z<V4> lo0[R], lo1[R], hi0[R], hi1[R];
  // Recombined runs a step leaves for the next: (i) the four points from 4a + 1 (runs < R/2)
  // and block h (runs >= R/2); (ii) the four points from 4h + 1 (runs < R/2).
  Z<V4> low_i[R / 2], high_i[R], low_ii[R / 2], prev_low_i[R / 2], prev_high_i[R], prev_low_ii[R / 2];
  Z<V4> block[R];
  load_block(0, lo0);
  // Block d/4 stands for offset 0 one run on.
  for (int s = 0; s < R; ++s) hi1[s] = lo0[(s + 1) % R];
  for (size_t a = 0; a < blocks / 2; ++a) {
    const size_t h = blocks - 1 - a;
    load_block(a + 1, lo1);
    if (h == a + 1)
      for (int s = 0; s < R; ++s) hi0[s] = lo1[s];
    else
      load_block(h, hi0);
    for (int s = 0; s < R / 2; ++s) {
      V4 c, sn;
      coefficients<Two>(rec, 4 * a + s * W, &c, &sn);
      recombined_inv(shifted(lo0[s], lo1[s]), reversed(hi0[R - 1 - s]), c, sn, &low_i[s],
                     &high_i[R - 1 - s]);
      Z<V4> high_ii;
      coefficients<Two>(rec, 4 * h + s * W, &c, &sn);
      recombined_inv(shifted(hi0[s], hi1[s]), reversed(lo0[R - 1 - s]), c, sn, &low_ii[s],
                     &high_ii);
      block[R - 1 - s] = high_ii;  // block a, runs >= R/2, in reverse lane order
    }
    if (a == 0) {
      // Offset 0: run 0 is the fold; runs 1 .. R/2 - 1 are the points (ii) recombined in lane 3
      // one run down (run R/2, the point n/2, comes from the mirror side, as the recombination
      // writes it last).
      const double x0 = src[0], xh = src[1];
      prev_low_i[0] = {_mm256_set1_pd(x0 + xh), _mm256_set1_pd(x0 - xh)};
      for (int s = 1; s < R / 2; ++s) prev_low_i[s] = low_ii[s - 1];
    }
    for (int s = 0; s < R / 2; ++s)
      block[s] = {completed(low_i[s].re, prev_low_i[s].re), completed(low_i[s].im, prev_low_i[s].im)};
    transform(a, block);
    if (a > 0) {
      // Block h + 1: its runs >= R/2 from the last step, the rest from both.
      for (int s = 0; s < R / 2; ++s)
        block[s] = {completed(prev_low_ii[s].re, low_ii[s].re),
                    completed(prev_low_ii[s].im, low_ii[s].im)};
      for (int s = R / 2; s < R; ++s) block[s] = prev_high_i[s];
      transform(h + 1, block);
    }
    if (h == a + 1) {
      // The middle block: all its runs recombined in this step.
      for (int s = 0; s < R / 2; ++s)
        block[s] = {completed(low_ii[s].re, low_i[s].re), completed(low_ii[s].im, low_i[s].im)};
      for (int s = R / 2; s < R; ++s) block[s] = high_i[s];
      transform(h, block);
    }
    for (int s = 0; s < R; ++s) lo0[s] = lo1[s], hi1[s] = hi0[s], prev_high_i[s] = high_i[s];
    for (int s = 0; s < R / 2; ++s) prev_low_i[s] = low_i[s], prev_low_ii[s] = low_ii[s];
  }
}

// Passes after the first of n <= 1024 points (d = 4 at 16 points, else 8).
template <bool Inv, class Dst>
void short_passes(double* area, size_t n, size_t d, const double* tw, Dst dst) {
  for (size_t rest = n / d;;) {
    if (rest == 4) return final_pass<4, Inv, V4>(area, dst, n, d, tw, 1);
    if (rest == 8) return final_pass<8, Inv, V4>(area, dst, n, d, tw, 1);
    if (rest == 16) {
      tw = pass<4, Inv, Out::split, V4>(area, area, n, d, tw);
      return final_pass<4, Inv, V4>(area, dst, n, 4 * d, tw, 1);
    }
    tw = pass<8, Inv, Out::split, V4>(area, area, n, d, tw);
    d *= 8;
    rest /= 8;
  }
}

// The normal-order transform into `out`: interleaved dst, or one of the real transforms' ends.
template <bool Inv, class Sink>
void norm_to(const double* src, double* dst, size_t n, const double* tw, const int32_t* index,
             void* work, const Sink& out) {
  double* area = (dst != src && aligned(dst, 32)) ? dst : static_cast<double*>(work);
  if (n >= 2048) {
    gather4<Inv>(src, area, n, index);
    return long_passes<Inv, false>(nullptr, area, n, tw, out, 1);
  }
  if (n == 16) {
    gather4<Inv>(src, area, n, index);
    return short_passes<Inv>(area, n, 4, tw, out);
  }
  gather8<Inv>(src, area, n, index);
  short_passes<Inv>(area, n, 8, tw, out);
}

// Below this many points the recombination runs as a sweep of its own before the passes: the
// data stay in the first two cache levels, and carrying the pairs from step to step in the
// first pass costs more than the sweep. From it on, the sweep and the work buffer's traffic are
// what is saved.
constexpr size_t kRecombineInFirstPass = 4096;

// The inverse real transform from its Perm spectrum: fold and recombination (in the first pass,
// or apart), the passes, the last one into `out`.
template <class Sink>
void inv_perm(const double* src, double* dst, size_t n, const double* tw, const int32_t* index,
              void* work, const double* rec, bool two_level, const Sink& out) {
  if (n < kRecombineInFirstPass) {
    const double x0 = src[0], xh = src[1];
    ZOWNS(cCcsRecombine_64f)(src, dst, int(n), rec);
    dst[0] = x0 + xh;
    dst[1] = x0 - xh;
    return norm_to<true>(dst, dst, n, tw, index, work, out);
  }
  double* area = (dst != src && aligned(dst, 32)) ? dst : static_cast<double*>(work);
  if (two_level)
    perm_first<true>(src, area, n, index, rec);
  else
    perm_first<false>(src, area, n, index, rec);
  long_passes<true, false>(nullptr, area, n, tw, out, 1);
}

template <bool Inv>
void norm(const Zari64fc* src_c, Zari64fc* dst_c, size_t n, const double* tw, const int32_t* index,
          void* work) {
  const double* src = reinterpret_cast<const double*>(src_c);
  double* dst = reinterpret_cast<double*>(dst_c);
  norm_to<Inv>(src, dst, n, tw, index, work, dst);
}

// ---- split arrays: real parts and imaginary parts in arrays of their own ----

// Normal order: four butterflies side by side on the points r .. r + 3 of the R residue
// classes, r = rev(R*g); lane j's group is the one at P(j) + R*g of the bit-reversed sequence,
// P = 0, n/2, n/4, 3n/4 (the bit reversals of j). Radix 8 rotates in the split form of the
// later passes (products first), not in the interleaved gather's form.
template <int R, bool Inv>
void gather_split(const double* re, const double* im, double* area, size_t n,
                  const int32_t* index) {
  const size_t e = n / R;
  for (size_t g = 0; g < n / (4 * R); ++g) {
    const size_t r = R == 4 ? 2 * size_t(index[4 * g]) : size_t(index[2 * g]) / 2;
    Z<V4> a[R], z[R];
#pragma GCC unroll 8
    for (size_t m = 0; m < size_t(R); ++m)
      a[m] = Z<V4>{k64::load<V4>(re + r + m * e), k64::load<V4>(im + r + m * e)};
    if constexpr (R == 4)
      bf4<Inv>(a, z);
    else
      bf8<Inv>(a, z);
    const size_t p[4] = {R * g, n / 2 + R * g, n / 4 + R * g, 3 * n / 4 + R * g};
    put_lanes<R>(area, p, z);
  }
}

template <bool Inv>
void norm_split(const double* sre, const double* sim, double* dre, double* dim, size_t n,
                const double* tw, const int32_t* index, double* work) {
  const Arrays dst{dre, dim};
  if (n == 16 || n >= 2048) {
    gather_split<4, Inv>(sre, sim, work, n, index);
    if (n >= 2048) return long_passes<Inv, false>(nullptr, work, n, tw, dst, 0);
    return short_passes<Inv>(work, n, 4, tw, dst);
  }
  gather_split<8, Inv>(sre, sim, work, n, index);
  short_passes<Inv>(work, n, 8, tw, dst);
}

// In place: the arrays are read chunk by chunk and written only by the last pass.
template <bool Inv>
void inplace_split(double* re, double* im, size_t n, const double* tw, double* work) {
  long_passes<Inv, true>(Arrays{re, im}, work, n, tw, Arrays{re, im}, 0);
}

#endif

}  // namespace
}  // namespace r64

#if ZARI_R64_KIND == 2
void ZOWNS(rRadix4FwdPerm_64f)(const double* src, double* dst, int64_t n, const double* twiddles,
                               const int32_t* index, void* work, const double* rec,
                               int32_t two_level, const double* scale) {
  const r64::PermSink out{dst, rec, two_level != 0, scale != nullptr, scale ? *scale : 1.0};
  r64::norm_to<false>(src, dst, size_t(n), twiddles, index, work, out);
}
void ZOWNS(rRadix4InvPerm_64f)(const double* src, double* dst, int64_t n, const double* twiddles,
                               const int32_t* index, void* work, const double* rec,
                               int32_t two_level, const double* scale) {
  if (scale)
    r64::inv_perm(src, dst, size_t(n), twiddles, index, work, rec, two_level != 0,
                  r64::ScaledSink{dst, *scale});
  else
    r64::inv_perm(src, dst, size_t(n), twiddles, index, work, rec, two_level != 0, dst);
}
#endif

#if ZARI_R64_KIND != 0
void ZOWNS(cRadix4Fwd_64fc)(Zari64fc* data, int64_t n, const double* twiddles, void* work,
                            int32_t mode) {
  r64::inplace<false>(data, size_t(n), twiddles, work, mode);
}
void ZOWNS(cRadix4Inv_64fc)(Zari64fc* data, int64_t n, const double* twiddles, void* work,
                            int32_t mode) {
  r64::inplace<true>(data, size_t(n), twiddles, work, mode);
}
void ZOWNS(cRadix4FwdNorm_64fc)(const Zari64fc* src, Zari64fc* dst, int64_t n,
                                const double* twiddles, const int32_t* index, void* work) {
  r64::norm<false>(src, dst, size_t(n), twiddles, index, work);
}
void ZOWNS(cRadix4InvNorm_64fc)(const Zari64fc* src, Zari64fc* dst, int64_t n,
                                const double* twiddles, const int32_t* index, void* work) {
  r64::norm<true>(src, dst, size_t(n), twiddles, index, work);
}
#endif

// The split-array entries refuse, untouched, any length their schedules do not cover: the
// 128-bit ones any n that is not a power of two of at least 16 (the normal-order ones take 8 as
// well); the 256-bit ones anything outside 16 (in place 2048) to 2^18, where the chunk schedule
// would run past the end of the table.
#if ZARI_R64_KIND != 0
namespace r64 {
namespace {
#if ZARI_R64_KIND == 1
constexpr int64_t kNormLow = 16, kInPlaceLow = 16, kTop = INT64_MAX;
#else
constexpr int64_t kNormLow = 16, kInPlaceLow = 2048, kTop = int64_t(1) << 18;
#endif
K64_INLINE bool serves(int64_t n, int64_t low) {
  return n >= low && n <= kTop && (n & (n - 1)) == 0;
}
K64_INLINE bool norm_serves(int64_t n) {
  return serves(n, kNormLow) || (ZARI_R64_KIND == 1 && n == 8);
}
}  // namespace
}  // namespace r64

void ZOWNS(crRadix4FwdNorm_64f)(const double* srcRe, const double* srcIm, double* dstRe,
                                double* dstIm, int32_t n, const double* twiddles,
                                const int32_t* index, double* work) {
  if (r64::norm_serves(n))
    r64::norm_split<false>(srcRe, srcIm, dstRe, dstIm, size_t(n), twiddles, index, work);
}
void ZOWNS(crRadix4InvNorm_64f)(const double* srcRe, const double* srcIm, double* dstRe,
                                double* dstIm, int32_t n, const double* twiddles,
                                const int32_t* index, double* work) {
  if (r64::norm_serves(n))
    r64::norm_split<true>(srcRe, srcIm, dstRe, dstIm, size_t(n), twiddles, index, work);
}
void ZOWNS(crRadix4Fwd_64f)(double* re, double* im, int64_t n, const double* twiddles,
                            double* work) {
  if (r64::serves(n, r64::kInPlaceLow))
    r64::inplace_split<false>(re, im, size_t(n), twiddles, work);
}
void ZOWNS(crRadix4Inv_64f)(double* re, double* im, int64_t n, const double* twiddles,
                            double* work) {
  if (r64::serves(n, r64::kInPlaceLow))
    r64::inplace_split<true>(re, im, size_t(n), twiddles, work);
}
#endif

#if ZARI_R64_KIND == 1
void ZOWNS(crFftFwd_CoreMT_64f)(const double* srcRe, const double* srcIm, double* dst, int64_t n,
                                const double* twiddles, const int32_t* index) {
  if (r64::serves(n, 16)) r64::core_split<false>(srcRe, srcIm, dst, size_t(n), twiddles, index);
}
void ZOWNS(crFftInv_CoreMT_64f)(const double* srcRe, const double* srcIm, double* dst, int64_t n,
                                const double* twiddles, const int32_t* index) {
  if (r64::serves(n, 16)) r64::core_split<true>(srcRe, srcIm, dst, size_t(n), twiddles, index);
}
void ZOWNS(cFftFwd_CoreMT_64fc)(const Zari64fc* src, Zari64fc* dst, intptr_t n,
                                const double* twiddles, const int32_t* index, void* work) {
  r64::core<false>(src, dst, size_t(n), twiddles, index, work);
}
void ZOWNS(cFftInv_CoreMT_64fc)(const Zari64fc* src, Zari64fc* dst, intptr_t n,
                                const double* twiddles, const int32_t* index, void* work) {
  r64::core<true>(src, dst, size_t(n), twiddles, index, work);
}
#endif

ZARI_BUILD_END
