// Complex 32-point kernels: 4 x 8 decimation in frequency (a radix-4 stage over the rows, the
// twiddles W^(q l), a radix-8 stage over the columns), natural order on both sides with no
// reordering pass. The SSE builds hold two samples per vector and need ten row pairs, since the
// twiddles are applied on both sides of a 2 x 2 transposition; the AVX builds hold four and
// need six. The scaled twins scale the outputs in the SSE builds and the inputs in the AVX
// builds, where the builds with FMA fold half of that scaling into the first sums.
#include "api.h"
#include "core/build.h"
#include "fft/small_32f_simd.h"

ZARI_BUILD_BEGIN
namespace {
using namespace s32;

// cos(2 pi j / 32) for j = 0..7, nearest floats; negatives are the same bits with the sign set.
constexpr uint32_t kCos[8] = {0x3F800000u, 0x3F7B14BEu, 0x3F6C835Eu, 0x3F54DB31u,
                              0x3F3504F3u, 0x3F0E39DAu, 0x3EC3EF15u, 0x3E47C5C2u};

// Builds a twiddle row pair from exponents of W = e^(-2 pi i / 32), one per complex lane.
template <int Lanes>
struct RowPair {
  alignas(32) uint32_t re[2 * Lanes];
  alignas(32) uint32_t im[2 * Lanes];
};
constexpr uint32_t cos32(int e) {
  e &= 31;
  const int j = e <= 8 ? e : e <= 16 ? 16 - e : e <= 24 ? e - 16 : 32 - e;
  const uint32_t mag = j == 8 ? 0u : kCos[j];
  return (e > 8 && e < 24) ? (mag | kSign) : mag;
}
constexpr uint32_t sin32(int e) { return e % 32 == 0 ? 0u : cos32(e - 8); }
template <int Lanes>
constexpr RowPair<Lanes> row_pair(const int (&e)[Lanes]) {
  RowPair<Lanes> r{};
  for (int j = 0; j < Lanes; ++j) {
    r.re[2 * j] = r.re[2 * j + 1] = cos32(e[j]);
    r.im[2 * j] = sin32(e[j]);
    r.im[2 * j + 1] = sin32(e[j]) ^ (e[j] % 32 == 0 ? 0u : kSign);
  }
  return r;
}

#if !defined(__AVX__)
constexpr int kE1[2] = {0, 1}, kE2[2] = {2, 3}, kE3[2] = {4, 6}, kE4[2] = {6, 9},
              kE5[2] = {4, 5}, kE6[2] = {8, 12}, kE7[2] = {10, 15}, kE8[2] = {6, 7},
              kE9[2] = {12, 18}, kE10[2] = {14, 21};
constexpr RowPair<2> kRows[11] = {{},           row_pair(kE1), row_pair(kE2), row_pair(kE3),
                                  row_pair(kE4), row_pair(kE5), row_pair(kE6), row_pair(kE7),
                                  row_pair(kE8), row_pair(kE9), row_pair(kE10)};

template <bool Inv>
inline v4 tw(v4 v, int k) {
  return twiddle<Inv>(v, row4(kRows[k].re), row4(kRows[k].im));
}

template <bool Inv, bool Scaled, bool Aligned>
inline void fft32(const Zari32fc* src, Zari32fc* dst, float scale) {
  const float* in = reinterpret_cast<const float*>(src);
  v4 v[16];
  for (int j = 0; j < 16; ++j) v[j] = Aligned ? _mm_load_ps(in + 4 * j) : _mm_loadu_ps(in + 4 * j);
  v4 y[4][4];  // y[q][j] = (Yq[2j], Yq[2j+1])
  for (int j = 0; j < 4; ++j)
    bfly4<Inv>(v[j], v[j + 4], v[j + 8], v[j + 12], y[0][j], y[1][j], y[2][j], y[3][j]);
  y[1][1] = tw<Inv>(y[1][1], 2);
  y[1][2] = tw<Inv>(y[1][2], 5);
  y[1][3] = tw<Inv>(y[1][3], 8);
  v4 t[8], u[8];  // t[l] = (Y0[l], Y1[l]), u[l] = (Y2[l], Y3[l])
  for (int j = 0; j < 4; ++j) {
    t[2 * j] = _mm_movelh_ps(y[0][j], y[1][j]);
    t[2 * j + 1] = _mm_movehl_ps(y[1][j], y[0][j]);
    u[2 * j] = _mm_movelh_ps(y[2][j], y[3][j]);
    u[2 * j + 1] = _mm_movehl_ps(y[3][j], y[2][j]);
  }
  t[1] = tw<Inv>(t[1], 1);
  constexpr int kURow[8] = {0, 2, 3, 4, 6, 7, 9, 10};
  for (int l = 1; l < 8; ++l) u[l] = tw<Inv>(u[l], kURow[l]);
  const v4 cc = row4(kCC);
  v4 xt[8], xu[8];  // xt[p] = (X[4p], X[4p+1]), xu[p] = (X[4p+2], X[4p+3])
  radix8<Inv>(t, cc, xt);
  radix8<Inv>(u, cc, xu);
  if (Scaled) {
    const v4 s = _mm_set1_ps(scale);
    for (int p = 0; p < 8; ++p) {
      xt[p] = mul(xt[p], s);
      xu[p] = mul(xu[p], s);
    }
  }
  float* out = reinterpret_cast<float*>(dst);
  for (int p = 0; p < 8; ++p) {
    float* at = out + 8 * p;
    if (Aligned) {
      _mm_store_ps(at, xt[p]);
      _mm_store_ps(at + 4, xu[p]);
    } else {
      store_lo(at, xt[p]);
      store_hi(at + 2, xt[p]);
      store_lo(at + 4, xu[p]);
      store_hi(at + 6, xu[p]);
    }
  }
}

constexpr uintptr_t kAlignMask = 15;
#else
constexpr int kE1[4] = {0, 1, 2, 3}, kE2[4] = {0, 2, 4, 6}, kE3[4] = {0, 3, 6, 9},
              kE5[4] = {4, 5, 6, 7}, kE6[4] = {8, 10, 12, 14}, kE7[4] = {12, 15, 18, 21};
// Row k serves stage-1 row q = k mod 4 of column group k div 4.
constexpr RowPair<4> kRows[8] = {{},           row_pair(kE1), row_pair(kE2), row_pair(kE3),
                                 {},           row_pair(kE5), row_pair(kE6), row_pair(kE7)};

template <bool Inv, bool Scaled, bool Aligned>
inline void fft32(const Zari32fc* src, Zari32fc* dst, float scale) {
  v8 v[8];
  for (int j = 0; j < 8; ++j) v[j] = load8<Aligned>(src + 4 * j);
  v8 t[8];
  for (int g = 0; g < 2; ++g) {
    // Rows a, b, c, d of column group g: v[g], v[g+2], v[g+4], v[g+6].
    v8 s0, d0, s1, d1;
    if (Scaled) {
      const v8 s = _mm256_set1_ps(scale);
#if defined(__FMA__)
      // c and d scaled and rounded; a and b scaled inside the first sums.
      const v8 c = mul(v[g + 4], s), d = mul(v[g + 6], s);
      s0 = _mm256_fmadd_ps(v[g], s, c);
      d0 = _mm256_fmsub_ps(v[g], s, c);
      s1 = _mm256_fmadd_ps(v[g + 2], s, d);
      d1 = _mm256_fmsub_ps(v[g + 2], s, d);
#else
      const v8 a = mul(v[g], s), b = mul(v[g + 2], s), c = mul(v[g + 4], s), d = mul(v[g + 6], s);
      s0 = add(a, c);
      d0 = sub(a, c);
      s1 = add(b, d);
      d1 = sub(b, d);
#endif
    } else {
      s0 = add(v[g], v[g + 4]);
      d0 = sub(v[g], v[g + 4]);
      s1 = add(v[g + 2], v[g + 6]);
      d1 = sub(v[g + 2], v[g + 6]);
    }
    v8* y = t + 4 * g;
    bfly4_tail<Inv>(s0, d0, s1, d1, y[0], y[1], y[2], y[3]);
    for (int q = 1; q < 4; ++q)
      y[q] = twiddle<Inv>(y[q], row8(kRows[4 * g + q].re), row8(kRows[4 * g + q].im));
    transpose4(y[0], y[1], y[2], y[3]);  // lane q of t[l] is row q, column l
  }
  v8 x[8];
  radix8<Inv>(t, wide(kCC), x);
  for (int p = 0; p < 8; ++p) store8<Aligned>(dst + 4 * p, x[p]);
}

constexpr uintptr_t kAlignMask = 31;
#endif

template <bool Inv, bool Scaled>
inline void run(const Zari32fc* src, Zari32fc* dst, float scale) {
  if (((reinterpret_cast<uintptr_t>(src) | reinterpret_cast<uintptr_t>(dst)) & kAlignMask) == 0)
    fft32<Inv, Scaled, true>(src, dst, scale);
  else
    fft32<Inv, Scaled, false>(src, dst, scale);
}

}  // namespace

void ZOWNS(cFFTfwd_32_32fc)(const Zari32fc* src, Zari32fc* dst) { run<false, false>(src, dst, 1); }
void ZOWNS(cFFTinv_32_32fc)(const Zari32fc* src, Zari32fc* dst) { run<true, false>(src, dst, 1); }
void ZOWNS(cFFTfwd_32_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale) {
  run<false, true>(src, dst, scale);
}
void ZOWNS(cFFTinv_32_scale_32fc)(const Zari32fc* src, Zari32fc* dst, Zari32f scale) {
  run<true, true>(src, dst, scale);
}

ZARI_BUILD_END
