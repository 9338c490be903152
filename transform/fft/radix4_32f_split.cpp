// Split-array entries of the single-precision pass engine: complex data held as an array of real
// parts and an array of imaginary parts. Their first passes read the two arrays into the
// engine's working blocks, their last passes write two arrays; every pass between is the
// engine's, so their results are, bit for bit, those of the interleaved entries of the same
// build. Nothing in the library calls them.
//
// The pass plan comes from the order in every build, so every length up to the longest one the
// twiddle-table builder serves (2^29) runs the passes its table was built for.
#include "api.h"
#include "core/build.h"
#include "fft/radix4_32f_engine.h"

ZARI_BUILD_BEGIN
namespace {
using namespace r4;

constexpr std::size_t kAlign = Build::vector_bytes;
constexpr int kMaxOrder = 29;
#if defined(__AVX__)
constexpr int kMinNormOrder = 6, kMinInPlaceOrder = 12;
#else
constexpr int kMinNormOrder = 4, kMinInPlaceOrder = 6;
#endif

// The passes after the first, the last one into the two arrays of `dst`: aligned stores when
// both arrays are aligned to the vectors, unaligned ones otherwise, with the same results.
template <bool Inv>
void finish(float* work, Planar dst, int n, int m, const float* tw) {
  const bool a = aligned(dst.re, kAlign) && aligned(dst.im, kAlign);
#if defined(__AVX__)
  if (a)
    run_avx_from<Inv, Out::Planar>(FirstDone{}, work, dst, n, m, tw);
  else
    run_avx_from<Inv, Out::PlanarU>(FirstDone{}, work, dst, n, m, tw);
#else
  if (a)
    run_sse<Inv, Out::Planar>(work, dst, n, m, tw);
  else
    run_sse<Inv, Out::PlanarU>(work, dst, n, m, tw);
#endif
}

template <bool Inv>
void norm(const float* sre, const float* sim, float* dre, float* dim, int n, const float* tw,
          const int32_t* idx, float* work) {
  const int m = order_of(n);
#if !defined(__AVX__)
  if (n == 8) {
    // All eight values are loaded before the first store, so dst may be src; no table and no
    // work buffer.
    const v4 r0 = loadu(sre), i0 = loadu(sim), r1 = loadu(sre + 4), i1 = loadu(sim + 4);
    v4 y[4];
    fft8_rows<Inv>(_mm_unpacklo_ps(r0, i0), _mm_unpackhi_ps(r0, i0), _mm_unpacklo_ps(r1, i1),
                   _mm_unpackhi_ps(r1, i1), y);
    _mm_storeu_ps(dre, y[0]);
    _mm_storeu_ps(dim, y[1]);
    _mm_storeu_ps(dre + 4, y[2]);
    _mm_storeu_ps(dim + 4, y[3]);
    return;
  }
#endif
  assert(n == 1 << m && m >= kMinNormOrder && m <= kMaxOrder);
  check_index_order(idx, n);
  assert(tw != nullptr && aligned(tw, kAlign));
  assert(work != nullptr && aligned(work, kAlign));
  // The gather reads every source value before the last pass writes any destination value, so
  // the destination may be the source.
  if (aligned(sre, 16) && aligned(sim, 16))
    first_gather_planar<Inv, true>(sre, sim, work, n, idx);
  else
    first_gather_planar<Inv, false>(sre, sim, work, n, idx);
  finish<Inv>(work, Planar{dre, dim}, n, m, tw);
}

template <bool Inv>
void in_place(float* re, float* im, int64_t n64, const float* tw, float* work) {
  assert(n64 > 0 && n64 <= int64_t(1) << kMaxOrder);
  const int n = int(n64), m = order_of(n);
  (void)kMinInPlaceOrder;
  assert(n == 1 << m && m >= kMinInPlaceOrder);
  assert(tw != nullptr && aligned(tw, kAlign));
  assert(work != nullptr && aligned(work, kAlign));
  const Planar data{re, im};
  const bool a = aligned(re, kAlign) && aligned(im, kAlign);
#if defined(__AVX__)
  // The first pass runs segment by segment, ahead of each segment's own passes.
  const FirstBitrevPlanar<Inv> first{re, im};
  if (a)
    run_avx_from<Inv, Out::Planar>(first, work, data, n, m, tw);
  else
    run_avx_from<Inv, Out::PlanarU>(first, work, data, n, m, tw);
#else
  first_bitrev_planar<Inv>(re, im, work, n / 4);
  if (a)
    run_sse<Inv, Out::Planar>(work, data, n, m, tw);
  else
    run_sse<Inv, Out::PlanarU>(work, data, n, m, tw);
#endif
}

}  // namespace

void ZOWNS(crRadix4FwdNorm_32f)(const Zari32f* srcRe, const Zari32f* srcIm, Zari32f* dstRe,
                                Zari32f* dstIm, int n, const Zari32f* twiddles,
                                const int32_t* indexTable, Zari32f* work) {
  norm<false>(srcRe, srcIm, dstRe, dstIm, n, twiddles, indexTable, work);
}
void ZOWNS(crRadix4InvNorm_32f)(const Zari32f* srcRe, const Zari32f* srcIm, Zari32f* dstRe,
                                Zari32f* dstIm, int n, const Zari32f* twiddles,
                                const int32_t* indexTable, Zari32f* work) {
  norm<true>(srcRe, srcIm, dstRe, dstIm, n, twiddles, indexTable, work);
}
void ZOWNS(crRadix4Fwd_32f)(Zari32f* re, Zari32f* im, int64_t n, const Zari32f* twiddles,
                            Zari32f* work) {
  in_place<false>(re, im, n, twiddles, work);
}
void ZOWNS(crRadix4Inv_32f)(Zari32f* re, Zari32f* im, int64_t n, const Zari32f* twiddles,
                            Zari32f* work) {
  in_place<true>(re, im, n, twiddles, work);
}
ZARI_BUILD_END
