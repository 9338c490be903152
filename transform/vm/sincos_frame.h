// What every sine and cosine kernel shares, in all three accuracy classes (LA, HA, EP): argument
// checks, the floating-point environment, the block and tail loop, the per-element routine with
// the status and the error hook.
//
// A kernel is a policy K with
//   using T;                 float or double
//   static constexpr int B;  block size, a power of two
//   static void block(const T* in, T* out, U top);  B results, whatever paths the block needs;
//                                            top is the largest magnitude's bit pattern
//   static T one(T x);                       one tail element
//   static bool routine_block(U top);        whether any lane of a block may need the routine
//   static bool routine_lane(T x);           whether this lane does
// The last two choose the lanes that the kernel's per-element routine visits after the block
// (or the tail element) is computed; SpecialLanes gives the usual choice, infinities and NaNs.
// A kernel whose routine is a whole scalar function instead sends it every lane its fast path
// cannot serve, and the routine writes that lane's result.
// A per-build header: it opens the build's namespace itself.
#ifndef ZARI_VM_SINCOS_FRAME_H
#define ZARI_VM_SINCOS_FRAME_H

#include <immintrin.h>

#include <cstdint>

#include "core/build.h"
#include "zari.h"

ZARI_BUILD_BEGIN
namespace vm {

inline uint32_t bits(float x) { return __builtin_bit_cast(uint32_t, x); }
inline uint64_t bits(double x) { return __builtin_bit_cast(uint64_t, x); }
inline float f32(uint32_t u) { return __builtin_bit_cast(float, u); }
inline double f64(uint64_t u) { return __builtin_bit_cast(double, u); }

// Exponent bits all ones: an infinity or a NaN.
inline bool special(float x) { return (bits(x) & 0x7F800000u) == 0x7F800000u; }
inline bool special(double x) {
  return (bits(x) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

// The largest magnitude of a block as a bit pattern: above a bound means some lane is beyond
// it, and an infinity or a NaN lies above every finite value. One max per lane, which stays in
// vector registers, tells the block which paths and which step it needs.
inline uint32_t magnitude(float x) { return bits(x) & 0x7FFFFFFFu; }
inline uint64_t magnitude(double x) { return bits(x) & 0x7FFFFFFFFFFFFFFFull; }
constexpr uint32_t kSpecialFrom32 = 0x7F800000u;
constexpr uint64_t kSpecialFrom64 = 0x7FF0000000000000ull;
inline bool any_special(uint32_t top) { return top >= kSpecialFrom32; }
inline bool any_special(uint64_t top) { return top >= kSpecialFrom64; }

// The special-value routines: an infinity gives x * 0, the default NaN of the invalid
// operation, and the warning; a NaN gives x * x, itself made quiet. Any other value is left to
// the kernel's paths and nothing is written.
template <class T>
inline int cout_rare(const T* x, T* result) {
  const T v = *x;
  if (!special(v)) return statusOk;
  if (v == v && (v - v) != (v - v)) {  // infinite: v - v is NaN only for an infinity
    *result = v * T(0);
    return statusInfiniteInput;
  }
  *result = v * v;
  return statusOk;
}
inline int vssin_cout_rare(const float* x, float* r) { return cout_rare(x, r); }
inline int vscos_cout_rare(const float* x, float* r) { return cout_rare(x, r); }
inline int vdsin_cout_rare(const double* x, double* r) { return cout_rare(x, r); }
inline int vdcos_cout_rare(const double* x, double* r) { return cout_rare(x, r); }

template <class T>
using ErrorHook = void (*)(int, int, const T*, const T*, T*, T*, const int*);

constexpr unsigned kExceptionMasks = 0x1F80;  // invalid .. precision, bits 7 to 12
constexpr unsigned kErrorFlags = 0x1F;        // invalid, denormal, zero-divide, over, under

// The lanes of the special-value routines: infinities and NaNs.
struct SpecialLanes {
  template <class U>
  static bool routine_block(U top) { return any_special(top); }
  template <class T>
  static bool routine_lane(T x) { return special(x); }
};

// One lane through the kernel's per-element routine, which may rewrite result. A nonzero status
// (an infinity's warning) stores the result to dst[index] before the hook is called and reads it
// back after it, so a hook may replace it.
template <class T>
inline void routine_step(T x, int index, T& result, const T* src, T* dst,
                         int (*rare)(const T*, T*), ErrorHook<T> hook, const int* name_word,
                         int& status) {
  const int s = rare(&x, &result);
  if (s != statusOk) {
    dst[index] = result;
    hook(s, index, src, src, dst, dst, name_word);
    result = dst[index];
    status = s;
  }
}

template <class K>
int run_frame(const typename K::T* src, typename K::T* dst, int len,
              int (*rare)(const typename K::T*, typename K::T*),
              ErrorHook<typename K::T> hook, const int* name_word) {
  using T = typename K::T;
  constexpr int B = K::B;
  if (len < 1) return statusBadSize;
  if (src == nullptr || dst == nullptr) return statusNullPointer;

  // Masked, so a NaN or an infinity cannot trap inside the vector code; the rounding mode,
  // flush-to-zero and denormals-are-zero stay as the caller has them.
  const unsigned caller = _mm_getcsr();
  const bool remasked = (caller & kExceptionMasks) != kExceptionMasks;
  if (remasked) _mm_setcsr(caller | kExceptionMasks);

  int status = statusOk;
  const int whole = len & ~(B - 1);
  for (int i = 0; i < whole; i += B) {
    // The whole block is read before any of it is written, so dst may be src.
    const T* in = src + i;
    T out[B];
    auto top = magnitude(in[0]);
    for (int l = 1; l < B; ++l) top = top < magnitude(in[l]) ? magnitude(in[l]) : top;
    K::block(in, out, top);
    if (K::routine_block(top)) {
      // The hook sees dst, which may be src: the block's arguments are kept apart first. While
      // it runs, dst holds the earlier blocks, this block's lanes already reported and the lane
      // being reported; the rest of the block is stored after the last lane.
      T x[B];
      for (int l = 0; l < B; ++l) x[l] = in[l];
      for (int l = 0; l < B; ++l)
        if (K::routine_lane(x[l]))
          routine_step(x[l], i + l, out[l], src, dst, rare, hook, name_word, status);
    }
    for (int l = 0; l < B; ++l) dst[i + l] = out[l];
  }
  for (int i = whole; i < len; ++i) {
    const T x = src[i];
    T y = K::one(x);
    if (K::routine_lane(x)) routine_step(x, i, y, src, dst, rare, hook, name_word, status);
    dst[i] = y;
  }

  // The caller's exception flags survive the call: masked, the call adds at most the precision
  // flag it may raise; remasked, the caller's register comes back whole. The x87 status word is
  // left alone: the kernels do no x87 arithmetic, so whatever it holds is the caller's.
  if (remasked) {
    _mm_setcsr(caller);
  } else {
    const unsigned now = _mm_getcsr();
    const unsigned want = (now & ~kErrorFlags) | (caller & kErrorFlags);
    if (want != now) _mm_setcsr(want);
  }
  return status;
}

}  // namespace vm
ZARI_BUILD_END

#endif
