// Block-order tables and level tables of the blocked large FFT. A level of order m is 2^b rows
// of 2^r points (r = m - b); its level table holds the factors of its column passes, batch by
// batch, in the order and vector grouping in which the same build's column passes read them.
// Rows longer than the build's row limit are a level of their own, one depth further down.
#include <cstddef>
#include <cstdint>

#include "core/build.h"
#include "api.h"
#include "fft/tables_common.h"

ZARI_BUILD_BEGIN
namespace {

using tables::factor;

// Block order b and batch order c for the complex orders 9..32 (entry m - 9); 0 where the
// order is not split into blocks.
struct Split {
  int from, to, blk, buf;
};
template <int N>
struct BlockOrders {
  int32_t blk[24], buf[24];
  constexpr explicit BlockOrders(const Split (&rows)[N]) : blk(), buf() {
    for (const Split& s : rows)
      for (int m = s.from; m <= s.to; ++m) blk[m - 9] = s.blk, buf[m - 9] = s.buf;
  }
};

#if defined(ZARI_BUILD_SSE3)
constexpr Split kSplit64[] = {{14, 14, 4, 10}, {15, 18, 6, 10}, {19, 19, 4, 10},
                              {20, 21, 6, 10}, {22, 30, 6, 12}};
constexpr Split kSplit32[] = {{16, 18, 4, 10}, {19, 20, 6, 14}, {21, 30, 8, 14}};
constexpr int kRowLimit64 = 12, kRowLimit32 = 15, kGroup64 = 0, kGroup32 = 4;
#elif defined(ZARI_BUILD_SSE3M)
constexpr Split kSplit64[] = {{17, 19, 6, 10}, {20, 20, 7, 11}, {21, 30, 8, 13}};
constexpr Split kSplit32[] = {{18, 19, 4, 10}, {20, 30, 8, 14}};
constexpr int kRowLimit64 = 16, kRowLimit32 = 17, kGroup64 = 2, kGroup32 = 4;
#elif defined(ZARI_BUILD_SSE42)
constexpr Split kSplit64[] = {{17, 18, 6, 10}, {19, 30, 8, 13}};
constexpr Split kSplit32[] = {{18, 19, 4, 10}, {20, 30, 8, 14}};
constexpr int kRowLimit64 = 16, kRowLimit32 = 17, kGroup64 = 2, kGroup32 = 4;
#else  // avx, avx2, avx512
constexpr Split kSplit64[] = {{18, 21, 4, 9}, {22, 30, 8, 13}};
constexpr Split kSplit32[] = {{19, 22, 4, 10}, {23, 30, 8, 14}};
constexpr int kRowLimit64 = 17, kRowLimit32 = 18, kGroup64 = 4, kGroup32 = 8;
#endif

constexpr BlockOrders<sizeof(kSplit64) / sizeof(Split)> kOrders64(kSplit64);
constexpr BlockOrders<sizeof(kSplit32) / sizeof(Split)> kOrders32(kSplit32);

// The spec has level pointers for three depths: every split order must reach a row order at or
// below the row limit within them, each entry on the way shrinking the order.
constexpr int kDepths = 3;
template <class Orders>
constexpr bool chains_end(const Orders& o, int row_limit) {
  for (int m = 9; m <= 32; ++m) {
    if (o.blk[m - 9] == 0) continue;
    int r = m, levels = 0;
    for (; r > row_limit; ++levels) {
      const int b = r >= 9 && r <= 32 ? o.blk[r - 9] : 0;
      if (b <= 0 || b >= r || levels == kDepths) return false;
      r -= b;
    }
  }
  return true;
}
static_assert(chains_end(kOrders64, kRowLimit64) && chains_end(kOrders32, kRowLimit32),
              "a block-order table whose recursion does not end within the level pointers");
// The scalar column stages of the sse3 double build are radix 4 only.
template <class Orders>
constexpr bool even_splits(const Orders& o) {
  for (int b : o.blk)
    if (b % 2 != 0) return false;
  return true;
}
static_assert(kGroup64 != 0 || even_splits(kOrders64), "an odd split without radix-8 passes");

// What differs between the double and the float level tables of this build.
struct LevelForm {
  const int32_t* blk;
  const int32_t* buf;
  int row_limit;
  int group;        // g; 0 for the scalar form of the sse3 double passes
  int elem_bytes;   // E: bytes of one complex value
};

// Column passes of a level: radix 4 when 2, 4 or 6 bits remain, else radix 8.
inline int column_radix(int bits_left) {
  return bits_left == 2 || bits_left == 4 || bits_left == 6 ? 4 : 8;
}

template <class T>
void write_level(const LevelForm& f, int m, const T* S, int mb, T* out) {
  const int b = f.blk[m - 9], r = m - b, c = f.buf[m - 9];
  const int64_t F = int64_t(1) << r, H = int64_t(1) << (c - b), Q = (int64_t(1) << mb) / 4;
  for (int64_t J = 0; J < F; J += H) {
    int64_t G = 1;
    for (int L = r; L < m;) {
      const int R = column_radix(m - L);
      const int64_t M = int64_t(R) << L, p = (int64_t(1) << mb) / M;
      const bool last = M == int64_t(1) << m;
      if (f.group == 0) {
        // Scalar form: every pass complete, W^t, W^2t, W^3t per column.
        for (int64_t y = 0; y < G; ++y)
          for (int64_t x = J; x < J + H; ++x)
            for (int k = 1; k <= 3; ++k, out += 2) factor(S, Q, k * (x + F * y) * p, out, out + 1);
      } else {
        // The final radix-4 pass derives the upper half of its row groups and its third leg.
        const int64_t rows = last ? G / 2 : G;
        const int legs = last ? 3 : R;
        const int g = f.group;
        for (int64_t y = 0; y < rows; ++y)
          for (int64_t x0 = J; x0 < J + H; x0 += g)
            for (int k = 1; k < legs; ++k, out += 2 * g)
              for (int i = 0; i < g; ++i)
                factor(S, Q, k * (x0 + i + F * y) * p, out + i, out + g + i);
      }
      G *= R;
      L += R == 4 ? 2 : 3;
    }
  }
}

inline int64_t round64(int64_t v) { return (v + 63) & ~int64_t(63); }

// Bytes a level table of order m reserves.
inline int64_t level_bytes(const LevelForm& f, int m) {
  return (f.group == 0 ? 16 : int64_t(f.elem_bytes) / 2) << m;
}

// The entry of order m when it shrinks the order, else 0.
inline int split_of(const LevelForm& f, int m) {
  const int b = m >= 9 && m <= 32 ? f.blk[m - 9] : 0;
  return b > 0 && b < m ? b : 0;
}

// An order the tables do not split, or a depth past the spec's level pointers, gets no table:
// the step writes and counts nothing instead of recursing without end.
template <class T, class L1>
void* init_step(const LevelForm& f, L1 per_stage, FftTableFields* spec, int m, const T* S,
                int mb, int depth, void* dst) {
  if (split_of(f, m) == 0 || depth < 0 || depth >= kDepths) return dst;
  const int r = m - f.blk[m - 9];
  void* q;
  if (r <= f.row_limit) {
    spec->twiddle = dst;
    q = per_stage(r, S, mb, static_cast<T*>(dst));
    spec->work_bytes = f.group == 0 ? 0 : int32_t(round64(int64_t(f.elem_bytes) << r));
  } else {
    q = init_step<T>(f, per_stage, spec, r, S, mb, depth + 1, dst);
  }
  spec->level[depth] = q;
  write_level(f, m, S, mb, static_cast<T*>(q));
  const int64_t batch = int64_t(f.elem_bytes) << f.buf[m - 9];
  if (batch >= spec->work_bytes) spec->work_bytes = int32_t(batch);
  return tables::advance(q, size_t(level_bytes(f, m)));
}

// The sizes are summed in 64 bits: the level tables of the top orders pass 2^31 bytes.
void size_step(const LevelForm& f, int m, int depth, int64_t* spec, int64_t* work) {
  if (split_of(f, m) == 0 || depth < 0 || depth >= kDepths) return;
  const int r = m - f.blk[m - 9];
  if (r <= f.row_limit) {
    *spec = round64((int64_t(f.elem_bytes) << r) + f.elem_bytes);
    *work = f.group == 0 ? 0 : round64(int64_t(f.elem_bytes) << r);
  } else {
    size_step(f, r, depth + 1, spec, work);
  }
  *spec += level_bytes(f, m);
  const int64_t batch = int64_t(f.elem_bytes) << f.buf[m - 9];
  if (batch >= *work) *work = batch;
}

void size_query(const LevelForm& f, int m, int depth, int* spec_bytes, int* init_bytes,
                int* work_bytes) {
  int64_t spec = 0, work = 0;
  size_step(f, m, depth, &spec, &work);
  *spec_bytes = spec <= INT32_MAX ? int(spec) : -1;
  *work_bytes = work <= INT32_MAX ? int(work) : -1;
  *init_bytes = 0;
}

}  // namespace

// Every reader (drivers, size query, builder) sees these same values.
#define ZARI_ENTRIES_24(a)                                                                  \
  a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],  \
      a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23]

namespace fft64 {
const int32_t _tbl_blk_order[24] = {ZARI_ENTRIES_24(kOrders64.blk)};
const int32_t _tbl_buf_order[24] = {ZARI_ENTRIES_24(kOrders64.buf)};

namespace {
constexpr LevelForm kForm = {_tbl_blk_order, _tbl_buf_order, kRowLimit64, kGroup64, 16};
void* per_stage(int m, const double* S, int mb, double* dst) {
  return ZOWNS(initTabTwd_L1_64f)(m, S, mb, dst);
}
}  // namespace

void* ZB(initTabTwd_Step)(FftTableFields* spec, int m, const double* sine, int mb, int depth,
                          void* dst) {
  return init_step<double>(kForm, per_stage, spec, m, sine, mb, depth, dst);
}
void ZB(getSizeTwd_Step)(int m, int depth, int* spec_bytes, int* init_bytes, int* work_bytes) {
  size_query(kForm, m, depth, spec_bytes, init_bytes, work_bytes);
}
}  // namespace fft64

namespace fft32 {
const int32_t _tbl_blk_order[24] = {ZARI_ENTRIES_24(kOrders32.blk)};
const int32_t _tbl_buf_order[24] = {ZARI_ENTRIES_24(kOrders32.buf)};

namespace {
constexpr LevelForm kForm = {_tbl_blk_order, _tbl_buf_order, kRowLimit32, kGroup32, 8};
void* per_stage(int m, const float* S, int mb, float* dst) {
  return ZOWNS(initTabTwd_L1_32f)(m, S, mb, dst);
}
}  // namespace

void* ZB(initTabTwd_Step)(FftTableFields* spec, int m, const float* sine, int mb, int depth,
                          void* dst) {
  return init_step<float>(kForm, per_stage, spec, m, sine, mb, depth, dst);
}
void ZB(getSizeTwd_Step)(int m, int depth, int* spec_bytes, int* init_bytes, int* work_bytes) {
  size_query(kForm, m, depth, spec_bytes, init_bytes, work_bytes);
}
}  // namespace fft32

ZARI_BUILD_END
