// The mixed-radix engine: the factor rule, the plan (stage order, twiddle tables, digit-reversal
// index table), the drivers and the first-pass kernels. The radix passes are in dft_radix.cpp
// (dft_passes.cpp says which factors have a dedicated one; the others run the generic pass).
//
// Decimation in time. Stage i combines p(i) sub-transforms of M(i) points whose inputs lie
// L(i) apart; the innermost factor q = M(last) is done by the first pass, straight from the
// input. When 4 divides n the innermost factor is 4, 8 or 16 and the rows between stages are
// held as split-block groups (4 real parts, 4 imaginary parts), which the stage-0 pass turns
// into interleaved output; otherwise every row is interleaved.
//
// A transform is one sweep of the first pass over the whole input, then the radix passes, two
// neighbouring stages in one sweep where a fused pass exists (and the last stage inside the
// first pass where a kernel of the two does), depth-first above the breadth-first size. The
// plan's block counts and index table describe the same walk; the sweeps recompute what they
// need of them from the factors.
#include <stdint.h>

#include "core/build.h"
#include "api.h"
#include "dft/dft_columns.h"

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

// ---- first pass ----------------------------------------------------------------------------

// The first pass reads the input as n/q columns: column c holds the q points c + t*L(G+1), and
// its transform goes to row rev(c), c's digits over the stages 0 .. G (stage 0's the least
// significant, as the input offsets of the sub-transforms go) read the other way round (stage
// G's the least significant, as the rows of the blocks go): the digit reversal that the index
// table spells out block by block. One sweep over all columns reads the input in order, a
// vector of neighbouring columns at a time, whether the passes then go breadth-first or not.
struct Region {
  int64_t columns, pointStride;
  int digits;
  int radix[kDftMaxStages];
  int64_t weight[kDftMaxStages];
};

// The rows of columns 0, 1, 2, ... in turn. Stage 0's digit moves on every column; the others
// only when it wraps.
struct Rows {
  const Region& g;
  int digit[kDftMaxStages] = {};
  int64_t row = 0;
  int d0 = 0;
  int64_t next() {
    const int64_t r = row;
    if (++d0 < g.radix[0]) {
      row += g.weight[0];
      return r;
    }
    d0 = 0;
    row -= (g.radix[0] - 1) * g.weight[0];
    for (int i = 1; i < g.digits; ++i) {
      if (++digit[i] < g.radix[i]) {
        row += g.weight[i];
        break;
      }
      digit[i] = 0;
      row -= (g.radix[i] - 1) * g.weight[i];
    }
    return r;
  }
};

using cols::C;
using cols::Lanes;
using cols::V4;

// The memory side of a first-pass step: the lanes' columns from p on (neighbours, in the lane
// order of load_values), each lane's result to its own row.
template <class V>
struct FirstIo;
template <>
struct FirstIo<V4> {
  static ZARI_COL_INLINE C<V4> load(const float* p) { return cols::load_values<V4>(p); }
  // Four rows of values (split-block: one group of each lane's row at float o).
  static ZARI_COL_INLINE void store_group(float* const* out, int64_t o, const C<V4>* y) {
    using namespace cols;
    V4 r0 = y[0].re, r1 = y[1].re, r2 = y[2].re, r3 = y[3].re;
    V4 i0 = y[0].im, i1 = y[1].im, i2 = y[2].im, i3 = y[3].im;
    transpose(r0, r1, r2, r3);
    transpose(i0, i1, i2, i3);
    const V4 re[4] = {r0, r1, r2, r3}, im[4] = {i0, i1, i2, i3};
    for (int l = 0; l < 4; ++l) {
      store4(out[l] + o, re[l]);
      store4(out[l] + o + 4, im[l]);
    }
  }
  // One interleaved value of each lane's row at float o.
  static ZARI_COL_INLINE void store_value(float* const* out, int64_t o, C<V4> y) {
    using namespace cols;
    V4 a, b;
    join(y, a, b);
    store_lo(out[0] + o, a);
    store_hi(out[1] + o, a);
    store_lo(out[2] + o, b);
    store_hi(out[3] + o, b);
  }
};
#if defined(__AVX__)
template <>
struct FirstIo<cols::V8> {
  using V8 = cols::V8;
  static ZARI_COL_INLINE C<V8> load(const float* p) { return cols::load_values<V8>(p); }
  static ZARI_COL_INLINE void store_group(float* const* out, int64_t o, const C<V8>* y) {
    using namespace cols;
    V8 r0 = y[0].re, r1 = y[1].re, r2 = y[2].re, r3 = y[3].re;
    V8 i0 = y[0].im, i1 = y[1].im, i2 = y[2].im, i3 = y[3].im;
    transpose(r0, r1, r2, r3);
    transpose(i0, i1, i2, i3);
    const V8 re[4] = {r0, r1, r2, r3}, im[4] = {i0, i1, i2, i3};
    // Each lane's group (its four real parts, then its four imaginary parts) as one store.
    for (int l = 0; l < 4; ++l) {
      store8(out[l] + o, lows(re[l], im[l]));
      store8(out[l + 4] + o, highs(re[l], im[l]));
    }
  }
  static ZARI_COL_INLINE void store_value(float* const* out, int64_t o, C<V8> y) {
    using namespace cols;
    V8 a, b;  // (c0, c1 | c4, c5), (c2, c3 | c6, c7)
    join(y, a, b);
    store_lo(out[0] + o, low(a));
    store_hi(out[1] + o, low(a));
    store_lo(out[4] + o, high(a));
    store_hi(out[5] + o, high(a));
    store_lo(out[2] + o, low(b));
    store_hi(out[3] + o, low(b));
    store_lo(out[6] + o, high(b));
    store_hi(out[7] + o, high(b));
  }
};
#endif

// The rows of one vector of transformed columns, in the layout between stages (split-block
// when 4 divides q), o floats into each lane's place.
template <int Q, class V>
ZARI_COL_INLINE void first_store(const C<V>* x, float* const* out, int64_t o = 0) {
  if constexpr (Q % 4 == 0) {
#pragma GCC unroll 4
    for (int g = 0; g < Q / 4; ++g) FirstIo<V>::store_group(out, o + 8 * g, x + 4 * g);
  } else {
#pragma GCC unroll 16
    for (int t = 0; t < Q; ++t) FirstIo<V>::store_value(out, o + 2 * t, x[t]);
  }
}

// One vector of neighbouring columns from p on, q points each (ps floats apart).
template <int Q, bool Inv, class V>
ZARI_COL_INLINE void first_step(const float* p, int64_t ps, float* const* out) {
  C<V> x[Q];
#pragma GCC unroll 16
  for (int t = 0; t < Q; ++t) x[t] = FirstIo<V>::load(p + t * ps);
  cols::fly<Q, Inv>(x);
  first_store<Q>(x, out);
}

// Where the next vector of neighbouring columns comes from, and the rows of its lanes. A whole
// vector is read in place. The last one, short of columns, is the last whole vector of the
// input, which repeats some columns of the vector before with the same bits to the same rows;
// when there are fewer columns than a vector, their points (P runs of Q points, sub floats
// apart, ps between points) are copied into slots of one, point r of slot j at float
// 2 (n r + j) of buf, the slots past them repeating the last column.
template <int Q, int P>
struct Columns {
  using W = cols::Wide;
  static constexpr int n = Lanes<W>::n;
  Rows rows;
  int64_t columns, sub, ps, rowFloats;
  int64_t last[8];  // the rows of the vector before, by slot
  float buf[2 * n * Q * P];

  Columns(const Region& g, int64_t sub_, int64_t rowFloats_)
      : rows{g}, columns(g.columns), sub(sub_), ps(2 * g.pointStride), rowFloats(rowFloats_) {}

  // The source of the vector from column c on, with its run and point strides; out by lane.
  const float* next(const float* s, float* d, int64_t c, float** out, int64_t* runs, int64_t* step) {
    *runs = sub;
    *step = ps;
    if (c + n > columns && columns >= n) {
      // Slot j holds column columns - n + j: one of the vector before (its slot left + j) or a
      // new one.
      const int64_t left = columns - c;
      for (int j = 0; j < n; ++j) {
        const int64_t row = j < n - left ? last[left + j] : rows.next();
        out[Lanes<W>::order[j]] = d + rowFloats * row;
      }
      return s + 2 * (columns - n);
    }
    if (c + n > columns) {
      const int left = static_cast<int>(columns - c);
      for (int j = 0; j < n; ++j) {
        const float* x = s + 2 * (c + (j < left ? j : left - 1));
        for (int r = 0; r < Q * P; ++r) {
          buf[2 * (n * r + j)] = x[(r / Q) * sub + (r % Q) * ps];
          buf[2 * (n * r + j) + 1] = x[(r / Q) * sub + (r % Q) * ps + 1];
        }
        out[Lanes<W>::order[j]] = j < left ? d + rowFloats * rows.next() : out[Lanes<W>::order[j - 1]];
      }
      *runs = 2 * n * Q;
      *step = 2 * n;
      return buf;
    }
    // Column c + j sits in lane order[j] (the order is its own inverse).
    for (int j = 0; j < n; ++j) {
      last[j] = rows.next();
      out[Lanes<W>::order[j]] = d + rowFloats * last[j];
    }
    return s + 2 * c;
  }
};

// Every column, a vector of neighbours at a time (one call of the step: one copy of its body).
template <int Q, bool Inv>
void first_columns(const Region& g, const Zari32fc* src, Zari32fc* dst) {
  const float* s = reinterpret_cast<const float*>(src);
  float* d = reinterpret_cast<float*>(dst);
  Columns<Q, 1> it(g, 0, 2 * Q);
  float* out[8];
  for (int64_t c = 0; c < g.columns; c += Columns<Q, 1>::n) {
    int64_t runs, step;
    const float* p = it.next(s, d, c, out, &runs, &step);
    first_step<Q, Inv, cols::Wide>(p, step, out);
  }
}

// The first pass and the last stage (factor P, rows of q = Q values, Q a multiple of 4) in
// one sweep. Lane l holds the P columns c_l + m*B (B = n/(Q*P)), whose transforms are the P
// rows of one block of the last stage, in the order its pass takes them; the block is finished
// in registers with that stage's twiddles, the same for every lane, before its rows leave. Every
// value meets the operations of the first pass and of the stage's pass, in their order: the
// same bits. The region's digits are those of the stages 0 .. G-1, its rows the blocks.
template <int Q, int P, bool Inv, class W>
ZARI_COL_INLINE void first2_step(const float* p, int64_t sub, int64_t ps, float* const* out, const float* tw) {
  C<W> x[P][Q];
#pragma GCC unroll 8
  for (int m = 0; m < P; ++m) {
#pragma GCC unroll 16
    for (int t = 0; t < Q; ++t) x[m][t] = FirstIo<W>::load(p + m * sub + t * ps);
    cols::fly<Q, Inv>(x[m]);
  }
#pragma GCC unroll 16
  for (int t = 0; t < Q; ++t) {
    C<W> u[P];
    u[0] = x[0][t];
#pragma GCC unroll 8
    for (int m = 1; m < P; ++m) {
      // Column t's record of row m in the stage's 4-column groups.
      const float* w = tw + 8 * (P - 1) * (t / 4) + 8 * (m - 1) + t % 4;
      u[m] = cols::twiddle<Inv>(x[m][t], C<W>{Lanes<W>::splat(w[0]), Lanes<W>::splat(w[4])});
    }
    cols::fly<P, Inv>(u);
#pragma GCC unroll 8
    for (int j = 0; j < P; ++j) x[j][t] = u[j];
  }
#pragma GCC unroll 8
  for (int j = 0; j < P; ++j) first_store<Q>(x[j], out, 2 * Q * j);
}

template <int Q, int P, bool Inv>
void first_columns2(const Region& g, const Zari32fc* src, Zari32fc* dst, const float* tw) {
  const float* s = reinterpret_cast<const float*>(src);
  float* d = reinterpret_cast<float*>(dst);
  Columns<Q, P> it(g, 2 * g.columns, 2 * Q * P);
  float* out[8];
  for (int64_t c = 0; c < g.columns; c += Columns<Q, P>::n) {
    int64_t runs, step;
    const float* p = it.next(s, d, c, out, &runs, &step);
    first2_step<Q, P, Inv, cols::Wide>(p, runs, step, out, tw);
  }
}

using First2Fn = void (*)(const Region&, const Zari32fc*, Zari32fc*, const float*);
struct First2Row {
  int q, p;
  First2Fn fwd, inv;
};
// The last stages of the convolution engine's lengths (2^k times 3, 5 or their products, and
// times 441); a last stage of 7 has lengths of 7s and 2s alone, and kernels of 56 or 112 points.
// 16 under 5 is left to the two passes: its 80 values a lane spill, and its few columns (25 at
// the complex 2000 of a real 4000) leave most of a last vector repeated; the two passes took
// about three quarters of its time.
constexpr First2Row kFirst2[] = {
    {4, 3, first_columns2<4, 3, false>, first_columns2<4, 3, true>},
    {4, 4, first_columns2<4, 4, false>, first_columns2<4, 4, true>},
    {4, 5, first_columns2<4, 5, false>, first_columns2<4, 5, true>},
    {8, 3, first_columns2<8, 3, false>, first_columns2<8, 3, true>},
    {8, 4, first_columns2<8, 4, false>, first_columns2<8, 4, true>},
    {8, 5, first_columns2<8, 5, false>, first_columns2<8, 5, true>},
    {16, 3, first_columns2<16, 3, false>, first_columns2<16, 3, true>},
    {16, 4, first_columns2<16, 4, false>, first_columns2<16, 4, true>},
};

using FirstFn = void (*)(const Region&, const Zari32fc*, Zari32fc*);
struct FirstRow {
  int q;
  FirstFn fwd, inv;
};
// The innermost factors with a column kernel; the others (11, 13 and the odd ones above 16)
// gather one column at a time into the fixed-length kernel or the direct DFT.
constexpr FirstRow kFirst[] = {
    {2, first_columns<2, false>, first_columns<2, true>},    {3, first_columns<3, false>, first_columns<3, true>},
    {4, first_columns<4, false>, first_columns<4, true>},    {5, first_columns<5, false>, first_columns<5, true>},
    {6, first_columns<6, false>, first_columns<6, true>},    {7, first_columns<7, false>, first_columns<7, true>},
    {8, first_columns<8, false>, first_columns<8, true>},    {16, first_columns<16, false>, first_columns<16, true>},
};

using SmallFn = void (*)(const Zari32fc*, Zari32fc*);

// Stages lo .. hi (one, or two neighbours in one fused sweep) of the pass schedule, with the
// fused pass of the two (null for one stage).
struct Group {
  int lo, hi;
  DftPairPass fused;
};

struct Engine {
  const DftSpec* spec;
  bool inverse;
  Zari32fc* scratch;
  Group groups[kDftMaxStages];  // from the one of stage 0 inwards
  int count = 0;
  First2Fn first2 = nullptr;

  const DftStage& stage(int i) const { return spec->stages[i]; }

  DftPairPass pair(int i) const {
    return stage(i + 1).M % 4 == 0 ? ZB(ownsDftPairPass)(stage(i).p, stage(i + 1).p, inverse) : nullptr;
  }

  // The first pass takes the last stage along where a kernel of the two exists; the stages
  // left pair up from the innermost out, where their factors have a fused pass.
  void schedule() {
    const int G = spec->lastStage;
    first2 = nullptr;
    if (G >= 1)
      for (const First2Row& f : kFirst2)
        if (f.q == stage(G + 1).p && f.p == stage(G).p) first2 = inverse ? f.inv : f.fwd;
    Group inner_first[kDftMaxStages];
    int k = 0;
    for (int i = first2 ? G - 1 : G; i >= 0;) {
      const DftPairPass f = i >= 1 ? pair(i - 1) : nullptr;
      if (f) {
        inner_first[k++] = Group{i - 1, i, f};
        i -= 2;
      } else {
        inner_first[k++] = Group{i, i, nullptr};
        --i;
      }
    }
    count = k;
    for (int j = 0; j < k; ++j) groups[j] = inner_first[k - 1 - j];
  }

  void pass(int i, Zari32fc* from, Zari32fc* to, int blocks) const {
    const DftStage& s = stage(i);
    if (const DftRadixPass dedicated = ZB(ownsDftRadixPass)(s.p, inverse)) {
      dedicated(from, to, s.M, blocks, s.twiddles);
      return;
    }
    if (inverse)
      ZB(ownscDftInv_Fact_32fc)(from, to, s.p, s.M, blocks, s.dirTable, s.twiddles, scratch);
    else
      ZB(ownscDftFwd_Fact_32fc)(from, to, s.p, s.M, blocks, s.dirTable, s.twiddles, scratch);
  }

  void run_group(const Group& g, Zari32fc* from, Zari32fc* to, int blocks) const {
    if (g.fused)
      g.fused(from, to, stage(g.lo).M, blocks, stage(g.lo).twiddles, stage(g.hi).twiddles);
    else
      pass(g.lo, from, to, blocks);
  }

  // The groups k and inwards on the sub-transform of group k's outer stage at buf, whose rows
  // the first pass has filled; group k writes to out with the block count given. The
  // sub-transforms of the next group are finished first: one by one (recursively) while they
  // are larger than the breadth-first size, else as many at a time as that size holds, every
  // group inwards of k sweeping them in turn, innermost first.
  void finish(Zari32fc* buf, int k, Zari32fc* out, int blocks) const {
    const Group& g = groups[k];
    if (k + 1 < count) {
      const Group& next = groups[k + 1];
      const int subs = stage(next.lo).L / stage(g.lo).L;
      const int64_t size = stage(g.hi).M;
      if (size > kDftBreadthFirstPoints) {
        for (int i = 0; i < subs; ++i) finish(buf + i * size, k + 1, buf + i * size, 1);
      } else {
        const int per = static_cast<int>(kDftBreadthFirstPoints / size);
        for (int i = 0; i < subs; i += per) {
          const int c = subs - i < per ? subs - i : per;
          Zari32fc* b = buf + i * size;
          for (int j = count - 1; j > k; --j) run_group(groups[j], b, b, c * (stage(groups[j].lo).L / stage(next.lo).L));
        }
      }
    }
    run_group(g, buf, out, blocks);
  }

  // The innermost transforms of every column (q points L(G+1) apart from column c), each into
  // its row.
  void first_pass(const Zari32fc* src, Zari32fc* dst) const {
    const int G = spec->lastStage;
    Region g;
    if (first2) {
      g.digits = G;
      g.columns = 1;
      for (int i = G - 1; i >= 0; --i) {
        g.radix[i] = stage(i).p;
        g.weight[i] = g.columns;
        g.columns *= stage(i).p;
      }
      g.pointStride = stage(G + 1).L;
      first2(g, src, dst, stage(G).twiddles);
      return;
    }
    g.digits = G + 1;
    g.columns = 1;
    for (int i = G; i >= 0; --i) {
      g.radix[i] = stage(i).p;
      g.weight[i] = g.columns;
      g.columns *= stage(i).p;
    }
    g.pointStride = stage(G + 1).L;
    const int q = stage(G + 1).p;
    for (const FirstRow& f : kFirst) {
      if (f.q == q) {
        (inverse ? f.inv : f.fwd)(g, src, dst);
        return;
      }
    }
    gather_pass(g, src, dst);
  }

  // The same one column at a time through the scratch, into the fixed-length kernel or the
  // direct DFT.
  void gather_pass(const Region& g, const Zari32fc* src, Zari32fc* dst) const {
    const DftStage& inner = stage(spec->lastStage + 1);
    const int q = inner.p;
    const bool split = q % 4 == 0;
    Zari32fc* x = scratch;
    float* out = reinterpret_cast<float*>(dst);
    Rows rows{g};
    for (int64_t c = 0; c < g.columns; ++c) {
      for (int t = 0; t < q; ++t) x[t] = src[c + t * g.pointStride];
      if (q <= 16) {
        const SmallFn fn = inverse ? ZB(tbl_cDFTinv_small)[q - 1] : ZB(tbl_cDFTfwd_small)[q - 1];
        fn(x, x);
      } else {
        Zari8u* pairs = reinterpret_cast<Zari8u*>((reinterpret_cast<uintptr_t>(x + q) + 15) & ~uintptr_t(15));
        ZB(ownscDft_Dir_32fc)(x, x, q, inverse ? -1 : 1, inner.dirTable, pairs);
      }
      float* row = out + 2 * q * rows.next();
      for (int t = 0; t < q; ++t) {
        // Split-block rows: groups of four real parts, then their four imaginary parts.
        const int64_t e = split ? 8 * (t / 4) + t % 4 : 2 * t;
        row[e] = x[t].re;
        row[e + (split ? 4 : 1)] = x[t].im;
      }
    }
  }

  void run(const Zari32fc* src, Zari32fc* dst, Zari32fc* area) const {
    const int n = stage(0).p * stage(0).M;
    first_pass(src, area);
    finish(area, 0, dst, n % 4 == 0 ? 0 : 1);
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
  Engine e{spec, Inverse, reinterpret_cast<Zari32fc*>(rest)};
  e.schedule();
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

void ZB(ownscDftFwd_PrimeFact_32fc)(const DftSpec* spec, const Zari32fc* src, Zari32fc* dst, Zari8u* work) {
  drive<false>(spec, src, dst, work);
}

void ZB(ownscDftInv_PrimeFact_32fc)(const DftSpec* spec, const Zari32fc* src, Zari32fc* dst, Zari8u* work) {
  drive<true>(spec, src, dst, work);
}

ZARI_BUILD_END
