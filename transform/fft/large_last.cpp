// Last-stage radix-8 column passes: eight rows of a points in the split-block layout, row r the
// spectrum of residue r mod 8, combined into the 8a-point spectrum and written out interleaved
// (c kernels) or as separate real and imaginary arrays (cr kernels). Only the 128-bit builds
// that carry them compile a body here (sse3 the single-precision pair alone); no operation of
// the library calls them.
#include "api.h"
#include "core/build.h"
#include "fft/large_simd.h"

#if ZARI_LARGE_LAST8
ZARI_BUILD_BEGIN
namespace large {
namespace {

// sqrt(1/2) one unit in the last place off the nearest value (below in double, above in
// float): the constants these kernels have always multiplied by, kept so results stay the same.
template <class T>
constexpr T kCos18 = T(0);
template <>
constexpr double kCos18<double> = __builtin_bit_cast(double, 0x3FE6A09E667F3BCCull);
template <>
constexpr float kCos18<float> = __builtin_bit_cast(float, 0x3F3504F4u);

template <bool Inv, class V>
LARGE_INLINE void dft4(Cx<V> u0, Cx<V> u1, Cx<V> u2, Cx<V> u3, Cx<V>* y) {
  const auto a0 = u0 + u2, a1 = u0 - u2, b0 = u1 + u3, d = u1 - u3;
  y[0] = a0 + b0;
  y[2] = a0 - b0;
  y[1] = sub_i<Inv>(a1, d);
  y[3] = add_i<Inv>(a1, d);
}

// X[q*a + k] = sum_r W8^(rq) w_r(k) Z_r[k] for the G = b columns at k; out(q, X_q) stores.
template <class T, bool Inv, class Out>
LARGE_INLINE void group8(const T* src, ptrdiff_t a, const T* rec, ptrdiff_t k, const Out& out) {
  constexpr int b = Lanes<T>::b;
  using V = typename Lanes<T>::V;
  const V cs = splat(kCos18<T>), sn = splat(-kCos18<T>);
  Cx<V> t[8];
  t[0] = ldc(src);
  for (int r = 1; r < 8; ++r) t[r] = cmul<Inv>(ldc(src + 2 * a * r), ldc(rec + 2 * b * (r - 1)));
  Cx<V> e[4], o[4];
  dft4<Inv>(t[0], t[2], t[4], t[6], e);
  dft4<Inv>(t[1], t[3], t[5], t[7], o);
  Cx<V> w1, w3;
  if constexpr (Inv) {
    w1 = {cs * o[1].re - cs * o[1].im, cs * o[1].im + cs * o[1].re};
    w3 = {sn * o[3].re + sn * o[3].im, sn * o[3].im + cs * o[3].re};
  } else {
    w1 = {cs * o[1].re - sn * o[1].im, cs * o[1].im + sn * o[1].re};
    w3 = {sn * o[3].re + cs * o[3].im, sn * o[3].im + sn * o[3].re};
  }
  out(0, k, e[0] + o[0]);
  out(4, k, e[0] - o[0]);
  out(1, k, e[1] + w1);
  out(5, k, e[1] - w1);
  out(2, k, sub_i<Inv>(e[2], o[2]));
  out(6, k, add_i<Inv>(e[2], o[2]));
  out(3, k, e[3] + w3);
  out(7, k, e[3] - w3);
}

// Where a group's results go: interleaved at d, or real parts at re and imaginary parts at im.
template <class T>
struct ToInterleaved {
  T* d;
  ptrdiff_t a;
  template <class V>
  LARGE_INLINE void operator()(int q, ptrdiff_t k, Cx<V> x) const {
    st_interleaved(d + 2 * (q * a + k), x.re, x.im);
  }
};
template <class T>
struct ToSplit {
  T *re, *im;
  ptrdiff_t a;
  template <class V>
  LARGE_INLINE void operator()(int q, ptrdiff_t k, Cx<V> x) const {
    st(re + q * a + k, x.re);
    st(im + q * a + k, x.im);
  }
};

// Every group of columns is loaded in full before its results are stored, so an interleaved
// destination may be the source. A count that is not a multiple of G, or above a, finishes only
// the whole groups within both.
template <class T, bool Inv, class C, class Out>
void last8(const C* src, ptrdiff_t a, ptrdiff_t count, const T* tw, Out out) {
  constexpr int b = Lanes<T>::b;
  const T* s = reinterpret_cast<const T*>(src);
  const ptrdiff_t end = count < a ? count : a;
  for (ptrdiff_t k = 0; k + b <= end; k += b) group8<T, Inv>(s + 2 * k, a, tw + 14 * k, k, out);
}

}  // namespace
}  // namespace large

#if ZARI_LARGE_LAST8 & 2
void ZOWNS(cFftFwd_Fact8_Last_64fc)(const Zari64fc* src, Zari64fc* dst, intptr_t a, intptr_t count,
                                    const double* tw) {
  large::last8<double, false>(src, a, count, tw,
                              large::ToInterleaved<double>{reinterpret_cast<double*>(dst), a});
}
void ZOWNS(cFftInv_Fact8_Last_64fc)(const Zari64fc* src, Zari64fc* dst, intptr_t a, intptr_t count,
                                    const double* tw) {
  large::last8<double, true>(src, a, count, tw,
                             large::ToInterleaved<double>{reinterpret_cast<double*>(dst), a});
}
void ZOWNS(crFftFwd_Fact8_Last_64f)(const Zari64fc* src, double* dstRe, double* dstIm, intptr_t a,
                                    int32_t count, const double* tw) {
  large::last8<double, false>(src, a, count, tw, large::ToSplit<double>{dstRe, dstIm, a});
}
void ZOWNS(crFftInv_Fact8_Last_64f)(const Zari64fc* src, double* dstRe, double* dstIm, intptr_t a,
                                    int32_t count, const double* tw) {
  large::last8<double, true>(src, a, count, tw, large::ToSplit<double>{dstRe, dstIm, a});
}
#endif
void ZOWNS(cFftFwd_Fact8_Last_32fc)(const Zari32fc* src, Zari32fc* dst, intptr_t a, intptr_t count,
                                    const float* tw) {
  large::last8<float, false>(src, a, count, tw,
                             large::ToInterleaved<float>{reinterpret_cast<float*>(dst), a});
}
void ZOWNS(cFftInv_Fact8_Last_32fc)(const Zari32fc* src, Zari32fc* dst, intptr_t a, intptr_t count,
                                    const float* tw) {
  large::last8<float, true>(src, a, count, tw,
                            large::ToInterleaved<float>{reinterpret_cast<float*>(dst), a});
}
void ZOWNS(crFftFwd_Fact8_Last_32f)(const Zari32fc* src, float* dstRe, float* dstIm, intptr_t a,
                                    int32_t count, const float* tw) {
  large::last8<float, false>(src, a, count, tw, large::ToSplit<float>{dstRe, dstIm, a});
}
void ZOWNS(crFftInv_Fact8_Last_32f)(const Zari32fc* src, float* dstRe, float* dstIm, intptr_t a,
                                    int32_t count, const float* tw) {
  large::last8<float, true>(src, a, count, tw, large::ToSplit<float>{dstRe, dstIm, a});
}

ZARI_BUILD_END
#endif
