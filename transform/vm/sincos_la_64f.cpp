// Double-precision lower-accuracy sine and cosine, one source for every build.
//
// Fast path: x reduced by N * pi, N the integer nearest x/pi (the cosine: a half-integer, as
// cos x = +-sin(x + pi/2)), and an odd polynomial of degree 15 in the remainder r, the parity of
// N giving the sign. The sine serves abs(x) <= 2^24; the cosine abs(x + pi/2) <= 2^23, a range
// that is not symmetric in x, as the sum is rounded. Beyond them, and for infinities and NaNs,
// the double-precision large-argument path of every class, on abs(x) for the sine (whose sign
// is put back) and on x for the cosine.
//
// Each kernel has a form that all of its paths take, so a kernel that two builds hold gives the
// same bits in both: split (separately rounded products and sums; pi in four parts whose first
// three carry few enough bits for N * part to be exact) or fused (fused multiply-adds; pi in
// three parts, the first pi rounded to double). The avx512 kernels have fused forms of their
// own, which may differ from the avx2 ones in the last bit.
#if defined(ZARI_BUILD_AVX512)
// These kernels are written for 8-lane double registers.
#pragma GCC target("prefer-vector-width=512")
#endif
#include <cmath>

#include "vm/error_hook.h"
#include "vm/sincos_kernels.h"
#include "vm/sincos_large_64f.h"

ZARI_BUILD_BEGIN
namespace vm {
namespace {

// Split and fused as above; Z0 is the fused form of the avx512 kernels.
enum Form { kSplit, kFused, kZ0 };

constexpr uint64_t kSignBit = 0x8000000000000000ull;
const double kInvPi = f64(0x3FD45F306DC9C883ull);
const double kShifter = f64(0x4338000000000000ull);  // 1.5 * 2^52: adding it rounds to an integer
const double kSinBound = f64(0x4170000000000000ull);  // 2^24
const double kCosBound = f64(0x4160000000000000ull);  // 2^23, on x + pi/2
const double kHalfPi = f64(0x3FF921FB54442D18ull);
const double kHalf = f64(0x3FE0000000000000ull);
const double kOne = f64(0x3FF0000000000000ull);
// Split form: 23, 21 and 22 significant bits, so N * part is exact for every N (or N - 1/2)
// the fast paths meet, all below 2^23; the four parts add up to pi within 1.4e-38.
const double kP1 = f64(0x400921FB40000000ull);
const double kP2 = f64(0x3E84442D00000000ull);
const double kP3 = f64(0x3D08469880000000ull);
const double kP4 = f64(0x3B88CC51701B839Aull);
// Fused forms: pi rounded to double and its next two remainders, used only inside fused steps.
// The second is the remainder cut toward zero, not rounded; the third makes up for it.
const double kQ1 = f64(0x400921FB54442D18ull);
const double kQ2 = f64(0x3CA1A62633145C06ull);
const double kQ3 = f64(0x395C1CD129024E09ull);

// sin r ~ r + r^3 (c3 + c5 r^2 + ... + c15 r^12) on abs(r) <= pi/2. The sine and the cosine
// have sets of their own (the cosine's r comes from a shifted argument); the avx512 cosine's
// c5 is three units above the other cosines'.
struct Poly {
  double c3, c5, c7, c9, c11, c13, c15;
};
const Poly kSinPoly = {f64(0xBFC55555555554A8ull), f64(0x3F8111111110A573ull),
                       f64(0xBF2A01A019A659DDull), f64(0x3EC71DE3806ADD1Aull),
                       f64(0xBE5AE6355AAA4A53ull), f64(0x3DE60E6BEE01D83Eull),
                       f64(0xBD69F1517E9F65F0ull)};
const Poly kCosPoly = {f64(0xBFC55555555554A7ull), f64(0x3F8111111110A4A7ull),
                       f64(0xBF2A01A019A5B86Dull), f64(0x3EC71DE38030FEA0ull),
                       f64(0xBE5AE63546002231ull), f64(0x3DE60E6857A2F220ull),
                       f64(0xBD69F0D60811AAC8ull)};
const Poly kCosPolyZ0 = {kCosPoly.c3, f64(0x3F8111111110A4AAull), kCosPoly.c7, kCosPoly.c9,
                         kCosPoly.c11, kCosPoly.c13, kCosPoly.c15};

template <bool Fused>
inline double horner(const Poly& c, double z) {
  if constexpr (Fused) {
    double p = fma_(c.c15, z, c.c13);
    p = fma_(p, z, c.c11);
    p = fma_(p, z, c.c9);
    p = fma_(p, z, c.c7);
    p = fma_(p, z, c.c5);
    return fma_(p, z, c.c3);
  } else {
    double p = c.c15 * z + c.c13;
    p = p * z + c.c11;
    p = p * z + c.c9;
    p = p * z + c.c7;
    p = p * z + c.c5;
    return p * z + c.c3;
  }
}

inline double with_sign(double y, uint64_t sign) { return f64(bits(y) ^ sign); }
// Per-lane choices are doubles chosen between two constants (all ones or zero, 1 or 0), which
// every build makes without a branch, so the loops over a block's lanes stay vector code.
const double kAllOnes = f64(~uint64_t(0));
inline uint64_t parity(double t) { return bits(t) << 63; }  // bit 0 of N + shifter, as a sign

// A kernel's fast path gives, for N consecutive lanes, the fast-path values and, as 1 or 0, the
// lanes that fail its test (beyond the bound, infinite or NaN):
//   template <int N> static void run(const double* x, double* y, double* beyond);
//   using Op;                    the large-argument path's operand and sign (SinOp, CosOp)
//   static constexpr bool fused; its form
// Most fast paths are one value per lane; each kernel's run is a loop over its lanes, which
// keeps a whole block in vectors.

// sin x = sign(x) (-1)^N sin r, r = abs(x) - N pi: odd bit for bit, and +-0 and denormals come
// back as themselves.
template <Form F>
struct SinLA {
  using Op = SinOp;
  static constexpr bool fused = F != kSplit;
  static double value(double x) {
    const uint64_t sign = bits(x) & kSignBit;
    const double a = f64(bits(x) & ~kSignBit);
    if constexpr (F == kSplit) {
      const double t = a * kInvPi + kShifter;
      const double n = t - kShifter;
      const double r = (((a - n * kP1) - n * kP2) - n * kP3) - n * kP4;
      const double z = r * r;
      const double rs = with_sign(r, parity(t));
      const double p = horner<false>(kSinPoly, z);
      return with_sign(rs + (p * z) * rs, sign);
    } else if constexpr (F == kFused) {
      const double t = fma_(a, kInvPi, kShifter);
      const double n = t - kShifter;
      double r = fma_(-kQ1, n, a);
      r = fma_(-kQ2, n, r);
      r = fma_(-kQ3, n, r);
      const double z = r * r;
      const double rs = with_sign(r, parity(t));
      const double p = horner<true>(kSinPoly, z);
      return with_sign(fma_(p * z, rs, rs), sign);
    } else {
      // On the signed x: rint is odd in the default rounding, and so is every step after it.
      // The square comes from the remainder in two parts, the linear term from three.
      const double t = fma_(x, kInvPi, kShifter);
      const double n = t - kShifter;
      uint64_t q = parity(t);
      if (x == 0) q ^= bits(x);  // -0 reduces to +0; its sign comes back here
      double r = fma_(-kQ1, n, x);
      r = fma_(-kQ2, n, r);
      const double z = r * r;
      r = fma_(-kQ3, n, r);
      const double p = horner<true>(kSinPoly, z);
      return with_sign(fma_(p, z * r, r), q);
    }
  }
  template <int N>
  static void run(const double* x, double* y, double* beyond) {
    for (int l = 0; l < N; ++l) {
      y[l] = value(x[l]);
      beyond[l] = std::fabs(x[l]) <= kSinBound ? 0.0 : 1.0;
    }
  }
};

// cos x = (-1)^N sin r, N = rint((x + pi/2) / pi), r = x - (N - 1/2) pi. Not even bit for bit
// on this path: the reduction works on the signed x, so the rounded sum x + pi/2 does not enter
// r. Where that sum rounds back to pi/2 (abs(x) <= 2^-53) the polynomial would give 1 - ulp,
// so the value is set to 1.
template <Form F>
struct CosLA {
  using Op = CosOp;
  static constexpr bool fused = F != kSplit;
  static double value(double x) {
    const double u = x + kHalfPi;
    double y;
    if constexpr (F == kSplit) {
      const double t = u * kInvPi + kShifter;
      const double m = (t - kShifter) - kHalf;
      const double r = (((x - m * kP1) - m * kP2) - m * kP3) - m * kP4;
      const double z = r * r;
      const double rs = with_sign(r, parity(t));
      const double p = horner<false>(kCosPoly, z);
      y = rs + p * (z * rs);
    } else {
      const double t = fma_(u, kInvPi, kShifter);
      const double m = (t - kShifter) - kHalf;
      double r = fma_(-kQ1, m, x);
      r = fma_(-kQ2, m, r);
      r = fma_(-kQ3, m, r);
      const double z = r * r;
      const double rs = with_sign(r, parity(t));
      const double p = horner<true>(kCosPoly, z);
      y = fma_(p, z * rs, rs);
    }
    const double tiny = u == kHalfPi ? kAllOnes : 0.0;
    return f64((bits(kOne) & bits(tiny)) | (bits(y) & ~bits(tiny)));
  }
  template <int N>
  static void run(const double* x, double* y, double* beyond) {
    for (int l = 0; l < N; ++l) {
      y[l] = value(x[l]);
      beyond[l] = std::fabs(x[l] + kHalfPi) <= kCosBound ? 0.0 : 1.0;
    }
  }
};

#if defined(ZARI_BUILD_AVX512)
// a * b + c rounded once toward zero, whatever the caller's rounding mode: the avx512 cosine's
// two steps that a library fma cannot express. N lanes, eight to an instruction.
template <int N>
inline void fma_toward_zero(const double* a, const double* b, const double* c, double* out) {
  constexpr int kRz = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC;
  if constexpr (N % 8 == 0) {
    for (int l = 0; l < N; l += 8)
      _mm512_storeu_pd(out + l, _mm512_fmadd_round_pd(_mm512_loadu_pd(a + l),
                                                      _mm512_loadu_pd(b + l),
                                                      _mm512_loadu_pd(c + l), kRz));
  } else {
    for (int l = 0; l < N; ++l)
      out[l] = _mm_cvtsd_f64(_mm_fmadd_round_sd(_mm_set_sd(a[l]), _mm_set_sd(b[l]),
                                                _mm_set_sd(c[l]), kRz));
  }
}

const double kTwo52 = f64(0x4330000000000000ull);
const double kTwo52Less = f64(0x432FFFFFFFFFFFFFull);  // 2^52 - 1/2
const double kTwo52Bound = f64(0x43300000007FFFFEull);  // 2^52 + 8388606

// The avx512 cosine: cos x = (-1)^(k+1) sin r with k = floor(abs(x)/pi) and
// r = abs(x) - (k + 1/2) pi. Rounded toward zero, 2^52 + abs(x) * (1/pi) is 2^52 + k, the
// product exact; the lane leaves the fast path when k > 8388606. Even bit for bit, and the
// final step toward zero keeps cos(+-0) = 1 and cos(pi) = -1 exact.
struct CosZ0 {
  using Op = CosOp;
  static constexpr bool fused = true;
  template <int N>
  static void run(const double* x, double* y, double* beyond) {
    double a[N], t[N], p[N], sz[N], s[N];
    double inv_pi[N], two52[N];
    for (int l = 0; l < N; ++l) {
      a[l] = f64(bits(x[l]) & ~kSignBit);
      inv_pi[l] = kInvPi, two52[l] = kTwo52;
    }
    fma_toward_zero<N>(a, inv_pi, two52, t);
    for (int l = 0; l < N; ++l) {
      beyond[l] = t[l] <= kTwo52Bound ? 0.0 : 1.0;
      const double m = t[l] - kTwo52Less;  // k + 1/2, exact
      double v = fma_(kQ1, m, -a[l]);
      v = fma_(kQ2, m, v);
      const double z = v * v;
      v = fma_(kQ3, m, v);  // -r
      s[l] = with_sign(v, parity(t[l]));
      p[l] = horner<true>(kCosPolyZ0, z);
      sz[l] = s[l] * z;
    }
    fma_toward_zero<N>(p, sz, s, y);
  }
};
#endif

// A kernel: the fast path on every lane of a block, then the large-argument path on the lanes
// that fail its test only, so a lane never depends on its neighbours; the special-value routine
// visits the infinities and NaNs. The tail runs the same steps on one lane.
template <class Fast, int Block>
struct Kernel64 : SpecialLanes {
  using T = double;
  static constexpr int B = Block;
  static double large(double x) { return large_one<typename Fast::Op, Fast::fused>(x); }
  static void block(const double* in, double* out, uint64_t) {
    double beyond[B];
    Fast::template run<B>(in, out, beyond);
    double any = 0;
    for (int l = 0; l < B; ++l) any = any + beyond[l];
    if (any != 0)
      for (int l = 0; l < B; ++l)
        if (beyond[l] != 0) out[l] = large(in[l]);
  }
  static double one(double x) {
    double y, beyond;
    Fast::template run<1>(&x, &y, &beyond);
    return beyond != 0 ? large(x) : y;
  }
};

// This build's two kernels: form and block (the lanes of the eight, or two, vectors of a step).
#if defined(ZARI_BUILD_SSE3)
using SinKernel = Kernel64<SinLA<kSplit>, 16>;  // U8
using CosKernel = Kernel64<CosLA<kSplit>, 16>;  // U8
#elif defined(ZARI_BUILD_SSE42)
using SinKernel = Kernel64<SinLA<kSplit>, 16>;  // Y8: U8's steps, with a variable blend
using CosKernel = Kernel64<CosLA<kSplit>, 16>;  // U8
#elif defined(ZARI_BUILD_AVX)
using SinKernel = Kernel64<SinLA<kSplit>, 32>;  // E9
using CosKernel = Kernel64<CosLA<kSplit>, 32>;  // E9
#elif defined(ZARI_BUILD_AVX2)
using SinKernel = Kernel64<SinLA<kFused>, 32>;  // L9
using CosKernel = Kernel64<CosLA<kFused>, 32>;  // L9
#elif defined(ZARI_BUILD_AVX512)
using SinKernel = Kernel64<SinLA<kZ0>, 16>;  // Z0: two 8-lane vectors
using CosKernel = Kernel64<CosZ0, 16>;       // Z0
#endif

}  // namespace

int ZARI_VM_LA(dSin, ZARI_VM_LA_DSIN)(const Zari64f* src, Zari64f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<SinKernel>(src, dst, len, vdsin_cout_rare, own_zari_dError,
                              &__ZVM_THISFUNC_NAME);
}

int ZARI_VM_LA(dCos, ZARI_VM_LA_DCOS)(const Zari64f* src, Zari64f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<CosKernel>(src, dst, len, vdcos_cout_rare, own_zari_dError,
                              &__ZVM_THISFUNC_NAME);
}

}  // namespace vm
ZARI_BUILD_END
