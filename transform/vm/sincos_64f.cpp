// Double-precision high-accuracy sine and cosine, one source for every build.
//
// The argument is reduced modulo pi/256 to (j, r, r_lo) and f(j * pi/256 + r) is rebuilt from a
// 512-entry table and two short polynomials with compensated sums. Up to 65536.0035 the
// reduction subtracts N * pi/256 in three parts; beyond it the turn fraction comes from the
// bits of 1/pi chosen by the exponent. That reduction and the rebuilding that both end in are
// shared with the lower-accuracy kernels (sincos_large_64f.h). A block with one lane beyond the
// bound takes the large-argument reduction in every lane, as the vector code does.
//
// The avx512 build reduces by pi/16 instead, with 16-entry tables and longer polynomials, up to
// 2^24; beyond that only the lanes that need it take the large-argument path, so there a lane's
// result never depends on its neighbours.
#if defined(ZARI_BUILD_AVX512)
// These kernels are written for 16-lane float and 8-lane double registers.
#pragma GCC target("prefer-vector-width=512")
#endif
#include "vm/error_hook.h"
#include "vm/sincos_kernels.h"
#include "vm/sincos_large_64f.h"

ZARI_BUILD_BEGIN
namespace vm {
namespace {

constexpr bool kFused = Build::has_fma;
#if defined(ZARI_BUILD_AVX512)
constexpr bool kSixteenths = true;
#else
constexpr bool kSixteenths = false;
#endif
// sse3/sse42: the sine four 2-lane vectors, the cosine two; avx, avx2: two 4-lane vectors;
// avx512: two 8-lane vectors.
constexpr int kSinBlock = kSixteenths ? 16 : 8;
constexpr int kCosBlock = kSixteenths ? 16 : Build::vector_bytes == 16 ? 4 : 8;

constexpr uint64_t kAbs = large64::kAbs;
constexpr uint64_t kSign = large64::kSign;

// Fast reduction by pi/256.
constexpr uint64_t kBound = 0x40F000000E4DB24Cull;  // the double nearest 5340354 * pi/256
const double k256OverPi = f64(0x40545F306DC9C883ull);
const double kShifter = f64(0x4338000000000000ull);  // 1.5 * 2^52
const double kP1 = f64(0x3F8921FB54400000ull);
const double kP2 = f64(0x3D60B4611A600000ull);
const double kP3 = f64(0x3B33198A2E037073ull);

inline bool outside(double x, uint64_t bound) { return (bits(x) & kAbs) > bound; }

inline Reduced fast_reduce(double y) {
  Reduced o;
  if constexpr (kFused) {
    const double k = fma_(y, k256OverPi, kShifter);
    o.j = uint32_t(bits(k)) & 0x1FFu;
    const double n = k - kShifter;
    const double t = fma_(-n, kP1, y);
    o.r = fma_(-n, kP2, t);
    o.r_lo = fma_(-n, kP3, fma_(-n, kP2, t - o.r));
  } else {
    const double k = y * k256OverPi + kShifter;
    o.j = uint32_t(bits(k)) & 0x1FFu;
    const double n = k - kShifter;
    const double t = y - n * kP1;
    const double p2 = n * kP2;
    o.r = t - p2;
    o.r_lo = ((t - o.r) - p2) - n * kP3;
  }
  return o;
}

template <class Op>
double fast_one(double x) {
  const Reduced o = fast_reduce(Op::operand(x));
  return Op::finish(reconstruct<kFused>(entry(o.j, Op::quarter), o.r, o.r_lo), x);
}

// ---- reduction by pi/16 (avx512) ------------------------------------------------------------

constexpr uint64_t kBound16 = 0x4170000000000000ull;  // 2^24
const double k16OverPi = f64(0x40145F306DC9C883ull);
const double kQ1 = f64(0x3FC921FB54442D18ull);
const double kQ2 = f64(0x3C61A62633000000ull);
const double kQ3 = f64(0x3A645C06E0E68948ull);
const double kc2 = f64(0xBFDFFFFFFFFFFFFCull);
const double kc4 = f64(0x3FA555555554E8D6ull);
const double kc6 = f64(0xBF56C16C075D73F8ull);
const double kc8 = f64(0x3EF9FFD7D9D749BCull);
const double ks3 = f64(0xBFC5555555555555ull);
const double ks5 = f64(0x3F8111111110E99Dull);
const double ks7 = f64(0xBF2A01A00ED01EDEull);
const double ks9 = f64(0x3EC71C97D22A73DDull);

struct Reduced16 {
  uint64_t k;  // the bit pattern of N + shifter: bits 0-3 pick the entry, bit 4 the half turn
  double r, r_lo;
};

inline Reduced16 reduce16(double x) {
  Reduced16 o;
  const double k = fma_(x, k16OverPi, kShifter);
  o.k = bits(k);
  const double n = k - kShifter;
  const double t = fma_(-kQ1, n, x);
  const double rh = fma_(-n, kQ2, t);
  const double e1 = fma_(-kQ2, n, t - rh);
  o.r = fma_(-n, kQ3, rh);
  const double e2 = fma_(kQ3, n, o.r - rh);
  o.r_lo = e1 - e2;
  return o;
}

struct Entry16 {
  double sk, ck, slk, clk;
};
inline Entry16 entry16(uint64_t k) {
  const uint32_t i = uint32_t(k) & 0xFu;
  return {f64(kSixteenthSin[i]), f64(kSixteenthCos[i]), f64(kSixteenthLow[i] << 32),
          f64(kSixteenthLow[i])};
}

struct Sin16 {
  static double eval(double x, Reduced16 v, Entry16 t) {
    const double r = v.r, r2 = r * r;
    const double pc = fma_(fma_(fma_(kc8, r2, kc6), r2, kc4), r2, kc2);
    const double ps = fma_(fma_(fma_(ks9, r2, ks7), r2, ks5), r2, ks3);
    const double h = fma_(t.ck, r, t.sk);
    const double e3 = fma_(r, t.ck, -(h - t.sk));
    const double a1 = fma_(t.clk, r, e3);
    const double a2 = fma_(fma_(-t.sk, r, t.ck), v.r_lo, t.slk);
    const double a3 = fma_(ps, r * t.ck, t.sk * pc);
    const double y = h + fma_(a3, r2, a1 + a2);
    // -0 reduces to +0 in every step; its half-turn bit is flipped so the sign comes back.
    const uint64_t k = v.k ^ (bits(x) == kSign ? 0x10u : 0u);
    return f64(bits(y) ^ ((k & 0x10u) << 59));
  }
  static double large(double x) { return large_one<SinOp, kFused>(x); }
};

struct Cos16 {
  static double eval(double, Reduced16 v, Entry16 t) {
    const double r = v.r, r2 = r * r;
    const double pc = fma_(fma_(fma_(kc8, r2, kc6), r2, kc4), r2, kc2);
    const double ps = fma_(fma_(fma_(ks9, r2, ks7), r2, ks5), r2, ks3);
    const double h = fma_(-r, t.sk, t.ck);
    const double e3 = fma_(r, t.sk, -(t.ck - h));
    const double a1 = fma_(r, t.slk, e3);
    const double a2 = fma_(-v.r_lo, fma_(r, t.ck, t.sk), t.clk);
    const double a3 = fma_(-(r * t.sk), ps, t.ck * pc);
    const double y = h + fma_(a3, r2, a2 - a1);
    return f64(bits(y) ^ ((v.k & 0x10u) << 59));
  }
  static double large(double x) { return large_one<CosOp, kFused>(x); }
};

// A block of the pi/256 kernels: one out-of-domain lane sends every lane through the
// large-argument reduction. The fast block runs as separate lane loops (operand, reduction,
// reconstruction) so that the compiler can keep each in vector registers.
template <class Op, int Block>
struct WholeBlock : SpecialLanes {
  using T = double;
  static constexpr int B = Block;
  static void block(const double* in, double* out, uint64_t top) {
    if (top > kBound) {
      for (int l = 0; l < B; ++l) out[l] = large_one<Op, kFused>(in[l]);
      return;
    }
    // One array per quantity, so that each loop reads and writes whole vectors.
    uint32_t j[B];
    double r[B], r_lo[B], cr[B], cp[B], sh[B], sl[B];
    for (int l = 0; l < B; ++l) {
      const Reduced o = fast_reduce(Op::operand(in[l]));
      j[l] = o.j, r[l] = o.r, r_lo[l] = o.r_lo;
    }
    for (int l = 0; l < B; ++l) {
      const Entry t = entry(j[l], Op::quarter);
      cr[l] = t.cr, cp[l] = t.cp, sh[l] = t.sh, sl[l] = t.sl;
    }
    for (int l = 0; l < B; ++l)
      out[l] = Op::finish(reconstruct<kFused>({cr[l], cp[l], sh[l], sl[l]}, r[l], r_lo[l]),
                          in[l]);
  }
  static double one(double x) {
    return outside(x, kBound) ? large_one<Op, kFused>(x) : fast_one<Op>(x);
  }
};

// A block of the pi/16 kernels: only the out-of-domain lanes take the large-argument result.
template <class Op, int Block>
struct PerLane : SpecialLanes {
  using T = double;
  static constexpr int B = Block;
  static void block(const double* in, double* out, uint64_t top) {
    // One array per quantity, so that each loop reads and writes whole vectors.
    uint64_t k[B];
    double r[B], r_lo[B], sk[B], ck[B], slk[B], clk[B];
    for (int l = 0; l < B; ++l) {
      const Reduced16 v = reduce16(in[l]);
      k[l] = v.k, r[l] = v.r, r_lo[l] = v.r_lo;
    }
    for (int l = 0; l < B; ++l) {
      const Entry16 t = entry16(k[l]);
      sk[l] = t.sk, ck[l] = t.ck, slk[l] = t.slk, clk[l] = t.clk;
    }
    for (int l = 0; l < B; ++l)
      out[l] = Op::eval(in[l], {k[l], r[l], r_lo[l]}, {sk[l], ck[l], slk[l], clk[l]});
    if (top > kBound16)
      for (int l = 0; l < B; ++l)
        if (outside(in[l], kBound16)) out[l] = Op::large(in[l]);
  }
  static double one(double x) {
    if (outside(x, kBound16)) return Op::large(x);
    const Reduced16 v = reduce16(x);
    return Op::eval(x, v, entry16(v.k));
  }
};

template <bool Sixteenths>
struct Kernels;
template <>
struct Kernels<false> {
  using Sin = WholeBlock<SinOp, kSinBlock>;
  using Cos = WholeBlock<CosOp, kCosBlock>;
};
template <>
struct Kernels<true> {
  using Sin = PerLane<Sin16, kSinBlock>;
  using Cos = PerLane<Cos16, kCosBlock>;
};

}  // namespace

int ZARI_VM_HA(dSin, ZARI_VM_DSIN)(const Zari64f* src, Zari64f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<Kernels<kSixteenths>::Sin>(src, dst, len, vdsin_cout_rare, own_zari_dError,
                                              &__ZVM_THISFUNC_NAME);
}

int ZARI_VM_HA(dCos, ZARI_VM_DCOS)(const Zari64f* src, Zari64f* dst, int len) {
  static const int __ZVM_THISFUNC_NAME = 0;
  return run_frame<Kernels<kSixteenths>::Cos>(src, dst, len, vdcos_cout_rare, own_zari_dError,
                                              &__ZVM_THISFUNC_NAME);
}

}  // namespace vm
ZARI_BUILD_END
