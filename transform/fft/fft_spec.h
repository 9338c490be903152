// The FFT spec: a 144-byte header at the first 64-byte boundary of the caller's spec memory,
// followed by the tables of the order's path. Build-independent layout; which tables exist and
// how they are grouped depends on the build that ran Init.
#ifndef ZARI_FFT_FFT_SPEC_H
#define ZARI_FFT_FFT_SPEC_H

#include <cstddef>
#include <cstdint>

namespace zari {

struct FftSpec {
  int32_t id;         // kind id; written last by Init, so a spec that failed Init stays 0
  int32_t order;
  int32_t fwd_scale;  // 1: multiply the forward result by `scale`
  int32_t inv_scale;  // 1: multiply the inverse result by `scale`
  union {
    double f64;  // R_64f
    float f32;   // R_32f, C_32fc
  } scale;
  int32_t hint;        // stored for the caller; no transform reads it
  int32_t work_bytes;  // scratch needed from the work buffer's first 64-byte boundary
  const int32_t* bitrev;
  const void* twiddle;
  const void* radix2[2];
  const void* fwd_rec;
  const void* inv_rec;
  const void* level[3];
  unsigned char reserved[40];
};
static_assert(sizeof(FftSpec) == 144, "the header is 144 bytes");
static_assert(offsetof(FftSpec, scale) == 16 && offsetof(FftSpec, hint) == 24 &&
                  offsetof(FftSpec, bitrev) == 32 && offsetof(FftSpec, fwd_rec) == 64 &&
                  offsetof(FftSpec, level) == 80,
              "fields in the documented order");

enum FftKindId : int32_t { kFftIdR64 = 9, kFftIdR32 = 6, kFftIdC32 = 4 };

constexpr int kFftHeaderBytes = 144;

}  // namespace zari

// Opaque handles of the three kinds; the public header names the R_64f one.
struct ZariFFTSpec_R_32f;
struct ZariFFTSpec_C_32fc;

#endif
