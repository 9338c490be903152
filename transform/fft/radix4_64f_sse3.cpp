// The scalar double-precision kernel of the sse3 build: in place on interleaved, bit-reversed
// data, radix-4 stages with one radix-2 stage when log2 n is odd. One table of (W^j, W^2j, W^3j)
// entries for the full length serves every stage: stage L reads every n/(4L)-th entry. The early
// stages take their few distinct twiddles as the cheaper forms of powers of W8 and W16.
#include "fft/small_64f_vec.h"

ZARI_BUILD_BEGIN
#if ZARI_R64_KIND == 0
namespace r64s {
namespace {

using k64::S;

// x*w, or x times the conjugate of w: four products, two sums, no fused operation.
template <bool Inv>
K64_INLINE S mul(S x, const double* w) {
  return Inv ? S{x.re * w[0] + x.im * w[1], x.im * w[0] - x.re * w[1]}
             : S{x.re * w[0] - x.im * w[1], x.im * w[0] + x.re * w[1]};
}
// x times (c - i*c) forward (c*(re + im), c*(im - re)), or times its conjugate.
template <bool Inv>
K64_INLINE S mul_diag(S x, double c) {
  return Inv ? S{c * (x.re - x.im), c * (x.im + x.re)} : S{c * (x.re + x.im), c * (x.im - x.re)};
}
// x times v*(1 + i) forward (v*(re - im), v*(im + re)), or times its conjugate.
template <bool Inv>
K64_INLINE S mul_anti(S x, double v) {
  return Inv ? S{v * (x.re + x.im), v * (x.im - x.re)} : S{v * (x.re - x.im), v * (x.im + x.re)};
}
// -i*x forward, i*x inverse.
template <bool Inv>
K64_INLINE S rot(S x) {
  return Inv ? S{-x.im, x.re} : S{x.im, -x.re};
}

K64_INLINE S get(const double* p) { return {p[0], p[1]}; }
K64_INLINE S at(const double* b, size_t i) { return get(b + 2 * i); }
K64_INLINE void put(double* p, S v) {
  p[0] = v.re;
  p[1] = v.im;
}

// The butterfly on a (residue 0) and the twiddled residues t1, t2 (held by the third and
// second quarters) and t3, written back to the four quarters at p, p + L, p + 2L, p + 3L.
template <bool Inv>
K64_INLINE void bfly(double* x, size_t p, size_t L, S a, S t1, S t2, S t3) {
  const S s = a + t2, d = a - t2, t = t1 + t3, u = t1 - t3;
  put(x + 2 * p, s + t);
  put(x + 2 * (p + 2 * L), s - t);
  // d - i*u = (d.re + u.im, d.im - u.re); d + i*u = (d.re - u.im, d.im + u.re)
  const S dm{d.re + u.im, d.im - u.re}, dp{d.re - u.im, d.im + u.re};
  put(x + 2 * (p + L), Inv ? dp : dm);
  put(x + 2 * (p + 3 * L), Inv ? dm : dp);
}

template <bool Inv>
void kernel(double* x, size_t n, const double* tab) {
  // The first pass works on whole groups of four: fewer points than that it would read and
  // write past the end of the data, so they are left as they are.
  if (n < 4) return;
  for (size_t g = 0; g < n; g += 4) {
    const double* p = x + 2 * g;
    bfly<Inv>(x, g, 1, get(p), get(p + 4), get(p + 2), get(p + 6));
  }
  size_t L = 4;
  if (n & 0xaaaaaaaau) {
    // Radix 2 joins the four-point blocks in pairs, with W8 = (c, v) taken from the table.
    const double c = tab[6 * (n / 8)], v = tab[6 * (n / 8) + 1];
    for (size_t g = 0; g < n; g += 8) {
      S a[4], b[4];
      for (int j = 0; j < 4; ++j) {
        a[j] = get(x + 2 * (g + j));
        b[j] = get(x + 2 * (g + 4 + j));
      }
      const S t[4] = {b[0], mul_diag<Inv>(b[1], c), rot<Inv>(b[2]), mul_anti<Inv>(b[3], v)};
      for (int j = 0; j < 4; ++j) {
        put(x + 2 * (g + j), a[j] + t[j]);
        put(x + 2 * (g + 4 + j), a[j] - t[j]);
      }
    }
    L = 8;
  } else if (n >= 16) {
    // Span 4, from entry n/16 alone: (W16, W16^2, W16^3); W16^2 = c*(1 - i), W16^6 = v*(1 + i)
    // with (c, v) = W16^2, and W16^9 = (Im W16^3, Re W16^3).
    const double* e = tab + 6 * (n / 16);
    const double c = e[2], v = e[3];
    const double w9[2] = {e[5], e[4]};
    for (size_t g = 0; g < n; g += 16) {
      const double* b = x + 2 * g;
      bfly<Inv>(x, g, 4, at(b, 0), at(b, 8), at(b, 4), at(b, 12));
      bfly<Inv>(x, g + 1, 4, at(b, 1), mul<Inv>(at(b, 9), e), mul_diag<Inv>(at(b, 5), c),
                mul<Inv>(at(b, 13), e + 4));
      bfly<Inv>(x, g + 2, 4, at(b, 2), mul_diag<Inv>(at(b, 10), c), rot<Inv>(at(b, 6)),
                mul_anti<Inv>(at(b, 14), v));
      bfly<Inv>(x, g + 3, 4, at(b, 3), mul<Inv>(at(b, 11), e + 4), mul_anti<Inv>(at(b, 7), v),
                mul<Inv>(at(b, 15), w9));
    }
    L = 16;
  }
  for (; 4 * L <= n; L *= 4) {
    const size_t step = 6 * (n / (4 * L));
    for (size_t g = 0; g < n; g += 4 * L) {
      bfly<Inv>(x, g, L, get(x + 2 * g), get(x + 2 * (g + 2 * L)), get(x + 2 * (g + L)),
                get(x + 2 * (g + 3 * L)));
      const double* e = tab + step;
      for (size_t j = 1; j < L; ++j, e += step) {
        const size_t p = g + j;
        bfly<Inv>(x, p, L, get(x + 2 * p), mul<Inv>(get(x + 2 * (p + 2 * L)), e),
                  mul<Inv>(get(x + 2 * (p + L)), e + 2), mul<Inv>(get(x + 2 * (p + 3 * L)), e + 4));
      }
    }
  }
}

}  // namespace
}  // namespace r64s

void ZOWNS(cRadix4Fwd_64fc)(Zari64fc* data, int n, const double* table) {
  r64s::kernel<false>(reinterpret_cast<double*>(data), size_t(n), table);
}
void ZOWNS(cRadix4Inv_64fc)(Zari64fc* data, int n, const double* table) {
  r64s::kernel<true>(reinterpret_cast<double*>(data), size_t(n), table);
}
#endif
ZARI_BUILD_END
