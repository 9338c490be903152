// The DFT of any length: size query, initialisation and the four transforms. The spec makes
// the choice of algorithm once, from the length; the transforms only follow it.
//
// Powers of two above 16 run the embedded power-of-two FFT, which decides alone which orders it
// serves: its refusal (size query or initialisation) is this spec's refusal, status unchanged.
#include <stdint.h>

#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN
namespace {

Zari8u* align64(Zari8u* p) {
  return reinterpret_cast<Zari8u*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63));
}
const Zari8u* align64(const Zari8u* p) { return align64(const_cast<Zari8u*>(p)); }

bool is_pow2(int n) { return (n & (n - 1)) == 0; }

struct Scaling {
  int fwd, inv;
  float factor;
};

bool scaling(int flag, int N, Scaling* s) {
  switch (flag) {
    case scaleNone:
      *s = Scaling{0, 0, 0.0f};
      return true;
    case scaleBySqrtN:
      *s = Scaling{1, 1, static_cast<float>(1.0 / ZB(zariSqrtOne)(static_cast<double>(N)))};
      return true;
    case scaleForwardByN:
      *s = Scaling{1, 0, 1.0f / static_cast<float>(N)};
      return true;
    case scaleInverseByN:
      *s = Scaling{0, 1, 1.0f / static_cast<float>(N)};
      return true;
    default:
      return false;
  }
}

int log2_of(int n) {
  int order = 0;
  while ((1 << order) < n) ++order;
  return order;
}

// The power-of-two path: the FFT of the same kind, flag and hint, its spec right after the
// header. The FFT scales itself, so the header's own scaling fields are never applied here.
ZariStatus fft_get_size(bool real, int N, int flag, int hint, int* s, int* i, int* w) {
  return real ? ZB(zariFFTGetSize_R_32f)(log2_of(N), flag, hint, s, i, w)
              : ZB(zariFFTGetSize_C_32fc)(log2_of(N), flag, hint, s, i, w);
}

ZariStatus fft_init(bool real, int N, int flag, int hint, DftSpec* h, Zari8u* initBuffer) {
  h->isPow2 = 1;
  Zari8u* mem = reinterpret_cast<Zari8u*>(h) + kDftHeaderBytes;
  int work = 0;
  ZariStatus st;
  if (real) {
    ZariFFTSpec_R_32f* f = nullptr;
    st = ZB(zariFFTInit_R_32f)(&f, log2_of(N), flag, hint, mem, initBuffer);
    if (st == statusOk) st = ZB(ownsFFTGetBufSize_R_32f)(f, &work);
    h->fftSpec = reinterpret_cast<Zari8u*>(f);
  } else {
    ZariFFTSpec_C_32fc* f = nullptr;
    st = ZB(zariFFTInit_C_32fc)(&f, log2_of(N), flag, hint, mem, initBuffer);
    if (st == statusOk) st = ZB(ownsFFTGetBufSize_C_32fc)(f, &work);
    h->fftSpec = reinterpret_cast<Zari8u*>(f);
  }
  h->workSize = work;
  return st;
}
const ZariFFTSpec_R_32f* fft_r(const DftSpec* h) {
  return reinterpret_cast<const ZariFFTSpec_R_32f*>(h->fftSpec);
}
const ZariFFTSpec_C_32fc* fft_c(const DftSpec* h) {
  return reinterpret_cast<const ZariFFTSpec_C_32fc*>(h->fftSpec);
}

// What both the size query and the initialisation decide from (kind, N) beyond N <= 16.
struct Route {
  int n;         // length of the complex (or real odd) work: N, or M = N/2
  bool realEven; // real transform of even N through M complex points
  bool realOdd;
  bool plan;
};

void route(bool real, int N, DftSpec* scratch, Route* r) {
  r->realEven = real && N % 2 == 0;
  r->realOdd = real && N % 2 == 1;
  r->n = r->realEven ? N / 2 : N;
  r->plan = !(r->realEven && r->n <= 16) && ZB(ownsFactorDft)(r->n, scratch) != 0;
  // Tells the plan builder to build the real odd-length plan.
  scratch->realOdd = r->realOdd && r->plan;
}

ZariStatus get_size(bool real, int N, int flag, int hint, int* pSpec, int* pInit, int* pWork) {
  if (!pSpec || !pInit || !pWork) return statusNullPointer;
  if (N <= 0) return statusBadSize;
  int64_t spec = kDftHeaderBytes, init = 0, work = 0;
  ZariStatus st = statusOk;
  Scaling sc;
  DftSpec scratch;
  ZB(zariSet_8u)(0, reinterpret_cast<Zari8u*>(&scratch), sizeof scratch);
  Route r;
  if (!scaling(flag, N, &sc)) {
    st = statusBadFlag;
  } else if (N <= 16) {
  } else if (is_pow2(N)) {
    int s = 0, i = 0, w = 0;
    st = fft_get_size(real, N, flag, hint, &s, &i, &w);
    if (st == statusOk) {
      spec += dft_round64(s);
      init += dft_round64(i);
      work += dft_round64(w);
    }
  } else if (N > kDftMaxLength) {
    st = statusBadSize;
  } else {
    init += dft_round64(ZB(ownsGetSizeTabDftBase_32f)(N));
    route(real, N, &scratch, &r);
    if (r.realEven) {
      spec += dft_round64(ZB(ownsGetSizeTabDftFwdRec_32f)(N)) + dft_round64(ZB(ownsGetSizeTabDftInvRec_32f)(N));
    }
    if (r.realEven && r.n <= 16) {
    } else if (r.plan) {
      int s = 0, i = 0;
      ZB(ownsGetSizeDftPrimeFact_32f_32f)(&scratch, r.n, N, &s, &i);
      spec += dft_round64(s);
      init += dft_round64(i);
      work += dft_round64(scratch.workSize);
    } else if (r.n <= 50) {
      spec += ZB(ownsGetSizeTabDftDir_32f)(r.n);
      work += dft_round64(r.realOdd ? 4 * int64_t(N) : 8 * int64_t(r.n));
    } else if (!r.realEven && N > kDftMaxChirpLength) {
      st = statusBadSize;
    } else {
      int s = 0, i = 0, w = 0;
      st = ZB(ownsGetSizeDftConv_32f)(&scratch, r.n, r.n, &s, &i, &w);
      if (st == statusOk) {
        spec += dft_round64(s);
        init += dft_round64(i);
        work = dft_round64(w);
      }
    }
  }
  if (spec > 0) spec += 64;
  if (init > 0) init += 64;
  if (work > 0) work += 64;
  // Sums past the int range would wrap; such lengths are refused.
  if (st == statusOk && (spec > 0x7fffffff || init > 0x7fffffff || work > 0x7fffffff)) st = statusBadSize;
  *pSpec = static_cast<int>(spec > 0x7fffffff ? 0x7fffffff : spec);
  *pInit = static_cast<int>(init > 0x7fffffff ? 0x7fffffff : init);
  *pWork = static_cast<int>(work > 0x7fffffff ? 0x7fffffff : work);
  return st;
}

ZariStatus build(bool real, int N, int flag, int hint, DftSpec* h, Zari8u* initBuffer) {
  Scaling sc;
  if (!scaling(flag, N, &sc)) return statusBadFlag;
  h->scaleFwd = sc.fwd;
  h->scaleInv = sc.inv;
  h->scale = sc.factor;
  if (N <= 16) return statusOk;
  if (is_pow2(N)) return fft_init(real, N, flag, hint, h, initBuffer);
  if (N > kDftMaxLength) return statusBadSize;
  if (!initBuffer) return statusNullPointer;
  // Whatever else the size query refuses, the initialisation refuses too.
  {
    int s, i, w;
    const ZariStatus st = get_size(real, N, flag, hint, &s, &i, &w);
    if (st != statusOk) return st;
  }
  Zari8u* cursor = reinterpret_cast<Zari8u*>(h) + kDftHeaderBytes;
  Zari8u* rootStart = align64(initBuffer);
  const float* root = reinterpret_cast<const float*>(rootStart);
  Zari8u* initCursor = ZB(ownsInitTabDftBase_32f)(N, rootStart);
  Route r;
  route(real, N, h, &r);
  if (r.realEven) {
    h->fwdRecTable = reinterpret_cast<const float*>(align64(cursor));
    cursor = ZB(ownsInitTabDftFwdRec_32f)(N, root, cursor);
    h->invRecTable = reinterpret_cast<const float*>(align64(cursor));
    cursor = ZB(ownsInitTabDftInvRec_32f)(N, root, cursor);
    if (r.n <= 16) return statusOk;
  }
  if (r.plan) {
    h->hasPlan = 1;
    ZB(ownsInitDftPrimeFact_32f_32f)(h, r.n, root, N, &cursor, &initCursor);
    return statusOk;
  }
  // route() leaves factors in the records even without a plan; they mean nothing then.
  for (int i = 0; i < kDftMaxStages; ++i) h->stages[i] = DftStage{0, 0, 0, 0, nullptr, nullptr};
  h->lastStage = 0;
  if (r.n <= 50) {
    h->dirTable = reinterpret_cast<const float*>(align64(cursor));
    ZB(ownsInitTabDftDir_32f)(r.n, root, N, cursor);
    h->workSize = r.realOdd ? 4 * N + 64 : 8 * r.n + 64;
    return statusOk;
  }
  return ZB(ownsInitDftConv_32f)(h, r.n, root, N, cursor, initCursor);
}

ZariStatus init(bool real, int N, int flag, int hint, Zari8u* spec, Zari8u* initBuffer) {
  if (!spec) return statusNullPointer;
  if (N <= 0) return statusBadSize;
  DftSpec* h = reinterpret_cast<DftSpec*>(align64(spec));
  ZB(zariSet_8u)(0, reinterpret_cast<Zari8u*>(h), kDftHeaderBytes);
  h->length = N;
  h->hint = hint;
  const ZariStatus st = build(real, N, flag, hint, h, initBuffer);
  // The id goes in last, and only on success: a spec whose initialisation failed is refused by
  // every transform instead of being run without its tables.
  if (st == statusOk) h->id = real ? kDftIdReal : kDftIdComplex;
  return st;
}

// The common checks of the transforms; the header, or the status to return.
ZariStatus checked(const void* src, const void* dst, const Zari8u* spec, Zari8u* work, int id, const DftSpec** h,
                   Zari8u** w) {
  if (!spec) return statusNullPointer;
  const DftSpec* s = reinterpret_cast<const DftSpec*>(align64(spec));
  if (s->id != id) return statusSpecMismatch;
  if (!src || !dst) return statusNullPointer;
  if (s->workSize > 0 && !work) return statusNullPointer;
  *h = s;
  *w = (s->workSize > 0) ? align64(work) : nullptr;
  return statusOk;
}

// The complex transform of n points on the path the spec chose beyond the small kernels.
template <bool Inverse>
ZariStatus complex_path(const DftSpec* h, const Zari32fc* src, Zari32fc* dst, int n, Zari8u* work) {
  if (n <= 16) {
    (Inverse ? ZB(tbl_cDFTinv_small) : ZB(tbl_cDFTfwd_small))[n - 1](src, dst);
    return statusOk;
  }
  if (h->hasPlan) {
    if (Inverse)
      ZB(ownscDftInv_PrimeFact_32fc)(h, src, dst, work);
    else
      ZB(ownscDftFwd_PrimeFact_32fc)(h, src, dst, work);
    return statusOk;
  }
  if (h->dirTable) {
    ZB(ownscDft_Dir_32fc)(src, dst, n, Inverse ? -1 : 1, h->dirTable, work);
    return statusOk;
  }
  return ZB(ownscDft_Conv_32fc)(h, src, dst, n, Inverse ? -1 : 1, work);
}

template <bool Inverse>
ZariStatus complex_transform(const Zari32fc* src, Zari32fc* dst, const Zari8u* spec, Zari8u* work) {
  const DftSpec* h = nullptr;
  Zari8u* w = nullptr;
  ZariStatus st = checked(src, dst, spec, work, kDftIdComplex, &h, &w);
  if (st != statusOk) return st;
  const int N = h->length;
  const bool scaled = Inverse ? h->scaleInv : h->scaleFwd;
  if (N <= 16) {
    if (scaled)
      (Inverse ? ZB(tbl_cDFTinv_small_scale) : ZB(tbl_cDFTfwd_small_scale))[N - 1](src, dst, h->scale);
    else
      (Inverse ? ZB(tbl_cDFTinv_small) : ZB(tbl_cDFTfwd_small))[N - 1](src, dst);
    return statusOk;
  }
  if (h->isPow2)
    return Inverse ? ZB(zariFFTInv_CToC_32fc)(src, dst, fft_c(h), w)
                   : ZB(zariFFTFwd_CToC_32fc)(src, dst, fft_c(h), w);
  st = complex_path<Inverse>(h, src, dst, N, w);
  if (st == statusOk && scaled) ZB(zariMulC_32f_I)(h->scale, reinterpret_cast<float*>(dst), 2 * N);
  return st;
}

}  // namespace

ZariStatus ZB(zariDFTGetSize_R_32f)(int len, int flag, int hint, int* specSize, int* initSize, int* workSize) {
  return get_size(true, len, flag, hint, specSize, initSize, workSize);
}

ZariStatus ZB(zariDFTGetSize_C_32fc)(int len, int flag, int hint, int* specSize, int* initSize, int* workSize) {
  return get_size(false, len, flag, hint, specSize, initSize, workSize);
}

ZariStatus ZB(zariDFTInit_R_32f)(int len, int flag, int hint, Zari8u* spec, Zari8u* initBuffer) {
  return init(true, len, flag, hint, spec, initBuffer);
}

ZariStatus ZB(zariDFTInit_C_32fc)(int len, int flag, int hint, Zari8u* spec, Zari8u* initBuffer) {
  return init(false, len, flag, hint, spec, initBuffer);
}

ZariStatus ZB(zariDFTFwd_CToC_32fc)(const Zari32fc* src, Zari32fc* dst, const Zari8u* spec, Zari8u* work) {
  return complex_transform<false>(src, dst, spec, work);
}

ZariStatus ZB(zariDFTInv_CToC_32fc)(const Zari32fc* src, Zari32fc* dst, const Zari8u* spec, Zari8u* work) {
  return complex_transform<true>(src, dst, spec, work);
}

ZariStatus ZB(zariDFTFwd_RToCCS_32f)(const Zari32f* src, Zari32f* dst, const Zari8u* spec, Zari8u* work) {
  const DftSpec* h = nullptr;
  Zari8u* w = nullptr;
  ZariStatus st = checked(src, dst, spec, work, kDftIdReal, &h, &w);
  if (st != statusOk) return st;
  const int N = h->length;
  if (N <= 16) {
    if (h->scaleFwd)
      ZB(tbl_rDFTfwd_small_scale)[N - 1](src, dst, h->scale);
    else
      ZB(tbl_rDFTfwd_small)[N - 1](src, dst);
  } else if (h->isPow2) {
    st = ZB(zariFFTFwd_RToPerm_32f)(src, dst, fft_r(h), w);
  } else if (N % 2 == 1) {
    if (h->hasPlan)
      ZB(ownsrDftFwd_PrimeFact_32f)(h, src, dst, reinterpret_cast<Zari32f*>(w));
    else if (h->dirTable)
      ZB(ownsrDftFwd_Dir_32f)(src, dst, N, h->dirTable, w);
    else
      st = ZB(ownsrDftFwd_Conv_32f)(h, src, dst, w);
    if (st == statusOk && h->scaleFwd) ZB(zariMulC_32f_I)(h->scale, dst, N);
  } else {
    const int M = N / 2;
    st = complex_path<false>(h, reinterpret_cast<const Zari32fc*>(src), reinterpret_cast<Zari32fc*>(dst), M, w);
    if (st == statusOk) {
      ZB(ownsrDftFwdRecombine_32f)(dst, M, h->fwdRecTable);
      if (h->scaleFwd) ZB(zariMulC_32f_I)(h->scale, dst, N);
    }
  }
  // A failed nested transform leaves dst as it left it: no half-packed spectrum on top.
  if (st != statusOk) return st;
  if (N % 2 == 0) {
    dst[N] = dst[1];
    dst[N + 1] = 0.0f;
    dst[1] = 0.0f;
  } else {
    for (int i = N; i >= 2; --i) dst[i] = dst[i - 1];
    dst[1] = 0.0f;
  }
  return statusOk;
}

ZariStatus ZB(zariDFTInv_CCSToR_32f)(const Zari32f* src, Zari32f* dst, const Zari8u* spec, Zari8u* work) {
  const DftSpec* h = nullptr;
  Zari8u* w = nullptr;
  ZariStatus st = checked(src, dst, spec, work, kDftIdReal, &h, &w);
  if (st != statusOk) return st;
  const int N = h->length;
  if (h->isPow2) return ZB(zariFFTInv_CCSToR_32f)(src, dst, fft_r(h), w);
  if (N <= 16 || N % 2 == 1) {
    // CCS to the kernels' packed form, moving down so src may equal dst.
    dst[0] = src[0];
    if (N % 2 == 1) {
      for (int i = 1; i < N; ++i) dst[i] = src[i + 1];
    } else {
      dst[1] = src[N];
      for (int i = 2; i < N; ++i) dst[i] = src[i];
    }
    if (N <= 16) {
      if (h->scaleInv)
        ZB(tbl_rDFTinv_small_scale)[N - 1](dst, dst, h->scale);
      else
        ZB(tbl_rDFTinv_small)[N - 1](dst, dst);
      return statusOk;
    }
    if (h->hasPlan)
      ZB(ownsrDftInv_PrimeFact_32f)(h, dst, dst, reinterpret_cast<Zari32f*>(w));
    else if (h->dirTable)
      ZB(ownsrDftInv_Dir_32f)(dst, dst, N, h->dirTable, w);
    else
      st = ZB(ownsrDftInv_Conv_32f)(h, dst, dst, w);
  } else {
    const int M = N / 2;
    const float R0 = src[0], RM = src[N];
    ZB(ownsrDftInvRecombine_32f)(src, dst, M, h->invRecTable);
    dst[0] = R0 + RM;
    dst[1] = R0 - RM;
    Zari32fc* c = reinterpret_cast<Zari32fc*>(dst);
    st = complex_path<true>(h, c, c, M, w);
  }
  if (st == statusOk && h->scaleInv) ZB(zariMulC_32f_I)(h->scale, dst, N);
  return st;
}

ZARI_BUILD_END
