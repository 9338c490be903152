// Size query and table builder of the blocked large FFT: the spec's table memory holds the
// bit-reversal table, the per-stage twiddles of the innermost rows and one level table per
// recursion depth (deepest first); the work buffer holds the largest of a leaf row's pass area,
// a column batch and, once tiled, two bit-reversal tiles.
#include <cstdint>

#include "api.h"
#include "core/build.h"
#include "fft/large_form.h"

#if ZARI_LARGE_DRIVER
ZARI_BUILD_BEGIN
namespace large {
namespace {

constexpr int64_t round64(int64_t v) { return (v + 63) & ~int64_t(63); }

// Bytes of the bit-reversal table, with room to align its end from a start 16 bytes past a
// 64-byte boundary. Below the tile order the Norm index table and the swap-pair list have the
// same 2^(m-2) + 1 entries.
int64_t bitrev_bytes(const Form& f, int m) {
  if (m < f.tile_from) return round64(4 * ((int64_t(1) << (m - 2)) + 1));
  const int L = f.tile_bits;
  return 4 * (int64_t(1) << (m - 2 * L)) + round64(4 * ((int64_t(1) << (2 * L - 2)) + 1));
}

using StepSize = void (*)(int, int, int*, int*, int*);

ZariStatus size_query(const Form& f, StepSize level_sizes, int m, int32_t* spec, int32_t* init,
                      int32_t* work) {
  if (!f.serves(m)) return statusOrderOutOfRange;
  int s = 0, i = 0, w = 0;
  if (m == f.radix2) {
    // The per-stage table of the halves and the radix-2 table; no work buffer.
    s = int(round64(int64_t(f.elem) << (m - 2)) + round64(f.elem * ((int64_t(1) << (m - 1)) + 1)));
  } else {
    level_sizes(m, 0, &s, &i, &w);  // every level from depth 0 down, with the innermost table
  }
  if (s < 0 || w < 0) return statusBadSize;
  const int64_t spec_bytes = int64_t(s) + bitrev_bytes(f, m);
  int64_t work_bytes = w;
  if (m >= f.tile_from && work_bytes < f.tile_work()) work_bytes = f.tile_work();
  if (spec_bytes > INT32_MAX || work_bytes > INT32_MAX) return statusBadSize;
  *spec = int32_t(spec_bytes);
  *init = 0;
  *work = int32_t(work_bytes);
  return statusOk;
}

// The order joined from two halves: the per-stage table of the halves, then the radix-2 table
// e^(-2 pi i k/N) = (cos, -sin)(2 pi k/N), k < N/4, read from the quarter-wave sine table.
void* radix2_tables(FftLargeFields* spec, int m, const double* sine, int mb, void* p) {
  spec->tables.twiddle = p;
  p = ZOWNS(initTabTwd_L1_64f)(m - 1, sine, mb, static_cast<double*>(p));
  spec->radix2 = p;
  auto* t = static_cast<double*>(p);
  const int64_t quarter = int64_t(1) << (m - 2), s = int64_t(1) << (mb - m);
  for (int64_t k = 0; k < quarter; ++k) {
    t[2 * k] = sine[(quarter - k) * s];
    t[2 * k + 1] = -sine[k * s];
  }
  spec->tables.work_bytes = 0;
  return reinterpret_cast<void*>(round64(reinterpret_cast<intptr_t>(t + 2 * quarter)));
}
void* radix2_tables(FftLargeFields*, int, const float*, int, void* p) { return p; }

template <class T, class Step>
void* build(const Form& f, Step level_tables, FftLargeFields* spec, int m, const T* sine, int mb,
            void* mem) {
  if (!f.serves(m)) return nullptr;
  auto* at = static_cast<int32_t*>(mem);
  void* p = m >= f.tile_from ? ZOWNS(initTabBitRevLarge)(m, f.tile_bits, at)
            : f.pair_list    ? ZOWNS(initTabBitRev)(m, at)
                             : ZOWNS(initTabBitRevNorm)(m, at);
  if (m == f.radix2) return radix2_tables(spec, m, sine, mb, p);
  void* end = level_tables(&spec->tables, m, sine, mb, 0, p);
  if (m >= f.tile_from && spec->tables.work_bytes < f.tile_work())
    spec->tables.work_bytes = int32_t(f.tile_work());
  return end;
}

}  // namespace
}  // namespace large

ZariStatus ZOWNS(getSizeTwd_Large_64f)(int m, int32_t* specBytes, int32_t* initBytes,
                                       int32_t* workBytes) {
  return large::size_query(large::kForm64, fft64::ZB(getSizeTwd_Step), m, specBytes, initBytes,
                           workBytes);
}
ZariStatus ZOWNS(getSizesTwd_Large_32f)(int m, int32_t* specBytes, int32_t* initBytes,
                                        int32_t* workBytes) {
  return large::size_query(large::kForm32, fft32::ZB(getSizeTwd_Step), m, specBytes, initBytes,
                           workBytes);
}
void* ZOWNS(initTabTwd_Large_64f)(FftLargeFields* spec, int m, const double* sine, int mb,
                                  void* mem, void*) {
  return large::build(large::kForm64, fft64::ZB(initTabTwd_Step), spec, m, sine, mb, mem);
}
void* ZOWNS(initTabTwd_Large_32f)(FftLargeFields* spec, int m, const float* sine, int mb, void* mem,
                                  void*) {
  return large::build(large::kForm32, fft32::ZB(initTabTwd_Step), spec, m, sine, mb, mem);
}

ZARI_BUILD_END
#endif
