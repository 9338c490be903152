// The drivers of the real DFT of an odd length N on its plan (real_odd_plan.cpp), by decimation
// in time with every partial result a packed half spectrum. The forward runs the first pass of
// the innermost factor q over strided columns, then one radix pass per stage from the last to
// stage 0; the inverse runs the radix passes from stage 0 down and ends with the innermost pass,
// which scatters the samples to their places. Up to 2000 points every pass sweeps all blocks
// (breadth-first); above, the recursive steps split stage by stage until a block fits.
//
// No pass works in place: the passes alternate between two areas (the destination and the work
// buffer, or two halves of the work buffer when the caller transforms in place), chosen so that
// the last one lands where it must. The first passes of 3, 5, 7 and of q above 13, the radix-3
// pass and their inverses are the drivers' own; the rest are the kernels of real_odd_kernels.cpp.
#include <stdint.h>

#include "core/build.h"
#include "api.h"
#include "dft/real_odd_arith.h"

ZARI_BUILD_BEGIN
namespace {

using rodd::madd;

// cos(2 pi k/q) and sin(2 pi k/q) for k = 1 .. (q-1)/2, the nearest floats.
template <int Q>
struct SmallRow;
template <>
struct SmallRow<3> {
  static constexpr float c[1] = {-0x1p-1f};
  static constexpr float s[1] = {0x1.bb67aep-1f};
};
template <>
struct SmallRow<5> {
  static constexpr float c[2] = {0x1.3c6ef4p-2f, -0x1.9e377ap-1f};
  static constexpr float s[2] = {0x1.e6f0e2p-1f, 0x1.2cf230p-1f};
};
template <>
struct SmallRow<7> {
  static constexpr float c[3] = {0x1.3f3a0ep-1f, -0x1.c7b90ep-3f, -0x1.cd4bcap-1f};
  static constexpr float s[3] = {0x1.904c38p-1f, 0x1.f329c0p-1f, 0x1.bc4c04p-2f};
};

// The row's values at any angle index t, reduced by period and symmetry.
template <int Q>
struct SmallFold {
  static constexpr int h = (Q - 1) / 2;
  static constexpr int f(int t) { return t % Q <= h ? t % Q : Q - t % Q; }
  static constexpr float cos(int t) { return SmallRow<Q>::c[f(t) - 1]; }
  static constexpr float sin(int t) { return t % Q <= h ? SmallRow<Q>::s[f(t) - 1] : -SmallRow<Q>::s[f(t) - 1]; }
};

constexpr float kHalf = -0x1p-1f;        // cos(2 pi/3)
constexpr float kSin3 = 0x1.bb67aep-1f;  // sin(2 pi/3)

// ---- the drivers' own kernels -----------------------------------------------------------------

// The spectrum of one column of q = 3, 5, 7 reals, step floats apart:
// Re X_k = x0 + sum cos * u_a and Im X_k = -(sum sin * v_a), u and v the pair sums and differences.
template <int Q>
void first_small(const float* x, int64_t step, float* out) {
  using F = SmallFold<Q>;
  constexpr int h = F::h;
  float u[h + 1], v[h + 1];
  const float x0 = x[0];
  float y0 = x0;
#pragma GCC unroll 4
  for (int a = 1; a <= h; ++a) {
    u[a] = x[a * step] + x[(Q - a) * step];
    v[a] = x[a * step] - x[(Q - a) * step];
    y0 = y0 + u[a];
  }
  out[0] = y0;
#pragma GCC unroll 4
  for (int k = 1; k <= h; ++k) {
    float re = x0, im = F::sin(k) * v[1];
#pragma GCC unroll 4
    for (int a = 1; a <= h; ++a) re = madd(F::cos(k * a), u[a], re);
#pragma GCC unroll 4
    for (int a = 2; a <= h; ++a) im = madd(F::sin(k * a), v[a], im);
    out[2 * k - 1] = re;
    out[2 * k] = -im;
  }
}

// The q reals of one spectrum of q = 3, 5, 7, step floats apart; every bin but 0 counts twice.
template <int Q>
void inner_small(const float* X, float* x, int64_t step) {
  using F = SmallFold<Q>;
  constexpr int h = F::h;
  float R[h + 1], I[h + 1];
  const float X0 = X[0];
  float x0 = X0;
#pragma GCC unroll 4
  for (int k = 1; k <= h; ++k) {
    R[k] = X[2 * k - 1] + X[2 * k - 1];
    I[k] = X[2 * k] + X[2 * k];
    x0 = x0 + R[k];
  }
  x[0] = x0;
#pragma GCC unroll 4
  for (int j = 1; j <= h; ++j) {
    float c = X0, s = F::sin(j) * I[1];
#pragma GCC unroll 4
    for (int k = 1; k <= h; ++k) c = madd(F::cos(j * k), R[k], c);
#pragma GCC unroll 4
    for (int k = 2; k <= h; ++k) s = madd(F::sin(j * k), I[k], s);
    x[j * step] = c - s;
    x[(Q - j) * step] = c + s;
  }
}

// The same for any odd q with the q roots of its direct-DFT table; the (u, v) or (2R, 2I) pairs
// wait in q-1 floats of scratch.
void first_generic(const float* x, int64_t step, float* out, int q, const Zari32fc* roots, float* sc) {
  const int h = (q - 1) / 2;
  const float x0 = x[0];
  float y0 = x0;
  for (int a = 1; a <= h; ++a) {
    const float l = x[a * step], r = x[(q - a) * step];
    sc[2 * (a - 1)] = l + r;
    sc[2 * (a - 1) + 1] = l - r;
    y0 = y0 + sc[2 * (a - 1)];
  }
  out[0] = y0;
  for (int k = 1; k <= h; ++k) rodd::two_step_sums(sc, h, k, q, roots, x0, &out[2 * k - 1], &out[2 * k]);
}

void inner_generic(const float* X, float* x, int64_t step, int q, const Zari32fc* roots, float* sc) {
  const int h = (q - 1) / 2;
  const float X0 = X[0];
  float x0 = X0;
  for (int k = 1; k <= h; ++k) {
    sc[2 * (k - 1)] = X[2 * k - 1] + X[2 * k - 1];
    sc[2 * (k - 1) + 1] = X[2 * k] + X[2 * k];
    x0 = x0 + sc[2 * (k - 1)];
  }
  x[0] = x0;
  for (int j = 1; j <= h; ++j) {
    float c, s;
    rodd::two_step_sums(sc, h, j, q, roots, X0, &c, &s);
    x[j * step] = c + s;
    x[(q - j) * step] = c - s;
  }
}

// One block of the radix-3 pass: the spectra S0, S1, S2 of M points at floats 0, M, 2M into the
// spectrum of 3M points. tw: the stage's rows of two twiddles.
void radix3_fwd(const float* in, float* out, int M, const Zari32fc* tw) {
  const float* S1 = in + M;
  const float* S2 = in + 2 * M;
  const float a = S1[0] + S2[0];
  out[0] = in[0] + a;
  out[2 * M - 1] = madd(kHalf, a, in[0]);
  out[2 * M] = -kSin3 * (S1[0] - S2[0]);
  for (int k = 1; k <= (M - 1) / 2; ++k) {
    const Zari32fc t1 = tw[2 * k], t2 = tw[2 * k + 1];
    float y1r, y1i, y2r, y2i;
    rodd::twiddle(S1[2 * k - 1], S1[2 * k], t1.re, t1.im, y1r, y1i);
    rodd::twiddle(S2[2 * k - 1], S2[2 * k], t2.re, t2.im, y2r, y2i);
    const float sr = y1r + y2r;
    const float si = rodd::im_pair_sum(S1[2 * k - 1], S1[2 * k], t1.re, t1.im, S2[2 * k - 1], S2[2 * k], t2.re,
                                       t2.im, y1i, y2i);
    const float dr = y1r - y2r, di = y1i - y2i;
    const float s0r = in[2 * k - 1], s0i = in[2 * k];
    const float r = madd(kHalf, sr, s0r), m = madd(kHalf, si, s0i);
    out[2 * k - 1] = s0r + sr;
    out[2 * k] = s0i + si;
    out[2 * M + 2 * k - 1] = madd(kSin3, di, r);
    out[2 * M + 2 * k] = madd(-kSin3, dr, m);
    out[2 * M - 2 * k - 1] = madd(-kSin3, di, r);
    out[2 * M - 2 * k] = madd(-kSin3, dr, -m);
  }
}

// Its inverse: the spectrum of 3M points into the three spectra of M points, each times 3.
void radix3_inv(const float* in, float* out, int M, const Zari32fc* tw) {
  const float X0 = in[0];
  const float u = in[2 * M - 1] + in[2 * M - 1];
  const float m0 = madd(kHalf, u, X0);
  const float e = -kSin3 * (in[2 * M] + in[2 * M]);
  out[0] = X0 + u;
  out[M] = e + m0;
  out[2 * M] = m0 - e;
  for (int k = 1; k <= (M - 1) / 2; ++k) {
    const float y0r = in[2 * k - 1], y0i = in[2 * k];
    const float y1r = in[2 * M + 2 * k - 1], y1i = in[2 * M + 2 * k];
    const float y2r = in[2 * M - 2 * k - 1], y2i = -in[2 * M - 2 * k];
    const float sr = y1r + y2r, si = y1i + y2i;
    out[2 * k - 1] = y0r + sr;
    out[2 * k] = y0i + si;
    const float mr = madd(kHalf, sr, y0r), mi = madd(kHalf, si, y0i);
    const float h = -kSin3 * (y1i - y2i), g = -kSin3 * (y1r - y2r);
    const Zari32fc t1 = tw[2 * k], t2 = tw[2 * k + 1];
    rodd::twiddle_conj(mr + h, mi - g, t1.re, t1.im, out[M + 2 * k - 1], out[M + 2 * k]);
    rodd::twiddle_conj(mr - h, mi + g, t2.re, t2.im, out[2 * M + 2 * k - 1], out[2 * M + 2 * k]);
  }
}

// ---- the walks ----------------------------------------------------------------------------------

struct Engine {
  const DftSpec* spec;

  int G() const { return spec->lastStage; }
  const DftStage& stage(int i) const { return spec->stages[i]; }
  int q() const { return spec->stages[spec->lastStage + 1].p; }
  const Zari32fc* inner_roots() const {
    return reinterpret_cast<const Zari32fc*>(spec->stages[spec->lastStage + 1].dirTable);
  }
  static const Zari32fc* twiddles(const DftStage& s) { return reinterpret_cast<const Zari32fc*>(s.twiddles); }
  static const Zari32fc* roots(const DftStage& s) { return reinterpret_cast<const Zari32fc*>(s.dirTable); }

  // The first pass over `entries` groups of `cols` columns: column (R, c) starts at
  // src + idx[R] + c*L with its q elements cols*L apart; the spectra go one after another to out.
  void first_pass(const float* src, int L, float* out, int cols, int entries, float* ks) const {
    const int32_t* idx = spec->indexTable;
    const int Q = q();
    if (Q == 11) return ZB(ownsrDftFwd_Prime11_32f)(src, L, out, cols, entries, idx);
    if (Q == 13) return ZB(ownsrDftFwd_Prime13_32f)(src, L, out, cols, entries, idx);
    const int64_t step = int64_t(L) * cols;
    for (int R = 0; R < entries; ++R)
      for (int c = 0; c < cols; ++c, out += Q) {
        const float* x = src + idx[R] + int64_t(c) * L;
        switch (Q) {
          case 3: first_small<3>(x, step, out); break;
          case 5: first_small<5>(x, step, out); break;
          case 7: first_small<7>(x, step, out); break;
          default: first_generic(x, step, out, Q, inner_roots(), ks); break;
        }
      }
  }

  // The inverse's last pass: spectrum R*cols + c of `in` to the q samples at
  // dst + idx[R] + c*L, cols*L apart.
  void inner_pass(const float* in, float* dst, int L, int cols, int entries, float* ks) const {
    const int32_t* idx = spec->indexTable;
    const int Q = q();
    if (Q == 11) return ZB(ownsrDftInv_Prime11_32f)(in, L, dst, cols, entries, idx);
    if (Q == 13) return ZB(ownsrDftInv_Prime13_32f)(in, L, dst, cols, entries, idx);
    const int64_t step = int64_t(L) * cols;
    for (int R = 0; R < entries; ++R)
      for (int c = 0; c < cols; ++c, in += Q) {
        float* x = dst + idx[R] + int64_t(c) * L;
        switch (Q) {
          case 3: inner_small<3>(in, x, step); break;
          case 5: inner_small<5>(in, x, step); break;
          case 7: inner_small<7>(in, x, step); break;
          default: inner_generic(in, x, step, Q, inner_roots(), ks); break;
        }
      }
  }

  // The radix pass of stage i over `blocks` consecutive blocks of p*M floats.
  template <bool Inverse>
  void radix(int i, const float* in, float* out, int blocks, float* ks) const {
    const DftStage& s = stage(i);
    const Zari32fc* tw = twiddles(s);
    const int64_t size = int64_t(s.p) * s.M;
    switch (s.p) {
      case 3:
        for (int b = 0; b < blocks; ++b)
          (Inverse ? radix3_inv : radix3_fwd)(in + b * size, out + b * size, s.M, tw);
        return;
      case 5: return (Inverse ? ZB(ownsrDftInv_Fact5_32f) : ZB(ownsrDftFwd_Fact5_32f))(in, out, s.M, blocks, tw);
      case 7: return (Inverse ? ZB(ownsrDftInv_Fact7_32f) : ZB(ownsrDftFwd_Fact7_32f))(in, out, s.M, blocks, tw);
      case 11: return (Inverse ? ZB(ownsrDftInv_Fact11_32f) : ZB(ownsrDftFwd_Fact11_32f))(in, out, s.M, blocks, tw);
      case 13: return (Inverse ? ZB(ownsrDftInv_Fact13_32f) : ZB(ownsrDftFwd_Fact13_32f))(in, out, s.M, blocks, tw);
      default:
        for (int b = 0; b < blocks; ++b)
          (Inverse ? ZB(ownsrDftInv_Fact_32f) : ZB(ownsrDftFwd_Fact_32f))(in + b * size, out + b * size, s.p, s.M,
                                                                            roots(s), tw, ks);
    }
  }

  // ---- forward ----

  // One partial transform of stage d (1 <= d <= G): the elements L(d) apart from src, its
  // spectrum of p(d)*M(d) floats to dst. scratch: the step's own block, then deeper scratch.
  void rDftFwd_StepPrimeFact(const float* src, float* dst, int d, float* scratch) const {
    const DftStage& s = stage(d);
    const int64_t size = int64_t(s.p) * s.M;
    float* T = scratch + size;
    if (size > kDftBreadthFirstPoints || d == G()) {
      if (d == G()) {
        first_pass(src, s.L, scratch, s.p, 1, T);
      } else {
        for (int j = 0; j < s.p; ++j) rDftFwd_StepPrimeFact(src + int64_t(j) * s.L, scratch + int64_t(j) * s.M, d + 1, T);
      }
      radix<false>(d, scratch, dst, 1, T);
      return;
    }
    // Breadth-first from here: the parity of the pass count puts the pass of stage d into dst.
    float* A = (G() - d) % 2 == 1 ? dst : scratch;
    float* B = A == dst ? scratch : dst;
    first_pass(src, stage(G()).L, A, stage(G()).p, stage(G()).blocks, T);
    for (int i = G(); i >= d; --i) {
      radix<false>(i, A, B, stage(i).blocks, T);
      float* t = A;
      A = B;
      B = t;
    }
  }

  void forward(const float* src, float* dst, float* work) const {
    const DftStage& s0 = stage(0);
    const int64_t n = int64_t(s0.p) * s0.M;
    if (G() == 0) {
      first_pass(src, s0.L, work, s0.p, 1, work + n);
      radix<false>(0, work, dst, 1, work + n);
    } else if (n > kDftBreadthFirstPoints) {
      for (int j = 0; j < s0.p; ++j) rDftFwd_StepPrimeFact(src + int64_t(j) * s0.L, work + int64_t(j) * s0.M, 1, work + n);
      radix<false>(0, work, dst, 1, work + n);
    } else {
      // First pass into A, then the passes alternate A -> B -> A ...; the one of stage 0 writes
      // dst, which is A or B by the parity of G, or in place (G odd) replaces A.
      float *A, *B, *ks;
      if (G() % 2 == 0) {
        A = work, B = dst, ks = work + n;
      } else if (src != dst) {
        A = dst, B = work, ks = work + n;
      } else {
        A = work + n, B = work, ks = work + 2 * n;
      }
      const DftStage& last = stage(G());
      first_pass(src, last.L, A, last.p, last.blocks, ks);
      for (int i = G(); i >= 0; --i) {
        radix<false>(i, A, i == 0 ? dst : B, stage(i).blocks, ks);
        float* t = A;
        A = B;
        B = t;
      }
    }
  }

  // ---- inverse ----

  // One block of stage d: the spectrum of p(d)*M(d) floats at src (which the step may
  // overwrite) to the samples at dst + t*L(d).
  void rDftInv_StepPrimeFact(float* src, float* dst, int d, float* scratch) const {
    const DftStage& s = stage(d);
    const int64_t size = int64_t(s.p) * s.M;
    float* T = scratch + size;
    if (size > kDftBreadthFirstPoints || d == G()) {
      radix<true>(d, src, scratch, 1, T);
      if (d == G()) {
        inner_pass(scratch, dst, s.L, s.p, 1, T);
      } else {
        for (int r = 0; r < s.p; ++r) rDftInv_StepPrimeFact(scratch + int64_t(r) * s.M, dst + int64_t(r) * s.L, d + 1, T);
      }
      return;
    }
    float* from = src;
    float* to = scratch;
    for (int i = d; i <= G(); ++i) {
      radix<true>(i, from, to, stage(i).blocks, T);
      float* t = from;
      from = to;
      to = t;
    }
    const DftStage& last = stage(G());
    inner_pass(from, dst, last.L, last.p, last.blocks, T);
  }

  void inverse(const float* src, float* dst, float* work) const {
    const DftStage& s0 = stage(0);
    const int64_t n = int64_t(s0.p) * s0.M;
    if (G() == 0) {
      radix<true>(0, src, work, 1, work + n);
      inner_pass(work, dst, s0.L, s0.p, 1, work + n);
    } else if (n > kDftBreadthFirstPoints) {
      radix<true>(0, src, work, 1, work + n);
      for (int r = 0; r < s0.p; ++r) rDftInv_StepPrimeFact(work + int64_t(r) * s0.M, dst + int64_t(r) * s0.L, 1, work + n);
    } else {
      // Passes 0, 2, 4 ... into A and 1, 3, 5 ... into B, so that the pass of stage G lands in
      // work floats 0 .. N-1; with G odd, in place, the upper work half stands in for dst, which
      // the pass of stage 0 would write while reading it.
      float *A, *B, *ks;
      if (G() % 2 == 0) {
        A = work, B = dst, ks = work + n;
      } else if (src != dst) {
        A = dst, B = work, ks = work + n;
      } else {
        A = work + n, B = work, ks = work + 2 * n;
      }
      const float* from = src;
      for (int i = 0; i <= G(); ++i) {
        float* to = i % 2 == 0 ? A : B;
        radix<true>(i, from, to, stage(i).blocks, ks);
        from = to;
      }
      const DftStage& last = stage(G());
      inner_pass(from, dst, last.L, last.p, last.blocks, ks);
    }
  }
};

}  // namespace

void ZB(ownsrDftFwd_PrimeFact_32f)(const DftSpec* spec, const Zari32f* src, Zari32f* dst, Zari32f* work) {
  Engine{spec}.forward(src, dst, work);
}

void ZB(ownsrDftInv_PrimeFact_32f)(const DftSpec* spec, const Zari32f* src, Zari32f* dst, Zari32f* work) {
  Engine{spec}.inverse(src, dst, work);
}

ZARI_BUILD_END
