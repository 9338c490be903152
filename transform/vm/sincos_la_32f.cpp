// Single-precision lower-accuracy sine and cosine, one source for every build.
//
// Fast path (abs(x) <= 10000), all in float: x reduced by N * pi and an odd degree-9
// polynomial; the parity of N gives the sign. The cosine is the sine of x + pi/2: N comes from
// the shifted value and the reduction works on x itself, so no rounding of x + pi/2 enters r.
// Beyond the bound: the single-precision large-argument path of every class.
//
// Each kernel comes in one of two forms, and all of its paths take that form: split (separately
// rounded products and sums; pi in four parts whose first three carry few enough bits for
// N * part to be exact) or fused (fused multiply-adds; pi in three parts, the first pi rounded to
// float). The form belongs to the kernel, not to the build, so a kernel that two builds hold
// gives the same bits in both, and kernels of the same form give the same bits whatever their
// block size.
#if defined(ZARI_BUILD_AVX512)
// These kernels are written for 16-lane float registers.
#pragma GCC target("prefer-vector-width=512")
#endif
#include "vm/error_hook.h"
#include "vm/sincos_kernels.h"
#include "vm/sincos_large_32f.h"

ZARI_BUILD_BEGIN
namespace vm {
namespace {

constexpr bool kSplit = false, kFused = true;

const float kInvPi = f32(0x3EA2F983);
const float kShifter = f32(0x4B400000);  // 1.5 * 2^23: adding it rounds to an integer
// Split form: 8, 11 and 11 significant bits, so N * part is exact for every N the fast path
// meets (at most 3184, or 6367 / 2 for the cosine's half-integers).
const float kP1 = f32(0x40490000);
const float kP2 = f32(0x3A7DA000);
const float kP3 = f32(0x34222000);
const float kP4 = f32(0x2CB4611A);
// Fused form: pi rounded to float and its next two remainders, used only inside fused steps.
const float kQ1 = f32(0x40490FDB);
const float kQ2 = f32(0xB3BBBD2E);
const float kQ3 = f32(0xA7772CED);
// sin r ~ r + C1 r^3 + C2 r^5 + C3 r^7 + C4 r^9 on abs(r) <= pi/2. The fused cosine has its own
// C2 to C4 (set B), a few units smaller; every other kernel uses set A.
const float kC1 = f32(0xBE2AAAA7);
const float kC2A = f32(0x3C08876A), kC3A = f32(0xB94FB7FF), kC4A = f32(0x362EDEF8);
const float kC2B = f32(0x3C088768), kC3B = f32(0xB94FB6CF), kC4B = f32(0x362EC335);
const float kHalfPi = f32(0x3FC90FDB);
const float kHalf = f32(0x3F000000);
const float kOne = f32(0x3F800000);

inline float with_sign(float y, uint32_t sign) { return f32(bits(y) ^ sign); }

template <bool Fused>
struct SinLA {
  static constexpr bool fused = Fused;
  static constexpr uint32_t quarter = 0;
  // sin x = sign(x) (-1)^N sin r, r = abs(x) - N pi: odd bit for bit, and +-0 and denormals
  // come back as themselves.
  static float value(float x) {
    const uint32_t sign = bits(x) & 0x80000000u;
    const float a = f32(bits(x) & 0x7FFFFFFFu);
    if constexpr (Fused) {
      const float t = fmaf_(a, kInvPi, kShifter);
      const uint32_t parity = bits(t) << 31;
      const float n = t - kShifter;
      float r = fmaf_(-n, kQ1, a);
      r = fmaf_(-n, kQ2, r);
      r = fmaf_(-n, kQ3, r);
      const float r2 = r * r;
      const float rs = with_sign(r, parity);
      float p = fmaf_(kC4A, r2, kC3A);
      p = fmaf_(p, r2, kC2A);
      p = fmaf_(p, r2, kC1);
      return with_sign(fmaf_(p * r2, rs, rs), sign);
    } else {
      const float t = a * kInvPi + kShifter;
      const uint32_t parity = bits(t) << 31;
      const float n = t - kShifter;
      const float r = (((a - n * kP1) - n * kP2) - n * kP3) - n * kP4;
      const float r2 = r * r;
      const float rs = with_sign(r, parity);
      const float p = ((kC4A * r2 + kC3A) * r2 + kC2A) * r2 + kC1;
      return with_sign(rs + (p * r2) * rs, sign);
    }
  }
};

template <bool Fused>
struct CosLA {
  static constexpr bool fused = Fused;
  static constexpr uint32_t quarter = 64;
  // cos x = (-1)^n sin r, n = rint((x + pi/2) / pi), r = x - (n - 1/2) pi. Not even bit for bit:
  // the reduction works on the signed x. Where x + pi/2 rounds to pi/2 (abs(x) < 2^-24) the
  // polynomial would give 1 - ulp, so the value is set to 1.
  static float value(float x) {
    const float u = x + kHalfPi;
    float y;
    if constexpr (Fused) {
      const float t = fmaf_(u, kInvPi, kShifter);
      const uint32_t parity = bits(t) << 31;
      const float n = (t - kShifter) - kHalf;
      float r = fmaf_(-n, kQ1, x);
      r = fmaf_(-n, kQ2, r);
      r = fmaf_(-n, kQ3, r);
      const float r2 = r * r;
      const float rs = with_sign(r, parity);
      float p = fmaf_(kC4B, r2, kC3B);
      p = fmaf_(p, r2, kC2B);
      p = fmaf_(p, r2, kC1);
      y = fmaf_(p, r2 * rs, rs);
    } else {
      const float t = u * kInvPi + kShifter;
      const uint32_t parity = bits(t) << 31;
      const float n = (t - kShifter) - kHalf;
      const float r = (((x - n * kP1) - n * kP2) - n * kP3) - n * kP4;
      const float r2 = r * r;
      const float rs = with_sign(r, parity);
      const float p = ((kC4A * r2 + kC3A) * r2 + kC2A) * r2 + kC1;
      y = rs + p * (r2 * rs);
    }
    return u == kHalfPi ? kOne : y;
  }
};

// This build's two kernels: form and block (the lanes of the vectors one step holds).
#if defined(ZARI_BUILD_SSE3)
using SinKernel = Kernel32<SinLA<kSplit>, 8>;   // E7: two 4-lane vectors
using CosKernel = Kernel32<CosLA<kSplit>, 32>;  // U8: eight 4-lane vectors
#elif defined(ZARI_BUILD_SSE42)
using SinKernel = Kernel32<SinLA<kSplit>, 32>;  // U8: eight 4-lane vectors
using CosKernel = Kernel32<CosLA<kSplit>, 32>;  // U8
#elif defined(ZARI_BUILD_AVX)
using SinKernel = Kernel32<SinLA<kSplit>, 16>;  // E9: two 8-lane vectors
using CosKernel = Kernel32<CosLA<kSplit>, 16>;  // E9
#elif defined(ZARI_BUILD_AVX2)
using SinKernel = Kernel32<SinLA<kFused>, 32>;  // L9: four 8-lane vectors
using CosKernel = Kernel32<CosLA<kFused>, 32>;  // L9
#elif defined(ZARI_BUILD_AVX512)
using SinKernel = Kernel32<SinLA<kFused>, 32>;  // Z0: two 16-lane vectors
using CosKernel = Kernel32<CosLA<kFused>, 32>;  // Z0
#endif

}  // namespace

int ZARI_VM_LA(sSin, ZARI_VM_LA_SSIN)(const Zari32f* src, Zari32f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<SinKernel>(src, dst, len, vssin_cout_rare, own_zari_sError,
                              &__ZVM_THISFUNC_NAME);
}

int ZARI_VM_LA(sCos, ZARI_VM_LA_SCOS)(const Zari32f* src, Zari32f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<CosKernel>(src, dst, len, vscos_cout_rare, own_zari_sError,
                              &__ZVM_THISFUNC_NAME);
}

}  // namespace vm
ZARI_BUILD_END
