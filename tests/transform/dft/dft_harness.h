// What the DFT tests share: one build's eight operations, and a spec with its buffers sized by
// the size query and placed at chosen misalignments.
#ifndef ZARI_TESTS_DFT_HARNESS_H
#define ZARI_TESTS_DFT_HARNESS_H

#include <cstdint>
#include <memory>
#include <vector>

#include "support/buffers.h"
#include "support/builds.h"

namespace dft_test {

struct Ops {
  const char* build;
  ZariStatus (*getSizeR)(int, int, int, int*, int*, int*);
  ZariStatus (*getSizeC)(int, int, int, int*, int*, int*);
  ZariStatus (*initR)(int, int, int, Zari8u*, Zari8u*);
  ZariStatus (*initC)(int, int, int, Zari8u*, Zari8u*);
  ZariStatus (*fwdR)(const Zari32f*, Zari32f*, const Zari8u*, Zari8u*);
  ZariStatus (*invR)(const Zari32f*, Zari32f*, const Zari8u*, Zari8u*);
  ZariStatus (*fwdC)(const Zari32fc*, Zari32fc*, const Zari8u*, Zari8u*);
  ZariStatus (*invC)(const Zari32fc*, Zari32fc*, const Zari8u*, Zari8u*);
  // The same build's power-of-two FFT layer, which the DFT embeds for powers of two.
  ZariStatus (*fftGetSizeR)(int, int, int, int*, int*, int*);
  ZariStatus (*fftGetSizeC)(int, int, int, int*, int*, int*);
  ZariStatus (*fftInitR)(ZariFFTSpec_R_32f**, int, int, int, Zari8u*, Zari8u*);
  ZariStatus (*fftInitC)(ZariFFTSpec_C_32fc**, int, int, int, Zari8u*, Zari8u*);
  ZariStatus (*fftBufR)(const ZariFFTSpec_R_32f*, int*);
  ZariStatus (*fftBufC)(const ZariFFTSpec_C_32fc*, int*);
};

inline void PrintTo(const Ops& o, std::ostream* os) { *os << o.build; }

#define DFT_OPS(b)                                                                                     \
  dft_test::Ops {                                                                                      \
    #b, zari::b::b##_zariDFTGetSize_R_32f, zari::b::b##_zariDFTGetSize_C_32fc, zari::b::b##_zariDFTInit_R_32f, \
        zari::b::b##_zariDFTInit_C_32fc, zari::b::b##_zariDFTFwd_RToCCS_32f, zari::b::b##_zariDFTInv_CCSToR_32f, \
        zari::b::b##_zariDFTFwd_CToC_32fc, zari::b::b##_zariDFTInv_CToC_32fc,                       \
        zari::b::b##_zariFFTGetSize_R_32f, zari::b::b##_zariFFTGetSize_C_32fc, zari::b::b##_zariFFTInit_R_32f, \
        zari::b::b##_zariFFTInit_C_32fc, zari::b::b##_ownsFFTGetBufSize_R_32f,                        \
        zari::b::b##_ownsFFTGetBufSize_C_32fc                                                         \
  }
const Ops kOps[] = {DFT_OPS(sse3), DFT_OPS(sse42), DFT_OPS(avx), DFT_OPS(avx2), DFT_OPS(avx512)};

// What the build's FFT layer answers for one kind, order and flag: its three sizes, and whether
// it builds a DFT setup (then also its work size as the setup reports it) or with which status not.
struct FftAnswer {
  ZariStatus status;
  int spec = 0, init = 0, work = 0, buf = 0;
};
inline FftAnswer fft_answer(const Ops& ops, bool real, int order, int flag) {
  FftAnswer a{statusOk};
  a.status = (real ? ops.fftGetSizeR : ops.fftGetSizeC)(order, flag, 1, &a.spec, &a.init, &a.work);
  if (a.status != statusOk) return a;
  std::vector<Zari8u> spec(a.spec), init(a.init);
  Zari8u* initBuf = a.init ? init.data() : nullptr;
  if (real) {
    ZariFFTSpec_R_32f* s = nullptr;
    a.status = ops.fftInitR(&s, order, flag, 1, spec.data(), initBuf);
    if (a.status == statusOk) a.status = ops.fftBufR(s, &a.buf);
  } else {
    ZariFFTSpec_C_32fc* s = nullptr;
    a.status = ops.fftInitC(&s, order, flag, 1, spec.data(), initBuf);
    if (a.status == statusOk) a.status = ops.fftBufC(s, &a.buf);
  }
  return a;
}

inline int order_of(int n) {
  int m = 0;
  while ((1 << m) < n) ++m;
  return m;
}

// A spec of one kind and length in exactly the bytes the size query reported, placed `offset`
// bytes off 64-byte alignment with guard zones around; the same for the work and init buffers.
struct Spec {
  std::unique_ptr<zari_test::Guarded<Zari8u>> specMem, workMem;
  bool initIntact = true;
  ZariStatus status = statusOk;
  int sizes[3] = {0, 0, 0};

  Spec(const Ops& ops, bool real, int n, int flag, int offset = 0) {
    status = (real ? ops.getSizeR : ops.getSizeC)(n, flag, 1, &sizes[0], &sizes[1], &sizes[2]);
    if (status != statusOk) return;
    specMem.reset(new zari_test::Guarded<Zari8u>(sizes[0], offset));
    workMem.reset(new zari_test::Guarded<Zari8u>(sizes[2], (offset * 3) % 64));
    zari_test::Guarded<Zari8u> initMem(sizes[1], (offset * 5) % 64);
    status = (real ? ops.initR : ops.initC)(n, flag, 1, spec(), sizes[1] ? initMem.data() : nullptr);
    initIntact = initMem.guards_intact();
  }

  Zari8u* spec() { return specMem->data(); }
  Zari8u* work() { return sizes[2] ? workMem->data() : nullptr; }
  bool intact() const { return initIntact && specMem->guards_intact() && workMem->guards_intact(); }
};

}  // namespace dft_test

#endif
