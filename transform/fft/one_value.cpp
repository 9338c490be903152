// Sine and cosine of one double, for the root tables of the DFT initialisation.
//
// Below 90112 a table of the 64 angles j*pi/32 with short Taylor polynomials and double-length
// corrections; the FMA builds put a 128-step path in front for 2^-32 <= |x| < 2^20. Beyond,
// the argument is reduced by pi/4 in the x87 extended format, with a 4/pi table of 31-bit
// groups from 2^30 on.
#include <emmintrin.h>
#if !defined(ZARI_BUILD_SSE3)
#include <smmintrin.h>
#endif
#if defined(ZARI_BUILD_AVX2) || defined(ZARI_BUILD_AVX512)
#include <immintrin.h>
#endif
#include <cstdint>
#include <cstring>

#include "core/build.h"
#include "core/fpu.h"
#include "api.h"
#include "fft/tables_fixed.inc"

ZARI_BUILD_BEGIN
namespace {

inline uint64_t bits_of(double x) {
  uint64_t b;
  std::memcpy(&b, &x, 8);
  return b;
}
inline double from_bits(uint64_t b) {
  double x;
  std::memcpy(&x, &b, 8);
  return x;
}

// ---- 64-step routines ---------------------------------------------------------------------

// Entry j for the angle j*pi/32: C_lo, S_hi, S_lo, P with P a power of two (or 0), so that
// P*r is exact and C_lo + P is the cosine.
alignas(64) const double sinTbl[64 * 4] = {ZARI_SINCOS_STEP64};

constexpr double kInv32Pi = 0x1.45f306dc9c883p+3;  // 32/pi
// pi/32 in three parts; N*P1 and N*P2 are exact for |N| < 2^20.
constexpr double kP1 = 0x1.921fb54400000p-4;
constexpr double kP2 = 0x1.0b4611a600000p-38;
constexpr double kP3 = 0x1.3198a2e037073p-73;
constexpr double kS3 = -1.0 / 6, kS5 = 1.0 / 120, kS7 = -1.0 / 5040, kS9 = 1.0 / 362880;
constexpr double kC2 = -1.0 / 2, kC4 = 1.0 / 24, kC6 = -1.0 / 720, kC8 = 1.0 / 40320;

inline double nearest_integer(double t) {
#if defined(ZARI_BUILD_SSE3)
  // No SSE4.1 rounding here: half away from zero by truncation.
  const double half = t < 0 ? -0.5 : 0.5;
  return double(int64_t(t + half));
#else
  const __m128d v = _mm_set_sd(t);
  return _mm_cvtsd_f64(_mm_round_sd(v, v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
#endif
}

// sin(x + quarter*pi/2) on the main path: quarter 0 for the sine, 1 for the cosine.
double main_path(double x, int quarter) {
  const double N = nearest_integer(x * kInv32Pi);
  const int j = int((int64_t(N) + 16 * quarter) & 63);
  const double r1 = x - N * kP1;
  const double r = r1 - N * kP2;
  const double c = N * kP3 - ((r1 - r) - N * kP2);
  const double z = r * r;
  const double Ps = (z * kS5 + kS3) + ((r1 * kS9) * r + kS7) * (z * z);
  const double Pc = (z * kC4 + kC2) + ((r1 * kC8) * r + kC6) * (z * z);
  const double* e = sinTbl + 4 * j;
  const double C_lo = e[0], S_hi = e[1], S_lo = e[2], P = e[3];
  const double Cj = C_lo + P;
  const double u = P * r + S_hi;
  const double v = r * C_lo + u;
  const double e_u = (S_hi - u) + P * r;
  const double e_v = (u - v) + r * C_lo;
  double t = c * (S_hi * r - Cj);
  t = t + S_lo;
  t = t + e_u;
  t = t + e_v;
  t = t + ((Cj * r) * z) * Ps;
  t = t + (S_hi * z) * Pc;
  return v + t;
}

inline unsigned key(double x) { return unsigned(bits_of(x) >> 48) & 0x7FFF; }

// ---- FMA path (avx2, avx512) --------------------------------------------------------------
#if defined(ZARI_BUILD_AVX2) || defined(ZARI_BUILD_AVX512)
// Entry k for the angle k*pi/64: C_hi, S_hi, S_lo, C_lo.
alignas(64) const double sinTbl_h9[128 * 4] = {ZARI_SINCOS_STEP128};

constexpr double kInvPi = 0x1.45f306dc9c883p-2;
constexpr double kShifter = 0x1.8p+46;  // 3*2^45: its binade is spaced 1/64
constexpr double kPiHi = 0x1.921fb54442d18p+1, kPiMid = 0x1.1a62633000000p-53,
                 kPiLo = 0x1.45c06e0e68948p-85;
constexpr double kFs1 = -0x1.5555555555550p-3, kFs2 = 0x1.111111106125ep-7,
                 kFs3 = -0x1.a018395291dbbp-13;
constexpr double kFc1 = -0x1.fffffffffffe8p-2, kFc2 = 0x1.55555553c9847p-5,
                 kFc3 = -0x1.6c14c01518711p-10;

inline double fma(double a, double b, double c) {
  return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}

struct Reduced {
  double r, c, z, Ps, Pc;
  const double* e;
};

inline Reduced reduce128(double x) {
  Reduced q;
  const double d = fma(x, kInvPi, kShifter);
  q.e = sinTbl_h9 + 4 * (bits_of(d) & 127);
  const double k64 = d - kShifter;
  const double r1 = fma(-k64, kPiHi, x);
  const double m = k64 * kPiMid, l = k64 * kPiLo;
  const double r2 = r1 - m;
  q.r = r2 - l;
  q.c = ((r1 - r2) - m) + ((r2 - q.r) - l);
  q.z = q.r * q.r;
  q.Ps = fma(fma(kFs3, q.z, kFs2), q.z, kFs1);
  q.Pc = fma(fma(kFc3, q.z, kFc2), q.z, kFc1);
  return q;
}

double fma_sin(double x) {
  const Reduced q = reduce128(x);
  const double r = q.r, C_hi = q.e[0], S_hi = q.e[1], S_lo = q.e[2], C_lo = q.e[3];
  const double v = fma(r, C_hi, S_hi);
  const double e = fma(C_hi, r, S_hi - v);
  const double w = fma(-r, S_hi, C_hi);
  double t = fma(q.c, w, S_lo);
  t = fma(r, C_lo, t) + e;
  const double p = fma(S_hi, q.Pc, (r * C_hi) * q.Ps);
  return fma(q.z, p, t) + v;
}

double fma_cos(double x) {
  const Reduced q = reduce128(x);
  const double r = q.r, C_hi = q.e[0], S_hi = q.e[1], S_lo = q.e[2], C_lo = q.e[3];
  const double v = fma(-r, S_hi, C_hi);
  const double g = fma(r, C_hi, S_hi);
  double t = fma(-g, q.c, C_lo);
  t = fma(-r, S_lo, t);
  const double e = fma(S_hi, r, v - C_hi);
  t = t - e;
  const double p = fma(r * S_hi, q.Ps, -(C_hi * q.Pc));
  return fma(-q.z, p, t) + v;
}
#endif

// ---- Huge arguments -----------------------------------------------------------------------

constexpr double kPi4Inv = 0x1.45f306dc9c883p+0;  // 4/pi
// -pi/4 in parts whose products with the octant count are exact.
constexpr double kPi4x3[3] = {-0x1.921fb54443000p-1, 0x1.73dcb3b39a000p-44,
                              -0x1.45c06e0e68948p-87};
constexpr double kPi4x4[4] = {-0x1.921fb54400000p-1, -0x1.0b4611a600000p-35,
                              -0x1.3198a2e000000p-70, -0x1.b839a252049c1p-105};
constexpr double kOnes[2] = {1.0, -1.0};
constexpr long double kSP[8] = {
    -0xAAAAAAAAAAAAAAABp-66L, 0x8888888888888887p-70L, -0xD00D00D00D00C527p-76L,
    0xB8EF1D2AB61645F6p-82L,  -0xD7322B3F3997825Bp-89L, 0xB0922FDA8BB4BF33p-96L,
    -0xD73E29EFED1A44A6p-104L, 0xC92162A1307F8610p-112L};
constexpr long double kCP[8] = {
    -0x8000000000000000p-64L, 0xAAAAAAAAAAAAAAA5p-68L, -0xB60B60B60B609C2Fp-73L,
    0xD00D00D00CACF024p-79L,  -0x93F27DBB3F6503FEp-85L, 0x8F76C698ADEED84Dp-92L,
    -0xC9C9EA36FE79DABAp-100L, 0xD58507CE0BA03AC6p-108L};

// 4/pi in groups of 31 bits, entry i = c_i * 2^(218 - 31i).
const long double k4OnPi31[544] = {ZARI_FOUR_ON_PI_31};
constexpr double k4OnPiD = 0x1.45f306dc9c883p+0;
constexpr double kPi04x3[3] = {0x1.921fb54442d00p-1, 0x1.8469898cc5180p-49,
                               -0x1.fc8f8cbb5bf6cp-98};
constexpr double kPi04x5[5] = {0x1.921fb54400000p-1, 0x1.0b4611a600000p-35,
                               0x1.3198a2e000000p-70, 0x1.b839a25200000p-105,
                               0x1.27044533e63a0p-143};
constexpr double kPi04x2[2] = {0x1.921fb54400000p-1, 0x1.0b4611a626331p-35};
constexpr double kTwo32H = 0x1.8p+32, kTwo12H = 0x1.8p+12, kScale = 0x1p-217;
constexpr double kZeroNone[2] = {0.0, -1.0};

// The 80-bit format: 64-bit significand (explicit integer bit), then sign and exponent.
struct Extended {
  uint64_t sig;
  uint16_t se;
};
inline Extended parts_of(long double x) {
  Extended e;
  std::memcpy(&e.sig, &x, 8);
  std::memcpy(&e.se, reinterpret_cast<const char*>(&x) + 8, 2);
  return e;
}
inline long double from_parts(Extended e) {
  long double x = 0;
  std::memcpy(&x, &e.sig, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &e.se, 2);
  return x;
}
inline long double clear_low_bits(long double x, int bits) {
  Extended e = parts_of(x);
  e.sig &= ~((uint64_t(1) << bits) - 1);
  return from_parts(e);
}

// The integer part of G (toward zero) and its lowest 32 bits.
inline long double integer_part(long double G, uint32_t* low32) {
  const Extended e = parts_of(G);
  const int ex = int(e.se & 0x7FFF) - 16383;
  if (ex < 0) {
    *low32 = 0;
    return 0.0L;
  }
  uint64_t mag;
  long double N;
  if (ex >= 63) {
    N = G;
    mag = ex - 63 >= 32 ? 0 : e.sig << (ex - 63);
  } else {
    N = clear_low_bits(G, 63 - ex);
    mag = e.sig >> (63 - ex);
  }
  const uint32_t m32 = uint32_t(mag);
  *low32 = (e.se & 0x8000) ? 0u - m32 : m32;
  return N;
}

inline void final_split(long double main, long double tail, double* y) {
  const long double s = main + tail;
  const long double c = kTwo12H * s;
  const long double hi = (s + c) - c;
  const long double lo = tail + (main - hi);
  y[0] = double(hi);
  y[1] = double(lo);
}

inline long double sine_form(long double r, long double s, long double v) {
  const long double A = r * s;
  return A + v * A;
}
inline long double cosine_form(long double s, long double v) { return s + v * s; }

inline long double poly_horner(const long double* c, long double z) {
  long double P = c[7];
  for (int i = 6; i >= 0; --i) P = P * z + c[i];
  return P * z;
}
inline long double poly_split(const long double* c, long double z) {
  const long double w = z * z;
  const long double E = ((c[6] * w + c[4]) * w + c[2]) * w + c[0];
  const long double O = ((c[7] * w + c[5]) * w + c[3]) * w + c[1];
  return z * E + w * O;
}

}  // namespace

int ZB(ownsReducePi)(int flag, double* y, long double x) {
  const Extended xe = parts_of(x);
  const int E = xe.se & 0x7FFF;
  if (E < 0x401D) {
    const long double t = x * static_cast<long double>(k4OnPiD);
    const uint32_t n = uint32_t(static_cast<uint64_t>(t));
    const uint32_t k = ((n + uint32_t(flag)) & 1) == 0 ? n : n + 1;
    const long double kk = static_cast<long double>(k);
    const bool three = E < 0x4010;
    const double* p = three ? kPi04x3 : kPi04x5;
    const int parts = three ? 3 : 5;
    long double kp[5];
    for (int i = 0; i < parts; ++i) kp[i] = kk * p[i];
    const long double B = kTwo32H;
    const long double d = x - kp[0];
    long double m = (d + B * d) - B * d;
    long double t_prev = d - m;
    long double main = m;
    long double tail = 0;
    for (int i = 1; i < parts; ++i) {
      const long double m_next = m - kp[i];
      if (i < parts - 1) {
        t_prev = ((t_prev - kp[i]) + m) - m_next;
      } else {
        main = m_next;
        tail = ((t_prev + m) - main) - kp[i];
      }
      m = m_next;
    }
    final_split(main, tail, y);
    return int(n + uint32_t(flag));
  }

  const int e = E - 16383;
  const long double x1 = x * static_cast<long double>(kScale);
  const long double xh = clear_low_bits(x1, 32);
  const long double xl = x1 - xh;
  const int j = (e - 34) / 31;
  const int rho = e - 34 - 31 * j;
  const long double* T = k4OnPi31;
  // a(i) and b(i) carry terms of x*4/pi of about the same weight; each product is exact.
  // Indexed from j: a[i] = a(j + i), b[i] = b(j + i).
  long double a[8], b[8];
  for (int i = 0; i < 8; ++i) {
    a[i] = xl * T[j + i];
    b[i] = xh * T[j + i + 1];
  }
  long double c0 = 0, err0 = 0;
  int d = 0;  // J - j
  if (rho >= 17) {
    const long double s0 = b[0] + a[0];
    err0 = (a[0] - s0) + b[0];
    const long double H = clear_low_bits(err0 + s0, 24);
    c0 = s0 - H;
    d = 1;
  }
  const long double s1 = c0 + a[d];
  const long double S1 = s1 + b[d];
  const long double e1 = ((s1 + (err0 + 0.0L)) - S1) + b[d];
  const long double G = ((S1 + e1) + a[d + 1]) + b[d + 1];
  uint32_t n;
  const long double N = integer_part(G, &n);
  const uint32_t ret = n + uint32_t(flag);
  const long double f = (e1 + (S1 - N)) + static_cast<long double>(kZeroNone[ret & 1]);
  const long double acc1 = a[d + 1] + f;
  const long double acc2 = acc1 + b[d + 1];
  const long double acc3 = acc2 + a[d + 2];
  const long double acc4 = acc3 + b[d + 2];
  const long double acc5 = a[d + 3] + acc4;
  const long double acc6 = acc5 + b[d + 3];
  const long double pr4 = a[d + 4] + b[d + 4];
  const long double acc7 = pr4 + acc6;
  const long double pr5 = a[d + 5] + b[d + 5];
  const long double acc8 = pr5 + acc7;
  const long double pr6 = a[d + 6] + b[d + 6];
  const long double F = pr6 + acc8;
  long double tau = (f + (a[d + 1] + 0.0L)) - acc1;
  tau = ((tau + b[d + 1]) + acc1) - acc2;
  tau = ((tau + a[d + 2]) + acc2) - acc3;
  tau = ((tau + b[d + 2]) + acc3) - acc4;
  tau = ((tau + a[d + 3]) + acc4) - acc5;
  tau = ((tau + b[d + 3]) + acc5) - acc6;
  tau = ((tau + pr4) + acc6) - acc7;
  tau = ((tau + pr5) + acc7) - acc8;
  tau = ((acc8 + tau) - F) + pr6;
  const long double P0 = kPi04x2[0], P1 = kPi04x2[1];
  final_split(F * P0, tau * P0 + (tau + F) * P1, y);
  return int(ret);
}

void ZB(ownsSinCosHuge)(double* result, unsigned char selector, double x) {
  const int32_t saved = ps_get_cw_fpu();
  const double a = from_bits(bits_of(x) & 0x7FFFFFFFFFFFFFFFull);
  const uint32_t h = uint32_t(bits_of(a) >> 32);
  long double r;
  uint32_t N;
  if (h >= 0x41D00000) {
    ps_set_cw_fpu(0x300, 0x300);
    double y[2];
    N = uint32_t(ZB(ownsReducePi)(0, y, static_cast<long double>(a)));
    r = static_cast<long double>(y[0]) + y[1];
  } else {
    const double t = a * kPi4Inv;
    const uint32_t n = uint32_t(int32_t(t));  // t > 0: truncation is the floor
    uint32_t k = (n & 1) ? n + 1 : n;
    double reduced = a;
    ps_set_cw_fpu(0x300, 0x300);
    // The extended arithmetic below must not be scheduled before the precision is set.
    __asm__ volatile("" : "+m"(reduced), "+r"(k));
    // One product per part: k times each leading part is exact (k < 2^23 with three parts,
    // below 2^32 with four), so the cancellation against a loses nothing. Summing the parts
    // into one extended -pi/4 first would leave r off by up to 2^-34 near 2^30.
    const double* parts = h < 0x41400000 ? kPi4x3 : kPi4x4;
    const int count = h < 0x41400000 ? 3 : 4;
    const long double kk = static_cast<long double>(k);
    r = reduced;
    for (int i = 0; i < count; ++i) r = r + kk * parts[i];
    N = n;
  }
  const uint32_t q = ((N + 1) >> 1) & 3;
  const bool exchange = q & 1;
  const long double s_sin = kOnes[((bits_of(x) >> 63) ^ ((N + 1) >> 2)) & 1];
  const long double s_cos = kOnes[((N + 3) >> 2) & 1];
  const long double z = r * r;
  if ((selector & 3) == 3) {
    const long double vs = poly_horner(kSP, z), vc = poly_horner(kCP, z);
    result[1] = double(exchange ? cosine_form(s_sin, vc) : sine_form(r, s_sin, vs));
    result[0] = double(exchange ? sine_form(r, s_cos, vs) : cosine_form(s_cos, vc));
  } else if (selector & 2) {
    result[1] = double(exchange ? cosine_form(s_sin, poly_split(kCP, z))
                                : sine_form(r, s_sin, poly_split(kSP, z)));
  } else if (selector & 1) {
    result[0] = double(exchange ? sine_form(r, s_cos, poly_split(kSP, z))
                                : cosine_form(s_cos, poly_split(kCP, z)));
  }
  ps_set_cw_fpu(saved, 0xF3F);
}

double ZB(ownsSinOne_m7y8)(double x) {
  const unsigned h = key(x);
  if (h < 0x3030) {
    if ((bits_of(x) & 0x7FF0000000000000ull) == 0) return x;
    return (x * 0x1p55 - x) * 0x1p-55;  // x, with the inexact flag raised
  }
  if (h >= 0x7FF0) return x * -0.0;
  if (h > 0x40F5) {
    double buf[2];
    ZB(ownsSinCosHuge)(buf, 2, x);
    return buf[1];
  }
  return main_path(x, 0);
}

double ZB(ownsCosOne_m7y8)(double x) {
  const unsigned h = key(x);
  if (h < 0x3030) return 1.0 - from_bits(bits_of(x) & 0x7FFFFFFFFFFFFFFFull);
  if (h >= 0x7FF0) return x * -0.0;
  if (h > 0x40F5) {
    double buf[2];
    ZB(ownsSinCosHuge)(buf, 1, x);
    return buf[0];
  }
  return main_path(x, 1);
}

#if defined(ZARI_BUILD_AVX2) || defined(ZARI_BUILD_AVX512)
double ZB(ownsSinOne)(double x) {
  const unsigned h = key(x);
  if (h < 0x3DF0) {
    const double s = fma(-x, 0x1p-64, x);
    return from_bits(bits_of(s) | (bits_of(x) & 0x8000000000000000ull));
  }
  if (h < 0x4130) return fma_sin(x);
  return ZB(ownsSinOne_m7y8)(x);
}
double ZB(ownsCosOne)(double x) {
  const unsigned h = key(x);
  if (h < 0x3DF0) return fma(-x, x, 1.0);
  if (h < 0x4130) return fma_cos(x);
  return ZB(ownsCosOne_m7y8)(x);
}
#else
double ZB(ownsSinOne)(double x) { return ZB(ownsSinOne_m7y8)(x); }
double ZB(ownsCosOne)(double x) { return ZB(ownsCosOne_m7y8)(x); }
#endif

double ZB(zariSinOne)(double x) { return ZB(ownsSinOne)(x); }
double ZB(zariCosOne)(double x) { return ZB(ownsCosOne)(x); }

ZARI_BUILD_END
