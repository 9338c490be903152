// The library's self-check: identifies the processor, reports the build chosen for it and runs
// every dispatched entry once on a small case whose answer is known. Exit status 0 when every
// entry gave that answer.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/cpu.h"
#include "zari.h"

namespace {

const char* const kBuildNames[] = {"sse3", "sse42", "avx", "avx2", "avx512"};

int failures = 0;

void check(const char* what, bool ok) {
  std::printf("  %-28s %s\n", what, ok ? "ok" : "FAILED");
  if (!ok) ++failures;
}

}  // namespace

int main() {
  const int status = zarInit();
  uint64_t features = 0;
  zarGetCpuFeatures(&features, nullptr);
  const int index = zari::jump_index();
  std::printf("processor features 0x%016" PRIx64 ", mask in force 0x%016" PRIx64 "\n", features,
              zari::features_mask());
  std::printf("build chosen: %s (index %d), zarInit status %d\n",
              index >= 0 && index < 5 ? kBuildNames[index] : "none", index, status);

  {
    int cache = 0;
    const int cache_status = zarGetMaxCacheSizeB(&cache);
    std::printf("largest data cache: %d bytes, status %d\n", cache, cache_status);
  }

  std::printf("entries:\n");
  {
    Zari8u* p = zariMalloc_8u(1);
    check("zariMalloc_8u / zariFree", p && (reinterpret_cast<uintptr_t>(p) % 64) == 0);
    zariFree(p);
  }
  {
    const Zari32fc src[3] = {{3.0f, -4.0f}, {0.0f, 0.0f}, {-5.0f, 12.0f}};
    float dst[3] = {-1.0f, -1.0f, -1.0f};
    const int st = zariMagnitude_32fc(src, dst, 3);
    check("zariMagnitude_32fc", st == statusOk && std::fabs(dst[0] - 5.0f) < 1e-5f &&
                                    dst[1] == 0.0f && std::fabs(dst[2] - 13.0f) < 1e-5f);
  }
  {
    const Zari32fc a[2] = {{1, 2}, {3, -1}}, b[2] = {{2, 1}, {0.5f, 4}};
    Zari32fc d[2] = {{10, 20}, {1, 1}};
    const int st = zariAddProduct_32fc(a, b, d, 2);
    check("zariAddProduct_32fc", st == statusOk && d[0].re == 10 && d[0].im == 25 && d[1].re == 6.5f && d[1].im == 12.5f);
  }
  {
    const Zari64f a[5] = {2, 1, 2, 3, -1}, b[5] = {3, 0, 1, 2, 5};
    Zari64f d[5] = {};
    const int st = zariMulPerm_64f(a, b, d, 5);
    check("zariMulPerm_64f", st == statusOk && d[0] == 6 && d[1] == -2 && d[2] == 1 && d[3] == 11 && d[4] == 13);
  }
  {
    // Length 18: the complex kernel of 9 and the recombination. A cosine of bin 2 gives 9 at
    // bins 2 and 16 (CCS holds bin 2); the inverse with flag 2 brings the samples back.
    int s = 0, i = 0, w = 0;
    int st = zariDFTGetSize_R_32f(18, scaleInverseByN, 1, &s, &i, &w);
    Zari8u* spec = zariMalloc_8u(s);
    Zari8u* init = zariMalloc_8u(i > 0 ? i : 1);
    Zari8u* work = zariMalloc_8u(w > 0 ? w : 1);
    if (st == statusOk) st = zariDFTInit_R_32f(18, scaleInverseByN, 1, spec, init);
    float x[20], X[20], y[20];
    for (int n = 0; n < 18; ++n) x[n] = static_cast<float>(std::cos(2.0 * 3.14159265358979323846 * 2 * n / 18));
    if (st == statusOk) st = zariDFTFwd_RToCCS_32f(x, X, spec, work);
    if (st == statusOk) st = zariDFTInv_CCSToR_32f(X, y, spec, work);
    bool ok = st == statusOk && std::fabs(X[4] - 9.0f) < 1e-4f && X[1] == 0.0f && X[19] == 0.0f;
    for (int n = 0; n < 18; ++n) ok = ok && std::fabs(y[n] - x[n]) < 1e-5f;
    check("zariDFT*_R_32f (18 points)", ok);
    zariFree(work);
    zariFree(init);
    zariFree(spec);
  }

  {
    // The resampler's way: plain heap memory, in place, no scaling.
    int spec_size = 0, init_size = 0, work_size = 0;
    int st = zariFFTGetSize_R_64f(2, scaleNone, 1, &spec_size, &init_size, &work_size);
    std::vector<Zari8u> mem(spec_size), init(init_size + 1), work(work_size + 1);
    ZariFFTSpec_R_64f* spec = nullptr;
    if (st == statusOk) st = zariFFTInit_R_64f(&spec, 2, scaleNone, 1, mem.data(), init.data());
    Zari64f x[4] = {1, 2, 3, 4};
    if (st == statusOk) st = zariFFTFwd_RToPerm_64f(x, x, spec, work.data());
    const bool fwd = st == statusOk && x[0] == 10 && x[1] == -2 && x[2] == -2 && x[3] == 2;
    if (st == statusOk) st = zariFFTInv_PermToR_64f(x, x, spec, work.data());
    check("zariFFT*_R_64f", fwd && st == statusOk && x[0] == 4 && x[1] == 8 && x[2] == 12 && x[3] == 16);
  }

  std::printf("%s\n", failures ? "self-check FAILED" : "self-check passed");
  return failures ? 1 : 0;
}
