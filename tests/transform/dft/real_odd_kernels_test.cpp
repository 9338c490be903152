// The kernels of the real odd-length engine, called directly in every build: each against a
// long-double real DFT of the stage it computes, with twiddle rows the kernels must not read set
// to NaN and destinations pre-filled with a pattern that no result has, so that a float left
// unwritten, or one written outside the blocks, shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"

namespace {

using zari_test::cld;
using zari_test::Guarded;

using FirstPass = void (*)(const Zari32f*, int, Zari32f*, int, int, const int32_t*);
using Radix = void (*)(const Zari32f*, Zari32f*, int, int, const Zari32fc*);
using Generic = void (*)(const Zari32f*, Zari32f*, int, int, const Zari32fc*, const Zari32fc*, Zari32f*);

const int kDedicated[] = {5, 7, 11, 13};

// One build's fourteen kernels; the second index is 0 forward, 1 inverse.
struct Kernels {
  const char* build;
  FirstPass first[2][2];  // q = 11, 13
  Radix radix[4][2];      // p = 5, 7, 11, 13
  Generic generic[2];
};
void PrintTo(const Kernels& k, std::ostream* os) { *os << k.build; }

#define RODD_K(b, name) &zari::b::b##_##name
#define RODD_KERNELS(b)                                                                                    \
  Kernels {                                                                                                \
#b, {{RODD_K(b, ownsrDftFwd_Prime11_32f), RODD_K(b, ownsrDftInv_Prime11_32f)},                         \
         {RODD_K(b, ownsrDftFwd_Prime13_32f), RODD_K(b, ownsrDftInv_Prime13_32f)}},                        \
        {{RODD_K(b, ownsrDftFwd_Fact5_32f), RODD_K(b, ownsrDftInv_Fact5_32f)},                             \
         {RODD_K(b, ownsrDftFwd_Fact7_32f), RODD_K(b, ownsrDftInv_Fact7_32f)},                             \
         {RODD_K(b, ownsrDftFwd_Fact11_32f), RODD_K(b, ownsrDftInv_Fact11_32f)},                           \
         {RODD_K(b, ownsrDftFwd_Fact13_32f), RODD_K(b, ownsrDftInv_Fact13_32f)}},                          \
        {RODD_K(b, ownsrDftFwd_Fact_32f), RODD_K(b, ownsrDftInv_Fact_32f)},                                \
  }
const Kernels kBuilds[] = {RODD_KERNELS(sse3), RODD_KERNELS(sse42), RODD_KERNELS(avx), RODD_KERNELS(avx2),
                           RODD_KERNELS(avx512)};

bool dedicated(int p) { return p == 5 || p == 7 || p == 11 || p == 13; }
int dedicated_slot(int p) { return p == 5 ? 0 : p == 7 ? 1 : p == 11 ? 2 : 3; }

const long double kTwoPi = 6.283185307179586476925286766559005768L;

// The packed half spectrum of a real sequence of odd length: X0, Re X1, Im X1, ...
std::vector<long double> packed(const std::vector<long double>& x) {
  std::vector<cld> z(x.begin(), x.end());
  const std::vector<cld> X = zari_test::reference_dft(z, -1);
  std::vector<long double> out(x.size());
  out[0] = X[0].real();
  for (std::size_t k = 1; 2 * k < x.size(); ++k) {
    out[2 * k - 1] = X[k].real();
    out[2 * k] = X[k].imag();
  }
  return out;
}

std::vector<float> to_float(const std::vector<long double>& v) { return std::vector<float>(v.begin(), v.end()); }

long double relative_rms(const float* got, const long double* want, std::size_t n) {
  long double num = 0, den = 0;
  for (std::size_t i = 0; i < n; ++i) {
    num += (got[i] - want[i]) * (got[i] - want[i]);
    den += want[i] * want[i];
  }
  return std::sqrt(num / den);
}

// The guard pattern of the test buffers, as a float: no result of these tests has these bits.
bool untouched(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return bits == 0xC5C5C5C5u;
}
int count_untouched(const Guarded<float>& g) {
  int n = 0;
  for (std::size_t i = 0; i < g.size(); ++i) n += untouched(g[i]);
  return n;
}

constexpr long double kTol = 5e-7L;

// One radix stage: count blocks of a real sequence of p*M points, the sub-spectra of each
// block's p decimated sequences (floats, and exactly), its merged spectrum, and the stage's
// twiddle rows with NaN wherever a kernel must not look (row 0, rows above (M-1)/2, and the
// generic rows' entry 0).
struct Stage {
  int p, M, count;
  std::vector<long double> sub, merged;
  std::vector<Zari32fc> tw, dir;

  Stage(int p_, int M_, int count_, uint32_t seed) : p(p_), M(M_), count(count_) {
    const int n = p * M;
    const auto x = zari_test::random_values<float>(std::size_t(n) * count, seed);
    for (int b = 0; b < count; ++b) {
      std::vector<long double> block(x.begin() + b * n, x.begin() + (b + 1) * n);
      for (int m = 0; m < p; ++m) {
        std::vector<long double> dec(M);
        for (int t = 0; t < M; ++t) dec[t] = block[m + p * t];
        const auto s = packed(dec);
        sub.insert(sub.end(), s.begin(), s.end());
      }
      const auto y = packed(block);
      merged.insert(merged.end(), y.begin(), y.end());
    }
    const int width = dedicated(p) ? p - 1 : p;
    const int first = dedicated(p) ? 1 : 0;
    tw.assign(std::size_t(width) * M, Zari32fc{NAN, NAN});
    for (int k = 1; k <= (M - 1) / 2; ++k)
      for (int m = 1; m < p; ++m) {
        const long double a = kTwoPi * m * k / n;
        tw[k * width + m - first] = {float(std::cos(a)), float(-std::sin(a))};
      }
    for (int t = 0; t < p; ++t) dir.push_back({float(std::cos(kTwoPi * t / p)), float(-std::sin(kTwoPi * t / p))});
  }
  std::size_t floats() const { return std::size_t(p) * M * count; }
};

// Runs the build's pass of the stage in one direction on src; checks that src is unchanged,
// that nothing outside the blocks (or the generic pass's scratch) was written and that every
// float of the blocks was.
std::vector<float> run_pass(const Kernels& k, const Stage& s, bool inverse, const std::vector<float>& in) {
  Guarded<float> src(in.size(), 4), dst(s.floats(), 8);
  src.fill(in);
  const int n = s.p * s.M;
  if (dedicated(s.p)) {
    k.radix[dedicated_slot(s.p)][inverse](src.data(), dst.data(), s.M, s.count, s.tw.data());
  } else {
    Guarded<float> scratch(s.M == 1 ? s.p - 1 : 2 * (s.p - 1), 12);
    for (int b = 0; b < s.count; ++b)
      k.generic[inverse](src.data() + b * n, dst.data() + b * n, s.p, s.M, s.dir.data(), s.tw.data(),
                         scratch.data());
    EXPECT_TRUE(scratch.guards_intact()) << "scratch beyond its 2(p-1) floats";
  }
  EXPECT_TRUE(zari_test::same_bits(src.data(), in.data(), in.size())) << "source written";
  EXPECT_TRUE(dst.guards_intact()) << "written outside the blocks";
  EXPECT_EQ(count_untouched(dst), 0) << "floats of the blocks left unwritten";
  return dst.values();
}

struct StageCase {
  int p, M, count;
};

// Dedicated and generic factors, M = 1 (column 0 alone) and up, several blocks on one table.
std::vector<StageCase> stage_cases() {
  std::vector<StageCase> rows;
  for (int p : kDedicated)
    for (int M : {1, 3, 5, 9, 27}) rows.push_back({p, M, M == 27 ? 1 : 3});
  for (int p : {3, 5, 7, 17, 19, 23, 29, 31, 37, 41, 43, 47})
    for (int M : {1, 3, 17}) rows.push_back({p, M, 2});
  return rows;
}

class RealOddKernels : public ::testing::TestWithParam<Kernels> {};

TEST_P(RealOddKernels, RadixPassesComputeTheRealDftOfTheirStage) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (const StageCase& c : stage_cases()) {
    SCOPED_TRACE(testing::Message() << "p " << c.p << " M " << c.M << " blocks " << c.count
                                    << (dedicated(c.p) ? " dedicated" : " generic"));
    const Stage s(c.p, c.M, c.count, 100u * c.p + c.M);
    const auto fwd = run_pass(GetParam(), s, false, to_float(s.sub));
    const auto inv = run_pass(GetParam(), s, true, to_float(s.merged));
    std::vector<long double> scaled(s.sub);
    for (auto& v : scaled) v *= c.p;
    const std::size_t n = std::size_t(c.p) * c.M;
    for (int b = 0; b < c.count; ++b) {
      EXPECT_LT(relative_rms(fwd.data() + b * n, s.merged.data() + b * n, n), kTol) << "forward block " << b;
      EXPECT_LT(relative_rms(inv.data() + b * n, scaled.data() + b * n, n), kTol) << "inverse block " << b;
    }
    if (HasFailure()) return;
  }
}

TEST_P(RealOddKernels, RadixPassesWithoutBlocksWriteNothing) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Stage s(7, 3, 1, 7);
  const auto in = to_float(s.sub);
  for (int p : kDedicated)
    for (bool inverse : {false, true})
      for (int count : {0, -1}) {
        Guarded<float> dst(4 * 13 * 3);
        GetParam().radix[dedicated_slot(p)][inverse](in.data(), dst.data(), 3, count, s.tw.data());
        EXPECT_EQ(count_untouched(dst), int(dst.size())) << p << " count " << count;
        EXPECT_TRUE(dst.guards_intact());
      }
}

// Strided columns through a table of block starts: one contiguous column, a breadth-first layout
// whose starts are not ascending (12 columns covering 12q elements), and a lone block that starts
// off zero.
struct Columns {
  int stride, cols;
  std::vector<int32_t> index;
};
const Columns kColumns[] = {
    {1, 1, {0}},
    {6, 2, {0, 3, 1, 4, 2, 5}},
    {5, 3, {2}},
};

TEST_P(RealOddKernels, FirstPassesGatherAndScatterTheirColumns) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (int qi = 0; qi < 2; ++qi) {
    const int q = qi == 0 ? 11 : 13;
    for (const Columns& c : kColumns) {
      const int blocks = int(c.index.size());
      const int64_t step = int64_t(c.stride) * c.cols;
      SCOPED_TRACE(testing::Message() << "q " << q << " stride " << c.stride << " cols " << c.cols << " blocks "
                                      << blocks);
      int span = 0;
      for (int32_t start : c.index) span = std::max<int>(span, start + (c.cols - 1) * c.stride + (q - 1) * step + 1);
      const auto x = zari_test::random_values<float>(span, 31u * q + span);
      std::vector<long double> spectra;
      std::vector<bool> is_column(span, false);
      for (int b = 0; b < blocks; ++b)
        for (int col = 0; col < c.cols; ++col) {
          std::vector<long double> column(q);
          for (int t = 0; t < q; ++t) {
            const int64_t at = c.index[b] + col * c.stride + t * step;
            column[t] = x[at];
            is_column[at] = true;
          }
          const auto y = packed(column);
          spectra.insert(spectra.end(), y.begin(), y.end());
        }
      // Forward: the spectra one after another, in block and column order.
      Guarded<float> src(span, 4), out(spectra.size(), 8);
      src.fill(x);
      GetParam().first[qi][0](src.data(), c.stride, out.data(), c.cols, blocks, c.index.data());
      EXPECT_TRUE(zari_test::same_bits(src.data(), x.data(), span)) << "source written";
      EXPECT_TRUE(out.guards_intact());
      EXPECT_EQ(count_untouched(out), 0);
      EXPECT_LT(relative_rms(out.data(), spectra.data(), spectra.size()), kTol);
      // Inverse: q times every column's samples back in their places, and nothing else written.
      const auto in = to_float(spectra);
      Guarded<float> back(span, 12);
      GetParam().first[qi][1](in.data(), c.stride, back.data(), c.cols, blocks, c.index.data());
      EXPECT_TRUE(back.guards_intact());
      std::vector<float> got;
      std::vector<long double> want;
      for (int i = 0; i < span; ++i) {
        EXPECT_EQ(untouched(back[i]), !is_column[i]) << "element " << i;
        if (is_column[i]) {
          got.push_back(back[i]);
          want.push_back(static_cast<long double>(q) * x[i]);
        }
      }
      EXPECT_LT(relative_rms(got.data(), want.data(), want.size()), kTol);
    }
  }
}

TEST_P(RealOddKernels, FirstPassesWithoutColumnsWriteNothing) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const int32_t index[] = {0, 1};
  const std::vector<float> in(4 * 13, 1.0f);
  const struct {
    int stride, cols, blocks;
  } rows[] = {{1, 1, 0}, {1, 1, -2}, {1, 0, 2}, {0, 2, 2}, {-1, 2, 2}, {2, -1, 2}};
  for (int qi = 0; qi < 2; ++qi)
    for (bool inverse : {false, true})
      for (const auto& r : rows) {
        Guarded<float> dst(4 * 13);
        GetParam().first[qi][inverse](in.data(), r.stride, dst.data(), r.cols, r.blocks, index);
        EXPECT_EQ(count_untouched(dst), int(dst.size()))
            << "stride " << r.stride << " cols " << r.cols << " blocks " << r.blocks;
        EXPECT_TRUE(dst.guards_intact());
      }
}

INSTANTIATE_TEST_SUITE_P(Builds, RealOddKernels, ::testing::ValuesIn(kBuilds), zari_test::BuildName());

// The builds without fused multiply-add give the same bits, and so do avx2 and avx512, except in
// the generic pass's column-0 sums (bins jM of the forward, sub-spectra bins 0 of the inverse),
// where only avx512 fuses every product.
TEST(RealOddKernelGroups, AgreeBitForBitWithinEachGroup) {
  for (const Kernels& k : kBuilds) ZARI_REQUIRE_BUILD(k.build);
  auto same = [](const std::vector<float>& a, const std::vector<float>& b, const std::vector<bool>& skip) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!skip[i] && !zari_test::same_bits(&a[i], &b[i], 1)) return false;
    return true;
  };
  for (const StageCase& c : stage_cases()) {
    SCOPED_TRACE(testing::Message() << "p " << c.p << " M " << c.M);
    const Stage s(c.p, c.M, c.count, 7u * c.p + c.M);
    for (bool inverse : {false, true}) {
      const auto in = to_float(inverse ? s.merged : s.sub);
      std::vector<std::vector<float>> out;
      for (const Kernels& k : kBuilds) out.push_back(run_pass(k, s, inverse, in));
      const std::vector<bool> none(out[0].size(), false);
      std::vector<bool> column0(none);
      if (!dedicated(c.p))
        for (int b = 0; b < c.count; ++b)
          for (int j = 1; j < c.p; ++j) {
            const int64_t base = int64_t(b) * c.p * c.M;
            if (inverse) column0[base + j * c.M] = true;
            if (!inverse && 2 * j < c.p) column0[base + 2 * j * c.M - 1] = column0[base + 2 * j * c.M] = true;
          }
      EXPECT_TRUE(same(out[0], out[1], none) && same(out[0], out[2], none)) << (inverse ? "inverse" : "forward");
      EXPECT_TRUE(same(out[3], out[4], column0)) << (inverse ? "inverse" : "forward");
    }
  }
  for (int qi = 0; qi < 2; ++qi)
    for (bool inverse : {false, true}) {
      const Columns& c = kColumns[1];
      const int q = qi == 0 ? 11 : 13, n = 12 * q;
      const auto in = zari_test::random_values<float>(n, 5u + q);
      std::vector<std::vector<float>> out;
      for (const Kernels& k : kBuilds) {
        std::vector<float> o(n);
        k.first[qi][inverse](in.data(), c.stride, o.data(), c.cols, int(c.index.size()), c.index.data());
        out.push_back(o);
      }
      EXPECT_EQ(out[0], out[1]);
      EXPECT_EQ(out[0], out[2]);
      EXPECT_EQ(out[3], out[4]);
    }
}

// The separately rounded order, spelled out for the radix-5 pass that every dedicated pass
// follows: in column 0 the centre joins the first product of a cosine sum, elsewhere it comes
// last; and for the first pass of 11, where it always comes last.
TEST(RealOddKernelOrder, SeparatelyRoundedBuildsKeepTheStatedOrder) {
  ZARI_REQUIRE_BUILD("sse3");
  const Kernels& k = kBuilds[0];
  const float c1 = 0.309017f, c2 = -0.809017f, s1 = -0.95105654f, s2 = -0.58778524f;
  const int M = 5;
  const Stage st(5, M, 1, 55);
  const auto x = to_float(st.sub);
  std::vector<float> want(5 * M);
  {
    const float x0 = x[0], a1 = x[M] + x[4 * M], a2 = x[2 * M] + x[3 * M], d1 = x[M] - x[4 * M],
                d2 = x[2 * M] - x[3 * M];
    want[0] = (x0 + a1) + a2;
    want[2 * M - 1] = (c1 * a1 + x0) + c2 * a2;
    want[2 * M] = s1 * d1 + s2 * d2;
    want[4 * M - 1] = (c2 * a1 + x0) + c1 * a2;
    want[4 * M] = s2 * d1 - s1 * d2;
  }
  for (int kk = 1; kk <= (M - 1) / 2; ++kk) {
    float zr[5], zi[5];
    for (int m = 1; m < 5; ++m) {
      const float xr = x[m * M + 2 * kk - 1], xi = x[m * M + 2 * kk];
      const Zari32fc w = st.tw[4 * kk + m - 1];
      zr[m] = xr * w.re - xi * w.im;
      zi[m] = xr * w.im + xi * w.re;
    }
    const float sr1 = zr[1] + zr[4], si1 = zi[1] + zi[4], dr1 = zr[1] - zr[4], di1 = zi[1] - zi[4];
    const float sr2 = zr[2] + zr[3], si2 = zi[2] + zi[3], dr2 = zr[2] - zr[3], di2 = zi[2] - zi[3];
    const float ar = x[2 * kk - 1], ai = x[2 * kk];
    want[2 * kk - 1] = (sr1 + sr2) + ar;
    want[2 * kk] = (si1 + si2) + ai;
    const float Rc[3] = {0, (c1 * sr1 + c2 * sr2) + ar, (c2 * sr1 + c1 * sr2) + ar};
    const float Ic[3] = {0, (c1 * si1 + c2 * si2) + ai, (c2 * si1 + c1 * si2) + ai};
    const float Rs[3] = {0, s1 * di1 + s2 * di2, s2 * di1 - s1 * di2};
    const float Is[3] = {0, s1 * dr1 + s2 * dr2, s2 * dr1 - s1 * dr2};
    for (int j = 1; j <= 2; ++j) {
      want[2 * (j * M + kk) - 1] = Rc[j] - Rs[j];
      want[2 * (j * M + kk)] = Ic[j] + Is[j];
      want[2 * (j * M - kk) - 1] = Rc[j] + Rs[j];
      want[2 * (j * M - kk)] = Is[j] - Ic[j];
    }
  }
  std::vector<float> got(5 * M);
  k.radix[0][0](x.data(), got.data(), M, 1, st.tw.data());
  EXPECT_TRUE(zari_test::same_bits(got.data(), want.data(), got.size()));

  // The inverse of the same stage.
  const auto y = to_float(st.merged);
  {
    const float y0 = y[0], R1 = 2 * y[2 * M - 1], I1 = 2 * y[2 * M], R2 = 2 * y[4 * M - 1], I2 = 2 * y[4 * M];
    want[0] = (y0 + R1) + R2;
    const float A1 = (c1 * R1 + y0) + c2 * R2, B1 = s1 * I1 + s2 * I2;
    const float A2 = (c2 * R1 + y0) + c1 * R2, B2 = s2 * I1 - s1 * I2;
    want[M] = A1 + B1;
    want[4 * M] = A1 - B1;
    want[2 * M] = A2 + B2;
    want[3 * M] = A2 - B2;
  }
  for (int kk = 1; kk <= (M - 1) / 2; ++kk) {
    float SR[3], SI[3], DR[3], DI[3];
    for (int j = 1; j <= 2; ++j) {
      const float a = y[2 * (j * M + kk) - 1], b = y[2 * (j * M + kk)];
      const float a2 = y[2 * (j * M - kk) - 1], b2 = y[2 * (j * M - kk)];
      SR[j] = a + a2;
      SI[j] = b - b2;
      DR[j] = a - a2;
      DI[j] = b + b2;
    }
    const float yr = y[2 * kk - 1], yi = y[2 * kk];
    want[2 * kk - 1] = (SR[1] + SR[2]) + yr;
    want[2 * kk] = (SI[1] + SI[2]) + yi;
    float ur[5], ui[5];
    for (int m = 1; m <= 2; ++m) {
      const float ca = m == 1 ? c1 : c2, cb = m == 1 ? c2 : c1;
      const float Rc = (ca * SR[1] + cb * SR[2]) + yr, Ic = (ca * SI[1] + cb * SI[2]) + yi;
      const float Rs = m == 1 ? s1 * DI[1] + s2 * DI[2] : s2 * DI[1] - s1 * DI[2];
      const float Is = m == 1 ? s1 * DR[1] + s2 * DR[2] : s2 * DR[1] - s1 * DR[2];
      ur[m] = Rc + Rs;
      ui[m] = Ic - Is;
      ur[5 - m] = Rc - Rs;
      ui[5 - m] = Ic + Is;
    }
    for (int n = 1; n < 5; ++n) {
      const Zari32fc w = st.tw[4 * kk + n - 1];
      want[n * M + 2 * kk - 1] = w.re * ur[n] + w.im * ui[n];
      want[n * M + 2 * kk] = w.re * ui[n] - w.im * ur[n];
    }
  }
  k.radix[0][1](y.data(), got.data(), M, 1, st.tw.data());
  EXPECT_TRUE(zari_test::same_bits(got.data(), want.data(), got.size()));

  // First pass of 11, forward: the centre after all pair terms.
  const auto col = zari_test::random_values<float>(11, 11);
  const int32_t zero = 0;
  std::vector<float> spec(11);
  k.first[0][0](col.data(), 1, spec.data(), 1, 1, &zero);
  const float cc[6] = {0, 0.8412535f, 0.41541502f, -0.14231484f, -0.65486073f, -0.959493f};
  const float ss[6] = {0, -0.54064083f, -0.90963197f, -0.98982143f, -0.7557496f, -0.28173256f};
  float s[6], d[6];
  for (int r = 1; r <= 5; ++r) {
    s[r] = col[r] + col[11 - r];
    d[r] = col[r] - col[11 - r];
  }
  float y0 = s[1];
  for (int r = 2; r <= 5; ++r) y0 = y0 + s[r];
  y0 = y0 + col[0];
  EXPECT_TRUE(zari_test::same_bits(&spec[0], &y0, 1));
  for (int j = 1; j <= 5; ++j) {
    float re = 0, im = 0;
    for (int r = 1; r <= 5; ++r) {
      const int t = (j * r) % 11, f = t <= 5 ? t : 11 - t;
      const float c = cc[f] * s[r], g = ss[f] * d[r];
      re = r == 1 ? c : re + c;
      im = r == 1 ? g : (t <= 5 ? im + g : im - g);
    }
    re = re + col[0];
    EXPECT_TRUE(zari_test::same_bits(&spec[2 * j - 1], &re, 1)) << j;
    EXPECT_TRUE(zari_test::same_bits(&spec[2 * j], &im, 1)) << j;
  }
}

}  // namespace
