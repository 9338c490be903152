// The scalar step of the enhanced-performance double kernels: a whole scalar sine or cosine of
// one double, for every lane that their vector fast path does not serve (beyond its bound, an
// infinity or a NaN). Unlike the special-value routines of the other classes it writes every
// result it is given.
//
// Two reductions: the first removes quarter turns and leaves a remainder a + d with
// abs(a) <= about pi/4 and a count q, in one of three forms by size (none below 2^17; pi/4 in
// four or five short parts below 2^30; beyond, the 25-bit chunks of 4/pi against the argument
// cut in two, every product exact); the second removes the nearest multiple of pi/32 and picks
// one of 64 rows, whose sine and slope rebuild f around the row's angle with two Taylor
// polynomials and a compensated sum.
//
// Each kernel holds its own copy, which fuses the marked multiply-adds or not and sums last in
// scheme A or B; the copies differ in the last bit of some results, so a copy's form belongs to
// the kernel, not to the build (the avx512 kernels' copies do not fuse).
// A per-build header: it opens the build's namespace itself.
#ifndef ZARI_VM_SINCOS_EP_STEP_64F_H
#define ZARI_VM_SINCOS_EP_STEP_64F_H

#include "vm/sincos_data.h"
#include "vm/sincos_large_64f.h"

ZARI_BUILD_BEGIN
namespace vm {
namespace ep {

enum class Sum { kA, kB };

// a * b + c and c - a * b, rounded once in a fused copy, twice otherwise.
template <bool Fused>
inline double mul_add(double a, double b, double c) {
  if constexpr (Fused) return fma_(a, b, c);
  else return a * b + c;
}
template <bool Fused>
inline double sub_mul(double c, double a, double b) {
  if constexpr (Fused) return fma_(-a, b, c);
  else return c - a * b;
}

// The argument as q quarter turns plus a + d (modulo a whole turn).
struct Quarters {
  double a, d;
  uint32_t q;  // only q modulo 4 counts, so it wraps
};

// 2^17 <= X < 2^30: N, the integer part of X * 4/pi or the even integer above it, and
// X - N * pi/4 with pi/4 in four parts below 2^23 and five above, the high ones short enough
// for N * part to be exact.
template <bool Fused>
inline Quarters medium(double X, uint32_t e, uint32_t sign) {
  const EpReduction64& R = kEpReduction64;
  const double y = X * f64(R.four_over_pi[0]);
  const int32_t k = int32_t(y);  // y < 1.37e9
  const double n = double(k + (k & 1));
  double hi, lo;
  if (e < 1046) {
    const double t = sub_mul<Fused>(X, f64(R.u[0]), n);
    const double p2 = f64(R.u[1]) * n, p3 = f64(R.u[2]) * n;
    const double t1 = t - p2;
    const double e1 = (t - t1) - p2;
    const double t2 = t1 - p3;
    const double e2 = (t1 - t2) - p3;
    hi = t2;
    lo = sub_mul<Fused>(e1 + e2, f64(R.u[3]), n);
  } else {
    const double t = sub_mul<Fused>(X, f64(R.v[0]), n);
    const double p2 = f64(R.v[1]) * n, p3 = f64(R.v[2]) * n, p4 = f64(R.v[3]) * n;
    const double t1 = t - p2;
    const double e1 = (t - t1) - p2;
    const double t2 = t1 - p3;
    const double e2 = (t1 - t2) - p3;
    const double g = e2 + e1;
    const double t3 = t2 + g;
    const double e3 = (t2 - t3) + g;
    const double t4 = t3 - p4;
    const double e4 = (t3 - t4) - p4;
    hi = t4;
    lo = sub_mul<Fused>(e4 + e3, f64(R.v[4]), n);
  }
  const double f = f64(R.sign[sign]);
  const double h = f * hi, l = f * lo;
  Quarters o;
  o.a = l + h;
  o.d = (h - o.a) + l;
  // N/2 quarter turns. In unsigned arithmetic: 16 * q, which the row index takes, reaches past
  // 2^31 from X of about 2.1e8 on.
  const uint32_t half = (uint32_t(k) + 1) >> 1;
  o.q = sign ? 0u - half : half;
  return o;
}

// X >= 2^30: X * 4/pi in eighth turns from the chunks of 4/pi that matter at X's exponent,
// whole turns dropped: X' = X * 2^-200 in a 26-bit and a 27-bit part times each chunk is exact,
// and the products with earlier chunks are whole turns.
template <bool Fused>
inline Quarters huge(double X, uint32_t e, uint32_t sign) {
  const EpReduction64& R = kEpReduction64;
  const uint32_t D = e - 1052;
  const uint32_t B = (D * 83886) >> 21;  // floor((D - 1) / 25)
  const uint32_t m = D - 25 * B;
  const uint64_t ones = R.all_ones[0];
  const double xs = f64((bits(X) & 0x000FFFFFFFFFFFFFull) | (uint64_t(e - 200) << 52));
  const double xh = f64(bits(xs) & (ones << 27));
  const double xl = xs - xh;
  const uint64_t* G = R.g + B;
  double g[9], h[9];
  for (int k = 0; k < 9; ++k) g[k] = xh * f64(G[k]), h[k] = xl * f64(G[k]);

  const double s = h[0] + g[1];
  const double err0 = g[1] + (h[0] - s);
  const double hs = f64(bits(s + err0) & (ones << (38 - m)));  // whole turns
  const double J = s - hs;
  const double L = J + h[1];
  const double errJ = h[1] + (J - L);
  const double T0 = L + g[2];
  const double errL = g[2] + (L - T0);
  const double E = errL + (errJ + err0);
  const double T = ((T0 + E) + h[2]) + g[3];
  // T < 2^32: through a 64-bit integer, as a 32-bit one would overflow from 2^31.
  const int64_t n = int64_t(T);
  const uint32_t par = uint32_t(n) & 1;
  const uint32_t q0 = uint32_t((n + 1) >> 1);

  const double frac = T0 - double(n);
  const double m6 = mul_add<Fused>(xl, f64(G[5]), g[6]);
  const double m7 = mul_add<Fused>(xl, f64(G[6]), g[7]);
  const double m8 = mul_add<Fused>(xl, f64(G[7]), g[8]);
  const double F1 = E + frac;
  const double F2 = F1 + f64(R.odd[par]);
  const double F3 = h[2] + F2;
  const double F4 = g[3] + F3;
  const double F5 = F4 + h[3];
  const double F6 = F5 + g[4];
  const double F7 = F6 + h[4];
  const double F8 = F7 + g[5];
  const double F9 = F8 + m6;
  const double F10 = F9 + m7;
  const double F11 = m8 + F10;
  const double eps1 = (frac - F1) + E;
  const double eps3 = (F2 - F3) + h[2];
  const double eps4 = g[3] + (F3 - F4);
  const double eps5 = h[3] + (F4 - F5);
  const double eps6 = (F5 - F6) + g[4];
  const double eps7 = h[4] + (F6 - F7);
  const double eps8 = (F7 - F8) + g[5];
  const double eps9 = m6 + (F8 - F9);
  const double eps10 = m7 + (F9 - F10);

  // Z: F11 in few enough bits for Z * (pi/4 in 23 bits) to be exact.
  const double c26 = F11 * f64(R.split[0]);
  const double Z = (F11 + c26) - c26;
  const double Lo = ((F10 - Z) + m8) +
                    ((((((((eps1 + eps3) + eps4) + eps5) + eps6) + eps7) + eps8) + eps9) + eps10);
  const double ph = f64(R.pi4[0]), pl = f64(R.pi4[1]);
  const double Hi = Z * ph;
  const double lo = mul_add<Fused>(Lo, ph, (Z + Lo) * pl);
  const double hi2 = Hi + lo;
  const double lo2 = (Hi - hi2) + lo;

  const double f = f64(R.sign[sign]);
  Quarters o;
  o.a = f * hi2;
  o.d = f * lo2;
  o.q = sign ? 0u - q0 : q0;
  return o;
}

// f(q * pi/2 + a + d) for f = sin (quarter 0) or cos (quarter 16: the sine a quarter turn on).
template <bool Fused, Sum S, class Table>
inline double rebuild(const Table& tab, Quarters o, uint32_t quarter) {
  const EpSteps64& c = tab.c;
  const double shifter = f64(c.shifter);
  const double t = mul_add<Fused>(o.a, f64(c.inv_step), shifter);
  const uint32_t j = uint32_t(bits(t));
  const double jf = t - shifter;
  const uint64_t* row = tab.row[(16 * o.q + j + quarter) & 63];
  const double SL = f64(row[0]), VH = f64(row[1]), VL = f64(row[2]), SH = f64(row[3]);
  const double Cs = SL + SH;

  const double r0 = sub_mul<Fused>(o.a, f64(c.w1), jf);  // exact
  const double w = f64(c.w2) * jf;
  const double rh = r0 - w;
  const double z = rh * rh;
  const double ps =
      mul_add<Fused>(mul_add<Fused>(mul_add<Fused>(f64(c.s4), z, f64(c.s3)), z, f64(c.s2)), z,
                     f64(c.s1));
  const double pc =
      mul_add<Fused>(mul_add<Fused>(mul_add<Fused>(f64(c.k4), z, f64(c.k3)), z, f64(c.k2)), z,
                     f64(c.k1));
  const double Szr = (ps * z) * rh;  // sin rh - rh
  const double Cz = pc * z;          // cos rh - 1

  // sin(theta) + rh cos(theta) + (cos rh - 1) sin(theta) + (sin rh - rh) cos(theta)
  // + rl (cos(theta) - rh sin(theta)), the small terms first.
  if constexpr (S == Sum::kA) {
    const double eps = sub_mul<Fused>((r0 - rh) - w, f64(c.w3), jf);
    const double rl = o.d + eps;
    const double A = VH + rh * SH;  // rh * SH is exact: SH is a power of two
    const double Bp = rh * SL;
    const double H = Bp + A;
    const double Dv = sub_mul<Fused>(Cs, VH, rh);
    const double L1 = mul_add<Fused>(rl, Dv, VL);
    const double eA = rh * SH + (VH - A);
    const double L2 = eA + L1;
    const double eH = (A - H) + Bp;
    const double L3 = L2 + eH;
    const double L4 = mul_add<Fused>(Szr, Cs, L3);
    const double L5 = mul_add<Fused>(VH, Cz, L4);
    return L5 + H;
  } else {
    static_assert(!Fused, "scheme B belongs to the copies that do not fuse");
    const double eps = (rh - f64(c.w3) * jf) - rh;
    const double rl = o.d + eps;
    double U = VH * Cz + Szr * Cs;
    U = U + rh * SH;
    U = U + rh * SL;
    // Each add-and-subtract pair leaves U in the precision of the partial sum beside it.
    const double A = VH + rh * SH;
    U = (U + A) - A;
    const double H = A + rh * SL;
    U = (U + H) - H;
    const double Dv = Cs - VH * rh;
    U = U + Dv * rl;
    U = U + VL;
    return VH + U;
  }
}

// The first reduction for every finite x beyond the tiny path.
template <bool Fused>
inline Quarters quarters(double x) {
  const uint64_t ux = bits(x);
  const uint32_t e = uint32_t(ux >> 52) & 0x7FF;
  const uint32_t sign = uint32_t(ux >> 63);
  const double X = f64(ux & 0x7FFFFFFFFFFFFFFFull);
  if (e < 1040) return {x, 0.0, 0};  // below 2^17
  if (e < 1053) return medium<Fused>(X, e, sign);
  return huge<Fused>(X, e, sign);
}

// Infinities give the invalid operation's default NaN and the warning, NaNs themselves made
// quiet: true, with the result and the status, for either.
template <class Table>
bool not_finite(const Table& tab, double x, double* r, int* status) {
  if ((uint32_t(bits(x) >> 52) & 0x7FF) != 0x7FF) return false;
  if ((bits(x) & 0x7FFFFFFFFFFFFFFFull) == 0x7FF0000000000000ull) {
    *r = x * f64(tab.tail.zero);
    *status = statusInfiniteInput;
  } else {
    *r = x * x;
    *status = statusOk;
  }
  return true;
}

// Below 2^-252 sin x is x (rounded as the caller's mode rounds x - x^3/6) and cos x is
// 1 - abs(x).
template <bool Fused, Sum S>
int sin_step(const double* px, double* r) {
  const EpSinTable64& tab = kEpSinTable64;
  const double x = *px;
  int status;
  if (not_finite(tab, x, r, &status)) return status;
  const uint32_t e = uint32_t(bits(x) >> 52) & 0x7FF;
  if (e < 771) {
    if (x == 0.0) {
      *r = x;
    } else {
      const double big = f64(tab.tail.two55);
      *r = mul_add<Fused>(x, big, -x) * f64(tab.tail.two_minus55);
    }
    return statusOk;
  }
  *r = rebuild<Fused, S>(tab, quarters<Fused>(x), 0);
  return statusOk;
}

template <bool Fused, Sum S>
int cos_step(const double* px, double* r) {
  const EpCosTable64& tab = kEpCosTable64;
  const double x = *px;
  int status;
  if (not_finite(tab, x, r, &status)) return status;
  const uint32_t e = uint32_t(bits(x) >> 52) & 0x7FF;
  if (e < 771) {
    *r = f64(tab.tail.one) - f64(bits(x) & 0x7FFFFFFFFFFFFFFFull);
    return statusOk;
  }
  *r = rebuild<Fused, S>(tab, quarters<Fused>(x), 16);
  return statusOk;
}

}  // namespace ep
}  // namespace vm
ZARI_BUILD_END

#endif
