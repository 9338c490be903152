// The real DFT of odd lengths: its plan, and its drivers called directly in every build, against
// a long-double real DFT (up to 1995 points) or FFTW's double r2c (above), in place and apart,
// with the work buffer cut to the plan's work size and the destination's float N guarded.
#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dft_harness.h"
#include "support/buffers.h"
#include "support/reference.h"

namespace {

using dft_test::Ops;
using dft_test::Spec;
using zari_test::Guarded;

using Driver = void (*)(const zari::DftSpec*, const Zari32f*, Zari32f*, Zari32f*);

struct Engine {
  Ops ops;
  Driver fwd, inv;
};
#define RODD_ENGINE(b) \
  Engine { DFT_OPS(b), &zari::b::b##_ownsrDftFwd_PrimeFact_32f, &zari::b::b##_ownsrDftInv_PrimeFact_32f }
const Engine kEngines[] = {RODD_ENGINE(sse3), RODD_ENGINE(sse42), RODD_ENGINE(avx), RODD_ENGINE(avx2),
                           RODD_ENGINE(avx512)};

const long double kTwoPi = 6.283185307179586476925286766559005768L;
// The bound of the even lengths' tests: single-precision rounding through the longest chains.
constexpr long double kTol = 2e-6L;

template <class T>
T* align64(Zari8u* p) {
  return reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63));
}
const zari::DftSpec* header(Zari8u* spec) { return align64<const zari::DftSpec>(spec); }

std::vector<int> prime_factors(int n) {
  std::vector<int> f;
  for (int d = 2; d * d <= n; ++d)
    while (n % d == 0) {
      f.push_back(d);
      n /= d;
    }
  if (n > 1) f.push_back(n);
  return f;
}

// An odd length has a plan when it is composite and no prime factor is above 47.
bool has_plan(int n) {
  const auto f = prime_factors(n);
  return f.size() >= 2 && f.back() <= 47;
}

// The avx2 and avx512 builds part only in the generic passes, which serve the factors above 13.
bool has_generic_factor(int n) { return prime_factors(n).back() > 13; }

// Packed half spectrum of x in long double: bins 0 .. (N-1)/2, the angle index reduced mod N.
std::vector<long double> reference_packed(const std::vector<float>& x) {
  const int n = int(x.size());
  std::vector<long double> c(n), s(n), out(n);
  for (int k = 0; k < n; ++k) {
    c[k] = std::cos(kTwoPi * k / n);
    s[k] = std::sin(kTwoPi * k / n);
  }
  for (int k = 0; 2 * k < n; ++k) {
    long double re = 0, im = 0;
    int t = 0;
    for (int j = 0; j < n; ++j) {
      re += x[j] * c[t];
      im -= x[j] * s[t];
      t += k;
      if (t >= n) t -= n;
    }
    if (k == 0) {
      out[0] = re;
    } else {
      out[2 * k - 1] = re;
      out[2 * k] = im;
    }
  }
  return out;
}

// The same from FFTW's double r2c, for lengths where the direct sum would take too long.
std::vector<long double> fftw_packed(const std::vector<float>& x) {
  const int n = int(x.size());
  double* in = fftw_alloc_real(n);
  fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
  for (int i = 0; i < n; ++i) in[i] = x[i];
  fftw_execute(plan);
  std::vector<long double> packed(n);
  packed[0] = out[0][0];
  for (int k = 1; 2 * k < n; ++k) {
    packed[2 * k - 1] = out[k][0];
    packed[2 * k] = out[k][1];
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
  return packed;
}

long double relative_rms(const float* got, const std::vector<long double>& want) {
  long double num = 0, den = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    num += (got[i] - want[i]) * (got[i] - want[i]);
    den += want[i] * want[i];
  }
  return std::sqrt(num / den);
}

bool guard_bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b == 0xC5C5C5C5u;
}

// The forward and inverse of one build on x, apart and in place: the in-place results must be
// the apart ones bit for bit, float N of the forward's destination must stay unwritten and the
// drivers must keep within the plan's work size.
struct Results {
  std::vector<float> spectrum, samples;
};
Results run(const Engine& e, const std::vector<float>& x) {
  const int n = int(x.size());
  Results r;
  Spec spec(e.ops, true, n, scaleNone);
  EXPECT_EQ(spec.status, statusOk);
  if (spec.status != statusOk) return r;
  const zari::DftSpec* h = header(spec.spec());
  EXPECT_TRUE(h->hasPlan && h->realOdd);
  Guarded<Zari8u> work(h->workSize);
  float* w = reinterpret_cast<float*>(work.data());

  Guarded<float> src(n), out(n + 1), same(n + 1);
  std::vector<float> padded(x);
  padded.push_back(0.0f);
  src.fill(x);
  same.fill(padded);
  same[n] = out[n];  // the guard pattern
  e.fwd(h, src.data(), out.data(), w);
  e.fwd(h, same.data(), same.data(), w);
  EXPECT_TRUE(zari_test::same_bits(src.data(), x.data(), n)) << "forward wrote its source";
  EXPECT_TRUE(guard_bits(out[n]) && guard_bits(same[n])) << "forward wrote float N";
  EXPECT_TRUE(zari_test::same_bits(out.data(), same.data(), n)) << "forward in place differs";
  r.spectrum.assign(out.data(), out.data() + n);

  Guarded<float> back(n), inplace(n);
  inplace.fill(r.spectrum);
  e.inv(h, out.data(), back.data(), w);
  e.inv(h, inplace.data(), inplace.data(), w);
  EXPECT_TRUE(zari_test::same_bits(out.data(), r.spectrum.data(), n)) << "inverse apart wrote its source";
  EXPECT_TRUE(zari_test::same_bits(back.data(), inplace.data(), n)) << "inverse in place differs";
  r.samples = back.values();
  EXPECT_TRUE(work.guards_intact() && src.guards_intact() && out.guards_intact() && same.guards_intact() &&
              back.guards_intact() && inplace.guards_intact() && spec.intact());
  return r;
}

// Every build on one length against the reference spectrum; the builds without fused
// multiply-add agree bit for bit, and so do avx2 and avx512 unless the plan has a generic pass.
void check_length(int n, const std::vector<float>& x, const std::vector<long double>& ref) {
  SCOPED_TRACE(testing::Message() << "N = " << n);
  std::vector<long double> nx(x.begin(), x.end());
  for (auto& v : nx) v *= n;
  Results out[5];
  bool ran[5] = {};
  for (int b = 0; b < 5; ++b) {
    if (!zari_test::build_supported(kEngines[b].ops.build)) continue;
    SCOPED_TRACE(kEngines[b].ops.build);
    out[b] = run(kEngines[b], x);
    ran[b] = out[b].samples.size() == std::size_t(n);
    if (!ran[b]) continue;
    EXPECT_LT(relative_rms(out[b].spectrum.data(), ref), kTol) << "forward";
    EXPECT_LT(relative_rms(out[b].samples.data(), nx), kTol) << "round trip";
  }
  auto same = [&](int a, int b) {
    return !ran[a] || !ran[b] ||
           (out[a].spectrum == out[b].spectrum && out[a].samples == out[b].samples);
  };
  EXPECT_TRUE(same(0, 1) && same(0, 2)) << "sse3, sse42 and avx differ";
  if (!has_generic_factor(n)) EXPECT_TRUE(same(3, 4)) << "avx2 and avx512 differ";
}

TEST(RealOddDft, EveryOddLengthWithAPlanUpTo1099) {
  int lengths = 0;
  for (int n = 17; n <= 1099; n += 2) {
    if (!has_plan(n)) continue;
    ++lengths;
    const auto x = zari_test::random_values<float>(n, 7000u + n);
    check_length(n, x, reference_packed(x));
    if (HasFailure()) return;
  }
  EXPECT_EQ(lengths, 210);
}

// Above the breadth-first limit: one level of recursion (2001, 2187, 2205, 3375, 5005), two
// (6561), and lengths that stay single-stage however long (2021, 2209) or whose step reaches
// the last stage at once (2001, 6627).
TEST(RealOddDft, LongLengthsAgreeWithFftw) {
  for (int n : {2001, 2021, 2187, 2205, 2209, 3375, 5005, 6561, 6627}) {
    const auto x = zari_test::random_values<float>(n, 9000u + n);
    check_length(n, x, fftw_packed(x));
  }
}

// Breadth-first walks whose innermost factor has no kernel of its own and whose last stage has
// several blocks (867 = 3*17*17: three; 1995 = 3*5*7*19: fifteen): each block's samples go to its
// index table entry's offset, not all to the first block's.
TEST(RealOddDft, GenericInnermostPassPlacesEveryBlock) {
  for (int n : {867, 1995}) {
    const auto x = zari_test::random_values<float>(n, 11000u + n);
    const auto ref = reference_packed(x);
    const std::vector<float> spectrum(ref.begin(), ref.end());
    for (const Engine& e : kEngines) {
      if (!zari_test::build_supported(e.ops.build)) continue;
      SCOPED_TRACE(testing::Message() << e.ops.build << " N = " << n);
      Spec spec(e.ops, true, n, scaleNone);
      ASSERT_EQ(spec.status, statusOk);
      const zari::DftSpec* h = header(spec.spec());
      ASSERT_GT(h->stages[h->lastStage].blocks, 1);
      ASSERT_GT(h->stages[h->lastStage + 1].p, 13);
      std::vector<float> samples(n);
      e.inv(h, spectrum.data(), samples.data(), align64<float>(spec.work()));
      int wrong = 0;
      for (int t = 0; t < n; ++t) wrong += std::fabs(samples[t] - n * x[t]) > 1e-3f * n;
      EXPECT_EQ(wrong, 0) << "samples far from N x";
    }
  }
}

// The plan as the drivers read it: stages ascending in the order found, M, L and block counts,
// the index table of the breadth-first region, twiddle rows (p-1 values up to 13, p above), the
// direct-DFT tables of the factors above 13 (one per factor) and the work size 8(N + e) + 128.
TEST(RealOddPlan, StagesTablesAndSizes) {
  const struct {
    int n;
    std::vector<int> stages;
    int q;
    std::vector<int32_t> index;  // empty: not checked beyond entry 0
    int e;
  } rows[] = {
      {21, {3}, 7, {0}, 0},
      {315, {3, 3, 5}, 7, {0, 3, 6, 1, 4, 7, 2, 5, 8}, 0},
      {867, {3, 17}, 17, {0, 1, 2}, 17},
      {2187, {3, 3, 3, 3, 3, 3}, 3, {0, 81, 162, 27, 108, 189, 54, 135, 216}, 0},  // region from stage 1
      {6627, {3, 47}, 47, {0}, 47},
      {5005, {5, 7, 11}, 13, {0, 5, 10, 15, 20, 25, 30}, 0},
  };
  for (const Engine& eng : kEngines) {
    if (!zari_test::build_supported(eng.ops.build)) continue;
    for (const auto& r : rows) {
      SCOPED_TRACE(testing::Message() << eng.ops.build << " N = " << r.n);
      Spec spec(eng.ops, true, r.n, scaleForwardByN);
      ASSERT_EQ(spec.status, statusOk);
      const zari::DftSpec* h = header(spec.spec());
      EXPECT_EQ(h->realOdd, 1);
      EXPECT_EQ(h->planMode, 0);
      ASSERT_EQ(h->lastStage, int(r.stages.size()) - 1);
      const int G = h->lastStage;
      EXPECT_EQ(h->stages[G + 1].p, r.q);
      EXPECT_EQ(h->workSize, 8 * (r.n + r.e) + 128);
      EXPECT_EQ(spec.sizes[2], ((8 * (r.n + r.e) + 128 + 63) & ~63) + 64);
      int L = 1, blocks = 1;
      for (int i = 0; i <= G; ++i) {
        const zari::DftStage& s = h->stages[i];
        ASSERT_EQ(s.p, r.stages[i]) << i;
        EXPECT_EQ(s.L, L) << i;
        EXPECT_EQ(s.M, r.n / (L * s.p)) << i;
        EXPECT_EQ(s.blocks, blocks) << i;
        blocks = s.p * s.M <= 2000 ? blocks * s.p : 1;
        L *= s.p;
        // Every twiddle of every row.
        const int first = s.p <= 13 ? 1 : 0, width = s.p - first;
        ASSERT_EQ(reinterpret_cast<uintptr_t>(s.twiddles) % 64, 0u);
        for (int k = 0; k < s.M; ++k)
          for (int m = first; m < s.p; ++m) {
            const long double a = kTwoPi * ((int64_t(m) * k * s.L) % r.n) / r.n;
            const float* t = s.twiddles + 2 * (k * width + m - first);
            ASSERT_NEAR(t[0], std::cos(a), 6e-8L) << i << " " << k << " " << m;
            ASSERT_NEAR(t[1], -std::sin(a), 6e-8L) << i << " " << k << " " << m;
          }
      }
      for (int i = 0; i <= G + 1; ++i) {
        const zari::DftStage& s = h->stages[i];
        EXPECT_EQ(s.dirTable != nullptr, s.p > 13) << i;
        if (!s.dirTable) continue;
        for (int t = 0; t < s.p; ++t) {
          EXPECT_NEAR(s.dirTable[2 * t], std::cos(kTwoPi * t / s.p), 6e-8L);
          EXPECT_NEAR(s.dirTable[2 * t + 1], -std::sin(kTwoPi * t / s.p), 6e-8L);
        }
        for (int j = 0; j < i; ++j)
          if (h->stages[j].p == s.p) EXPECT_EQ(h->stages[j].dirTable, s.dirTable) << "one table per factor";
      }
      EXPECT_EQ(h->indexTable[0], 0);
      for (std::size_t R = 0; R < r.index.size(); ++R) EXPECT_EQ(h->indexTable[R], r.index[R]) << R;
    }
  }
}

}  // namespace
