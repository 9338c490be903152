// Single-precision high-accuracy sine and cosine, one source for every build.
//
// Fast path (abs(x) <= 10000): one reduction by pi with a two-part pi in double precision and an
// odd degree-9 polynomial, also in double. Beyond it (and for infinities and NaNs, whose value
// the special-value step then replaces): a turn fraction from the bits of 1/pi chosen by the
// exponent, and a reconstruction from a 256-entry table of sines and cosines in float.
// The builds differ only in block size and in whether products and sums are fused; each lane
// runs the same operations in the same order, so a block's results are its lanes' results.
#if defined(ZARI_BUILD_AVX512)
// These kernels are written for 16-lane float and 8-lane double registers.
#pragma GCC target("prefer-vector-width=512")
#endif
#include "vm/sincos_frame.h"
#include "vm/names.h"
#include "vm/error_hook.h"
#include "api.h"

ZARI_BUILD_BEGIN
namespace vm {
namespace {

#include "vm/sincos_tables_32f.inc"

constexpr bool kFused = Build::has_fma;
// E7: two 4-lane vectors; the wider builds: 32 lanes.
constexpr int kBlock32 = Build::vector_bytes == 16 ? 8 : 32;

inline float fmaf_(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline double fma_(double a, double b, double c) { return __builtin_fma(a, b, c); }

// Fast-path constants.
const float kBound = f32(0x461C4000);     // 10000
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

// Large-argument constants.
const float kIndexShifter = f32(0x47400000);  // 1.5 * 2^15: rounds a turn to 1/256
const float kTwoPi = f32(0x40C90FDB);
const float kTwoPiHi = f32(0x40C91000);
const float kTwoPiLo = f32(0xB795777A);
const float kTwoPiLoFused = f32(0xB43BBD2E);
const float kS3 = f32(0xBE2AAAAB);
const float kS5 = f32(0x3C08885C);
const float kK2 = f32(0xBF000000);
const float kK4 = f32(0x3D2AAA7C);

inline bool needs_large(float x) { return !((bits(x) & 0x7FFFFFFFu) <= bits(kBound)); }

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

// f(x) from the turn fraction m * W, where W holds the bits of 1/pi that matter for x's
// exponent. quarter = 0 gives the sine, 64 (a quarter turn of the table) the cosine.
inline float large(float x, uint32_t quarter) {
  const uint32_t ux = bits(x);
  const uint32_t sign = ux & 0x80000000u;
  const uint32_t e = (ux >> 23) & 0xFFu;
  const uint32_t m = (ux & 0x007FFFFFu) | 0x00800000u;
  const uint32_t* w = kWindow32[e];
  // 16-bit limbs; every sum is unsigned and the words above bit 95 of the product (whole
  // turns) wrap away. F is in units of 2^32 of the 96-bit product.
  const uint64_t mlo = m & 0xFFFFu, mhi = m >> 16;
  const uint64_t w0h = w[0] >> 16, w0l = w[0] & 0xFFFFu;
  const uint64_t w1h = w[1] >> 16, w1l = w[1] & 0xFFFFu;
  const uint64_t w2h = w[2] >> 16, w2l = w[2] & 0xFFFFu;
  const uint64_t f = ((mlo * w2h) >> 16) + ((mhi * w2l) >> 16) + mlo * w1l + mhi * w2h +
                     ((mlo * w1h + mhi * w1l) << 16) + ((mlo * w0l + mhi * w1h) << 32) +
                     ((mlo * w0h + mhi * w0l) << 48);
  const uint32_t p = uint32_t(f >> 32), q = uint32_t(f);

  // The fraction as three exact floats carrying x's sign.
  const float f1 = f32(sign | 0x3F800000u | (p >> 9));
  const float f2 = f32(sign | 0x34000000u | ((p & 0x1FFu) << 14) | (q >> 18)) -
                   f32(sign | 0x34000000u);
  const float f3 = f32(sign | 0x28800000u | ((q & 0x3FFFFu) << 5)) - f32(sign | 0x28800000u);

  const float u = f1 + kIndexShifter;
  const uint32_t j = (bits(u) + quarter) & 0xFFu;
  const float d = f1 - (u - kIndexShifter);

  const float s = d + f2;
  const float tail = (f2 + (d - s)) + f3;
  float r, r_lo;
  if constexpr (kFused) {
    r = kTwoPi * s;
    r_lo = fmaf_(tail, kTwoPi, fmaf_(s, kTwoPiLoFused, fmaf_(s, kTwoPi, -r)));
  } else {
    const float s_hi = f32(bits(s) & 0xFFFFF000u);
    const float s_lo = s - s_hi;
    const float a = kTwoPiHi * s_hi;
    const float b = (kTwoPiHi * s_lo + kTwoPiLo * s_hi) + (kTwoPi * tail + kTwoPiLo * s_lo);
    r = a + b;
    r_lo = (a - r) + b;
  }

  const uint32_t* row = kSinTable32[j];
  const float cos_rest = f32(row[0]), sin_hi = f32(row[1]), sin_lo = f32(row[2]);
  const float cos_pow2 = f32(row[3]);
  const float cj = cos_rest + cos_pow2;
  const float r2 = r * r;
  if constexpr (kFused) {
    const float t1 = fmaf_(cos_pow2, r, sin_hi);
    const float e1 = fmaf_(cos_pow2, r, sin_hi - t1);
    const float t2 = fmaf_(cos_rest, r, t1);
    const float e2 = fmaf_(cos_rest, r, t1 - t2);
    const float ps = (fmaf_(kS5, r2, kS3) * r2) * r;
    const float pc = fmaf_(kK4, r2, kK2) * r2;
    const float g = fmaf_(-r, sin_hi, cj);
    return t2 + (fmaf_(pc, sin_hi, fmaf_(r_lo, g, sin_lo)) + fmaf_(ps, g, e2 + e1));
  } else {
    const float t1 = sin_hi + cos_pow2 * r;
    const float e1 = (sin_hi - t1) + cos_pow2 * r;
    const float t2 = cos_rest * r + t1;
    const float e2 = (t1 - t2) + cos_rest * r;
    const float ps = ((kS5 * r2 + kS3) * r2) * r;
    const float pc = (kK4 * r2 + kK2) * r2;
    const float g = cj - r * sin_hi;
    return t2 + ((pc * sin_hi + (r_lo * g + sin_lo)) + (ps * g + (e2 + e1)));
  }
}

// Only the lanes beyond the bound take the large-argument result; the others keep the fast
// one, so a lane never depends on its neighbours.
template <float (*Fast)(float), uint32_t Quarter>
struct Kernel32 {
  using T = float;
  static constexpr int B = kBlock32;
  static void block(const float* in, float* out, uint32_t top) {
    for (int l = 0; l < B; ++l) out[l] = Fast(in[l]);
    if (top > bits(kBound))
      for (int l = 0; l < B; ++l)
        if (needs_large(in[l])) out[l] = large(in[l], Quarter);
  }
  static float one(float x) { return needs_large(x) ? large(x, Quarter) : Fast(x); }
};

using Sin32 = Kernel32<fast_sin, 0>;
using Cos32 = Kernel32<fast_cos, 64>;

}  // namespace

using Kernel32f = int (*)(const Zari32f*, Zari32f*, int);

int ZARI_VM_KERNEL(sSin, ZARI_VM_S)(const Zari32f* src, Zari32f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<Sin32>(src, dst, len, vssin_cout_rare, own_zari_sError,
                          &__ZVM_THISFUNC_NAME);
}

int ZARI_VM_KERNEL(sCos, ZARI_VM_S)(const Zari32f* src, Zari32f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<Cos32>(src, dst, len, vscos_cout_rare, own_zari_sError,
                          &__ZVM_THISFUNC_NAME);
}

namespace {
// Slots LA, HA, EP. Only the high-accuracy slot is filled; the entries read no other.
constexpr int kHA = 1;
constexpr Kernel32f ZARI_VM_TABLE(sSin)[3] = {nullptr, &ZARI_VM_KERNEL(sSin, ZARI_VM_S), nullptr};
constexpr Kernel32f ZARI_VM_TABLE(sCos)[3] = {nullptr, &ZARI_VM_KERNEL(sCos, ZARI_VM_S), nullptr};
static_assert(ZARI_VM_TABLE(sSin)[kHA] != nullptr && ZARI_VM_TABLE(sCos)[kHA] != nullptr,
              "the entries jump through the high-accuracy slot");
}  // namespace

}  // namespace vm

ZariStatus ZB(zariSin_32f_A24)(const Zari32f* src, Zari32f* dst, int len) {
  return vm::ZARI_VM_TABLE(sSin)[vm::kHA](src, dst, len);
}

ZariStatus ZB(zariCos_32f_A24)(const Zari32f* src, Zari32f* dst, int len) {
  return vm::ZARI_VM_TABLE(sCos)[vm::kHA](src, dst, len);
}

ZARI_BUILD_END
