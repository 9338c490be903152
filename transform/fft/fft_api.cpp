// The power-of-two FFT layer: size queries, initialisation and the drivers of the three kinds.
// One source for every build; the builds differ in the path limits below, in the kernels and
// passes they reach and in the grouping of their recombination tables.
//
// Paths by order: a fixed-size kernel of N points (real kinds: real kernel; complex kind: small
// complex kernel), a half-length complex kernel plus recombination (real kinds), the radix-4
// passes, the bit reversal plus in-place passes (sse3, sse3m), and the blocked large FFT. The
// large FFT is in the builds whose ZARI_LARGE_DRIVER is 1; elsewhere, and for an order its size
// query refuses, GetSize and Init answer statusBadSize for the large orders, so no caller gets a
// spec it could not transform with.
#include <cmath>
#include <cstdint>

#include "api.h"
#include "core/build.h"
#include "core/complex_kernels.h"
#include "core/movbe_split.h"

// The sse3 family hands its calls to the sse3m twin, whose declarations it needs.
#if defined(ZARI_BUILD_SSE3)
#pragma push_macro("ZARI_BUILD")
#undef ZARI_BUILD
#define ZARI_BUILD sse3m
#include "fft/fft_api.h"
#undef ZARI_BUILD
#pragma pop_macro("ZARI_BUILD")
#endif
#include "fft/frame_routines.h"

ZARI_BUILD_BEGIN
namespace {

enum class Path { kernel, half, radix4, in_place, large };

// The last order of each path (an empty range repeats the previous limit), the kind's top order
// and the first order whose recombination tables are two-level.
struct Limits {
  int kernel, half, radix4, in_place, top, two_level;
};

#if defined(ZARI_BUILD_SSE3)
constexpr Limits kR64 = {5, 6, 6, 13, 27, 18};
constexpr Limits kR32 = {4, 6, 15, 16, 29, 18};
constexpr Limits kC32 = {5, 5, 14, 15, 28, 0};
#elif defined(ZARI_BUILD_SSE3M)
constexpr Limits kR64 = {5, 6, 17, 17, 28, 17};
constexpr Limits kR32 = {4, 6, 17, 18, 29, 19};
constexpr Limits kC32 = {5, 5, 16, 17, 28, 0};
#elif defined(ZARI_BUILD_SSE42)
constexpr Limits kR64 = {5, 6, 17, 17, 28, 19};
constexpr Limits kR32 = {4, 6, 18, 18, 29, 21};
constexpr Limits kC32 = {5, 5, 17, 17, 28, 0};
#else  // avx, avx2, avx512
constexpr Limits kR64 = {4, 7, 18, 18, 28, 17};
constexpr Limits kR32 = {4, 7, 19, 19, 29, 19};
constexpr Limits kC32 = {6, 6, 18, 18, 28, 0};
#endif

inline Path path_of(const Limits& l, int order) {
  if (order <= l.kernel) return Path::kernel;
  if (order <= l.half) return Path::half;
  if (order <= l.radix4) return Path::radix4;
  if (order <= l.in_place) return Path::in_place;
  return Path::large;
}

inline int64_t round64(int64_t n) { return (n + 63) & ~int64_t(63); }
template <class P>
inline P* align64(P* p) {
  return reinterpret_cast<P*>((addr(p) + 63) & ~std::uintptr_t(63));
}

// The kinds: element type, id, limits, element size of the complex transform and the
// kernel tables.
struct KindR64 {
  using Real = double;
  using Complex = Zari64fc;
  static constexpr int32_t id = kFftIdR64;
  static constexpr bool real = true;
  static constexpr int twiddle_bytes = 16;  // per complex point of the radix-4 twiddle table
  static constexpr int sine_bytes = 8;
  static constexpr int fine_shift = 7;      // two-level table: N/128 + 8192
  static const Limits& limits() { return kR64; }
  static const double* fixed_table() { return _fft_fix_twiddle_table_64f; }
  static void* base_table(int order, double* dst) { return ZOWNS(initTabTwdBase_64f)(order, dst); }
  static void* stage_table(int m, const double* b, int mb, void* dst) {
    return ZOWNS(initTabTwd_L1_64f)(m, b, mb, static_cast<double*>(dst));
  }
  static void* fwd_rec_table(int order, const double* b, int mb, void* dst) {
    return ZOWNS(initTabTwdRealRec_64f)(order, b, mb, static_cast<double*>(dst));
  }
  static void* inv_rec_table(int order, const double* b, int mb, void* dst) {
    return ZOWNS(initTabTwdCcsRec_64f)(order, b, mb, static_cast<double*>(dst));
  }
  static double scale(const FftSpec* s) { return s->scale.f64; }
#if ZARI_LARGE_DRIVER
  static ZariStatus large_size(int m, int32_t* s, int32_t* i, int32_t* w) {
    return ZOWNS(getSizeTwd_Large_64f)(m, s, i, w);
  }
  static void* large_tables(FftLargeFields* f, int m, const double* b, int mb, void* at,
                            void* scratch) {
    return ZOWNS(initTabTwd_Large_64f)(f, m, b, mb, at, scratch);
  }
#endif
  static void set_scale(FftSpec* s, double n, bool root) {
    s->scale.f64 = root ? 1.0 / ZFRAME(zariSqrtOne)(n) : 1.0 / n;
  }
};
struct KindR32 {
  using Real = float;
  using Complex = Zari32fc;
  static constexpr int32_t id = kFftIdR32;
  static constexpr bool real = true;
  static constexpr int twiddle_bytes = 8;
  static constexpr int sine_bytes = 4;
  static constexpr int fine_shift = 9;  // N/512 + 8192
  static const Limits& limits() { return kR32; }
  static const float* fixed_table() { return _fft_fix_twiddle_table_32f; }
  static void* base_table(int order, float* dst) { return ZOWNS(initTabTwdBase_32f)(order, dst); }
  static void* stage_table(int m, const float* b, int mb, void* dst) {
    return ZOWNS(initTabTwd_L1_32f)(m, b, mb, static_cast<float*>(dst));
  }
  static void* fwd_rec_table(int order, const float* b, int mb, void* dst) {
    return ZOWNS(initTabTwdRealRec_32f)(order, b, mb, static_cast<float*>(dst));
  }
  static void* inv_rec_table(int order, const float* b, int mb, void* dst) {
    return ZOWNS(initTabTwdCcsRec_32f)(order, b, mb, static_cast<float*>(dst));
  }
  static float scale(const FftSpec* s) { return s->scale.f32; }
#if ZARI_LARGE_DRIVER
  static ZariStatus large_size(int m, int32_t* s, int32_t* i, int32_t* w) {
    return ZOWNS(getSizesTwd_Large_32f)(m, s, i, w);
  }
  static void* large_tables(FftLargeFields* f, int m, const float* b, int mb, void* at,
                            void* scratch) {
    return ZOWNS(initTabTwd_Large_32f)(f, m, b, mb, at, scratch);
  }
#endif
  static void set_scale(FftSpec* s, double n, bool root) {
    s->scale.f32 = root ? float(1.0 / ZFRAME(zariSqrtOne)(n)) : 1.0f / float(n);
  }
};
struct KindC32 : KindR32 {
  static constexpr int32_t id = kFftIdC32;
  static constexpr bool real = false;
  static const Limits& limits() { return kC32; }
};

inline bool flag_valid(int flag) { return flag == 1 || flag == 2 || flag == 4 || flag == 8; }

template <class K>
ZariStatus get_size(int order, int flag, int* spec_size, int* init_size, int* work_size) {
  if (order < 0 || order > 30) return statusOrderOutOfRange;
  if (!spec_size || !init_size || !work_size) return statusNullPointer;
  if (!flag_valid(flag)) return statusBadFlag;
  const Limits& l = K::limits();
  if (order > l.top) return statusOrderOutOfRange;
  const Path p = path_of(l, order);
  if (p == Path::kernel) {
    *spec_size = 208, *init_size = 0, *work_size = 0;
    return statusOk;
  }
  const int64_t N = int64_t(1) << order;
  const int64_t M = K::real ? N / 2 : N;  // points of the complex transform
  const int64_t rec = !K::real ? 0
                      : order < l.two_level ? N * K::sine_bytes / 2
                                            : (N >> K::fine_shift) + 8192;
  int64_t spec = 2 * rec + 256, init = 0, work = 0;
  switch (p) {
    case Path::kernel:
    case Path::half:
      break;
    case Path::radix4:
    case Path::in_place:
      spec += (M + 64) + (K::twiddle_bytes * M + 64);
      init = order > 10 ? N * K::sine_bytes / 4 + 128 : 0;
      // sse3's double in-place passes need no scratch.
      work = (Build::index == 0 && K::id == kFftIdR64 && p == Path::in_place)
                 ? 0
                 : K::twiddle_bytes * M + 64;
      break;
    case Path::large: {
#if ZARI_LARGE_DRIVER
      // The blocked large FFT reports its own table, scratch and work bytes, added in as they
      // come. An order it does not serve has no size to give.
      int32_t sl, il, wl;
      if (K::large_size(K::real ? order - 1 : order, &sl, &il, &wl) != statusOk)
        return statusBadSize;
      spec += sl;
      init = il + N * K::sine_bytes / 4 + 128;
      work = wl > 0 ? int64_t(wl) + 64 : 0;
      break;
#else
      return statusBadSize;
#endif
    }
  }
  // Summed in 64 bits: a total that an int cannot carry is refused, not wrapped.
  if (spec > INT32_MAX || init > INT32_MAX || work > INT32_MAX) return statusBadSize;
  *spec_size = int(spec), *init_size = int(init), *work_size = int(work);
  return statusOk;
}

template <class K, class Handle>
ZariStatus init(Handle** out, int order, int flag, int hint, Zari8u* mem, Zari8u* init_buf) {
  if (!out) return statusNullPointer;
  const Limits& l = K::limits();
  if (order < 0 || order > l.top) return statusOrderOutOfRange;
  if (!mem) return statusNullPointer;
  FftSpec* s = reinterpret_cast<FftSpec*>(align64(mem));
  ZFRAME(zariZero_8u)(reinterpret_cast<Zari8u*>(s), kFftHeaderBytes);
  s->order = order;
  s->hint = hint;
  // The id is written only when the spec is complete: a header left by a failed Init must not
  // pass a transform's id check.
  const double n = double(int64_t(1) << order);
  switch (flag) {
    case scaleNone:
      break;
    case scaleForwardByN:
      s->fwd_scale = 1, K::set_scale(s, n, false);
      break;
    case scaleInverseByN:
      s->inv_scale = 1, K::set_scale(s, n, false);
      break;
    case scaleBySqrtN:
      s->fwd_scale = s->inv_scale = 1, K::set_scale(s, n, true);
      break;
    default:
      return statusBadFlag;
  }
  const Path p = path_of(l, order);
  if (p != Path::kernel) {
    if (order > 10 && !init_buf) return statusNullPointer;
#if !ZARI_LARGE_DRIVER
    if (p == Path::large) return statusBadSize;
#endif
    using T = typename K::Real;
    const T* base = K::fixed_table();
    int base_order = 10;
    void* scratch = nullptr;
    if (order > 10) {
      T* sine = align64(reinterpret_cast<T*>(init_buf));
      scratch = K::base_table(order, sine);
      base = sine, base_order = order;
    }
    const int m = K::real ? order - 1 : order;
    unsigned char* cur = reinterpret_cast<unsigned char*>(s) + kFftHeaderBytes;
    if (p == Path::half) {
      cur = align64(cur);
    } else if (p == Path::large) {
#if ZARI_LARGE_DRIVER
      FftLargeFields f{};
      s->bitrev = reinterpret_cast<const int32_t*>(cur);
      void* end = K::large_tables(&f, m, base, base_order, cur, scratch);
      if (!end) return statusBadSize;  // an order the size query refuses too
      s->twiddle = f.tables.twiddle;
      for (int d = 0; d < 3; ++d) s->level[d] = f.tables.level[d];
      s->work_bytes = f.tables.work_bytes;
      s->radix2[0] = f.radix2;
      cur = static_cast<unsigned char*>(end);
#endif
    } else {
      int32_t* rev = reinterpret_cast<int32_t*>(cur);
      s->bitrev = rev;
      // sse3's double in-place passes read a swap-pair list and need no work buffer.
      const bool pairs = K::id == kFftIdR64 && p == Path::in_place;
      void* tw = pairs ? ZOWNS(initTabBitRev)(m, rev) : ZOWNS(initTabBitRevNorm)(m, rev);
      s->twiddle = tw;
      cur = static_cast<unsigned char*>(K::stage_table(m, base, base_order, tw));
      s->work_bytes = pairs ? 0 : int32_t(round64(int64_t(K::twiddle_bytes) << m));
    }
    if (K::real) {
      s->fwd_rec = cur;
      void* inv = K::fwd_rec_table(order, base, base_order, cur);
      s->inv_rec = inv;
      K::inv_rec_table(order, base, base_order, inv);
    }
  }
  s->id = K::id;
  *out = reinterpret_cast<Handle*>(s);
  return statusOk;
}

// The common checks of a transform, in the documented order; the spec on success.
template <class K, class Src, class Dst>
inline ZariStatus check(const void* spec, const Src* src, Dst* dst, const Zari8u* work,
                        const FftSpec** s) {
  if (!spec) return statusNullPointer;
  const FftSpec* f = static_cast<const FftSpec*>(spec);
  if (f->id != K::id) return statusSpecMismatch;
  if (!src || !dst) return statusNullPointer;
  if (!work && f->work_bytes > 0) return statusNullPointer;
  *s = f;
  return statusOk;
}

// Bins 0 and N/2 from the half-length transform's value 0.
template <class T>
inline void fold(T* d) {
  const T re = ld(d), im = ld(d + 1);
  st(d, re + im), st(d + 1, re - im);
}

// What a precision reaches: the fixed-size kernel tables, the recombination and the passes.
// Every complex routine takes src and dst (equal for in place) and runs one direction, chosen by
// Inv; the radix-4 and in-place passes leave the scaling to the caller.
template <class T>
struct Engine;
template <>
struct Engine<double> {
  using C = Zari64fc;
  template <bool Inv>
  static void small(const FftSpec* s, const double* src, double* dst, int m) {
    auto* in = reinterpret_cast<const C*>(src);
    auto* out = reinterpret_cast<C*>(dst);
    if (Inv ? s->inv_scale : s->fwd_scale)
      (Inv ? ZB(tbl_cFFTinv_small_scale_64f) : ZB(tbl_cFFTfwd_small_scale_64f))[m](in, out,
                                                                                 s->scale.f64);
    else
      (Inv ? ZB(tbl_cFFTinv_small_64f) : ZB(tbl_cFFTfwd_small_64f))[m](in, out);
  }
  template <bool Inv>
  static void real_small(const FftSpec* s, const double* src, double* dst) {
    if (Inv ? s->inv_scale : s->fwd_scale)
      (Inv ? ZB(tbl_rFFTinv_small_scale_64f) : ZB(tbl_rFFTfwd_small_scale_64f))[s->order](
          src, dst, s->scale.f64);
    else
      (Inv ? ZB(tbl_rFFTinv_small_64f) : ZB(tbl_rFFTfwd_small_64f))[s->order](src, dst);
  }
  static void recombine(double* d, int M, const void* t) {
    ZOWNS(cRealRecombine_64f)(d, M, static_cast<const double*>(t));
  }
  static void ccs(const double* src, double* d, int M, const void* t) {
    ZOWNS(cCcsRecombine_64f)(src, d, M, static_cast<const double*>(t));
  }
  // Normal-order passes: every build but sse3, whose double orders take the in-place path.
  template <bool Inv>
  static void radix4(const double* src, double* dst, int n, const FftSpec* s, void* w) {
#if ZARI_R64_KIND != 0
    const auto* tw = static_cast<const double*>(s->twiddle);
    (Inv ? ZOWNS(cRadix4InvNorm_64fc) : ZOWNS(cRadix4FwdNorm_64fc))(
        reinterpret_cast<const C*>(src), reinterpret_cast<C*>(dst), n, tw, s->bitrev, w);
#else
    (void)src, (void)dst, (void)n, (void)s, (void)w;
#endif
  }
  template <bool Inv>
  static void large(const FftLargeFields* f, const double* src, double* dst, int m, void* w) {
#if ZARI_LARGE_DRIVER
    (Inv ? ZOWNS(cFftInv_Large_64fc) : ZOWNS(cFftFwd_Large_64fc))(
        f, reinterpret_cast<const C*>(src), reinterpret_cast<C*>(dst), m, w);
#else
    (void)f, (void)src, (void)dst, (void)m, (void)w;
#endif
  }
  // sse3 alone: the swap-pair bit reversal and the scalar passes, which need no work buffer.
  template <bool Inv>
  static void in_place(const double* src, double* dst, int n, const FftSpec* s, void*) {
#if ZARI_R64_KIND == 0
    if (src == dst) ZOWNS(BitRev1_16)(dst, n, s->bitrev);
    else ZOWNS(BitRev2_16)(src, dst, n, s->bitrev);
    (Inv ? ZOWNS(cRadix4Inv_64fc) : ZOWNS(cRadix4Fwd_64fc))(reinterpret_cast<C*>(dst), n,
                                                            static_cast<const double*>(s->twiddle));
#else
    (void)src, (void)dst, (void)n, (void)s;
#endif
  }
};
template <>
struct Engine<float> {
  using C = Zari32fc;
  template <bool Inv>
  static void small(const FftSpec* s, const float* src, float* dst, int m) {
    auto* in = reinterpret_cast<const C*>(src);
    auto* out = reinterpret_cast<C*>(dst);
    if (Inv ? s->inv_scale : s->fwd_scale)
      (Inv ? ZB(tbl_cFFTinv_small_scale_32fc) : ZB(tbl_cFFTfwd_small_scale_32fc))[m](in, out,
                                                                                   s->scale.f32);
    else
      (Inv ? ZB(tbl_cFFTinv_small_32fc) : ZB(tbl_cFFTfwd_small_32fc))[m](in, out);
  }
  template <bool Inv>
  static void real_small(const FftSpec* s, const float* src, float* dst) {
    if (Inv ? s->inv_scale : s->fwd_scale)
      (Inv ? ZB(tbl_rFFTinv_small_scale_32f) : ZB(tbl_rFFTfwd_small_scale_32f))[s->order](
          src, dst, s->scale.f32);
    else
      (Inv ? ZB(tbl_rFFTinv_small_32f) : ZB(tbl_rFFTfwd_small_32f))[s->order](src, dst);
  }
  static void recombine(float* d, int M, const void* t) {
    ZOWNS(cRealRecombine_32f)(d, M, static_cast<const float*>(t));
  }
  static void ccs(const float* src, float* d, int M, const void* t) {
    ZOWNS(cCcsRecombine_32f)(src, d, M, static_cast<const float*>(t));
  }
  template <bool Inv>
  static void radix4(const float* src, float* dst, int n, const FftSpec* s, void* w) {
    (Inv ? ZOWNS(cRadix4InvNorm_32fc) : ZOWNS(cRadix4FwdNorm_32fc))(
        reinterpret_cast<const C*>(src), reinterpret_cast<C*>(dst), n,
        static_cast<const float*>(s->twiddle), s->bitrev, static_cast<C*>(w));
  }
  template <bool Inv>
  static void large(const FftLargeFields* f, const float* src, float* dst, int m, void* w) {
#if ZARI_LARGE_DRIVER
    (Inv ? ZOWNS(cFftInv_Large_32fc) : ZOWNS(cFftFwd_Large_32fc))(
        f, reinterpret_cast<const C*>(src), reinterpret_cast<C*>(dst), m, w);
#else
    (void)f, (void)src, (void)dst, (void)m, (void)w;
#endif
  }
  // Mode 1: the passes leave the result interleaved in natural order.
  template <bool Inv>
  static void in_place(const float* src, float* dst, int n, const FftSpec* s, void* w) {
    C* io = reinterpret_cast<C*>(dst);
    if (src == dst) ZOWNS(BitRev1_C)(io, n, s->bitrev);
    else ZOWNS(BitRev2_C)(reinterpret_cast<const C*>(src), io, n, s->bitrev);
    (Inv ? ZOWNS(cRadix4Inv_32fc) : ZOWNS(cRadix4Fwd_32fc))(
        io, n, static_cast<const float*>(s->twiddle), static_cast<C*>(w), 1);
  }
};

// The header fields the large FFT reads, in its own record: the header's documented layout is
// not the record's, and a copy of a few words is nothing beside a transform of 2^17 points.
template <class K>
FftLargeFields large_view(const FftSpec* s) {
  FftLargeFields f{};
  f.fwd_scale = s->fwd_scale, f.inv_scale = s->inv_scale;
  if constexpr (K::id == kFftIdR64) f.scale_64f = s->scale.f64;
  else f.scale_32f = s->scale.f32;
  f.bitrev = s->bitrev;
  f.tables.twiddle = const_cast<void*>(s->twiddle);
  for (int d = 0; d < 3; ++d) f.tables.level[d] = const_cast<void*>(s->level[d]);
  f.tables.work_bytes = s->work_bytes;
  f.radix2 = s->radix2[0];
  return f;
}

inline void scale_by(double v, double* d, int n) { ZFRAME(zariMulC_64f_I)(v, d, n); }
inline void scale_by(float v, float* d, int n) { ZFRAME(zariMulC_32f_I)(v, d, n); }

// The complex transform of 2^m points from src to dst (src may equal dst) on the path p, scaled
// when the direction asks: the fixed-size kernels and the large FFT scale as they go, the passes
// are followed by one multiply over the result.
template <class K, bool Inv>
void complex_path(const typename K::Real* src, typename K::Real* dst, int m, Path p,
                  const FftSpec* s, Zari8u* work) {
  using E = Engine<typename K::Real>;
  if (p == Path::kernel || p == Path::half) return E::template small<Inv>(s, src, dst, m);
  void* w = s->work_bytes > 0 && work ? align64(work) : nullptr;
  if (p == Path::large) {
    const FftLargeFields f = large_view<K>(s);
    return E::template large<Inv>(&f, src, dst, m, w);
  }
  if (p == Path::radix4) E::template radix4<Inv>(src, dst, 1 << m, s, w);
  else E::template in_place<Inv>(src, dst, 1 << m, s, w);
  if (Inv ? s->inv_scale : s->fwd_scale) scale_by(K::scale(s), dst, 2 << m);
}

// A scale factor that a fused pass may apply in place of the multiply after the passes: the
// multiply leaves the data alone for 1 and writes zeros for 0, which a product would not.
template <class T>
inline bool plain_factor(T v) {
  return v != T(1) && v != T(0);
}

template <class K>
ZariStatus forward_real(const typename K::Real* src, typename K::Real* dst, const void* spec,
                        Zari8u* work) {
  using E = Engine<typename K::Real>;
  const FftSpec* s;
  if (const ZariStatus st = check<K>(spec, src, dst, work, &s)) return st;
  const Path p = path_of(K::limits(), s->order);
  if (p == Path::kernel) {
    E::template real_small<false>(s, src, dst);
    return statusOk;
  }
  const int m = s->order - 1;
#if ZARI_R64_KIND == 2
  // The 256-bit builds' double passes scale, fold and recombine on their last pass.
  if constexpr (K::id == kFftIdR64) {
    if (p == Path::radix4 && (!s->fwd_scale || plain_factor(s->scale.f64))) {
      ZOWNS(rRadix4FwdPerm_64f)(src, dst, int64_t(1) << m, static_cast<const double*>(s->twiddle),
                                s->bitrev, align64(work), static_cast<const double*>(s->fwd_rec),
                                s->order >= K::limits().two_level,
                                s->fwd_scale ? &s->scale.f64 : nullptr);
      return statusOk;
    }
  }
#endif
  complex_path<K, false>(src, dst, m, p, s, work);
  fold(dst);
  E::recombine(dst, 1 << m, s->fwd_rec);
  return statusOk;
}

// x(N/2) is src[1] in Perm and src[N] in CCS.
template <class K, bool Ccs>
ZariStatus inverse_real(const typename K::Real* src, typename K::Real* dst, const void* spec,
                        Zari8u* work) {
  using T = typename K::Real;
  using E = Engine<T>;
  const FftSpec* s;
  if (const ZariStatus st = check<K>(spec, src, dst, work, &s)) return st;
  const int order = s->order;
  const int64_t N = int64_t(1) << order;
  const Path p = path_of(K::limits(), order);
  if (p == Path::kernel) {
    if (!Ccs) {
      E::template real_small<true>(s, src, dst);
      return statusOk;
    }
    // The 16-point kernel has a twin that reads CCS itself; the others read Perm, so the CCS
    // input is brought into Perm order in dst first.
    if constexpr (Ccs) {
      if (order == 4) {
        if (s->inv_scale) ZOWNS(rFFTinv_16_ccs_scale_32f)(src, dst, s->scale.f32);
        else ZOWNS(rFFTinv_16_ccs_32f)(src, dst);
        return statusOk;
      }
    }
    const T x0 = ld(src), xh = N >= 2 ? ld(src + N) : T(0);
    if (N >= 4 && src != dst)
      for (int64_t i = 2; i < N; ++i) st(dst + i, ld(src + i));
    st(dst, x0);
    if (N >= 2) st(dst + 1, xh);
    E::template real_small<true>(s, dst, dst);
    return statusOk;
  }
  const int m = order - 1;
#if ZARI_R64_KIND == 2
  // The 256-bit builds' double passes recombine and fold in their first pass and scale on their
  // last.
  if constexpr (K::id == kFftIdR64) {
    if (p == Path::radix4 && (!s->inv_scale || plain_factor(s->scale.f64))) {
      ZOWNS(rRadix4InvPerm_64f)(src, dst, int64_t(1) << m, static_cast<const double*>(s->twiddle),
                                s->bitrev, align64(work), static_cast<const double*>(s->inv_rec),
                                order >= K::limits().two_level,
                                s->inv_scale ? &s->scale.f64 : nullptr);
      return statusOk;
    }
  }
#endif
  const T x0 = ld(src), xh = ld(src + (Ccs ? N : 1));
  E::ccs(src, dst, 1 << m, s->inv_rec);
  st(dst, x0 + xh), st(dst + 1, x0 - xh);
  complex_path<K, true>(dst, dst, m, p, s, work);
  return statusOk;
}

template <bool Inv>
ZariStatus complex_32fc(const Zari32fc* src, Zari32fc* dst, const void* spec, Zari8u* work) {
  const FftSpec* s;
  if (const ZariStatus st = check<KindC32>(spec, src, dst, work, &s)) return st;
  complex_path<KindC32, Inv>(reinterpret_cast<const float*>(src), reinterpret_cast<float*>(dst),
                             s->order, path_of(KindC32::limits(), s->order), s, work);
  return statusOk;
}

template <class K>
ZariStatus buf_size(const void* spec, int* size) {
  if (!spec || !size) return statusNullPointer;
  const FftSpec* s = static_cast<const FftSpec*>(spec);
  if (s->id != K::id) return statusSpecMismatch;
  *size = s->work_bytes > 0 ? s->work_bytes + 64 : 0;
  return statusOk;
}

}  // namespace

ZariStatus ZB(zariFFTGetSize_R_64f)(int order, int flag, int hint, int* specSize, int* initSize,
                                    int* workSize) {
  ZARI_MOVBE_SPLIT(zariFFTGetSize_R_64f, (order, flag, hint, specSize, initSize, workSize));
  return get_size<KindR64>(order, flag, specSize, initSize, workSize);
}
ZariStatus ZB(zariFFTGetSize_R_32f)(int order, int flag, int hint, int* specSize, int* initSize,
                                    int* workSize) {
  ZARI_MOVBE_SPLIT(zariFFTGetSize_R_32f, (order, flag, hint, specSize, initSize, workSize));
  return get_size<KindR32>(order, flag, specSize, initSize, workSize);
}
ZariStatus ZB(zariFFTGetSize_C_32fc)(int order, int flag, int hint, int* specSize, int* initSize,
                                     int* workSize) {
  ZARI_MOVBE_SPLIT(zariFFTGetSize_C_32fc, (order, flag, hint, specSize, initSize, workSize));
  return get_size<KindC32>(order, flag, specSize, initSize, workSize);
}

ZariStatus ZB(zariFFTInit_R_64f)(ZariFFTSpec_R_64f** spec, int order, int flag, int hint,
                                 Zari8u* specMem, Zari8u* initBuf) {
  ZARI_MOVBE_SPLIT(zariFFTInit_R_64f, (spec, order, flag, hint, specMem, initBuf));
  return init<KindR64>(spec, order, flag, hint, specMem, initBuf);
}
ZariStatus ZB(zariFFTInit_R_32f)(ZariFFTSpec_R_32f** spec, int order, int flag, int hint,
                                 Zari8u* specMem, Zari8u* initBuf) {
  ZARI_MOVBE_SPLIT(zariFFTInit_R_32f, (spec, order, flag, hint, specMem, initBuf));
  return init<KindR32>(spec, order, flag, hint, specMem, initBuf);
}
ZariStatus ZB(zariFFTInit_C_32fc)(ZariFFTSpec_C_32fc** spec, int order, int flag, int hint,
                                  Zari8u* specMem, Zari8u* initBuf) {
  ZARI_MOVBE_SPLIT(zariFFTInit_C_32fc, (spec, order, flag, hint, specMem, initBuf));
  return init<KindC32>(spec, order, flag, hint, specMem, initBuf);
}

ZariStatus ZB(zariFFTFwd_RToPerm_64f)(const Zari64f* src, Zari64f* dst,
                                      const ZariFFTSpec_R_64f* spec, Zari8u* work) {
  ZARI_MOVBE_SPLIT(zariFFTFwd_RToPerm_64f, (src, dst, spec, work));
  return forward_real<KindR64>(src, dst, spec, work);
}
ZariStatus ZB(zariFFTInv_PermToR_64f)(const Zari64f* src, Zari64f* dst,
                                      const ZariFFTSpec_R_64f* spec, Zari8u* work) {
  ZARI_MOVBE_SPLIT(zariFFTInv_PermToR_64f, (src, dst, spec, work));
  return inverse_real<KindR64, false>(src, dst, spec, work);
}
ZariStatus ZB(zariFFTFwd_RToPerm_32f)(const Zari32f* src, Zari32f* dst,
                                      const ZariFFTSpec_R_32f* spec, Zari8u* work) {
  ZARI_MOVBE_SPLIT(zariFFTFwd_RToPerm_32f, (src, dst, spec, work));
  return forward_real<KindR32>(src, dst, spec, work);
}
ZariStatus ZB(zariFFTInv_CCSToR_32f)(const Zari32f* src, Zari32f* dst,
                                     const ZariFFTSpec_R_32f* spec, Zari8u* work) {
  ZARI_MOVBE_SPLIT(zariFFTInv_CCSToR_32f, (src, dst, spec, work));
  return inverse_real<KindR32, true>(src, dst, spec, work);
}
ZariStatus ZB(zariFFTFwd_CToC_32fc)(const Zari32fc* src, Zari32fc* dst,
                                    const ZariFFTSpec_C_32fc* spec, Zari8u* work) {
  ZARI_MOVBE_SPLIT(zariFFTFwd_CToC_32fc, (src, dst, spec, work));
  return complex_32fc<false>(src, dst, spec, work);
}
ZariStatus ZB(zariFFTInv_CToC_32fc)(const Zari32fc* src, Zari32fc* dst,
                                    const ZariFFTSpec_C_32fc* spec, Zari8u* work) {
  ZARI_MOVBE_SPLIT(zariFFTInv_CToC_32fc, (src, dst, spec, work));
  return complex_32fc<true>(src, dst, spec, work);
}

ZariStatus ZB(ownsFFTGetBufSize_R_32f)(const ZariFFTSpec_R_32f* spec, int* size) {
  ZARI_MOVBE_SPLIT(ownsFFTGetBufSize_R_32f, (spec, size));
  return buf_size<KindR32>(spec, size);
}
ZariStatus ZB(ownsFFTGetBufSize_C_32fc)(const ZariFFTSpec_C_32fc* spec, int* size) {
  ZARI_MOVBE_SPLIT(ownsFFTGetBufSize_C_32fc, (spec, size));
  return buf_size<KindC32>(spec, size);
}

ZARI_BUILD_END
