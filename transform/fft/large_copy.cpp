// Column gather and scatter of the blocked large FFT: rectangular blocks of points moved between
// the large array (runs a stride apart) and the packed work buffer, optionally leaving the
// split-block layout on the way out.
#include "api.h"
#include "core/build.h"
#include "fft/large_simd.h"

ZARI_BUILD_BEGIN
namespace large {
namespace {

// width points (2*width values) from each run at from + r*from_step to to + r*to_step. Offsets
// are pointer-sized: a tile's runs lie up to 2^22 points apart, 2^26 bytes and more.
template <class T>
LARGE_INLINE void copy_runs(const T* from, ptrdiff_t from_step, T* to, ptrdiff_t to_step,
                            int32_t rows, int32_t width) {
  constexpr int b = Lanes<T>::b;
  const ptrdiff_t n = 2 * ptrdiff_t(width);
  for (int32_t r = 0; r < rows; ++r) {
    const T* s = from + 2 * from_step * r;
    T* d = to + 2 * to_step * r;
    ptrdiff_t i = 0;
#pragma GCC unroll 4
    for (; i + b <= n; i += b) st(d + i, ld(s + i));
    for (; i < n; ++i) d[i] = s[i];
  }
}

template <class T, class C>
LARGE_INLINE void merge(const C* src, C* work, int32_t stride, int32_t rows, int32_t width) {
  copy_runs(reinterpret_cast<const T*>(src), stride, reinterpret_cast<T*>(work), width, rows,
            width);
}

// Mode 1 converts each block of b points as it goes; width is then a multiple of b, as every
// batch is (batches start and end on block boundaries).
template <class T, class C>
LARGE_INLINE void split(C* dst, const C* work, int32_t stride, int32_t rows, int32_t width,
                        int32_t mode) {
  const T* w = reinterpret_cast<const T*>(work);
  T* d = reinterpret_cast<T*>(dst);
  if (mode != 1) {
    copy_runs(w, width, d, stride, rows, width);
    return;
  }
  constexpr int b = Lanes<T>::b;
  const ptrdiff_t n = 2 * ptrdiff_t(width);
  for (int32_t r = 0; r < rows; ++r) {
    const T* s = w + n * r;
    T* o = d + 2 * ptrdiff_t(stride) * r;
#pragma GCC unroll 2
    for (ptrdiff_t i = 0; i < n; i += 2 * b) st_interleaved(o + i, ld(s + i), ld(s + i + b));
  }
}

#if ZARI_R64_KIND == 1
// Rows of split arrays (real parts and imaginary parts apart, rows `stride` doubles apart) to
// and from packed split blocks, b points per block. Every access is unaligned-form, so a stride
// that leaves later rows off the first row's alignment costs nothing and faults nowhere.
LARGE_INLINE void merge_arrays(const double* re, const double* im, double* blocks,
                               ptrdiff_t stride, int32_t rows, int32_t len) {
  constexpr int b = Lanes<double>::b;
  for (int32_t r = 0; r < rows; ++r, re += stride, im += stride)
    for (int32_t i = 0; i < len; i += b, blocks += 2 * b) {
      st(blocks, ld(re + i));
      st(blocks + b, ld(im + i));
    }
}
LARGE_INLINE void split_arrays(double* re, double* im, const double* blocks, ptrdiff_t stride,
                               int32_t rows, int32_t len) {
  constexpr int b = Lanes<double>::b;
  for (int32_t r = 0; r < rows; ++r, re += stride, im += stride)
    for (int32_t i = 0; i < len; i += b, blocks += 2 * b) {
      st(re + i, ld(blocks));
      st(im + i, ld(blocks + b));
    }
}
// Rows and lengths the callers may not pass (no rows, lengths not a positive multiple of 4)
// leave everything untouched.
LARGE_INLINE bool blocks_serve(int32_t rows, int32_t len) {
  return rows >= 1 && len >= 4 && len % 4 == 0;
}
#endif

}  // namespace
}  // namespace large

#if ZARI_R64_KIND == 1
void ZOWNS(crFft_BlkMerge_64f)(const double* srcRe, const double* srcIm, double* dst,
                               int64_t stride, int32_t rows, int32_t len) {
  if (large::blocks_serve(rows, len)) large::merge_arrays(srcRe, srcIm, dst, stride, rows, len);
}
void ZOWNS(crFft_BlkSplit_64f)(double* dstRe, double* dstIm, const double* src, int64_t stride,
                               int32_t rows, int32_t len) {
  if (large::blocks_serve(rows, len)) large::split_arrays(dstRe, dstIm, src, stride, rows, len);
}
#endif

void ZOWNS(cFft_BlkMerge_64fc)(const Zari64fc* src, Zari64fc* work, int32_t stride, int32_t rows,
                               int32_t width) {
  large::merge<double>(src, work, stride, rows, width);
}
void ZOWNS(cFft_BlkMerge_32fc)(const Zari32fc* src, Zari32fc* work, int32_t stride, int32_t rows,
                               int32_t width) {
  large::merge<float>(src, work, stride, rows, width);
}
void ZOWNS(cFft_BlkSplit_64fc)(Zari64fc* dst, const Zari64fc* work, int32_t stride, int32_t rows,
                               int32_t width, int32_t mode) {
  large::split<double>(dst, work, stride, rows, width, mode);
}
void ZOWNS(cFft_BlkSplit_32fc)(Zari32fc* dst, const Zari32fc* work, int32_t stride, int32_t rows,
                               int32_t width, int32_t mode) {
  large::split<float>(dst, work, stride, rows, width, mode);
}

ZARI_BUILD_END
