// The mixed-radix engine: the factor rule, the plan (stage order, twiddle tables, digit-reversal
// index table), the drivers and the generic radix pass that serves every factor without a
// dedicated pass (dft_passes.cpp says which factors have one).
//
// Decimation in time. Stage i combines p(i) sub-transforms of M(i) points whose inputs lie
// L(i) apart; the innermost factor q = M(last) is done by the first pass, straight from the
// input. When 4 divides n the innermost factor is 4, 8 or 16 and the rows between stages are
// held as split-block groups (4 real parts, 4 imaginary parts), which the stage-0 pass turns
// into interleaved output; otherwise every row is interleaved.
#include <stdint.h>

#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN
namespace {

Zari8u* align64(Zari8u* p) {
  return reinterpret_cast<Zari8u*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63));
}

// Orders the factors of the records 0 .. lastStage+1 into the plan: the power-of-two part
// innermost (4, 8 or 16) when 4 divides n, the other factors from the largest (stage 0) down,
// and fills M, L and the breadth-first block counts.
void order_plan(DftSpec* h, int n) {
  int f[kDftMaxStages + 1];
  int count = 0;
  int fours = 0, two = 0;
  for (int i = 0; i <= h->lastStage + 1; ++i) {
    const int p = h->stages[i].p;
    if (n % 4 == 0 && p == 4) {
      ++fours;
    } else if (n % 4 == 0 && p == 2) {
      two = 1;
    } else {
      f[count++] = p;
    }
  }
  int q = 0;
  if (n % 4 == 0) {
    // A lone 2 only comes with at least one 4 (8 divides n): together they make the 8.
    if (two) {
      q = 8;
      --fours;
    } else if (fours >= 2) {
      q = 16;
      fours -= 2;
    } else {
      q = 4;
      --fours;
    }
    for (int i = 0; i < fours; ++i) f[count++] = 4;
  }
  // Descending, by insertion: at most a score of entries.
  for (int i = 1; i < count; ++i) {
    const int v = f[i];
    int j = i;
    while (j > 0 && f[j - 1] < v) {
      f[j] = f[j - 1];
      --j;
    }
    f[j] = v;
  }
  if (q == 0) q = f[--count];
  for (int i = 0; i < kDftMaxStages; ++i) h->stages[i] = DftStage{0, 0, 0, 0, nullptr, nullptr};
  h->lastStage = count - 1;
  int L = 1, blocks = 1;
  for (int i = 0; i < count; ++i) {
    DftStage& s = h->stages[i];
    s.p = f[i];
    s.L = L;
    s.M = n / (L * f[i]);
    s.blocks = blocks;
    blocks = (s.p * s.M <= kDftBreadthFirstPoints) ? blocks * s.p : 1;
    L *= f[i];
  }
  h->stages[count].p = q;
  h->stages[count].M = 1;
  h->stages[count].L = L;
  h->stages[count].blocks = blocks;
}

// Scratch of the passes and the first pass, in complex values.
int64_t scratch_values(const DftSpec* h) {
  int64_t x = 3 * int64_t(h->stages[h->lastStage + 1].p);
  for (int i = 0; i <= h->lastStage; ++i)
    if (4 * int64_t(h->stages[i].p) > x) x = 4 * int64_t(h->stages[i].p);
  return x;
}

// The twiddle of row m, column k in the table of a stage, as a float offset. Factors up to 13
// use the arrangement of the dedicated passes (rows 1 .. p-1), larger ones rows 0 .. p-1.
inline int twiddle_offset(int p, int M, int m, int k, int* imag_step) {
  if (p <= 13) {
    if (M % 4 == 0) {
      *imag_step = 4;
      return 8 * (p - 1) * (k / 4) + 8 * (m - 1) + (k % 4);
    }
    *imag_step = 1;
    if (M % 4 == 2) return 2 * (2 * (p - 1) * (k / 2) + 2 * (m - 1) + (k % 2));
    return 2 * ((p - 1) + 2 * (p - 1) * ((k - 1) / 2) + 2 * (m - 1) + ((k - 1) % 2));
  }
  if (M % 4 == 0) {
    *imag_step = 4;
    return 8 * p * (k / 4) + 8 * m + (k % 4);
  }
  *imag_step = 1;
  return 2 * (p * k + m);
}

// Element k of row `row` in a buffer of rows of M values, as a float offset, and the distance
// to its imaginary part.
inline int64_t element(int64_t row, int M, int k, bool split, int* imag_step) {
  if (split) {
    *imag_step = 4;
    return 2 * row * M + 8 * (k / 4) + (k % 4);
  }
  *imag_step = 1;
  return 2 * (row * M + k);
}

// One radix pass of any factor: per column, the twiddled values of the p rows, then their
// p-point DFT with the roots of p, written where the column's inputs were (a group of four
// columns at a time in split-block rows, so the final pass may change the layout in place).
template <bool Inverse>
void generic_pass(const Zari32fc* src, Zari32fc* dst, int p, int M, int count, const float* roots,
                  const float* twiddles, Zari32fc* scratch) {
  if (count < 0 || (count == 0 && M % 4 != 0)) return;
  const bool split = M % 4 == 0;
  const bool final_pass = count == 0;
  const int blocks = final_pass ? 1 : count;
  const int width = split ? 4 : 1;
  const float sign = Inverse ? -1.0f : 1.0f;
  for (int b = 0; b < blocks; ++b) {
    const float* s = reinterpret_cast<const float*>(src) + 2 * int64_t(b) * p * M;
    float* d = reinterpret_cast<float*>(dst) + 2 * int64_t(b) * p * M;
    for (int k0 = 0; k0 < M; k0 += width) {
      for (int m = 0; m < p; ++m) {
        for (int c = 0; c < width; ++c) {
          const int k = k0 + c;
          int is;
          const int64_t e = element(m, M, k, split, &is);
          float xr = s[e], xi = s[e + is];
          // Column 0 of odd M has no stored twiddles: they are all 1 there.
          if (m > 0 && !(M % 2 == 1 && k == 0 && p <= 13)) {
            int ts;
            const int t = twiddle_offset(p, M, m, k, &ts);
            const float wr = twiddles[t], wi = sign * twiddles[t + ts];
            const float r = xr * wr - xi * wi;
            xi = xr * wi + xi * wr;
            xr = r;
          }
          scratch[m * width + c] = Zari32fc{xr, xi};
        }
      }
      for (int j = 0; j < p; ++j) {
        for (int c = 0; c < width; ++c) {
          float yr = 0.0f, yi = 0.0f;
          int r = 0;
          for (int m = 0; m < p; ++m) {
            const Zari32fc t = scratch[m * width + c];
            const float wr = roots[2 * r], wi = sign * roots[2 * r + 1];
            yr = yr + (t.re * wr - t.im * wi);
            yi = yi + (t.re * wi + t.im * wr);
            r += j;
            if (r >= p) r -= p;
          }
          int is;
          const int64_t e = element(j, M, k0 + c, split && !final_pass, &is);
          d[e] = yr;
          d[e + is] = yi;
        }
      }
    }
  }
}

using SmallFn = void (*)(const Zari32fc*, Zari32fc*);

struct Engine {
  const DftSpec* spec;
  bool inverse;
  Zari32fc* scratch;

  const DftStage& stage(int i) const { return spec->stages[i]; }

  void pass(int i, Zari32fc* from, Zari32fc* to, int count) const {
    const DftStage& s = stage(i);
    if (const DftRadixPass dedicated = ZB(ownsDftRadixPass)(s.p, inverse)) {
      dedicated(from, to, s.M, count, s.twiddles);
      return;
    }
    if (inverse)
      ZB(ownscDftInv_Fact_32fc)(from, to, s.p, s.M, count, s.dirTable, s.twiddles, scratch);
    else
      ZB(ownscDftFwd_Fact_32fc)(from, to, s.p, s.M, count, s.dirTable, s.twiddles, scratch);
  }

  // The innermost transforms of `blocks` last-stage blocks whose inputs start at src: block R
  // reads from src + indexTable[R], row m of it from there + m*L(last), q points L(last+1)
  // apart, and lands at dst + (R*p(last) + m)*q.
  void first_pass(const Zari32fc* src, Zari32fc* dst, int blocks) const {
    const int G = spec->lastStage;
    const DftStage& last = stage(G);
    const DftStage& inner = stage(G + 1);
    const int q = inner.p;
    const int64_t stride = inner.L;
    const bool split = q % 4 == 0;
    Zari32fc* x = scratch;
    for (int R = 0; R < blocks; ++R) {
      for (int m = 0; m < last.p; ++m) {
        const Zari32fc* in = src + spec->indexTable[R] + int64_t(m) * last.L;
        for (int t = 0; t < q; ++t) x[t] = in[t * stride];
        if (q <= 16) {
          const SmallFn fn = inverse ? ZB(tbl_cDFTinv_small)[q - 1] : ZB(tbl_cDFTfwd_small)[q - 1];
          fn(x, x);
        } else {
          Zari8u* pairs = reinterpret_cast<Zari8u*>(
              (reinterpret_cast<uintptr_t>(x + q) + 15) & ~uintptr_t(15));
          ZB(ownscDft_Dir_32fc)(x, x, q, inverse ? -1 : 1, inner.dirTable, pairs);
        }
        float* out = reinterpret_cast<float*>(dst);
        const int64_t row = int64_t(R) * last.p + m;
        for (int t = 0; t < q; ++t) {
          int is;
          const int64_t e = element(row, q, t, split, &is);
          out[e] = x[t].re;
          out[e + is] = x[t].im;
        }
      }
    }
  }

  // One sub-transform of stage d (inputs from src, L(d) apart), left in dst in place.
  void step(const Zari32fc* src, Zari32fc* dst, int d) const {
    const DftStage& s = stage(d);
    const int G = spec->lastStage;
    if (d == G) {
      first_pass(src, dst, 1);
      pass(d, dst, dst, 1);
    } else if (int64_t(s.p) * s.M > kDftBreadthFirstPoints) {
      for (int i = 0; i < s.p; ++i) step(src + int64_t(i) * s.L, dst + int64_t(i) * s.M, d + 1);
      pass(d, dst, dst, 1);
    } else {
      first_pass(src, dst, stage(G).blocks);
      for (int i = G; i >= d; --i) pass(i, dst, dst, stage(i).blocks);
    }
  }

  void run(const Zari32fc* src, Zari32fc* dst, Zari32fc* area) const {
    const int G = spec->lastStage;
    const int n = spec->stages[0].p * spec->stages[0].M;
    if (n <= kDftBreadthFirstPoints && G >= 1) {
      first_pass(src, area, stage(G).blocks);
      for (int i = G; i >= 1; --i) pass(i, area, area, stage(i).blocks);
    } else if (G == 0) {
      first_pass(src, area, 1);
    } else {
      for (int i = 0; i < stage(0).p; ++i) step(src + i, area + int64_t(i) * stage(0).M, 1);
    }
    pass(0, area, dst, n % 4 == 0 ? 0 : 1);
  }
};

template <bool Inverse>
void drive(const DftSpec* spec, const Zari32fc* src, Zari32fc* dst, Zari8u* work) {
  const int n = spec->stages[0].p * spec->stages[0].M;
  Zari32fc* area = dst;
  Zari8u* rest = work;
  if (src == dst) {
    area = reinterpret_cast<Zari32fc*>(work);
    rest = align64(work + 8 * int64_t(n));
  }
  const Engine e = {spec, Inverse, reinterpret_cast<Zari32fc*>(rest)};
  e.run(src, dst, area);
}

}  // namespace

int ZB(ownsFactorDft)(int n, DftSpec* h) {
  const int length = n;
  int count = 0;
  while (n % 4 == 0) {
    n /= 4;
    h->stages[count++].p = 4;
  }
  if (n % 2 == 0) {
    n /= 2;
    h->stages[count++].p = 4;
    h->stages[0].p = 2;
  }
  for (int j = 3; n >= j * j;) {
    if (n % j == 0) {
      h->stages[count++].p = j;
      n /= j;
      // A power-of-two part of exactly 2 and a 3 make one radix-6 stage.
      if (j == 3 && h->stages[0].p == 2 && h->stages[1].p != 4) {
        --count;
        h->stages[0].p = 6;
      }
      continue;
    }
    j += 2;
    if (j > 50) return 0;
  }
  const int limit = (length % 4 == 0) ? 150 : 50;
  if (count == 0 || n > limit) return 0;
  h->lastStage = count - 1;
  h->stages[count].p = n;
  return 1;
}

int ZB(ownsGetSizeDftPrimeFact_32f_32f)(DftSpec* h, int n, int /*length*/, int* specSize, int* initSize) {
  // The real odd-length plan keeps its own stage order and tables (real_odd_plan.cpp).
  if (h->realOdd) return ZB(ownsGetSizeDftPrimeFactR_32f)(h, n, specSize, initSize);
  order_plan(h, n);
  const int G = h->lastStage;
  int64_t spec = 0;
  for (int i = 0; i <= G; ++i) spec += dft_round64(8 * int64_t(h->stages[i].p) * h->stages[i].M);
  // One root table per distinct factor (stage factors, and an innermost one above 16).
  int seen[kDftMaxStages + 1];
  int distinct = 0;
  for (int i = 0; i <= G + 1; ++i) {
    const int p = h->stages[i].p;
    if (i == G + 1 && p <= 16) continue;
    bool known = false;
    for (int j = 0; j < distinct; ++j) known = known || seen[j] == p;
    if (known) continue;
    seen[distinct++] = p;
    spec += ZB(ownsGetSizeTabDftDir_32f)(p);
  }
  spec += dft_round64(4 * int64_t(h->stages[G + 1].blocks));
  const int64_t work = dft_round64(8 * int64_t(n)) + 8 * scratch_values(h) + 128;
  // The callers refuse lengths whose sums leave the int range.
  *specSize = spec > 0x7fffffff ? 0x7fffffff : static_cast<int>(spec);
  *initSize = 0;
  h->workSize = work > 0x7fffffff ? 0x7fffffff : static_cast<int>(work);
  return 0;
}

void ZB(ownsInitDftPrimeFact_32f_32f)(DftSpec* h, int n, const float* root, int rootLength, Zari8u** specCursor,
                                      Zari8u** /*initCursor*/) {
  if (h->realOdd) return ZB(ownsInitDftPrimeFactR_32f)(h, n, root, rootLength, specCursor);
  int dummySpec = 0, dummyInit = 0;
  ZB(ownsGetSizeDftPrimeFact_32f_32f)(h, n, n, &dummySpec, &dummyInit);
  const int G = h->lastStage;
  const int64_t F = rootLength / n;
  Zari8u* cursor = *specCursor;
  for (int i = 0; i <= G; ++i) {
    DftStage& s = h->stages[i];
    float* tw = reinterpret_cast<float*>(align64(cursor));
    const int first_row = s.p <= 13 ? 1 : 0;
    for (int k = 0; k < s.M; ++k) {
      if (s.p <= 13 && s.M % 2 == 1 && k == 0) continue;
      for (int m = first_row; m < s.p; ++m) {
        const int64_t r = int64_t(m) * k * s.L * F;
        int is;
        const int t = twiddle_offset(s.p, s.M, m, k, &is);
        tw[t] = root[2 * r];
        tw[t + is] = root[2 * r + 1];
      }
    }
    s.twiddles = tw;
    cursor = reinterpret_cast<Zari8u*>(tw + 2 * int64_t(s.p) * s.M);
  }
  for (int i = 0; i <= G + 1; ++i) {
    DftStage& s = h->stages[i];
    if (i == G + 1 && s.p <= 16) continue;
    for (int j = 0; j < i && !s.dirTable; ++j)
      if (h->stages[j].p == s.p) s.dirTable = h->stages[j].dirTable;
    if (s.dirTable) continue;
    s.dirTable = reinterpret_cast<const float*>(align64(cursor));
    cursor = ZB(ownsInitTabDftDir_32f)(s.p, root, rootLength, cursor);
  }
  // Block R of the last stage, its digits over p(r) .. p(G-1) most significant first, starts
  // at input offset sum j(i)*L(i), r being the first stage of the breadth-first region.
  int32_t* index = reinterpret_cast<int32_t*>(align64(cursor));
  int r = 0;
  while (r < G && int64_t(h->stages[r].p) * h->stages[r].M > kDftBreadthFirstPoints) ++r;
  index[0] = 0;
  int filled = 1;
  for (int i = r; i < G; ++i) {
    // Each entry so far becomes p(i) entries, digit j(i) adding j*L(i) as the new least
    // significant digit; filled from the top so no entry is overwritten before it is read.
    const int p = h->stages[i].p;
    for (int b = filled - 1; b >= 0; --b)
      for (int j = p - 1; j >= 0; --j) index[b * p + j] = index[b] + j * h->stages[i].L;
    filled *= p;
  }
  h->indexTable = index;
  *specCursor = reinterpret_cast<Zari8u*>(index + filled);
}

void ZB(ownscDftFwd_Fact_32fc)(const Zari32fc* src, Zari32fc* dst, int p, int M, int count, const float* dirTable,
                               const float* twiddles, Zari32fc* scratch) {
  generic_pass<false>(src, dst, p, M, count, dirTable, twiddles, scratch);
}

void ZB(ownscDftInv_Fact_32fc)(const Zari32fc* src, Zari32fc* dst, int p, int M, int count, const float* dirTable,
                               const float* twiddles, Zari32fc* scratch) {
  generic_pass<true>(src, dst, p, M, count, dirTable, twiddles, scratch);
}

void ZB(ownscDftFwd_PrimeFact_32fc)(const DftSpec* spec, const Zari32fc* src, Zari32fc* dst, Zari8u* work) {
  drive<false>(spec, src, dst, work);
}

void ZB(ownscDftInv_PrimeFact_32fc)(const DftSpec* spec, const Zari32fc* src, Zari32fc* dst, Zari8u* work) {
  drive<true>(spec, src, dst, work);
}

ZARI_BUILD_END
