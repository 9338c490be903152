// The chirp-z DFT: the DFT of n points as a circular convolution of length L >= 2n-1 with the
// chirp w[k] = e^(-i pi k^2/n), from jk = (j^2 + k^2 - (k-j)^2)/2, done with an inner complex
// DFT spec of L points that is a power of two or a product of 2, 3 and 5 only.
#include <stdint.h>

#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN
namespace {

Zari8u* align64(Zari8u* p) {
  return reinterpret_cast<Zari8u*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63));
}

// 2^k * {1, 9/8, 5/4, 3/2, 25/16} for k = 7 .. 12, then 8192: gaps below 1.28 keep L close to
// 2n - 1 while every length stays cheap for the inner transform.
const int32_t kConvLengths[] = {128,  144,  160,  192,  200,  256,  288,  320,  384,  400,  512,
                                576,  640,  768,  800,  1024, 1152, 1280, 1536, 1600, 2048, 2304,
                                2560, 3072, 3200, 4096, 4608, 5120, 6144, 6400, 8192, 0};

// a[k] = w[k] * a[k] for k < n, then the convolution with the chirp spectrum, leaving
// w[k] * (conv)[k] unmultiplied: the steps every transform shares, on a of L values.
ZariStatus convolve(const DftSpec* spec, Zari32fc* a, Zari8u* inner_work) {
  const int L = spec->chirpLength;
  ZariStatus st = ZB(zariDFTFwd_CToC_32fc)(a, a, spec->innerSpec, inner_work);
  if (st != statusOk) return st;
  ZB(zariMul_32fc_I)(spec->chirpSpectrum, a, L);
  return ZB(zariDFTInv_CToC_32fc)(a, a, spec->innerSpec, inner_work);
}

}  // namespace

int ZB(ownsDftConvLength)(int n) {
  const int64_t c = 2 * int64_t(n) - 1;
  if (c <= 128) return 128;
  if (c <= 8192) {
    int i = 1;
    while (kConvLengths[i] < c) ++i;
    return kConvLengths[i];
  }
  int64_t L = 16384;
  while (L < c) L *= 2;
  return static_cast<int>(L);
}

ZariStatus ZB(ownsGetSizeDftConv_32f)(DftSpec* h, int n, int rootLength, int* specSize, int* initSize,
                                      int* workSize) {
  *specSize = *initSize = *workSize = 0;
  const int L = ZB(ownsDftConvLength)(n);
  int64_t spec = dft_round64(8 * int64_t(n)) + dft_round64(8 * int64_t(L));
  int64_t init = (n == rootLength) ? dft_round64(16 * int64_t(n)) : 0;
  int innerSpec = 0, innerInit = 0, innerWork = 0;
  const ZariStatus st = ZB(zariDFTGetSize_C_32fc)(L, scaleNone, 0, &innerSpec, &innerInit, &innerWork);
  if (st != statusOk) return st;
  spec += dft_round64(innerSpec);
  init += dft_round64(innerInit);
  int64_t work = dft_round64(innerWork);
  const int64_t W = work + 8 * int64_t(L) + 64;
  work += dft_round64(W);
  init += dft_round64(W);
  if (spec > 0x7fffffff || init > 0x7fffffff || work > 0x7fffffff || W > 0x7fffffff) return statusBadSize;
  h->workSize = static_cast<int>(W);
  *specSize = static_cast<int>(spec);
  *initSize = static_cast<int>(init);
  *workSize = static_cast<int>(work);
  return statusOk;
}

ZariStatus ZB(ownsInitDftConv_32f)(DftSpec* spec, int n, const float* rootTable, int rootLength, Zari8u* specMemory,
                                   Zari8u* initMemory) {
  const int L = ZB(ownsDftConvLength)(n);
  spec->chirpLength = L;
  Zari32fc* w = reinterpret_cast<Zari32fc*>(align64(specMemory));
  Zari32fc* b = reinterpret_cast<Zari32fc*>(align64(reinterpret_cast<Zari8u*>(w + n)));
  Zari8u* inner = align64(reinterpret_cast<Zari8u*>(b + L));
  spec->chirp = w;
  spec->chirpSpectrum = b;
  spec->innerSpec = inner;
  const float* roots = rootTable;
  if (n == rootLength) {
    Zari8u* start = align64(initMemory);
    roots = reinterpret_cast<const float*>(start);
    initMemory = ZB(ownsInitTabDftBase_32f)(2 * n, start);
  }
  // m runs through k^2 mod 2n by adding 2k+1, so no square of a large k is ever formed.
  int64_t m = 0;
  for (int k = 0; k < n; ++k) {
    w[k] = Zari32fc{roots[2 * m], roots[2 * m + 1]};
    m += 2 * int64_t(k) + 1;
    while (m >= 2 * int64_t(n)) m -= 2 * int64_t(n);
  }
  ZB(zariConj_32fc)(w, b, n);
  ZB(zariZero_32fc)(b + n, L - n);
  for (int k = 1; k < n; ++k) b[L - k] = b[k];
  ZariStatus st = ZB(zariDFTInit_C_32fc)(L, scaleNone, 0, inner, initMemory);
  if (st != statusOk) return st;
  st = ZB(zariDFTFwd_CToC_32fc)(b, b, inner, initMemory);
  if (st != statusOk) return st;
  // The inverse inner transform's 1/L, folded in here once.
  ZB(zariMulC_32f_I)(1.0f / static_cast<float>(L), reinterpret_cast<float*>(b), 2 * L);
  const DftSpec* innerHeader = reinterpret_cast<const DftSpec*>(inner);
  spec->workSize = innerHeader->workSize + 8 * L + 64;
  return statusOk;
}

ZariStatus ZB(ownscDft_Conv_32fc)(const DftSpec* spec, const Zari32fc* src, Zari32fc* dst, int n, int direction,
                                  Zari8u* work) {
  const int L = spec->chirpLength;
  Zari32fc* a = reinterpret_cast<Zari32fc*>(work);
  Zari8u* inner_work = reinterpret_cast<Zari8u*>(a + L);
  ZB(zariMul_32fc)(spec->chirp, src, a, n);
  ZB(zariZero_32fc)(a + n, L - n);
  const ZariStatus st = convolve(spec, a, inner_work);
  if (st != statusOk) return st;
  ZB(zariMul_32fc)(spec->chirp, a, dst, n);
  // X'[(n - k) mod n]: the forward transform read backwards is the unscaled inverse.
  if (direction < 0)
    for (int j = 1; j < n - j; ++j) {
      const Zari32fc t = dst[j];
      dst[j] = dst[n - j];
      dst[n - j] = t;
    }
  return statusOk;
}

ZariStatus ZB(ownsrDftFwd_Conv_32f)(const DftSpec* spec, const Zari32f* src, Zari32f* dst, Zari8u* work) {
  const int n = spec->length;
  const int L = spec->chirpLength;
  const Zari32fc* w = spec->chirp;
  Zari32fc* a = reinterpret_cast<Zari32fc*>(work);
  for (int k = 0; k < n; ++k) a[k] = Zari32fc{src[k] * w[k].re, src[k] * w[k].im};
  ZB(zariZero_32fc)(a + n, L - n);
  const ZariStatus st = convolve(spec, a, reinterpret_cast<Zari8u*>(a + L));
  if (st != statusOk) return st;
  ZB(zariMul_32fc_I)(w, a, n);
  dst[0] = a[0].re;
  if (n % 2 == 1) {
    for (int k = 1; k <= (n - 1) / 2; ++k) {
      dst[2 * k - 1] = a[k].re;
      dst[2 * k] = a[k].im;
    }
  } else {
    dst[1] = a[n / 2].re;
    for (int k = 1; k < n / 2; ++k) {
      dst[2 * k] = a[k].re;
      dst[2 * k + 1] = a[k].im;
    }
  }
  return statusOk;
}

ZariStatus ZB(ownsrDftInv_Conv_32f)(const DftSpec* spec, const Zari32f* src, Zari32f* dst, Zari8u* work) {
  const int n = spec->length;
  const int L = spec->chirpLength;
  const Zari32fc* w = spec->chirp;
  Zari32fc* a = reinterpret_cast<Zari32fc*>(work);
  // The conjugate spectrum, whose forward DFT has the real inverse as its real part.
  a[0] = Zari32fc{src[0], 0.0f};
  const int base = n % 2 == 1 ? -1 : 0;
  for (int k = 1; 2 * k < n; ++k) {
    const float re = src[2 * k + base], im = src[2 * k + base + 1];
    a[k] = Zari32fc{re, -im};
    a[n - k] = Zari32fc{re, im};
  }
  if (n % 2 == 0) a[n / 2] = Zari32fc{src[1], 0.0f};
  ZB(zariMul_32fc_I)(w, a, n);
  ZB(zariZero_32fc)(a + n, L - n);
  const ZariStatus st = convolve(spec, a, reinterpret_cast<Zari8u*>(a + L));
  if (st != statusOk) return st;
  for (int k = 0; k < n; ++k) dst[k] = a[k].re * w[k].re - a[k].im * w[k].im;
  return statusOk;
}

ZARI_BUILD_END
