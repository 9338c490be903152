// The DFT root table, from which every other table of a DFT spec is copied, the direct-DFT
// table and the reorder step of the mixed-radix engine.
#include <stdint.h>

#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN
namespace {

Zari8u* align64(Zari8u* p) {
  return reinterpret_cast<Zari8u*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63));
}

}  // namespace

int ZB(ownsGetSizeTabDftBase_32f)(int N) { return (8 * N + 63) & ~63; }

// Only the first octant (quarter, half) is evaluated; the rest are sign changes and swaps of
// it, so entries k and N-k are exact conjugates and the quarter and half turns are exact.
Zari8u* ZB(ownsInitTabDftBase_32f)(int N, Zari8u* mem) {
  float* t = reinterpret_cast<float*>(align64(mem));
  const double step = 6.283185307179586 / static_cast<double>(N);
  const int h = N / 2;
  const int K = (N % 4 == 0) ? N / 8 : (N % 2 == 0) ? N / 4 : h;
  for (int k = 0; k <= K; ++k) {
    const double x = static_cast<double>(k) * step;
    t[2 * k] = static_cast<float>(ZB(zariCosOne)(x));
    t[2 * k + 1] = static_cast<float>(-ZB(zariSinOne)(x));
  }
  if (N % 4 == 0) {
    for (int k = N / 8 + 1; k <= N / 4; ++k) {
      t[2 * k] = -t[2 * (N / 4 - k) + 1];
      t[2 * k + 1] = -t[2 * (N / 4 - k)];
    }
  }
  if (N % 2 == 0) {
    for (int k = N / 4 + 1; k <= h; ++k) {
      t[2 * k] = -t[2 * (h - k)];
      t[2 * k + 1] = t[2 * (h - k) + 1];
    }
  }
  for (int k = h + 1; k < N; ++k) {
    t[2 * k] = t[2 * (N - k)];
    t[2 * k + 1] = -t[2 * (N - k) + 1];
  }
  return reinterpret_cast<Zari8u*>(t + 2 * N);
}

int ZB(ownsGetSizeTabDftDir_32f)(int n) { return (16 * n + 63) & ~63; }

// The doubled index run lets a root number below n plus a step below n be reduced modulo n by
// one look-up, so the direct DFTs need no division.
Zari8u* ZB(ownsInitTabDftDir_32f)(int n, const float* rootTable, int rootLength, Zari8u* mem) {
  float* roots = reinterpret_cast<float*>(align64(mem));
  const int s = rootLength / n;
  for (int k = 0; k < n; ++k) {
    roots[2 * k] = rootTable[2 * k * s];
    roots[2 * k + 1] = rootTable[2 * k * s + 1];
  }
  int32_t* index = reinterpret_cast<int32_t*>(roots + 2 * n);
  for (int m = 0; m < n; ++m) index[m] = index[n + m] = 2 * m;
  return reinterpret_cast<Zari8u*>(index + 2 * n);
}

void ZB(ownscDftReord_32fc)(Zari32fc* data, int n) {
  float* f = reinterpret_cast<float*>(data);
  for (int g = 0; g < n / 4; ++g, f += 8) {
    float v[8];
    for (int i = 0; i < 8; ++i) v[i] = f[i];
    for (int i = 0; i < 4; ++i) {
      f[2 * i] = v[i];
      f[2 * i + 1] = v[4 + i];
    }
  }
}

ZARI_BUILD_END
