// Helpers shared by the table builders of one build (included by per-build sources only).
#ifndef ZARI_FFT_TABLES_COMMON_H
#define ZARI_FFT_TABLES_COMMON_H

#include <cstddef>
#include <cstdint>

#include "core/build.h"

ZARI_BUILD_BEGIN
namespace tables {

// The first multiple of 64 at or behind p.
inline void* align64(const void* p) {
  return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63));
}
inline void* advance(const void* p, size_t bytes) {
  return const_cast<char*>(static_cast<const char*>(p)) + bytes;
}

// Twiddle factor at angle t (in units of 2*pi/2^mb, 0 <= t < 4Q, Q = 2^mb/4) from the
// quarter-wave sine table S: (cos, -sin), each an element of S or its negation, so that every
// table built from S carries exactly S's bits.
template <class T>
inline void factor(const T* S, int64_t Q, int64_t t, T* re, T* im) {
  if (t <= Q) {
    *re = S[Q - t];
    *im = -S[t];
  } else if (t <= 2 * Q) {
    *re = -S[t - Q];
    *im = -S[2 * Q - t];
  } else if (t <= 3 * Q) {
    *re = -S[3 * Q - t];
    *im = S[t - 2 * Q];
  } else {
    *re = S[t - 3 * Q];
    *im = S[4 * Q - t];
  }
}

// rev_B(i) for i = 1, 2, 3, ... in turn, without reversing bits one by one.
class ReversedCounter {
 public:
  explicit ReversedCounter(int bits) : top_(bits > 0 ? uint64_t(1) << (bits - 1) : 0) {}
  uint64_t next() {
    uint64_t h = top_;
    while (h != 0 && h <= r_) {
      r_ -= h;
      h >>= 1;
    }
    r_ += h;
    return r_;
  }

 private:
  uint64_t top_;
  uint64_t r_ = 0;
};

}  // namespace tables
ZARI_BUILD_END

#endif
