// The single-precision large-argument path, shared by the single-precision kernels of every
// accuracy class, and the block that runs it beside a kernel's own fast path.
//
// Beyond 10000 (and for infinities and NaNs, whose value the special-value step then replaces)
// the turn fraction of x comes from the bits of 1/pi that its exponent selects, and f(x) is
// rebuilt around the nearest of 256 table angles, in float arithmetic only. The path comes in a
// split and a fused form that may differ in the last bit; each kernel names its form, so a
// kernel gives the same bits in whichever build holds it.
// A per-build header: it opens the build's namespace itself.
#ifndef ZARI_VM_SINCOS_LARGE_32F_H
#define ZARI_VM_SINCOS_LARGE_32F_H

#include "vm/sincos_data.h"
#include "vm/sincos_frame.h"

ZARI_BUILD_BEGIN
namespace vm {

inline float fmaf_(float a, float b, float c) { return __builtin_fmaf(a, b, c); }

// Every single-precision kernel computes up to this magnitude on its fast path. Compared as bit
// patterns, so a NaN is beyond it too.
constexpr uint32_t kBound32 = 0x461C4000;  // 10000
inline bool needs_large(float x) { return magnitude(x) > kBound32; }

namespace large32 {
const float kIndexShifter = f32(0x47400000);  // 1.5 * 2^15: rounds a turn to 1/256
const float kTwoPi = f32(0x40C90FDB);
const float kTwoPiHi = f32(0x40C91000);       // 12 bits, so kTwoPiHi * (12-bit s_hi) is exact
const float kTwoPiLo = f32(0xB795777A);
const float kTwoPiLoFused = f32(0xB43BBD2E);  // 2*pi - kTwoPi
const float kS3 = f32(0xBE2AAAAB);
const float kS5 = f32(0x3C08885C);
const float kK2 = f32(0xBF000000);
const float kK4 = f32(0x3D2AAA7C);
}  // namespace large32

// f(x) from the turn fraction m * W, where W holds the bits of 1/pi that matter for x's
// exponent. quarter = 0 reads the sine's table, 64 (a quarter turn of it) the cosine's. The sign
// of x rides in the three parts of the fraction, so no sign step follows.
template <bool Fused>
inline float large_32f(float x, uint32_t quarter) {
  using namespace large32;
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
  if constexpr (Fused) {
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
  if constexpr (Fused) {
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

// A kernel of single precision: its fast path on every lane of a block, then the large-argument
// path on the lanes beyond the bound only, so a lane never depends on its neighbours; the
// special-value routine visits the infinities and NaNs. Fast gives
//   static float value(float x);         the fast-path value (discarded beyond the bound)
//   static constexpr bool fused;         the form of the large-argument path
//   static constexpr uint32_t quarter;   0 for the sine's table, 64 for the cosine's
template <class Fast, int Block>
struct Kernel32 : SpecialLanes {
  using T = float;
  static constexpr int B = Block;
  static float large(float x) { return large_32f<Fast::fused>(x, Fast::quarter); }
  static void block(const float* in, float* out, uint32_t top) {
    for (int l = 0; l < B; ++l) out[l] = Fast::value(in[l]);
    if (top > kBound32)
      for (int l = 0; l < B; ++l)
        if (needs_large(in[l])) out[l] = large(in[l]);
  }
  static float one(float x) { return needs_large(x) ? large(x) : Fast::value(x); }
};

}  // namespace vm
ZARI_BUILD_END

#endif
