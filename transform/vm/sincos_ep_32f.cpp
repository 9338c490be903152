// Single-precision enhanced-performance sine and cosine, one source for every build.
//
// Fast path (abs(x) <= 10000), all in float: x reduced by N * pi and an odd polynomial of
// degree 5 whose coefficients spread its error over abs(r) <= pi/2 (within 1.6e-4 absolute),
// so c1 is not 1 and the sine of a tiny x is c1 * x, not x. The parity of N gives the sign. The
// cosine is the sine of x + pi/2: N comes from the shifted value and the reduction works on x
// itself. Beyond the bound: the single-precision large-argument path of every class.
//
// Each kernel comes in one of two forms, and all of its paths take that form: split (separately
// rounded products and sums; pi in three parts, N times the first two exact) or fused (fused
// multiply-adds; pi in two parts, the first pi rounded to float). The form belongs to the kernel,
// so kernels of one function and one form give the same bits whatever their block and build.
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
// Split form: 8 and 11 significant bits, so N * part is exact for every N the fast path meets
// (abs(N) <= 3183.5); only N * P3 rounds.
const float kP1 = f32(0x40490000);
const float kP2 = f32(0x3A7DA000);
const float kP3 = f32(0x34222169);
// Fused form: pi rounded to float and the rest, used only inside fused steps.
const float kQ1 = f32(0x40490FDB);
const float kQ2 = f32(0xB3BBBD2E);
// sin r ~ c1 r + c3 r^3 + c5 r^5; the cosine's c3 is 16 units above the sine's.
const float kC1 = f32(0x3F7FF87C);
const float kC3Sin = f32(0xBE29E72F);
const float kC3Cos = f32(0xBE29E73F);
const float kC5 = f32(0x3BF84524);
const float kHalfPi = f32(0x3FC90FDB);
const float kHalf = f32(0x3F000000);
const float kOne = f32(0x3F800000);

inline float with_sign(float y, uint32_t sign) { return f32(bits(y) ^ sign); }

// sin x = sign(x) (-1)^N P(r), r = abs(x) - N pi: odd bit for bit.
template <bool Fused>
struct SinEP {
  static constexpr bool fused = Fused;
  static constexpr uint32_t quarter = 0;
  static float value(float x) {
    const uint32_t sign = bits(x) & 0x80000000u;
    const float a = f32(bits(x) & 0x7FFFFFFFu);
    if constexpr (Fused) {
      const float t = fmaf_(a, kInvPi, kShifter);
      const uint32_t parity = bits(t) << 31;
      const float n = t - kShifter;
      float r = fmaf_(-n, kQ1, a);
      r = fmaf_(-n, kQ2, r);
      const float r2 = r * r;
      const float rs = with_sign(r, parity);
      const float q = fmaf_(kC5, r2, kC3Sin) * r2;
      return with_sign(fmaf_(rs, q, kC1 * rs), sign);
    } else {
      const float t = a * kInvPi + kShifter;
      const uint32_t parity = bits(t) << 31;
      const float n = t - kShifter;
      const float r = ((a - n * kP1) - n * kP2) - n * kP3;
      const float r2 = r * r;
      const float rs = with_sign(r, parity);
      const float q = r2 * (kC5 * r2 + kC3Sin);
      return with_sign(kC1 * rs + rs * q, sign);
    }
  }
};

// cos x = (-1)^k P(r), k = rint((x + pi/2) / pi), r = x - (k - 1/2) pi: not even bit for bit,
// as the reduction works on the signed x. Where x + pi/2 rounds to pi/2 (abs(x) < 2^-24) the
// value is 1. The cosine multiplies rs r^2 by the rest of the polynomial, the sine rs by r^2
// times it: the same sum, rounded differently.
template <bool Fused>
struct CosEP {
  static constexpr bool fused = Fused;
  static constexpr uint32_t quarter = 64;
  static float value(float x) {
    const float u = x + kHalfPi;
    float y;
    if constexpr (Fused) {
      const float t = fmaf_(u, kInvPi, kShifter);
      const uint32_t parity = bits(t) << 31;
      const float n = (t - kShifter) - kHalf;
      float r = fmaf_(-n, kQ1, x);
      r = fmaf_(-n, kQ2, r);
      const float r2 = r * r;
      const float rs = with_sign(r, parity);
      const float w = rs * r2;
      y = fmaf_(w, fmaf_(kC5, r2, kC3Cos), kC1 * rs);
    } else {
      const float t = u * kInvPi + kShifter;
      const uint32_t parity = bits(t) << 31;
      const float n = (t - kShifter) - kHalf;
      const float r = ((x - n * kP1) - n * kP2) - n * kP3;
      const float r2 = r * r;
      const float rs = with_sign(r, parity);
      const float w = rs * r2;
      y = kC1 * rs + w * (kC5 * r2 + kC3Cos);
    }
    return u == kHalfPi ? kOne : y;
  }
};

// This build's two kernels: form and block (the lanes of the vectors one step holds).
#if defined(ZARI_BUILD_SSE3)
using SinKernel = Kernel32<SinEP<kSplit>, 8>;   // E7: two 4-lane vectors
using CosKernel = Kernel32<CosEP<kSplit>, 32>;  // U8: eight 4-lane vectors
#elif defined(ZARI_BUILD_SSE42)
using SinKernel = Kernel32<SinEP<kSplit>, 32>;  // U8: eight 4-lane vectors
using CosKernel = Kernel32<CosEP<kSplit>, 32>;  // Y8: U8's steps, with a variable blend
#elif defined(ZARI_BUILD_AVX)
using SinKernel = Kernel32<SinEP<kSplit>, 16>;  // E9: two 8-lane vectors
using CosKernel = Kernel32<CosEP<kSplit>, 16>;  // E9
#elif defined(ZARI_BUILD_AVX2)
using SinKernel = Kernel32<SinEP<kFused>, 32>;  // L9: four 8-lane vectors
using CosKernel = Kernel32<CosEP<kFused>, 32>;  // L9
#elif defined(ZARI_BUILD_AVX512)
using SinKernel = Kernel32<SinEP<kFused>, 32>;  // Z0: two 16-lane vectors
using CosKernel = Kernel32<CosEP<kFused>, 32>;  // Z0
#endif

}  // namespace

int ZARI_VM_EP(sSin, ZARI_VM_EP_SSIN)(const Zari32f* src, Zari32f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<SinKernel>(src, dst, len, vssin_cout_rare, own_zari_sError,
                              &__ZVM_THISFUNC_NAME);
}

int ZARI_VM_EP(sCos, ZARI_VM_EP_SCOS)(const Zari32f* src, Zari32f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<CosKernel>(src, dst, len, vscos_cout_rare, own_zari_sError,
                              &__ZVM_THISFUNC_NAME);
}

}  // namespace vm
ZARI_BUILD_END
