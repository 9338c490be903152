// The split-array entries of every build (real and imaginary parts in two arrays): against the
// scalar model of the engine's rounding (bit for bit), FFTW's split-array transform in double
// precision (accuracy), the same build's interleaved entries, and one another. Nothing in the
// library calls them, so each build's routines are called directly.
//
// Built a second time with SPLIT_TOP for the longest orders (GiBs, minutes), on request.
#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"
#include "transform/fft/radix4_32f_model.h"

namespace {

using zari_test::Guarded;
using namespace zari_test::r4model;

using NormFn = void (*)(const Zari32f*, const Zari32f*, Zari32f*, Zari32f*, int, const Zari32f*,
                        const int32_t*, Zari32f*);
using InPlaceFn = void (*)(Zari32f*, Zari32f*, int64_t, const Zari32f*, Zari32f*);
using CoreFn = void (*)(const Zari32f*, const Zari32f*, Zari32f*, int64_t, const Zari32f*,
                        const int32_t*);
using MergeFn = void (*)(const Zari32f*, const Zari32f*, Zari32f*, int64_t, int32_t, int32_t);
using ScatterFn = void (*)(Zari32f*, Zari32f*, const Zari32f*, int64_t, int32_t, int32_t);
using IlNormFn = void (*)(const Zari32fc*, Zari32fc*, int, const Zari32f*, const int32_t*,
                          Zari32fc*);

struct Split {
  const char* build;
  bool wide;   // 32-byte vectors
  bool fused;  // FMA in the twiddle products
  NormFn fwd_norm, inv_norm;
  InPlaceFn fwd, inv;
  IlNormFn il_fwd_norm, il_inv_norm;  // the interleaved normal-order entries
  CoreFn fwd_core, inv_core;          // SSE builds only
  MergeFn merge;
  ScatterFn scatter;

  int vector_bytes() const { return wide ? 32 : 16; }
  int norm_min() const { return wide ? 6 : 3; }
  int inplace_min() const { return wide ? 12 : 6; }
  NormFn norm(bool i) const { return i ? inv_norm : fwd_norm; }
  InPlaceFn inplace(bool i) const { return i ? inv : fwd; }
  IlNormFn il_norm(bool i) const { return i ? il_inv_norm : il_fwd_norm; }
  CoreFn core(bool i) const { return i ? inv_core : fwd_core; }
};
void PrintTo(const Split& s, std::ostream* os) { *os << s.build; }

#define SPLIT_FNS(b, stem)                                                                \
  &zari::b::b##_##stem##_crRadix4FwdNorm_32f, &zari::b::b##_##stem##_crRadix4InvNorm_32f, \
      &zari::b::b##_##stem##_crRadix4Fwd_32f, &zari::b::b##_##stem##_crRadix4Inv_32f,     \
      &zari::b::b##_##stem##_cRadix4FwdNorm_32fc, &zari::b::b##_##stem##_cRadix4InvNorm_32fc
#define SPLIT_SSE(b, stem)                                                                \
  &zari::b::b##_##stem##_crFftFwd_CoreMT_32f, &zari::b::b##_##stem##_crFftInv_CoreMT_32f, \
      &zari::b::b##_##stem##_crFft_BlkMerge_32f, &zari::b::b##_##stem##_crFft_BlkSplit_32f

const Split kSplits[] = {
    {"sse3", false, false, SPLIT_FNS(sse3, owns), SPLIT_SSE(sse3, owns)},
    {"sse3m", false, false, SPLIT_FNS(sse3m, zari), SPLIT_SSE(sse3m, zari)},
    {"sse42", false, false, SPLIT_FNS(sse42, owns), SPLIT_SSE(sse42, owns)},
    {"avx", true, false, SPLIT_FNS(avx, owns), nullptr, nullptr, nullptr, nullptr},
    {"avx2", true, true, SPLIT_FNS(avx2, owns), nullptr, nullptr, nullptr, nullptr},
    {"avx512", true, true, SPLIT_FNS(avx512, owns), nullptr, nullptr, nullptr, nullptr},
};

constexpr uint32_t kPassC = 0x3F3504F4u;

// The tables of one order for one family, in exactly-sized allocations, so that the sanitizer
// run sees any read past their ends.
struct Tables {
  Exact<float> twiddles;
  Exact<int32_t> index;
  Tables(int m, bool wide)
      : twiddles(m >= 4 ? twiddle_floats(m) : 0), index((std::size_t(1) << (m - 2)) + 1) {
    if (m >= 4) twiddle_table(m, wide, quarter_sine(m), m, twiddles.data());
    norm_table(m, index);
  }
};

#if !defined(SPLIT_TOP)

// Real and imaginary parts of n values in two guarded arrays, each `re_at` or `im_at` bytes past
// a 64-byte boundary.
struct Pair {
  Guarded<float> re, im;
  Pair(std::size_t n, std::size_t re_at = 0, std::size_t im_at = 0) : re(n, re_at), im(n, im_at) {}
  void load(const std::vector<C>& x) {
    for (std::size_t k = 0; k < x.size(); ++k) re[k] = x[k].re, im[k] = x[k].im;
  }
  std::vector<C> values() const {
    std::vector<C> x(re.size());
    for (std::size_t k = 0; k < x.size(); ++k) x[k] = {re[k], im[k]};
    return x;
  }
  bool intact() const { return re.guards_intact() && im.guards_intact(); }
};

std::vector<C> random_c(std::size_t n, uint32_t seed) {
  const std::vector<float> v = zari_test::random_values<float>(2 * n, seed);
  std::vector<C> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = {v[2 * i], v[2 * i + 1]};
  return x;
}

bool same(const std::vector<C>& a, const std::vector<C>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(C)) == 0;
}

std::string first_difference(const std::vector<C>& got, const std::vector<C>& want) {
  for (std::size_t i = 0; i < got.size() && i < want.size(); ++i)
    if (std::memcmp(&got[i], &want[i], sizeof(C)) != 0)
      return "first difference at " + std::to_string(i) + ": (" + std::to_string(got[i].re) + ", " +
             std::to_string(got[i].im) + ") instead of (" + std::to_string(want[i].re) + ", " +
             std::to_string(want[i].im) + ")";
  return got.size() == want.size() ? "no difference" : "sizes differ";
}

int order(std::size_t n) {
  int m = 0;
  while ((std::size_t(1) << m) < n) ++m;
  return m;
}

bool same_floats(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * 4) == 0;
}

// Where a normal-order call finds its arrays: byte offsets past a 64-byte boundary of the
// source and destination arrays, or the destination being the source.
struct Place {
  int sre, sim, dre, dim;
  bool in_place;
};

// One normal-order call. The work buffer holds exactly 2n floats and its guards show any write
// past them; n = 8 gets no tables and no work buffer at all.
std::vector<C> run_norm(NormFn fn, const Tables& t, const std::vector<C>& x, Place p = {},
                        const std::string& what = "") {
  const std::size_t n = x.size();
  Pair src(n, p.sre, p.sim), dst(n, p.dre, p.dim);
  Guarded<float> work(2 * n);
  src.load(x);
  Pair& out = p.in_place ? src : dst;
  const bool eight = n == 8;
  fn(src.re.data(), src.im.data(), out.re.data(), out.im.data(), int(n),
     eight ? nullptr : t.twiddles.data(), eight ? nullptr : t.index.data(),
     eight ? nullptr : work.data());
  EXPECT_TRUE(src.intact() && dst.intact() && work.guards_intact()) << what << ": guards";
  if (!p.in_place) EXPECT_TRUE(same(src.values(), x)) << what << ": source written";
  return out.values();
}

// One in-place call on bit-reversed input y, the arrays at the given offsets.
std::vector<C> run_inplace(InPlaceFn fn, const Tables& t, const std::vector<C>& y, int re_at = 0,
                           int im_at = 0, const std::string& what = "") {
  const std::size_t n = y.size();
  Pair data(n, re_at, im_at);
  Guarded<float> work(2 * n);
  data.load(y);
  fn(data.re.data(), data.im.data(), int64_t(n), t.twiddles.data(), work.data());
  EXPECT_TRUE(data.intact() && work.guards_intact()) << what << ": guards";
  return data.values();
}

std::vector<C> interleaved_norm(IlNormFn fn, const Tables& t, const std::vector<C>& x) {
  const std::size_t n = x.size();
  Guarded<Zari32fc> src(n), dst(n), work(n);
  std::memcpy(src.data(), x.data(), n * sizeof(C));
  fn(src.data(), dst.data(), int(n), t.twiddles.data(), t.index.data(), work.data());
  std::vector<C> y(n);
  std::memcpy(y.data(), dst.data(), n * sizeof(C));
  return y;
}

// The model's result for natural-order input x.
std::vector<C> model(const Split& s, bool inv, const std::vector<C>& x) {
  const int m = order(x.size());
  if (m == 3) return fft8(x, inv, kPassC);
  std::vector<C> y = bit_reversed(x);
  passes(y, inv, s.wide, {s.fused, kPassC}, quarter_sine(m), m);
  return y;
}

// Relative rms error against FFTW's split-array transform in double precision (the inverse by
// exchanging the real and imaginary arrays). Measured: 0.7 units of 2^-24 at 8 points growing
// to 3.1 at 2^19; a wrong factor or a lost term lands orders of magnitude above.
void expect_accurate(const std::vector<C>& got, const std::vector<C>& x, bool inv,
                     const std::string& what) {
  const std::size_t n = x.size();
  std::vector<double> xr(n), xi(n), yr(n), yi(n);
  fftw_iodim dim{int(n), 1, 1};
  fftw_plan plan = inv ? fftw_plan_guru_split_dft(1, &dim, 0, nullptr, xi.data(), xr.data(),
                                                  yi.data(), yr.data(), FFTW_ESTIMATE)
                       : fftw_plan_guru_split_dft(1, &dim, 0, nullptr, xr.data(), xi.data(),
                                                  yr.data(), yi.data(), FFTW_ESTIMATE);
  ASSERT_NE(plan, nullptr);
  for (std::size_t k = 0; k < n; ++k) xr[k] = x[k].re, xi[k] = x[k].im;
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  double num = 0, den = 0;
  for (std::size_t k = 0; k < n; ++k) {
    num += std::pow(got[k].re - yr[k], 2) + std::pow(got[k].im - yi[k], 2);
    den += yr[k] * yr[k] + yi[k] * yi[k];
  }
  EXPECT_LE(std::sqrt(num / den), std::ldexp(1.0, -24) * (1 + order(n) / 4.0)) << what;
}

class SplitArrays : public ::testing::TestWithParam<Split> {};

// Every order up to 2^17, both directions: the result is the model's bit for bit (so the pass
// constant and the fused twiddle products are the engine's), the same build's interleaved
// entry's, and within single-precision rounding of FFTW's. No placement of the four arrays,
// the destination being the source included, changes a bit, and entry 0 of the index table is
// never read (8 points read no table and no work buffer: they get null pointers).
TEST_P(SplitArrays, NormalOrderEntry) {
  const Split& s = GetParam();
  ZARI_REQUIRE_BUILD(s.build);
  const Place places[] = {{4, 0, 0, 0, false}, {0, 12, 0, 0, false}, {8, 8, 0, 0, false},
                          {0, 0, 4, 0, false}, {0, 0, 0, 16, false}, {0, 0, 20, 28, false},
                          {0, 0, 8, 8, false}, {0, 0, 0, 0, true},   {4, 24, 0, 0, true}};
  for (int m = s.norm_min(); m <= 17; ++m) {
    const std::size_t n = std::size_t(1) << m;
    Tables t(m, s.wide);
    const std::vector<C> x = random_c(n, 100 + m);
    for (bool inv : {false, true}) {
      const std::string what = std::string(s.build) + " normal order n=" + std::to_string(n) +
                               (inv ? " inverse" : " forward");
      const std::vector<C> got = run_norm(s.norm(inv), t, x, {}, what);
      const std::vector<C> want = model(s, inv, x);
      ASSERT_TRUE(same(got, want)) << what << ": " << first_difference(got, want);
      EXPECT_TRUE(same(got, interleaved_norm(s.il_norm(inv), t, x)))
          << what << ": differs from the interleaved entry";
      expect_accurate(got, x, inv, what);
      // The placements choose between load and store forms per call; the orders up to 2^13
      // run every form with both kinds of last pass, and the AVX builds' slices.
      for (const Place& p : places) {
        if (m > 13) break;
        const std::vector<C> y = run_norm(s.norm(inv), t, x, p, what);
        EXPECT_TRUE(same(y, got)) << what << " src +" << p.sre << "/+" << p.sim << " dst "
                                  << (p.in_place ? "= src"
                                                 : "+" + std::to_string(p.dre) + "/+" +
                                                       std::to_string(p.dim))
                                  << ": " << first_difference(y, got);
      }
      if (m > 3) {
        t.index[0] = 0x7FFFFFF0;
        EXPECT_TRUE(same(run_norm(s.norm(inv), t, x, {}, what), got)) << what << ": entry 0 read";
        t.index[0] = 0;
      }
    }
  }
}

// Every order from the shortest in-place length up to 2^17: on bit-reversed input the in-place
// entry gives the normal-order entry's bits on natural-order input, whatever the alignment of
// either array.
TEST_P(SplitArrays, InPlaceEntry) {
  const Split& s = GetParam();
  ZARI_REQUIRE_BUILD(s.build);
  const int offsets[][2] = {{0, 0}, {4, 0}, {0, 12}, {8, 20}, {16, 16}};
  for (int m = s.inplace_min(); m <= 17; ++m) {
    const std::size_t n = std::size_t(1) << m;
    const Tables t(m, s.wide);
    const std::vector<C> x = random_c(n, 200 + m);
    for (bool inv : {false, true}) {
      const std::string what = std::string(s.build) + " in place n=" + std::to_string(n) +
                               (inv ? " inverse" : " forward");
      const std::vector<C> want = run_norm(s.norm(inv), t, x, {}, what);
      for (const auto& o : offsets) {
        const std::vector<C> got =
            run_inplace(s.inplace(inv), t, bit_reversed(x), o[0], o[1], what);
        EXPECT_TRUE(same(got, want))
            << what << " at +" << o[0] << "/+" << o[1] << ": " << first_difference(got, want);
      }
    }
  }
}

// Past 2^17 the plan still follows the order: a schedule of fixed length comparisons runs a
// pass of twice the array's length at 2^18 (the radix-8 passes never reach eight groups) and
// writes past the work buffer. The longer orders are sampled here (the longest ones are the
// opt-in test's): 2^18 against the model bit for bit, 2^18 and 2^19 against FFTW, with the
// in-place entry equal to the normal-order one.
TEST_P(SplitArrays, OrdersPastTheFixedSchedule) {
  const Split& s = GetParam();
  ZARI_REQUIRE_BUILD(s.build);
  for (int m = 18; m <= 19; ++m) {
    const std::size_t n = std::size_t(1) << m;
    const Tables t(m, s.wide);
    const std::vector<C> x = random_c(n, 300 + m);
    for (bool inv : {false, true}) {
      const std::string what =
          std::string(s.build) + " n=" + std::to_string(n) + (inv ? " inverse" : " forward");
      const std::vector<C> got = run_norm(s.norm(inv), t, x, {0, 0, 4, 4, false}, what);
      if (m == 18) {
        const std::vector<C> want = model(s, inv, x);
        ASSERT_TRUE(same(got, want)) << what << ": " << first_difference(got, want);
      }
      expect_accurate(got, x, inv, what);
      EXPECT_TRUE(same(run_inplace(s.inplace(inv), t, bit_reversed(x), 0, 0, what), got))
          << what << ": in place";
    }
  }
}

// Region c of the core's destination is, in split blocks, the normal-order entry's transform of
// x[8v + c]; the values 4 to 7 modulo 8 and entry 0 of the index table are never read; any
// source alignment gives the same bits; nothing past 8n floats is written, and a second call
// four values on fills regions 4 to 7.
TEST_P(SplitArrays, FourSubSequenceCore) {
  const Split& s = GetParam();
  ZARI_REQUIRE_BUILD(s.build);
  if (!s.fwd_core) GTEST_SKIP() << s.build << " has no four-sub-sequence core";
  // Last pass radix 4 (64 points), or radix 8 after none, one or two radix-4 passes.
  for (int m : {6, 7, 8, 9, 12, 14}) {
    const std::size_t n = std::size_t(1) << m;
    Tables t(m, false);
    const std::vector<C> x = random_c(8 * n, 400 + m);
    for (bool inv : {false, true}) {
      const std::string what =
          std::string(s.build) + " core n=" + std::to_string(n) + (inv ? " inverse" : " forward");
      // The sources hold 8n - 4 values: exactly allocated when aligned, so that the sanitizer
      // run sees a read past them; at the given offsets otherwise.
      auto run = [&](const std::vector<C>& in, std::size_t re_at, std::size_t im_at) {
        Guarded<float> dst(8 * n);
        const std::vector<C> used(in.begin(), in.end() - 4);
        if (re_at == 0 && im_at == 0) {
          Exact<float> er(used.size()), ei(used.size());
          for (std::size_t k = 0; k < used.size(); ++k) er[k] = used[k].re, ei[k] = used[k].im;
          s.core(inv)(er.data(), ei.data(), dst.data(), int64_t(n), t.twiddles.data(),
                      t.index.data());
        } else {
          Pair moved(used.size(), re_at, im_at);
          moved.load(used);
          s.core(inv)(moved.re.data(), moved.im.data(), dst.data(), int64_t(n), t.twiddles.data(),
                      t.index.data());
        }
        EXPECT_TRUE(dst.guards_intact()) << what << ": wrote past 8n floats";
        return dst.values();
      };
      std::vector<float> want;
      for (int c = 0; c < 4; ++c) {
        std::vector<C> z(n);
        for (std::size_t v = 0; v < n; ++v) z[v] = x[8 * v + c];
        const std::vector<C> y = run_norm(s.norm(inv), t, z);
        for (std::size_t b = 0; b < n; b += 4) {
          for (int l = 0; l < 4; ++l) want.push_back(y[b + l].re);
          for (int l = 0; l < 4; ++l) want.push_back(y[b + l].im);
        }
      }
      const std::vector<float> got = run(x, 0, 0);
      ASSERT_TRUE(same_floats(got, want)) << what;
      std::vector<C> noisy = x;
      for (std::size_t j = 0; j < noisy.size(); ++j)
        if (j % 8 >= 4) noisy[j] = {NAN, NAN};
      t.index[0] = 0x7FFFFFF0;
      EXPECT_TRUE(same_floats(run(noisy, 0, 0), got))
          << what << ": reads values 4 to 7 mod 8 or entry 0";
      t.index[0] = 0;
      if (m == 6 || m == 12) {
        for (const auto& o : {std::pair<int, int>{4, 0}, {0, 8}, {12, 4}})
          EXPECT_TRUE(same_floats(run(x, o.first, o.second), got))
              << what << " src +" << o.first << "/+" << o.second;
        // Regions 4 to 7 from the sources advanced by four, into the second half of dst.
        Pair src(8 * n);
        src.load(x);
        Guarded<float> dst(16 * n);
        s.core(inv)(src.re.data(), src.im.data(), dst.data(), int64_t(n), t.twiddles.data(),
                    t.index.data());
        s.core(inv)(src.re.data() + 4, src.im.data() + 4, dst.data() + 8 * n, int64_t(n),
                    t.twiddles.data(), t.index.data());
        std::vector<C> shifted(8 * n, C{0, 0});
        for (std::size_t j = 0; j + 4 < 8 * n; ++j) shifted[j] = x[j + 4];
        const std::vector<float> all = dst.values();
        EXPECT_TRUE(same_floats(std::vector<float>(all.begin(), all.begin() + 8 * n), got)) << what;
        EXPECT_TRUE(
            same_floats(std::vector<float>(all.begin() + 8 * n, all.end()), run(shifted, 0, 0)))
            << what << ": second call";
      }
    }
  }
}

// The block moves against the layout they are written to make: every buffer float in its
// place, the scatter leaving the floats between rows alone, whatever the alignment of the two
// arrays (and of every row: a stride that is no multiple of four puts rows off the boundary the
// first ones are on).
TEST_P(SplitArrays, BlockGatherAndScatter) {
  const Split& s = GetParam();
  ZARI_REQUIRE_BUILD(s.build);
  if (!s.merge) GTEST_SKIP() << s.build << " has no split-array block moves";
  struct Shape {
    int rows, len;
    int64_t stride;
  };
  const Shape shapes[] = {{1, 8, 8}, {3, 24, 24}, {4, 8, 12}, {5, 32, 40}, {2, 16, 21}};
  const int offsets[][2] = {{0, 0}, {4, 0}, {0, 8}, {12, 12}};
  for (const Shape& sh : shapes)
    for (const auto& o : offsets) {
      const std::string what = std::string(s.build) + " " + std::to_string(sh.rows) + " rows of " +
                               std::to_string(sh.len) + ", stride " + std::to_string(sh.stride) +
                               ", arrays at +" + std::to_string(o[0]) + "/+" + std::to_string(o[1]);
      const std::size_t span = std::size_t(sh.stride) * (sh.rows - 1) + sh.len;
      const std::size_t floats = 2 * std::size_t(sh.len) * sh.rows;
      const std::vector<float> a = zari_test::random_values<float>(span, 1 + sh.len);
      const std::vector<float> b = zari_test::random_values<float>(span, 2 + sh.len);
      Guarded<float> re(span, o[0]), im(span, o[1]), buf(floats);
      re.fill(a), im.fill(b);
      s.merge(re.data(), im.data(), buf.data(), sh.stride, sh.rows, sh.len);
      std::vector<float> want(floats);
      for (int r = 0; r < sh.rows; ++r)
        for (int k = 0; k < sh.len; ++k) {
          const std::size_t at = 2 * std::size_t(sh.len) * r + 8 * (k / 4) + k % 4;
          want[at] = a[r * sh.stride + k];
          want[at + 4] = b[r * sh.stride + k];
        }
      EXPECT_TRUE(buf.values() == want) << what << ": gather";
      EXPECT_TRUE(re.values() == a && im.values() == b) << what << ": gather wrote its source";
      // Scatter a buffer of other values over the arrays: rows take them, gaps keep theirs.
      const std::vector<float> other = zari_test::random_values<float>(floats, 3 + sh.len);
      buf.fill(other);
      s.scatter(re.data(), im.data(), buf.data(), sh.stride, sh.rows, sh.len);
      std::vector<float> ra = a, rb = b;
      for (int r = 0; r < sh.rows; ++r)
        for (int k = 0; k < sh.len; ++k) {
          const std::size_t at = 2 * std::size_t(sh.len) * r + 8 * (k / 4) + k % 4;
          ra[r * sh.stride + k] = other[at];
          rb[r * sh.stride + k] = other[at + 4];
        }
      EXPECT_TRUE(re.values() == ra && im.values() == rb) << what << ": scatter";
      EXPECT_TRUE(re.guards_intact() && im.guards_intact() && buf.guards_intact())
          << what << ": guards";
    }
  // No rows, or a row length that is no positive multiple of 8 (which would carry a step past
  // the row's end): nothing moves either way.
  for (const Shape& sh : {Shape{0, 8, 8}, Shape{2, 12, 12}, Shape{1, 4, 4}, Shape{1, 0, 8}}) {
    const std::string what =
        std::string(s.build) + " " + std::to_string(sh.rows) + " rows of " + std::to_string(sh.len);
    const std::vector<float> a = zari_test::random_values<float>(24, 4), b(32, 1.0f);
    Guarded<float> re(24), im(24), buf(32);
    re.fill(a), im.fill(a), buf.fill(b);
    s.merge(re.data(), im.data(), buf.data(), sh.stride, sh.rows, sh.len);
    s.scatter(re.data(), im.data(), buf.data(), sh.stride, sh.rows, sh.len);
    EXPECT_TRUE(re.values() == a && im.values() == a && buf.values() == b) << what;
    EXPECT_TRUE(re.guards_intact() && im.guards_intact() && buf.guards_intact()) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, SplitArrays, ::testing::ValuesIn(kSplits),
                         [](const ::testing::TestParamInfo<Split>& i) {
                           return std::string(i.param.build);
                         });

#else  // SPLIT_TOP

// ---- the longest orders, on request -----------------------------------------------------------

// Input values from their index alone, so that no copy of a GiB-sized input is kept.
float value_at(uint64_t j, uint64_t salt) {
  uint64_t z = j * 0x9E3779B97F4A7C15ull + salt;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return float(int64_t(z >> 40) - (int64_t(1) << 23)) * 0x1p-23f;
}

// The 32 bits of i in reverse order, a byte at a time: a bit loop per value would take longer
// than the transforms at 2^29 points.
uint32_t rev32(uint32_t i) {
  static const std::vector<uint8_t> byte = [] {
    std::vector<uint8_t> t(256);
    for (uint32_t b = 0; b < 256; ++b) t[b] = uint8_t(rev(b, 8));
    return t;
  }();
  return uint32_t(byte[i & 255]) << 24 | uint32_t(byte[(i >> 8) & 255]) << 16 |
         uint32_t(byte[(i >> 16) & 255]) << 8 | byte[i >> 24];
}

// A hash of n floats' bits (n even), a word of two at a time, to compare GiB-sized results.
uint64_t fnv(const float* p, std::size_t n, uint64_t h = 1469598103934665603ull) {
  for (std::size_t i = 0; i < n; i += 2) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 1099511628211ull;
  }
  return h;
}

std::size_t available_bytes() {
  std::ifstream f("/proc/meminfo");
  std::string key, unit;
  std::size_t kib = 0;
  while (f >> key >> kib >> unit)
    if (key == "MemAvailable:") return kib * 1024;
  return 0;
}

// X[k] in double by the direct sum, the factor of index a = jk mod n as the product of two
// table entries (a's high and low 15 bits): exact angles, no accumulated rotation.
std::complex<double> direct_bin(int m, uint64_t k, int sign) {
  const uint64_t n = uint64_t(1) << m, mask = n - 1;
  std::vector<std::complex<double> > lo(1 << 15), hi(1 << 15);
  const double two_pi = 6.283185307179586;
  for (uint64_t i = 0; i < lo.size(); ++i) {
    lo[i] = std::polar(1.0, sign * two_pi * double(i) / double(n));
    hi[i] = std::polar(1.0, sign * two_pi * double((i << 15) & mask) / double(n));
  }
  std::complex<double> acc = 0;
  uint64_t a = 0;
  for (uint64_t j = 0; j < n; ++j, a = (a + k) & mask)
    acc += std::complex<double>(value_at(j, 1), value_at(j, 2)) * (hi[a >> 15] * lo[a & 0x7FFF]);
  return acc;
}

// Up to the longest order the twiddle-table builder serves, every build: sampled bins of the
// normal-order transform against the direct sum in double, and the in-place entry on the
// bit-reversed input equal to it bit for bit. Orders whose buffers do not fit in the free memory
// are skipped, and say so.
TEST(SplitArraysTop, LongestOrdersAtSampledBins) {
  for (int m : {22, 25, 29}) {
    const std::size_t n = std::size_t(1) << m;
    // Two data arrays, the work buffer and the twiddle table (2n floats each), the index table
    // and the quarter-wave sine table the twiddles are built from.
    const std::size_t need = 4 * (2 * n) * 3 + n + n;
    if (available_bytes() < need + (std::size_t(1) << 30)) {
      std::printf("order %d skipped: needs %zu MiB\n", m, need >> 20);
      continue;
    }
    const uint64_t bins[] = {0, 1, n / 2 + 3, n - 1, 0x2545F491u & (n - 1)};
    std::complex<double> want[2][5];
    double energy = 0;
    for (std::size_t j = 0; j < n; ++j)
      energy += double(value_at(j, 1)) * value_at(j, 1) + double(value_at(j, 2)) * value_at(j, 2);
    for (int inv = 0; inv < 2; ++inv)
      for (int b = 0; b < 5; ++b) want[inv][b] = direct_bin(m, bins[b], inv ? 1 : -1);
    // Per bin, the error of a correct transform is a few times its rms error.
    const double bound = 4 * std::ldexp(1.0, -24) * (1 + m / 4.0) * std::sqrt(energy);
    for (bool wide : {false, true}) {
      const Tables t(m, wide);
      for (const Split& s : kSplits) {
        if (s.wide != wide || !zari_test::build_supported(s.build)) continue;
        Exact<float> re(n), im(n), work(2 * n);
        for (int inv = 0; inv < 2; ++inv) {
          const std::string what = std::string(s.build) + " order " + std::to_string(m) +
                                   (inv ? " inverse" : " forward");
          for (std::size_t j = 0; j < n; ++j) re[j] = value_at(j, 1), im[j] = value_at(j, 2);
          s.norm(inv)(re.data(), im.data(), re.data(), im.data(), int(n), t.twiddles.data(),
                      t.index.data(), work.data());
          for (int b = 0; b < 5; ++b)
            EXPECT_LE(std::abs(std::complex<double>(re[bins[b]], im[bins[b]]) - want[inv][b]),
                      bound)
                << what << " bin " << bins[b];
          const uint64_t h = fnv(im.data(), n, fnv(re.data(), n));
          for (std::size_t i = 0; i < n; ++i) {
            const uint32_t j = rev32(uint32_t(i)) >> (32 - m);
            re[i] = value_at(j, 1), im[i] = value_at(j, 2);
          }
          s.inplace(inv)(re.data(), im.data(), int64_t(n), t.twiddles.data(), work.data());
          EXPECT_EQ(fnv(im.data(), n, fnv(re.data(), n)), h) << what << ": in place";
        }
      }
    }
  }
}

#endif

}  // namespace
