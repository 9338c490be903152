// Complex 64-point kernels of the AVX builds: 8 x 8, a radix-8 stage over the rows of each
// column, the twiddles W^(l k1), a radix-8 stage over the columns. The first half (columns 0-3)
// takes its twiddles after the 4 x 4 transposition, the second half (columns 4-7) before it;
// W^(l k1) being symmetric, rows 5 to 7 serve both. The SSE builds have no 64-point kernel.
#include "api.h"
#include "core/build.h"
#include "fft/small_32f_simd.h"

#if defined(__AVX__)
ZARI_BUILD_BEGIN
namespace {
using namespace s32;

// cos(2 pi j / 64) for j = 0..16, nearest floats.
constexpr uint32_t kCos[17] = {
    0x3F800000u, 0x3F7EC46Du, 0x3F7B14BEu, 0x3F74FA0Bu, 0x3F6C835Eu, 0x3F61C598u,
    0x3F54DB31u, 0x3F45E403u, 0x3F3504F3u, 0x3F226799u, 0x3F0E39DAu, 0x3EF15AEAu,
    0x3EC3EF15u, 0x3E94A031u, 0x3E47C5C2u, 0x3DC8BD36u, 0x00000000u};

constexpr uint32_t cos64(int e) {
  e &= 63;
  const int j = e <= 16 ? e : e <= 32 ? 32 - e : e <= 48 ? e - 32 : 64 - e;
  return (e > 16 && e < 48) ? (kCos[j] | kSign) : kCos[j];
}
constexpr uint32_t sin64(int e) { return e % 64 == 0 ? 0u : cos64(e - 16); }

struct RowPair {
  alignas(32) uint32_t re[8];
  alignas(32) uint32_t im[8];
};
// Lane j holds W^(a (b0 + j)).
constexpr RowPair row(int a, int b0) {
  RowPair p{};
  for (int j = 0; j < 4; ++j) {
    const int e = a * (b0 + j);
    p.re[2 * j] = p.re[2 * j + 1] = cos64(e);
    p.im[2 * j] = sin64(e);
    p.im[2 * j + 1] = e % 64 == 0 ? 0u : sin64(e) ^ kSign;
  }
  return p;
}
constexpr RowPair kRows[16] = {{},         row(1, 0), row(2, 0), row(3, 0), {},
                               row(1, 4),  row(2, 4), row(3, 4), {},        {},
                               {},         {},        row(4, 4), row(5, 4), row(6, 4),
                               row(7, 4)};

template <bool Inv>
inline v8 tw(v8 v, int r) {
  return twiddle<Inv>(v, row8(kRows[r].re), row8(kRows[r].im));
}

// The first layer of a scaled twin: rows m = 4..7 scaled and rounded, rows 0..3 scaled inside
// the first sums where the build fuses (and rounded on their own where it does not).
template <bool Inv>
inline void radix8_scaled(const v8 u[8], v8 s, v8 cc, v8 out[8]) {
  v8 w[8];
  for (int m = 4; m < 8; ++m) w[m] = mul(u[m], s);
#if defined(__FMA__)
  radix8_tail<Inv>(_mm256_fmadd_ps(s, u[0], w[4]), _mm256_fmsub_ps(s, u[0], w[4]),
                   _mm256_fmadd_ps(s, u[1], w[5]), _mm256_fmsub_ps(s, u[1], w[5]),
                   _mm256_fmadd_ps(s, u[2], w[6]), _mm256_fnmadd_ps(s, u[2], w[6]),
                   _mm256_fmadd_ps(s, u[3], w[7]), _mm256_fnmadd_ps(s, u[3], w[7]), cc, out);
#else
  for (int m = 0; m < 4; ++m) w[m] = mul(u[m], s);
  radix8<Inv>(w, cc, out);
#endif
}

template <bool Inv, bool Scaled, bool Aligned>
inline void fft64(const Zari32fc* src, Zari32fc* dst, float scale) {
  v8 lo[8], hi[8];  // row m, columns 0-3 and 4-7
  for (int m = 0; m < 8; ++m) {
    lo[m] = load8<Aligned>(src + 8 * m);
    hi[m] = load8<Aligned>(src + 8 * m + 4);
  }
  const v8 cc = wide(kCC);
  v8 y[8], z[8];  // position j of y[k1]: Y(j, k1); of z[k1]: Y(4 + j, k1)
  if (Scaled) {
    const v8 s = _mm256_set1_ps(scale);
    radix8_scaled<Inv>(lo, s, cc, y);
    radix8_scaled<Inv>(hi, s, cc, z);
  } else {
    radix8<Inv>(lo, cc, y);
    radix8<Inv>(hi, cc, z);
  }
  // Second half: positions still run over columns 4..7.
  for (int k1 = 1; k1 < 4; ++k1) z[k1] = tw<Inv>(z[k1], k1 + 4);
  for (int k1 = 4; k1 < 8; ++k1) z[k1] = tw<Inv>(z[k1], k1 + 8);
  transpose4(y[0], y[1], y[2], y[3]);
  transpose4(y[4], y[5], y[6], y[7]);
  transpose4(z[0], z[1], z[2], z[3]);
  transpose4(z[4], z[5], z[6], z[7]);
  // a[l]: column l with k1 = 0..3; b[l]: column l with k1 = 4..7.
  v8 a[8] = {y[0], y[1], y[2], y[3], z[0], z[1], z[2], z[3]};
  v8 b[8] = {y[4], y[5], y[6], y[7], z[4], z[5], z[6], z[7]};
  for (int l = 1; l < 4; ++l) {
    a[l] = tw<Inv>(a[l], l);
    b[l] = tw<Inv>(b[l], l + 4);
  }
  v8 xa[8], xb[8];
  radix8<Inv>(a, cc, xa);
  radix8<Inv>(b, cc, xb);
  for (int k2 = 0; k2 < 8; ++k2) {
    store8<Aligned>(dst + 8 * k2, xa[k2]);
    store8<Aligned>(dst + 8 * k2 + 4, xb[k2]);
  }
}

template <bool Inv, bool Scaled>
inline void run(const Zari32fc* src, Zari32fc* dst, float scale) {
  if (((reinterpret_cast<uintptr_t>(src) | reinterpret_cast<uintptr_t>(dst)) & 31) == 0)
    fft64<Inv, Scaled, true>(src, dst, scale);
  else
    fft64<Inv, Scaled, false>(src, dst, scale);
}

}  // namespace

void ZOWNS(cFFTfwd_64_32fc)(const Zari32fc* src, Zari32fc* dst) { run<false, false>(src, dst, 1); }
void ZOWNS(cFFTinv_64_32fc)(const Zari32fc* src, Zari32fc* dst) { run<true, false>(src, dst, 1); }
void ZOWNS(cFFTfwd_64_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale) {
  run<false, true>(src, dst, scale);
}
void ZOWNS(cFFTinv_64_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale) {
  run<true, true>(src, dst, scale);
}

ZARI_BUILD_END
#endif
