// Double-precision enhanced-performance sine and cosine, one source for every build.
//
// Fast path: x reduced by N * pi, N the integer nearest x/pi (the cosine: N - 1/2, as
// cos x = +-sin(x + pi/2)), and an odd polynomial of degree 9 in the remainder, some 27 correct
// bits. The sine serves abs(x) <= 2^24; the cosine abs(x + pi/2) <= 2^23 with the sum rounded,
// a range that is not symmetric in x. Every other lane (beyond those bounds, an infinity, a
// NaN) goes whole to the kernel's scalar step (sincos_ep_step_64f.h), which writes its result.
//
// Each kernel has a form for its fast path and another for its scalar step: split (separately
// rounded products and sums; pi in three parts of which N times the first two is exact) or
// fused (pi in two parts inside fused multiply-adds). The avx512 kernels fuse their fast path
// but not their scalar step, so the form is the kernel's choice, not the build's.
#if defined(ZARI_BUILD_AVX512)
// These kernels are written for 8-lane double registers.
#pragma GCC target("prefer-vector-width=512")
#endif
#include "vm/error_hook.h"
#include "vm/sincos_ep_step_64f.h"
#include "vm/sincos_kernels.h"

ZARI_BUILD_BEGIN
namespace vm {
namespace {

constexpr bool kSplit = false, kFused = true;

constexpr uint64_t kSignBit = 0x8000000000000000ull;
const double kInvPi = f64(0x3FD45F306DC9C883ull);
const double kShifter = f64(0x4338000000000000ull);  // 1.5 * 2^52: adding it rounds to an integer
const double kSinBound = f64(0x4170000000000000ull);  // 2^24
const double kCosBound = f64(0x4160000000000000ull);  // 2^23, on x + pi/2
const double kHalfPi = f64(0x3FF921FB54442D18ull);
const double kHalf = f64(0x3FE0000000000000ull);
const double kOne = f64(0x3FF0000000000000ull);
// Split form: 23 and 21 significant bits, so N * part is exact for every N the fast paths
// meet (below 2^23); the three add up to pi within 1.7e-31.
const double kPi1 = f64(0x400921FB40000000ull);
const double kPi2 = f64(0x3E84442D00000000ull);
const double kPi3 = f64(0x3D08469898CC5170ull);
// Fused form: pi rounded to double and the rest, used only inside fused steps.
const double kPiH = f64(0x400921FB54442D18ull);
const double kPiL = f64(0x3CA1A62633145C06ull);
// sin r ~ r + r^3 (E1 + E2 r^2 + E3 r^4 + E4 r^6) on abs(r) <= pi/2, relative error 6.8e-9.
const double kE1 = f64(0xBFC55554AD3EAF1Full);
const double kE2 = f64(0x3F8110EA968A0185ull);
const double kE3 = f64(0xBF29F67D9395D587ull);
const double kE4 = f64(0x3EC5D4567512BBD5ull);
// A block's largest magnitude above which some lane may fail the cosine's test: below it,
// abs(x + pi/2) < 2^23 whatever the rounding.
constexpr uint64_t kCosCautious = 0x415FFFFF80000000ull;  // 8388606

inline double with_sign(double y, uint64_t sign) { return f64(bits(y) ^ sign); }
inline uint64_t parity(double t) { return bits(t) << 63; }  // bit 0 of N + shifter, as a sign
const double kAllOnes = f64(~uint64_t(0));

using ep::mul_add;

template <bool Fused>
inline double poly(double z) {
  return mul_add<Fused>(mul_add<Fused>(mul_add<Fused>(kE4, z, kE3), z, kE2), z, kE1);
}

// sin x = sign(x) (-1)^N (r + r^3 P(r^2)), r = abs(x) - N pi.
template <bool Fused>
struct SinEP {
  static constexpr uint64_t cautious = 0x4170000000000000ull;  // 2^24: the test itself
  static bool beyond(double x) { return !(f64(bits(x) & ~kSignBit) <= kSinBound); }
  static double value(double x) {
    const double a = f64(bits(x) & ~kSignBit);
    const double t = mul_add<Fused>(a, kInvPi, kShifter);
    const double n = t - kShifter;
    double r;
    if constexpr (Fused) {
      r = fma_(-n, kPiH, a);
      r = fma_(-n, kPiL, r);
    } else {
      r = ((a - n * kPi1) - n * kPi2) - n * kPi3;
    }
    const double z = r * r;
    const double s = with_sign(r, parity(t));
    const double pz = poly<Fused>(z) * z;
    const double y = mul_add<Fused>(pz, s, s);
    return with_sign(y, bits(x) & kSignBit);
  }
};

// cos x = (-1)^N (r + r^3 P(r^2)), N = rint((x + pi/2) / pi), r = x - (N - 1/2) pi: from x
// itself, so the rounding of x + pi/2 does not enter r. Where that sum rounds back to pi/2
// the polynomial would give 1 - ulp, so the value is set to 1.
template <bool Fused>
struct CosEP {
  static constexpr uint64_t cautious = kCosCautious;
  static bool beyond(double x) { return !(f64(bits(x + kHalfPi) & ~kSignBit) <= kCosBound); }
  static double value(double x) {
    const double u = x + kHalfPi;
    const double t = mul_add<Fused>(u, kInvPi, kShifter);
    const double m = (t - kShifter) - kHalf;
    double r;
    if constexpr (Fused) {
      r = fma_(-m, kPiH, x);
      r = fma_(-m, kPiL, r);
    } else {
      r = ((x - m * kPi1) - m * kPi2) - m * kPi3;
    }
    const double z = r * r;
    const double s = with_sign(r, parity(t));
    const double sz = s * z;
    const double y = mul_add<Fused>(sz, poly<Fused>(z), s);
    const double tiny = u == kHalfPi ? kAllOnes : 0.0;
    return f64((bits(kOne) & bits(tiny)) | (bits(y) & ~bits(tiny)));
  }
};

// A kernel: the fast path on every lane of a block (a loop the compiler keeps in vectors); the
// frame then hands the lanes that fail the test to the scalar step, which replaces their values.
template <class Fast, int Block>
struct KernelEP64 {
  using T = double;
  static constexpr int B = Block;
  static void block(const double* in, double* out, uint64_t) {
    for (int l = 0; l < B; ++l) out[l] = Fast::value(in[l]);
  }
  static double one(double x) { return Fast::value(x); }
  static bool routine_block(uint64_t top) { return top > Fast::cautious; }
  static bool routine_lane(double x) { return Fast::beyond(x); }
};

// This build's two kernels (fast-path form and block) and their scalar steps (form and the
// scheme of the last sum).
#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)
using SinKernel = KernelEP64<SinEP<kSplit>, 16>;  // U8: eight 2-lane vectors
using CosKernel = KernelEP64<CosEP<kSplit>, 16>;  // U8
constexpr bool kStepFused = false;
constexpr ep::Sum kStepSum = ep::Sum::kB;
#elif defined(ZARI_BUILD_AVX)
using SinKernel = KernelEP64<SinEP<kSplit>, 16>;  // E9: four 4-lane vectors
using CosKernel = KernelEP64<CosEP<kSplit>, 16>;  // E9
constexpr bool kStepFused = false;
constexpr ep::Sum kStepSum = ep::Sum::kB;
#elif defined(ZARI_BUILD_AVX2)
using SinKernel = KernelEP64<SinEP<kFused>, 16>;  // L9: four 4-lane vectors
using CosKernel = KernelEP64<CosEP<kFused>, 32>;  // L9: eight
constexpr bool kStepFused = true;
constexpr ep::Sum kStepSum = ep::Sum::kA;
#elif defined(ZARI_BUILD_AVX512)
using SinKernel = KernelEP64<SinEP<kFused>, 16>;  // Z0: two 8-lane vectors
using CosKernel = KernelEP64<CosEP<kFused>, 16>;  // Z0
constexpr bool kStepFused = false;
constexpr ep::Sum kStepSum = ep::Sum::kA;
#endif

}  // namespace

namespace ep {
int vdsin_cout_rare(const double* x, double* r) { return sin_step<kStepFused, kStepSum>(x, r); }
int vdcos_cout_rare(const double* x, double* r) { return cos_step<kStepFused, kStepSum>(x, r); }
}  // namespace ep

int ZARI_VM_EP(dSin, ZARI_VM_EP_DSIN)(const Zari64f* src, Zari64f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<SinKernel>(src, dst, len, ep::vdsin_cout_rare, own_zari_dError,
                              &__ZVM_THISFUNC_NAME);
}

int ZARI_VM_EP(dCos, ZARI_VM_EP_DCOS)(const Zari64f* src, Zari64f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<CosKernel>(src, dst, len, ep::vdcos_cout_rare, own_zari_dError,
                              &__ZVM_THISFUNC_NAME);
}

}  // namespace vm
ZARI_BUILD_END
