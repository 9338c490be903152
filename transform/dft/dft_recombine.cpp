// The real DFT of an even length N runs a complex DFT of M = N/2 points on the input read as
// z[n] = x[2n] + i x[2n+1]; these turn that spectrum into the real one (Perm) and back.
#include <stdint.h>

#include "core/build.h"
#include "api.h"
#include "dft/dft_columns.h"

ZARI_BUILD_BEGIN
namespace {

float* table_start(Zari8u* mem) {
  return reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(mem) + 63) & ~uintptr_t(63));
}

int table_bytes(int N) { return (((N + 3) / 4) * 8 + 63) & ~63; }

}  // namespace

int ZB(ownsGetSizeTabDftFwdRec_32f)(int N) { return table_bytes(N); }
int ZB(ownsGetSizeTabDftInvRec_32f)(int N) { return table_bytes(N); }

// (0.5 cos, 0.5 - 0.5 sin): the second value is formed in double and rounded once, since
// 0.5 - 0.5 sin loses the low bits of sin near the quarter turn when done in float.
Zari8u* ZB(ownsInitTabDftFwdRec_32f)(int N, const float* rootTable, Zari8u* mem) {
  float* t = table_start(mem);
  const int count = (N + 3) / 4;
  for (int k = 1; k <= count; ++k) {
    t[2 * (k - 1)] = 0.5f * rootTable[2 * k];
    t[2 * (k - 1) + 1] = static_cast<float>(0.5 + 0.5 * static_cast<double>(rootTable[2 * k + 1]));
  }
  return reinterpret_cast<Zari8u*>(t + 2 * count);
}

Zari8u* ZB(ownsInitTabDftInvRec_32f)(int N, const float* rootTable, Zari8u* mem) {
  float* t = table_start(mem);
  const int count = (N + 3) / 4;
  for (int k = 1; k <= count; ++k) {
    t[2 * (k - 1)] = rootTable[2 * k];
    t[2 * (k - 1) + 1] = rootTable[2 * k + 1];
  }
  return reinterpret_cast<Zari8u*>(t + 2 * count);
}

namespace {

using cols::C;
using cols::Lanes;

// A vector of pairs (k .. k+n-1 against M-k .. M-k-n+1) per step while all of them lie below
// the middle, with the scalar steps' arithmetic (every product rounded): the same bits. The
// pair values and the table entries come in as rows of n columns; the mirrored values are read
// and written in reverse lane order, which pairs them lane by lane in either lane order of
// load_values.
template <class V>
ZARI_COL_INLINE C<V> mirrored(const float* p) {
  const C<V> z = cols::load_values<V>(p);
  return {cols::reverse(z.re), cols::reverse(z.im)};
}
template <class V>
ZARI_COL_INLINE void store_mirrored(float* p, C<V> z) {
  cols::store_values(p, C<V>{cols::reverse(z.re), cols::reverse(z.im)});
}

template <class V>
void fwd_steps(float* data, int M, const float* table, int* k) {
  using namespace cols;
  constexpr int n = Lanes<V>::n;
  // The middle pair of an even M is its own mirror: both stores give it conj Z[M/2].
  for (; *k + n - 1 <= M / 2; *k += n) {
    float* pp = data + 2 * *k;
    float* qq = data + 2 * (M - *k - n + 1);
    const C<V> p = load_values<V>(pp), q = mirrored<V>(qq), t = load_values<V>(table + 2 * (*k - 1));
    const V dr = sub(p.re, q.re), di = add(p.im, q.im);
    const V tr = add(mul(t.im, dr), mul(t.re, di)), ti = sub(mul(t.im, di), mul(t.re, dr));
    store_mirrored(qq, C<V>{sub(p.re, tr), sub(ti, p.im)});
    store_values(pp, C<V>{add(q.re, tr), sub(ti, q.im)});
  }
}

template <class V>
void inv_steps(const float* src, float* dst, int M, const float* table, int* k) {
  using namespace cols;
  constexpr int n = Lanes<V>::n;
  // Strictly below the middle: the middle pair of an even M has a rule of its own.
  for (; 2 * (*k + n - 1) < M; *k += n) {
    const int64_t pk = 2 * *k, qk = 2 * (M - *k - n + 1);
    const C<V> p = load_values<V>(src + pk), q = mirrored<V>(src + qk), t = load_values<V>(table + 2 * (*k - 1));
    const V sr = add(p.re, q.re), si = sub(p.im, q.im), dr = sub(p.re, q.re), di = add(p.im, q.im);
    const V tr = sub(mul(t.im, dr), mul(t.re, di)), ti = add(mul(t.re, dr), mul(t.im, di));
    store_values(dst + pk, C<V>{add(sr, tr), add(si, ti)});
    store_mirrored(dst + qk, C<V>{sub(sr, tr), sub(ti, si)});
  }
}

}  // namespace

void ZB(ownsrDftFwdRecombine_32f)(Zari32f* data, int M, const float* table) {
  const float a = data[0], b = data[1];
  data[0] = a + b;
  data[1] = a - b;
  int k = 1;
  fwd_steps<cols::Wide>(data, M, table, &k);
  fwd_steps<cols::V4>(data, M, table, &k);
  for (; k <= M / 2; ++k) {
    float* p = data + 2 * k;
    float* q = data + 2 * (M - k);
    const float pr = p[0], pi = p[1], qr = q[0], qi = q[1];
    const float dr = pr - qr, di = pi + qi;
    const float beta = table[2 * (k - 1)], alpha = table[2 * (k - 1) + 1];
    const float tr = alpha * dr + beta * di, ti = alpha * di - beta * dr;
    // For k = M/2 both writes land on the same bin and give conj Z[M/2].
    q[0] = pr - tr;
    q[1] = ti - pi;
    p[0] = qr + tr;
    p[1] = ti - qi;
  }
}

void ZB(ownsrDftInvRecombine_32f)(const Zari32f* src, Zari32f* dst, int M, const float* table) {
  const float a = src[0], b = src[1];
  int k = 1;
  inv_steps<cols::Wide>(src, dst, M, table, &k);
  inv_steps<cols::V4>(src, dst, M, table, &k);
  for (; k <= M / 2; ++k) {
    const float* p = src + 2 * k;
    const float* q = src + 2 * (M - k);
    const float pr = p[0], pi = p[1], qr = q[0], qi = q[1];
    const float sr = pr + qr, si = pi - qi, dr = pr - qr, di = pi + qi;
    const float c = table[2 * (k - 1)], s = table[2 * (k - 1) + 1];
    const float tr = s * dr - c * di, ti = c * dr + s * di;
    if (2 * k == M) {
      dst[2 * k] = 2.0f * pr;
      dst[2 * k + 1] = -2.0f * pi;
    } else {
      dst[2 * k] = sr + tr;
      dst[2 * k + 1] = si + ti;
      dst[2 * (M - k)] = sr - tr;
      dst[2 * (M - k) + 1] = ti - si;
    }
  }
  dst[0] = a + b;
  dst[1] = a - b;
}

ZARI_BUILD_END
