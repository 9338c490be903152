// The radix passes of the mixed-radix engine against a long-double model of one stage, over a
// table of row lengths and block counts that takes every layout (split-block rows, interleaved
// rows of odd M and of M = 2 mod 4, the final pass), in place and apart, at any alignment; the
// fused passes of two stages against the two passes they replace; the transforms' bits wherever
// their data lie.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dft_harness.h"
#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"

namespace {

using zari_test::cld;
using zari_test::Guarded;

using RadixPass = void (*)(const Zari32fc*, Zari32fc*, int, int, const float*);
using PairPass = void (*)(const Zari32fc*, Zari32fc*, int, int, const float*, const float*);

struct Engine {
  const char* build;
  RadixPass (*radix)(int, int);
  PairPass (*pair)(int, int, int);
  void (*generic[2])(const Zari32fc*, Zari32fc*, int, int, int, const float*, const float*, Zari32fc*);
};
void PrintTo(const Engine& e, std::ostream* os) { *os << e.build; }

#define ENGINE(b)                                                                            \
  Engine {                                                                                   \
    #b, zari::b::b##_ownsDftRadixPass, zari::b::b##_ownsDftPairPass,                         \
    {zari::b::b##_ownscDftFwd_Fact_32fc, zari::b::b##_ownscDftInv_Fact_32fc}                 \
  }
const Engine kEngines[] = {ENGINE(sse3), ENGINE(sse42), ENGINE(avx), ENGINE(avx2), ENGINE(avx512)};

constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

// The stage twiddle table of factor p and row length M as the plan lays it out: rows 1 .. p-1
// of each column for p up to 13 (4-column groups, column pairs, or column pairs after column 0
// for odd M), rows 0 .. p-1 above. Slots no pass may read hold NaN.
std::vector<float> stage_table(int p, int M) {
  std::vector<float> t(2 * p * M, NAN);
  const bool ded = p <= 13;
  for (int k = 0; k < M; ++k) {
    if (ded && M % 2 == 1 && k == 0) continue;
    for (int m = ded ? 1 : 0; m < p; ++m) {
      const long double a = kTwoPi * m * k / (p * M);
      const int r = ded ? m - 1 : m, rows = ded ? p - 1 : p;
      int re, step;
      if (M % 4 == 0) {
        re = 8 * rows * (k / 4) + 8 * r + k % 4;
        step = 4;
      } else if (!ded) {
        re = 2 * (p * k + m);
        step = 1;
      } else if (M % 4 == 2) {
        re = 2 * (2 * rows * (k / 2) + 2 * r + k % 2);
        step = 1;
      } else {
        re = 2 * (rows + 2 * rows * ((k - 1) / 2) + 2 * r + (k - 1) % 2);
        step = 1;
      }
      t[re] = float(std::cos(a));
      t[re + step] = float(-std::sin(a));
    }
  }
  return t;
}

// Float offset of element k of row `row` (rows of M values) and of its imaginary part.
int elem(int row, int M, int k, bool split, int* im) {
  if (split) {
    *im = 4;
    return 2 * row * M + 8 * (k / 4) + k % 4;
  }
  *im = 1;
  return 2 * (row * M + k);
}

// One stage in long double from the same float twiddles: every block's columns twiddled (not
// column 0 of an odd M for p up to 13, whose slots are NaN) and transformed over their p rows.
// Returns the model and, per output, the sum of the magnitudes that went into it (the scale of
// its rounding error).
std::vector<cld> model(const std::vector<float>& in, const std::vector<float>& tw, int p, int M, int count,
                       bool inverse, std::vector<long double>* scale) {
  const int blocks = count == 0 ? 1 : count;
  const bool split = M % 4 == 0;
  const bool ded = p <= 13;
  std::vector<cld> out(size_t(blocks) * p * M);
  scale->assign(out.size(), 0);
  for (int b = 0; b < blocks; ++b)
    for (int k = 0; k < M; ++k) {
      std::vector<cld> t(p);
      for (int m = 0; m < p; ++m) {
        int im;
        const int e = 2 * b * p * M + elem(m, M, k, split, &im);
        t[m] = cld(in[e], in[e + im]);
        if (m == 0 || (ded && M % 2 == 1 && k == 0)) continue;
        int wim;
        const int rows = ded ? p - 1 : p, r = ded ? m - 1 : m;
        int w;
        if (split)
          w = 8 * rows * (k / 4) + 8 * r + k % 4, wim = 4;
        else if (!ded)
          w = 2 * (p * k + m), wim = 1;
        else if (M % 4 == 2)
          w = 2 * (2 * rows * (k / 2) + 2 * r + k % 2), wim = 1;
        else
          w = 2 * (rows + 2 * rows * ((k - 1) / 2) + 2 * r + (k - 1) % 2), wim = 1;
        const cld wv(tw[w], tw[w + wim]);
        t[m] *= inverse ? std::conj(wv) : wv;
      }
      for (int j = 0; j < p; ++j) {
        cld y = 0;
        long double s = 0;
        for (int m = 0; m < p; ++m) {
          const long double a = kTwoPi * ((j * m) % p) / p;
          y += t[m] * cld(std::cos(a), (inverse ? 1 : -1) * std::sin(a));
          s += std::abs(t[m]);
        }
        const size_t o = size_t(b) * p * M + size_t(j) * M + k;
        out[o] = y;
        (*scale)[o] = s;
      }
    }
  return out;
}

// The output of a pass (interleaved after a final pass, else in the input's layout) as values
// in model order.
std::vector<cld> read_out(const float* d, int p, int M, int count) {
  const int blocks = count == 0 ? 1 : count;
  const bool split = M % 4 == 0 && count != 0;
  std::vector<cld> v(size_t(blocks) * p * M);
  for (int b = 0; b < blocks; ++b)
    for (int j = 0; j < p; ++j)
      for (int k = 0; k < M; ++k) {
        int im;
        const int e = 2 * b * p * M + elem(j, M, k, split, &im);
        v[size_t(b) * p * M + size_t(j) * M + k] = cld(d[e], d[e + im]);
      }
  return v;
}

struct Shape {
  int M, count;
};
// Split-block rows (final and inner passes, groups pairing within a row and across blocks),
// odd M (column 0 of several blocks at once) and M = 2 mod 4, with block counts that leave
// vectors short.
const Shape kShapes[] = {{4, 0}, {8, 0},  {12, 0}, {20, 0}, {4, 1}, {4, 3}, {8, 2},  {12, 3},
                         {16, 1}, {1, 5}, {3, 1},  {3, 9},  {5, 2}, {9, 3}, {15, 1}, {2, 1},
                         {2, 5},  {6, 1}, {6, 3},  {10, 2}, {14, 9}};

// One pass against the model at three placements (apart and aligned, in place 4 bytes off,
// apart with source and destination 8 and 12 bytes off), which must agree bit for bit; every
// block of a call also gives the bits of a call on that block alone.
void check_pass(int p, bool inverse, const Shape& s, const std::vector<float>& tw,
                const std::function<void(const Zari32fc*, Zari32fc*, int, int)>& run) {
  SCOPED_TRACE(testing::Message() << "p " << p << (inverse ? " inverse" : " forward") << " M " << s.M << " count "
                                  << s.count);
  const int blocks = s.count == 0 ? 1 : s.count;
  const int n = blocks * p * s.M;
  const auto in = zari_test::random_values<float>(2 * n, 97 * p + 13 * s.M + s.count);
  std::vector<long double> scale;
  const auto want = model(in, tw, p, s.M, s.count, inverse, &scale);

  Guarded<float> a(2 * n), b(2 * n), c(2 * n, 4), e(2 * n, 8), f(2 * n, 12);
  a.fill(in);
  run(reinterpret_cast<const Zari32fc*>(a.data()), reinterpret_cast<Zari32fc*>(b.data()), s.M, s.count);
  const auto got = read_out(b.data(), p, s.M, s.count);
  for (size_t i = 0; i < want.size(); ++i) {
    const long double err = std::abs(cld(got[i].real(), got[i].imag()) - want[i]);
    ASSERT_LE(err, 4 * p * 0x1p-24L * scale[i]) << "output " << i;
  }
  EXPECT_TRUE(zari_test::same_bits(a.data(), in.data(), in.size())) << "source written";
  c.fill(in);
  run(reinterpret_cast<const Zari32fc*>(c.data()), reinterpret_cast<Zari32fc*>(c.data()), s.M, s.count);
  EXPECT_TRUE(zari_test::same_bits(c.data(), b.data(), 2 * n)) << "in place";
  e.fill(in);
  run(reinterpret_cast<const Zari32fc*>(e.data()), reinterpret_cast<Zari32fc*>(f.data()), s.M, s.count);
  EXPECT_TRUE(zari_test::same_bits(f.data(), b.data(), 2 * n)) << "misaligned";
  EXPECT_TRUE(a.guards_intact() && b.guards_intact() && c.guards_intact() && e.guards_intact() && f.guards_intact());
  if (s.count < 2) return;
  const int per = 2 * p * s.M;
  for (int blk = 0; blk < s.count; ++blk) {
    std::vector<float> one(in.begin() + blk * per, in.begin() + (blk + 1) * per);
    run(reinterpret_cast<const Zari32fc*>(one.data()), reinterpret_cast<Zari32fc*>(one.data()), s.M, 1);
    EXPECT_TRUE(zari_test::same_bits(one.data(), b.data() + blk * per, per)) << "block " << blk << " alone";
  }
}

class DftPasses : public ::testing::TestWithParam<Engine> {};

TEST_P(DftPasses, DedicatedPassesMatchTheModel) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (int p = 2; p <= 7; ++p)
    for (bool inverse : {false, true}) {
      const RadixPass pass = GetParam().radix(p, inverse);
      ASSERT_NE(pass, nullptr) << p;
      for (const Shape& s : kShapes) {
        const auto tw = stage_table(p, s.M);
        check_pass(p, inverse, s, tw,
                   [&](const Zari32fc* x, Zari32fc* y, int M, int count) { pass(x, y, M, count, tw.data()); });
        if (HasFailure()) return;
      }
    }
}

// Odd factors on either side of 13 (the two twiddle arrangements) and an even one.
TEST_P(DftPasses, GenericPassMatchesTheModel) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (int p : {4, 11, 13, 17, 23})
    for (bool inverse : {false, true}) {
      std::vector<float> roots(2 * p);
      for (int r = 0; r < p; ++r) {
        roots[2 * r] = float(std::cos(kTwoPi * r / p));
        roots[2 * r + 1] = float(-std::sin(kTwoPi * r / p));
      }
      std::vector<Zari32fc> scratch(4 * p + 1);
      for (const Shape& s : kShapes) {
        const auto tw = stage_table(p, s.M);
        check_pass(p, inverse, s, tw, [&](const Zari32fc* x, Zari32fc* y, int M, int count) {
          // An odd scratch address: the pass finds its aligned part.
          GetParam().generic[inverse](x, y, p, M, count, roots.data(), tw.data(), scratch.data() + 1);
        });
        if (HasFailure()) return;
      }
    }
}

// Two neighbouring stages of descending factors in one sweep give the bits of their two passes,
// final pass included, in place and apart.
TEST_P(DftPasses, FusedPassesGiveTheBitsOfTheirTwoPasses) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const int pairs[][2] = {{3, 3}, {4, 3}, {4, 4}, {5, 3}, {5, 4}, {5, 5}, {7, 3}, {7, 4}, {7, 5}, {7, 7}};
  for (const auto& pq : pairs)
    for (bool inverse : {false, true})
      for (int M2 : {4, 8, 12})
        for (int count : {0, 1, 3}) {
          const int p1 = pq[0], p2 = pq[1], M = p2 * M2, blocks = count == 0 ? 1 : count;
          SCOPED_TRACE(testing::Message() << p1 << "x" << p2 << (inverse ? " inverse" : " forward") << " M " << M
                                          << " count " << count);
          const PairPass fused = GetParam().pair(p1, p2, inverse);
          ASSERT_NE(fused, nullptr);
          const auto outer = stage_table(p1, M), inner = stage_table(p2, M2);
          const int n = blocks * p1 * M;
          const auto in = zari_test::random_values<float>(2 * n, 31 * p1 + p2 + M + count);
          std::vector<float> two(in), apart(2 * n), one(in);
          auto* t = reinterpret_cast<Zari32fc*>(two.data());
          GetParam().radix(p2, inverse)(t, t, M2, blocks * p1, inner.data());
          GetParam().radix(p1, inverse)(t, t, M, count, outer.data());
          fused(reinterpret_cast<const Zari32fc*>(in.data()), reinterpret_cast<Zari32fc*>(apart.data()), M, count,
                outer.data(), inner.data());
          EXPECT_EQ(apart, two);
          auto* o = reinterpret_cast<Zari32fc*>(one.data());
          fused(o, o, M, count, outer.data(), inner.data());
          EXPECT_EQ(one, two) << "in place";
        }
}

// The forward and inverse recombinations give the bits of their scalar formulas at every M
// from 9 to 40, whichever vector width reaches each pair, the middle pair included.
TEST_P(DftPasses, RecombinationsHaveTheirScalarRoundings) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::string b = GetParam().build;
  using Fwd = void (*)(Zari32f*, int, const float*);
  using Inv = void (*)(const Zari32f*, Zari32f*, int, const float*);
  const struct {
    const char* build;
    Fwd fwd;
    Inv inv;
  } rows[] = {{"sse3", zari::sse3::sse3_ownsrDftFwdRecombine_32f, zari::sse3::sse3_ownsrDftInvRecombine_32f},
              {"sse42", zari::sse42::sse42_ownsrDftFwdRecombine_32f, zari::sse42::sse42_ownsrDftInvRecombine_32f},
              {"avx", zari::avx::avx_ownsrDftFwdRecombine_32f, zari::avx::avx_ownsrDftInvRecombine_32f},
              {"avx2", zari::avx2::avx2_ownsrDftFwdRecombine_32f, zari::avx2::avx2_ownsrDftInvRecombine_32f},
              {"avx512", zari::avx512::avx512_ownsrDftFwdRecombine_32f,
               zari::avx512::avx512_ownsrDftInvRecombine_32f}};
  for (const auto& r : rows) {
    if (b != r.build) continue;
    for (int M = 9; M <= 40; ++M) {
      // Any table values will do: the formulas are what is checked.
      const auto table = zari_test::random_values<float>(2 * ((2 * M + 3) / 4), M);
      const auto z = zari_test::random_values<float>(2 * M, 100 + M);
      std::vector<float> f(z), want(z);
      r.fwd(f.data(), M, table.data());
      want[0] = z[0] + z[1];
      want[1] = z[0] - z[1];
      for (int k = 1; k <= M / 2; ++k) {
        const float pr = z[2 * k], pi = z[2 * k + 1], qr = z[2 * (M - k)], qi = z[2 * (M - k) + 1];
        const float dr = pr - qr, di = pi + qi, beta = table[2 * k - 2], alpha = table[2 * k - 1];
        const float tr = alpha * dr + beta * di, ti = alpha * di - beta * dr;
        want[2 * (M - k)] = pr - tr;
        want[2 * (M - k) + 1] = ti - pi;
        want[2 * k] = qr + tr;
        want[2 * k + 1] = ti - qi;
      }
      EXPECT_TRUE(zari_test::same_bits(f.data(), want.data(), f.size())) << "forward M " << M;
      std::vector<float> g(2 * M);
      r.inv(z.data(), g.data(), M, table.data());
      want[0] = z[0] + z[1];
      want[1] = z[0] - z[1];
      for (int k = 1; k <= M / 2; ++k) {
        const float pr = z[2 * k], pi = z[2 * k + 1], qr = z[2 * (M - k)], qi = z[2 * (M - k) + 1];
        const float sr = pr + qr, si = pi - qi, dr = pr - qr, di = pi + qi;
        const float c = table[2 * k - 2], s = table[2 * k - 1];
        const float tr = s * dr - c * di, ti = c * dr + s * di;
        if (2 * k == M) {
          want[2 * k] = 2.0f * pr;
          want[2 * k + 1] = -2.0f * pi;
        } else {
          want[2 * k] = sr + tr;
          want[2 * k + 1] = si + ti;
          want[2 * (M - k)] = sr - tr;
          want[2 * (M - k) + 1] = ti - si;
        }
      }
      EXPECT_TRUE(zari_test::same_bits(g.data(), want.data(), g.size())) << "inverse M " << M;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, DftPasses, ::testing::ValuesIn(kEngines), zari_test::BuildName());

// The transforms give the same bits for the same input wherever source and destination lie: in
// place or apart, at any alignment. Lengths with each innermost factor (its column kernel, or
// the one-column path of 11, 13 and those above 16), breadth-first and depth-first walks, both
// row layouts and fused passes.
class DftBits : public ::testing::TestWithParam<dft_test::Ops> {};

TEST_P(DftBits, TransformsDoNotDependOnWhereTheDataLie) {
  const dft_test::Ops& ops = GetParam();
  ZARI_REQUIRE_BUILD(ops.build);
  // Innermost factor: 70: 2, 63: 3, 100: 4, 175: 5, 42: 6, 539: 7, 120: 8, 240: 16, 143: 11,
  // 221: 13, 323: 17; 2310 and 4620 go depth-first, 7680 with fused passes.
  for (int n : {70, 63, 100, 175, 42, 539, 120, 240, 143, 221, 323, 2310, 4620, 7680}) {
    SCOPED_TRACE(testing::Message() << "N " << n);
    dft_test::Spec spec(ops, false, n, scaleNone, 0), moved(ops, false, n, scaleNone, 36);
    ASSERT_EQ(spec.status, statusOk);
    ASSERT_EQ(moved.status, statusOk);
    const auto v = zari_test::random_values<float>(2 * n, n);
    for (bool inverse : {false, true}) {
      auto run = inverse ? ops.invC : ops.fwdC;
      Guarded<float> a(2 * n), b(2 * n), c(2 * n, 4), d(2 * n, 12);
      a.fill(v);
      ASSERT_EQ(run(reinterpret_cast<Zari32fc*>(a.data()), reinterpret_cast<Zari32fc*>(b.data()), spec.spec(),
                    spec.work()),
                statusOk);
      c.fill(v);
      run(reinterpret_cast<Zari32fc*>(c.data()), reinterpret_cast<Zari32fc*>(c.data()), moved.spec(), moved.work());
      EXPECT_TRUE(zari_test::same_bits(c.data(), b.data(), 2 * n)) << "in place, misaligned";
      run(reinterpret_cast<Zari32fc*>(a.data()), reinterpret_cast<Zari32fc*>(d.data()), moved.spec(), moved.work());
      EXPECT_TRUE(zari_test::same_bits(d.data(), b.data(), 2 * n)) << "apart, misaligned";
    }
  }
}

// One initialised transform serves threads that run at once, each with its own work buffer:
// every thread, every time, gives the bits of one run on its own (nothing of a run is kept in
// the transform's buffer or in shared state). The convolver's lengths of a host block of 441
// and 480, real and complex.
TEST_P(DftBits, EveryThreadGivesTheSameBits) {
  const dft_test::Ops& ops = GetParam();
  ZARI_REQUIRE_BUILD(ops.build);
  constexpr int kThreads = 4, kRuns = 3;
  for (int n : {1764, 3840, 7680})
    for (bool real : {true, false}) {
      SCOPED_TRACE(testing::Message() << "N " << n << (real ? " real" : " complex"));
      int sizes[3];
      ASSERT_EQ((real ? ops.getSizeR : ops.getSizeC)(n, scaleInverseByN, 1, &sizes[0], &sizes[1], &sizes[2]),
                statusOk);
      std::vector<Zari8u> spec(sizes[0]), init(sizes[1] + 1);
      ASSERT_EQ((real ? ops.initR : ops.initC)(n, scaleInverseByN, 1, spec.data(), init.data()), statusOk);
      const auto x = zari_test::random_values<float>(2 * n + 2, n + 1);
      // Forward then inverse: both directions of both kinds.
      const auto round_trip = [&](std::vector<float>& mid, std::vector<float>& out, Zari8u* work) {
        if (real) {
          ops.fwdR(x.data(), mid.data(), spec.data(), work);
          ops.invR(mid.data(), out.data(), spec.data(), work);
        } else {
          ops.fwdC(reinterpret_cast<const Zari32fc*>(x.data()), reinterpret_cast<Zari32fc*>(mid.data()), spec.data(),
                   work);
          ops.invC(reinterpret_cast<const Zari32fc*>(mid.data()), reinterpret_cast<Zari32fc*>(out.data()),
                   spec.data(), work);
        }
      };
      std::vector<float> mid0(2 * n + 2), out0(2 * n + 2);
      std::vector<Zari8u> work0(sizes[2] + 1);
      round_trip(mid0, out0, work0.data());
      bool same[kThreads] = {};
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
          std::vector<float> mid(2 * n + 2), out(2 * n + 2);
          std::vector<Zari8u> work(sizes[2] + 1);
          same[t] = true;
          for (int r = 0; r < kRuns; ++r) {
            round_trip(mid, out, work.data());
            same[t] = same[t] && std::memcmp(mid.data(), mid0.data(), mid.size() * sizeof(float)) == 0 &&
                      std::memcmp(out.data(), out0.data(), out.size() * sizeof(float)) == 0;
          }
        });
      for (auto& t : threads) t.join();
      for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(same[t]) << "thread " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, DftBits, ::testing::ValuesIn(dft_test::kOps),
                         [](const ::testing::TestParamInfo<dft_test::Ops>& info) {
                           return std::string(info.param.build);
                         });

}  // namespace
