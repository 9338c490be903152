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

template <bool Inv>
void norm(const Zari64fc* src_c, Zari64fc* dst_c, size_t n, const double* tw, const int32_t* index,
          void* work) {
  const double* src = reinterpret_cast<const double*>(src_c);
  double* dst = reinterpret_cast<double*>(dst_c);
  double* area = (dst != src && aligned(dst, 32)) ? dst : static_cast<double*>(work);
  if (n >= 2048) {
    gather4<Inv>(src, area, n, index);
    return long_passes<Inv, false>(nullptr, area, n, tw, dst, 1);
  }
  if (n == 16) {
    gather4<Inv>(src, area, n, index);
    return short_passes<Inv>(area, n, 4, tw, dst);
  }
  gather8<Inv>(src, area, n, index);
  short_passes<Inv>(area, n, 8, tw, dst);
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
