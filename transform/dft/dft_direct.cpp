// Direct DFTs of any length by symmetric pairs: the pair sums and differences go to the work
// area first, so every input is consumed before the first output is written (src may equal
// dst), and each output pair (k, n-k) shares one pass over the pairs, about n^2/2 multiply-adds.
//
// Sums over the pairs run as two partial sums, odd j into the one that starts from the initial
// value and even j into the other; the builds agree on that order, so their results do too.
#include <stdint.h>

#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN
namespace {

struct Cf {
  float re, im;
};

// The running root number of step k: the next root index, reduced by the doubled index run.
inline int next_root(const int32_t* index, int r, int k) { return index[r + k] >> 1; }

// P and Q of output k over h pairs of (s, d) records (complex: 4 floats per record).
inline void pair_sums_c(const float* pairs, int h, int k, const float* roots, const int32_t* index, Cf start,
                        Cf* P, Cf* Q) {
  Cf pa = start, pb = {0.0f, 0.0f}, qa = {0.0f, 0.0f}, qb = {0.0f, 0.0f};
  int r = k;
  int j = 1;
  for (; j + 1 <= h; j += 2) {
    const float* a = pairs + 4 * (j - 1);
    const float c1 = roots[2 * r], t1 = roots[2 * r + 1];
    r = next_root(index, r, k);
    const float c2 = roots[2 * r], t2 = roots[2 * r + 1];
    r = next_root(index, r, k);
    pa.re = pa.re + c1 * a[0];
    pa.im = pa.im + c1 * a[1];
    qa.re = qa.re + t1 * a[2];
    qa.im = qa.im + t1 * a[3];
    pb.re = pb.re + c2 * a[4];
    pb.im = pb.im + c2 * a[5];
    qb.re = qb.re + t2 * a[6];
    qb.im = qb.im + t2 * a[7];
  }
  Cf p = {pa.re + pb.re, pa.im + pb.im}, q = {qa.re + qb.re, qa.im + qb.im};
  if (j == h) {
    const float* a = pairs + 4 * (j - 1);
    const float c = roots[2 * r], t = roots[2 * r + 1];
    p.re = p.re + c * a[0];
    p.im = p.im + c * a[1];
    q.re = q.re + t * a[2];
    q.im = q.im + t * a[3];
  }
  *P = p;
  *Q = q;
}

// The real form: 2 floats per record; a is the sum with c, b the sum with t.
inline void pair_sums_r(const float* pairs, int h, int k, const float* roots, const int32_t* index, float start,
                        float* A, float* B) {
  float pa = start, pb = 0.0f, qa = 0.0f, qb = 0.0f;
  int r = k;
  int j = 1;
  for (; j + 1 <= h; j += 2) {
    const float* a = pairs + 2 * (j - 1);
    const float c1 = roots[2 * r], t1 = roots[2 * r + 1];
    r = next_root(index, r, k);
    const float c2 = roots[2 * r], t2 = roots[2 * r + 1];
    r = next_root(index, r, k);
    pa = pa + c1 * a[0];
    qa = qa + t1 * a[1];
    pb = pb + c2 * a[2];
    qb = qb + t2 * a[3];
  }
  float p = pa + pb, q = qa + qb;
  if (j == h) {
    const float* a = pairs + 2 * (j - 1);
    p = p + roots[2 * r] * a[0];
    q = q + roots[2 * r + 1] * a[1];
  }
  *A = p;
  *B = q;
}

// The alternating sum x0 - s1 + s2 - ... +- x(n/2), by the running value v = s_j - v.
inline float alternating(float x0, const float* pairs, int stride, int h, float middle, int n) {
  float v = x0;
  for (int j = 1; j <= h; ++j) v = pairs[stride * (j - 1)] - v;
  return ((n / 2) % 2 == 1) ? v - middle : -(v - middle);
}

}  // namespace

void ZB(ownscDft_Dir_32fc)(const Zari32fc* src, Zari32fc* dst, int n, int direction, const float* dirTable,
                           Zari8u* work) {
  const float* roots = dirTable;
  const int32_t* index = reinterpret_cast<const int32_t*>(dirTable + 2 * n);
  const bool even = n % 2 == 0;
  const int h = even ? n / 2 - 1 : (n - 1) / 2;
  float* pairs = reinterpret_cast<float*>(work);
  const Cf x0 = {src[0].re, src[0].im};
  const Cf xm = even ? Cf{src[n / 2].re, src[n / 2].im} : Cf{0.0f, 0.0f};
  Cf X0 = even ? Cf{x0.re + xm.re, x0.im + xm.im} : x0;
  for (int j = 1; j <= h; ++j) {
    const Zari32fc a = src[j], b = src[n - j];
    float* rec = pairs + 4 * (j - 1);
    rec[0] = a.re + b.re;
    rec[1] = a.im + b.im;
    rec[2] = a.re - b.re;
    rec[3] = a.im - b.im;
    X0.re = X0.re + rec[0];
    X0.im = X0.im + rec[1];
  }
  if (even) {
    const float re = alternating(x0.re, pairs, 4, h, xm.re, n);
    const float im = alternating(x0.im, pairs + 1, 4, h, xm.im, n);
    dst[n / 2].re = re;
    dst[n / 2].im = im;
  }
  dst[0].re = X0.re;
  dst[0].im = X0.im;
  const bool forward = direction == 1;
  for (int k = 1; k <= h; ++k) {
    Cf start = x0;
    if (even) start = (k % 2 == 0) ? Cf{x0.re + xm.re, x0.im + xm.im} : Cf{x0.re - xm.re, x0.im - xm.im};
    Cf P, Q;
    pair_sums_c(pairs, h, k, roots, index, start, &P, &Q);
    // P + iQ and P - iQ; the inverse swaps them.
    const Zari32fc plus = {P.re - Q.im, P.im + Q.re}, minus = {P.re + Q.im, P.im - Q.re};
    dst[k] = forward ? plus : minus;
    dst[n - k] = forward ? minus : plus;
  }
}

void ZB(ownsrDftFwd_Dir_32f)(const Zari32f* src, Zari32f* dst, int n, const float* dirTable, Zari8u* work) {
  const float* roots = dirTable;
  const int32_t* index = reinterpret_cast<const int32_t*>(dirTable + 2 * n);
  const bool even = n % 2 == 0;
  const int h = even ? n / 2 - 1 : (n - 1) / 2;
  float* pairs = reinterpret_cast<float*>(work);
  const float x0 = src[0];
  const float xm = even ? src[n / 2] : 0.0f;
  float X0 = even ? x0 + xm : x0;
  for (int j = 1; j <= h; ++j) {
    const float a = src[j], b = src[n - j];
    pairs[2 * (j - 1)] = a + b;
    pairs[2 * (j - 1) + 1] = a - b;
    X0 = X0 + pairs[2 * (j - 1)];
  }
  const float Xm = even ? alternating(x0, pairs, 2, h, xm, n) : 0.0f;
  dst[0] = X0;
  if (even) dst[1] = Xm;
  const int base = even ? 0 : -1;  // bin k at dst[2k] (Perm) or dst[2k - 1] (packed half)
  for (int k = 1; k <= h; ++k) {
    const float start = even ? ((k % 2 == 0) ? x0 + xm : x0 - xm) : x0;
    float A, B;
    pair_sums_r(pairs, h, k, roots, index, start, &A, &B);
    dst[2 * k + base] = A;
    dst[2 * k + base + 1] = B;
  }
}

void ZB(ownsrDftInv_Dir_32f)(const Zari32f* src, Zari32f* dst, int n, const float* dirTable, Zari8u* work) {
  const float* roots = dirTable;
  const int32_t* index = reinterpret_cast<const int32_t*>(dirTable + 2 * n);
  const bool even = n % 2 == 0;
  const int h = even ? n / 2 - 1 : (n - 1) / 2;
  const int base = even ? 0 : -1;
  float* pairs = reinterpret_cast<float*>(work);
  const float R0 = src[0];
  const float Rm = even ? src[1] : 0.0f;
  float x0 = even ? R0 + Rm : R0;
  for (int j = 1; j <= h; ++j) {
    pairs[2 * (j - 1)] = 2.0f * src[2 * j + base];
    pairs[2 * (j - 1) + 1] = 2.0f * src[2 * j + base + 1];
    x0 = x0 + pairs[2 * (j - 1)];
  }
  if (even) dst[n / 2] = alternating(R0, pairs, 2, h, Rm, n);
  dst[0] = x0;
  for (int k = 1; k <= h; ++k) {
    const float start = even ? ((k % 2 == 0) ? R0 + Rm : R0 - Rm) : R0;
    float a, b;
    pair_sums_r(pairs, h, k, roots, index, start, &a, &b);
    dst[k] = a + b;
    dst[n - k] = a - b;
  }
}

ZARI_BUILD_END
