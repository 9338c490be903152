// Single-precision high-accuracy sine and cosine, one source for every build.
//
// Fast path (abs(x) <= 10000): one reduction by pi with a two-part pi in double precision and an
// odd degree-9 polynomial, also in double. Beyond it (and for infinities and NaNs, whose value
// the special-value step then replaces): the single-precision large-argument path that every
// accuracy class shares, in the build's own form.
// The builds differ only in block size and in whether products and sums are fused; each lane
// runs the same operations in the same order, so a block's results are its lanes' results.
#if defined(ZARI_BUILD_AVX512)
// These kernels are written for 16-lane float and 8-lane double registers.
#pragma GCC target("prefer-vector-width=512")
#endif
#include "vm/error_hook.h"
#include "vm/sincos_kernels.h"
#include "vm/sincos_large_32f.h"

ZARI_BUILD_BEGIN
namespace vm {
namespace {

constexpr bool kFused = Build::has_fma;
// E7: two 4-lane vectors; the wider builds: 32 lanes.
constexpr int kBlock32 = Build::vector_bytes == 16 ? 8 : 32;

inline double fma_(double a, double b, double c) { return __builtin_fma(a, b, c); }

// Fast-path constants.
const float kInvPi = f32(0x3EA2F983);
const float kShifter = f32(0x4B400000);   // 1.5 * 2^23: adding it rounds to an integer
const double kPiHi = f64(0x400921FB54440000ull);  // 18 low zero bits: N * kPiHi is exact
const double kPiLo = f64(0x3D968C234C4C6629ull);
const double kC3 = f64(0xBFC55554BC836587ull);
const double kC5 = f64(0x3F8110ED3804CA96ull);
const double kC7 = f64(0xBF29F6FFEEA73463ull);
const double kC9 = f64(0x3EC5DBDF0E4C7DEEull);
const float kHalfPi = f32(0x3FC90FDB);
const float kHalf = f32(0x3F000000);

// sin r for the reduced r, abs(r) <= pi/2, rounded once to float.
inline float odd_poly(double r) {
  const double r2 = r * r;
  double y;
  if constexpr (kFused) {
    const double p = fma_(fma_(fma_(kC9, r2, kC7), r2, kC5), r2, kC3);
    y = fma_(r, r2 * p, r);
  } else {
    const double p = ((kC9 * r2 + kC7) * r2 + kC5) * r2 + kC3;
    y = r + (r2 * p) * r;
  }
  return float(y);
}

// r = a - n * pi in double; n * kPiHi is exact, so the first difference loses nothing.
inline double reduce_pi(float a, float n) {
  const double ad = a, nd = n;
  if constexpr (kFused) return fma_(-nd, kPiLo, fma_(-nd, kPiHi, ad));
  return (ad - nd * kPiHi) - nd * kPiLo;
}

inline float fast_sin(float x) {
  const uint32_t ux = bits(x);
  const float a = f32(ux & 0x7FFFFFFFu);
  const float t = kFused ? fmaf_(a, kInvPi, kShifter) : a * kInvPi + kShifter;
  const float n = t - kShifter;
  const uint32_t flip = (bits(t) ^ (ux >> 31)) & 1u;
  return f32(bits(odd_poly(reduce_pi(a, n))) ^ (flip << 31));
}

// cos x = sin(x + pi/2): the half is moved into N, so r stays a reduction of x itself.
inline float fast_cos(float x) {
  const float s = x + kHalfPi;
  const float t = kFused ? fmaf_(s, kInvPi, kShifter) : s * kInvPi + kShifter;
  const float n = (t - kShifter) - kHalf;
  const uint32_t flip = bits(t) & 1u;
  return f32(bits(odd_poly(reduce_pi(x, n))) ^ (flip << 31));
}

struct SinHA {
  static constexpr bool fused = kFused;
  static constexpr uint32_t quarter = 0;
  static float value(float x) { return fast_sin(x); }
};
struct CosHA {
  static constexpr bool fused = kFused;
  static constexpr uint32_t quarter = 64;
  static float value(float x) { return fast_cos(x); }
};

using Sin32 = Kernel32<SinHA, kBlock32>;
using Cos32 = Kernel32<CosHA, kBlock32>;

}  // namespace

int ZARI_VM_HA(sSin, ZARI_VM_S)(const Zari32f* src, Zari32f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<Sin32>(src, dst, len, vssin_cout_rare, own_zari_sError,
                          &__ZVM_THISFUNC_NAME);
}

int ZARI_VM_HA(sCos, ZARI_VM_S)(const Zari32f* src, Zari32f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<Cos32>(src, dst, len, vscos_cout_rare, own_zari_sError,
                          &__ZVM_THISFUNC_NAME);
}

}  // namespace vm
ZARI_BUILD_END
