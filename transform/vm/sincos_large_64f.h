// The double-precision large-argument path, shared by the double-precision kernels of the high-
// and lower-accuracy classes: the reduction of any double to a table angle j * pi/256 and a
// remainder (r, r_lo), and f(j * pi/256 + r + r_lo) rebuilt from the 512-entry table with two
// short polynomials and compensated sums. The high-accuracy kernels rebuild their fast path's
// remainders with the same code.
//
// The path comes in a split and a fused form that may differ in the last bit; each kernel names
// its form, so a kernel gives the same bits in whichever build holds it.
// A per-build header: it opens the build's namespace itself.
#ifndef ZARI_VM_SINCOS_LARGE_64F_H
#define ZARI_VM_SINCOS_LARGE_64F_H

#include "vm/sincos_data.h"
#include "vm/sincos_frame.h"

ZARI_BUILD_BEGIN
namespace vm {

inline double fma_(double a, double b, double c) { return __builtin_fma(a, b, c); }

namespace large64 {
constexpr uint64_t kAbs = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kSign = 0x8000000000000000ull;
const double kIndexShifter = f64(0x42A8000000000000ull);  // 1.5 * 2^43: rounds a turn to 1/512
constexpr uint64_t kTiny = 0x3EB0000000000000ull;         // 2^-20
const double kTwoPi = f64(0x401921FB54442D18ull);
const double kTwoPiHi = f64(0x401921FB54000000ull);  // 27 bits, so kTwoPiHi * (26-bit s) is exact
const double kTwoPiLo = f64(0x3E310B4611A62633ull);
const double kTwoPiLoFused = f64(0x3CB1A62633145C07ull);  // 2*pi - kTwoPi
// sin r - r ~ (S1 + S2 r^2) r^3 and cos r - 1 ~ (C1 + C2 r^2 + C3 r^4) r^2 on abs(r) <= pi/512.
const double kS1 = f64(0xBFC5555555554448ull);
const double kS2 = f64(0x3F81110FABB3551Cull);
const double kC1 = f64(0xBFE0000000000000ull);
const double kC2 = f64(0x3FA5555555554CCFull);
const double kC3 = f64(0xBF56C16AB163B2D7ull);
}  // namespace large64

// y = j * pi/256 + r + r_lo modulo 2 * pi, abs(r) about pi/512 or less.
struct Reduced {
  uint32_t j;
  double r, r_lo;
};

// The turn fraction of y as the low 192 bits of M * W, W the window of 1/pi for y's exponent;
// only the 128 bits P:Q below the whole turns are formed. The sign of y rides in the three
// parts of the fraction, so -y reduces to the mirrored angle and remainder.
template <bool Fused>
inline Reduced large_reduce(double y) {
  using namespace large64;
  using u128 = unsigned __int128;
  const uint64_t uy = bits(y);
  const uint64_t sigma = uy & kSign;
  const uint64_t m = (uy & 0x000FFFFFFFFFFFFFull) | 0x0010000000000000ull;
  const uint64_t* w = kWindow64[(uy >> 52) & 0x7FFu];
  const uint64_t mh = m >> 32, ml = m & 0xFFFFFFFFu;
  const uint64_t ah = w[0] >> 32, al = w[0] & 0xFFFFFFFFu;
  const uint64_t bh = w[1] >> 32, bl = w[1] & 0xFFFFFFFFu;
  const uint64_t ch = w[2] >> 32, cl = w[2] & 0xFFFFFFFFu;
  // In units of 2^64; the products of 32-bit halves are unsigned and the sums wrap at 2^128,
  // which drops the whole turns.
  const u128 v = u128(mh * ch) + ((ml * ch) >> 32) + ((mh * cl) >> 32) + u128(ml * bl) +
                 ((u128(ml * bh) + mh * bl) << 32) + ((u128(mh * bh) + ml * al) << 64) +
                 ((u128(mh * al) + ((ml * ah) & 0xFFFFFFFFu)) << 96);
  const uint64_t p = uint64_t(v >> 64), q = uint64_t(v);

  const double f1 = f64(sigma | 0x3FF0000000000000ull | (p >> 12));
  const double f2 = f64(sigma | 0x3CB0000000000000ull | ((p & 0xFFFu) << 40) | (q >> 24)) -
                    f64(sigma | 0x3CB0000000000000ull);
  const double f3 = f64(sigma | 0x3970000000000000ull | ((q & 0xFFFFFFu) << 28)) -
                    f64(sigma | 0x3970000000000000ull);

  Reduced o;
  const double u = f1 + kIndexShifter;
  o.j = uint32_t(bits(u)) & 0x1FFu;
  const double d = f1 - (u - kIndexShifter);
  const double s = d + f2;
  const double e = (f2 + (d - s)) + f3;
  if constexpr (Fused) {
    o.r = kTwoPi * s;
    o.r_lo = fma_(e, kTwoPi, fma_(s, kTwoPiLoFused, fma_(s, kTwoPi, -o.r)));
  } else {
    const double s_hi = f64(bits(s) & 0xFFFFFFFFF8000000ull);
    const double s_lo = s - s_hi;
    const double a0 = kTwoPiHi * s_hi;
    const double b0 = ((kTwoPiHi * s_lo) + (kTwoPiLo * s_hi)) + ((kTwoPi * e) + (kTwoPiLo * s_lo));
    o.r = a0 + b0;
    o.r_lo = (a0 - o.r) + b0;
  }
  // Only a small lane whose block sends every lane through this path (the high-accuracy
  // kernels' whole blocks) gets here: the fraction has lost its bits to the fixed-point
  // product, while y itself is the reduced argument. A kernel that keeps this path's result in
  // the lanes beyond its bound only never sees it.
  if ((uy & kAbs) <= kTiny) {
    o.r = y;
    o.r_lo = 0;
  }
  return o;
}

struct Entry {
  double cr, cp, sh, sl;  // cosRest, cosPow2, sinHi, sinLo
};
inline Entry entry(uint32_t j, uint32_t quarter) {
  const uint64_t* row = kSinTable64[(j + quarter) & 0x1FFu];
  return {f64(row[0]), f64(row[1]), f64(row[2]), f64(row[3])};
}

// f(j * pi/256 + r + r_lo) from table entry j; quarter = 0 reads the sine table, 128 the
// cosine table (the same entries a quarter turn on).
template <bool Fused>
inline double reconstruct(Entry t, double r, double r_lo) {
  using namespace large64;
  const double cr = t.cr, cp = t.cp, sh = t.sh, sl = t.sl;
  const double d = cr + cp;
  const double r2 = r * r;
  if constexpr (Fused) {
    const double t1 = fma_(r, cp, sh);
    const double s = fma_(cr, r, t1);
    const double e1 = fma_(r, cp, sh - t1);
    const double e2 = fma_(cr, r, t1 - s);
    const double e = e2 + e1;
    const double ps = (fma_(kS2, r2, kS1) * r2) * r;
    const double pc = fma_(fma_(kC3, r2, kC2), r2, kC1) * r2;
    const double g = fma_(-r, sh, d);
    double acc = fma_(ps, d, e);
    const double lo = fma_(r_lo, g, sl);
    acc = fma_(pc, sh, acc);
    return s + (acc + lo);
  } else {
    const double b = r * cp;  // exact: cp is a power of two
    const double a = cr * r;
    const double t1 = sh + b;
    const double s = a + t1;
    const double ps = (((kS2 * r2) + kS1) * r2) * r;
    const double pc = ((((kC3 * r2) + kC2) * r2) + kC1) * r2;
    const double ps1 = ps * d;
    const double g = d - r * sh;
    const double pc1 = pc * sh;
    const double lo = r_lo * g + sl;
    const double e1 = (sh - t1) + b;
    const double e2 = (t1 - s) + a;
    const double e = e2 + e1;
    double acc = ps1 + e;
    acc = pc1 + acc;
    acc = acc + lo;
    return s + acc;
  }
}

// The sine works on abs(x) and puts the sign back, so sin(-x) = -sin(x) bit for bit; the
// cosine works on x and reads the table a quarter turn on.
struct SinOp {
  static double operand(double x) { return f64(bits(x) & large64::kAbs); }
  static constexpr uint32_t quarter = 0;
  static double finish(double y, double x) { return f64(bits(y) ^ (bits(x) & large64::kSign)); }
};
struct CosOp {
  static double operand(double x) { return x; }
  static constexpr uint32_t quarter = 128;
  static double finish(double y, double) { return y; }
};

template <class Op, bool Fused>
double large_one(double x) {
  const Reduced o = large_reduce<Fused>(Op::operand(x));
  return Op::finish(reconstruct<Fused>(entry(o.j, Op::quarter), o.r, o.r_lo), x);
}

}  // namespace vm
ZARI_BUILD_END

#endif
