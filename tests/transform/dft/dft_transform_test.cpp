// The DFT operations against the long-double reference: every length from 1 to 1100 of both
// kinds, each length with one of the scaling flags, in place or apart and at some misalignment
// (rotating with the length, so every path meets every combination), plus large lengths on
// each path. Powers of two the FFT layer does not serve must be refused with its own status.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <vector>

#include "dft_harness.h"
#include "support/buffers.h"
#include "support/reference.h"

namespace {

using zari_test::cld;
using dft_test::Ops;
using dft_test::Spec;

bool pow2(int n) { return (n & (n - 1)) == 0; }

// The mixed-radix plan's reach, as the factor rule amounts to: n has a plan unless it is a
// prime, or its largest prime factor is above 150, or above 50 while 4 does not divide n, or
// two of its prime factors (with multiplicity) are above 49.
bool has_plan(int n) {
  std::vector<int> primes;  // ascending, with multiplicity
  int m = n;
  for (int d = 2; d * d <= m; ++d)
    while (m % d == 0) {
      primes.push_back(d);
      m /= d;
    }
  if (m > 1) primes.push_back(m);
  if (primes.size() < 2) return false;
  const int largest = primes.back();
  if (largest > 150 || (largest > 50 && n % 4 != 0)) return false;
  int big = 0;
  for (int p : primes) big += p > 49;
  return big < 2;
}

// statusOk where the DFT must serve (kind, N), else the status it must refuse with. A power of
// two above 16, directly or as the chirp-z DFT's inner length, is served exactly where the
// build's FFT layer serves its order, and refused with the FFT's own status elsewhere.
ZariStatus expected(const Ops& ops, bool real, int N, int (*conv_length)(int)) {
  if (N <= 16) return statusOk;
  if (pow2(N)) return dft_test::fft_answer(ops, real, dft_test::order_of(N), scaleNone).status;
  const int n = (real && N % 2 == 0) ? N / 2 : N;
  if ((real && N % 2 == 0 && n <= 16) || has_plan(n) || n <= 50) return statusOk;
  const int L = conv_length(n);
  return pow2(L) ? dft_test::fft_answer(ops, false, dft_test::order_of(L), scaleNone).status : statusOk;
}

struct Reference {
  std::vector<cld> z, Z;  // complex input and its spectrum; the real input is Re z
};

const Reference& reference(int n) {
  static std::map<int, Reference> cache;
  return zari_test::made_once(cache, n, [n] {
    Reference r;
    const auto re = zari_test::random_values<float>(n, 1000 + n);
    const auto im = zari_test::random_values<float>(n, 5000 + n);
    for (int i = 0; i < n; ++i) r.z.push_back(cld(re[i], im[i]));
    r.Z = pow2(n) && n > 1024 ? zari_test::reference_fft(r.z, -1) : zari_test::reference_dft(r.z, -1);
    return r;
  });
}

const int kFlags[] = {scaleForwardByN, scaleInverseByN, scaleBySqrtN, scaleNone};

long double fwd_factor(int flag, int n) {
  if (flag == scaleForwardByN) return 1.0L / n;
  if (flag == scaleBySqrtN) return 1.0L / std::sqrt(static_cast<long double>(n));
  return 1.0L;
}
long double inv_factor(int flag, int n) {
  if (flag == scaleInverseByN) return 1.0L / n;
  if (flag == scaleBySqrtN) return 1.0L / std::sqrt(static_cast<long double>(n));
  return 1.0L;
}

// Relative rms error bound: single-precision rounding through the longest chains of the
// engine (the chirp-z DFT's two inner transforms, the generic pass's sums of up to 150 terms).
constexpr long double kTol = 2e-6L;

struct Case {
  int n, flag, offset;
  bool in_place;
};

// Complex forward against the reference, then inverse of that back to the scaled input.
void check_complex(const Ops& ops, const Case& c, int (*conv_length)(int)) {
  SCOPED_TRACE(testing::Message() << "complex N=" << c.n << " flag " << c.flag << " offset " << c.offset
                                  << (c.in_place ? " in place" : " apart"));
  Spec spec(ops, false, c.n, c.flag, c.offset % 61);
  const ZariStatus want_status = expected(ops, false, c.n, conv_length);
  if (want_status != statusOk) {
    EXPECT_EQ(spec.status, want_status);
    return;
  }
  ASSERT_EQ(spec.status, statusOk);
  const Reference& r = reference(c.n);
  zari_test::Guarded<Zari32fc> a(c.n, c.offset), b(c.n, (c.offset * 7) % 64);
  std::vector<Zari32fc> in(c.n);
  for (int i = 0; i < c.n; ++i) in[i] = {float(r.z[i].real()), float(r.z[i].imag())};
  a.fill(in);
  Zari32fc* out = c.in_place ? a.data() : b.data();
  ASSERT_EQ(ops.fwdC(a.data(), out, spec.spec(), spec.work()), statusOk);
  std::vector<std::complex<float>> got(c.n);
  for (int i = 0; i < c.n; ++i) got[i] = {out[i].re, out[i].im};
  EXPECT_LT(zari_test::relative_rms(got, r.Z, fwd_factor(c.flag, c.n)), kTol);
  if (!c.in_place) EXPECT_TRUE(zari_test::same_bits(a.data(), in.data(), c.n)) << "source written";
  ASSERT_EQ(ops.invC(out, out, spec.spec(), spec.work()), statusOk);
  for (int i = 0; i < c.n; ++i) got[i] = {out[i].re, out[i].im};
  const long double back = fwd_factor(c.flag, c.n) * inv_factor(c.flag, c.n) * c.n;
  EXPECT_LT(zari_test::relative_rms(got, r.z, back), kTol);
  EXPECT_TRUE(a.guards_intact() && b.guards_intact() && spec.intact());
}

// Real forward to CCS (zero slots exactly zero), then inverse from that spectrum with NaN in
// the zero slots, which the inverse must not read.
void check_real(const Ops& ops, const Case& c, int (*conv_length)(int)) {
  SCOPED_TRACE(testing::Message() << "real N=" << c.n << " flag " << c.flag << " offset " << c.offset
                                  << (c.in_place ? " in place" : " apart"));
  Spec spec(ops, true, c.n, c.flag, (c.offset * 3) % 61);
  const ZariStatus want_status = expected(ops, true, c.n, conv_length);
  if (want_status != statusOk) {
    EXPECT_EQ(spec.status, want_status);
    return;
  }
  ASSERT_EQ(spec.status, statusOk);
  const Reference& r = reference(c.n);
  const int bins = c.n / 2 + 1;
  const int ccs = c.n % 2 == 0 ? c.n + 2 : c.n + 1;
  zari_test::Guarded<float> a(c.in_place ? ccs : c.n, c.offset), b(ccs, (c.offset * 5) % 64);
  std::vector<float> in(c.n);
  for (int i = 0; i < c.n; ++i) in[i] = float(r.z[i].real());
  std::vector<float> padded(in);
  padded.resize(a.size(), 0.0f);
  a.fill(padded);
  float* out = c.in_place ? a.data() : b.data();
  ASSERT_EQ(ops.fwdR(a.data(), out, spec.spec(), spec.work()), statusOk);
  std::vector<std::complex<float>> got(bins);
  std::vector<cld> want(bins);
  for (int k = 0; k < bins; ++k) {
    got[k] = {out[2 * k], out[2 * k + 1]};
    // The spectrum of Re z from that of z.
    want[k] = (r.Z[k] + std::conj(r.Z[(c.n - k) % c.n])) * 0.5L * fwd_factor(c.flag, c.n);
  }
  EXPECT_LT(zari_test::relative_rms(got, want), kTol);
  EXPECT_EQ(out[1], 0.0f);
  if (c.n % 2 == 0) EXPECT_EQ(out[c.n + 1], 0.0f);
  out[1] = NAN;
  if (c.n % 2 == 0) out[c.n + 1] = NAN;
  ASSERT_EQ(ops.invR(out, out, spec.spec(), spec.work()), statusOk);
  const long double back = fwd_factor(c.flag, c.n) * inv_factor(c.flag, c.n) * c.n;
  std::vector<std::complex<float>> samples(c.n);
  std::vector<cld> x(c.n);
  for (int i = 0; i < c.n; ++i) {
    samples[i] = out[i];
    x[i] = cld(in[i] * back, 0);
  }
  EXPECT_LT(zari_test::relative_rms(samples, x), kTol);
  EXPECT_TRUE(a.guards_intact() && b.guards_intact() && spec.intact());
}

class DftTransform : public ::testing::TestWithParam<std::pair<Ops, int (*)(int)>> {};

TEST_P(DftTransform, EveryLengthUpTo1100) {
  ZARI_REQUIRE_BUILD(GetParam().first.build);
  for (int n = 1; n <= 1100; ++n) {
    // Rotated by n, every power of two from 4 up would meet one flag, no misalignment and no
    // in-place call: they rotate by their order instead.
    const int m = dft_test::order_of(n);
    const Case c = pow2(n) ? Case{n, kFlags[m % 4], (m * 12) % 64, m % 2 == 1}
                           : Case{n, kFlags[n % 4], (n * 4) % 64, (n / 4) % 2 == 1};
    check_complex(GetParam().first, c, GetParam().second);
    check_real(GetParam().first, c, GetParam().second);
    if (HasFailure()) break;
  }
}

// Lengths above 2000 take the depth-first walk; the chirp-z cases have inner lengths of 6400.
TEST_P(DftTransform, LargeLengthsOnEveryPath) {
  ZARI_REQUIRE_BUILD(GetParam().first.build);
  const Case complex_cases[] = {
      {2310, scaleNone, 8, false},        // 2*3*5*7*11: interleaved rows, depth-first
      {4620, scaleInverseByN, 4, true},   // 4*3*5*7*11: split-block rows, depth-first
      {3079, scaleBySqrtN, 12, false},    // prime: chirp-z
      {1788, scaleForwardByN, 0, true},   // 4*3*149: the generic arrangement of a factor above 13
  };
  for (const Case& c : complex_cases) check_complex(GetParam().first, c, GetParam().second);
  const Case real_cases[] = {
      {7680, scaleInverseByN, 4, true},   // 2*3840, the adapter's 2*480*8
      {4620, scaleNone, 0, false},        // 2*2310
      {6158, scaleForwardByN, 8, true},   // 2*3079: chirp-z on the half length
      {3079, scaleInverseByN, 0, false},  // odd prime: the real chirp-z DFT
      {2187, scaleForwardByN, 4, true},   // 3^7: the real odd-length engine, depth-first
  };
  for (const Case& c : real_cases) check_real(GetParam().first, c, GetParam().second);
}

// Plans with a factor 11 or 13 in every position: the final pass from split-block rows (1100 =
// 11*5*5*4, 1040 = 13*5*16), interleaved rows with M = 6 (66), M = 22 and 2 (242), odd M (33,
// 143), and recursive steps (2288 = 13*11*16, 5324 = 11*11*11*4); apart, in place and at
// misalignments that reach every case of the 128-bit builds.
TEST_P(DftTransform, RadixElevenAndThirteenStages) {
  ZARI_REQUIRE_BUILD(GetParam().first.build);
  const Case complex_cases[] = {
      {1100, scaleNone, 0, false},      {1100, scaleInverseByN, 8, true}, {1040, scaleForwardByN, 8, false},
      {1040, scaleBySqrtN, 0, true},    {66, scaleNone, 0, false},        {66, scaleNone, 4, true},
      {242, scaleForwardByN, 0, false}, {242, scaleNone, 8, false},       {33, scaleNone, 4, false},
      {143, scaleBySqrtN, 0, true},     {2288, scaleNone, 8, false},      {2288, scaleInverseByN, 0, true},
      {5324, scaleNone, 0, false},      {5324, scaleForwardByN, 12, true},
  };
  for (const Case& c : complex_cases) check_complex(GetParam().first, c, GetParam().second);
  const Case real_cases[] = {
      {2200, scaleNone, 8, false}, {2080, scaleInverseByN, 0, true}, {132, scaleNone, 0, false},
      {484, scaleBySqrtN, 4, true}, {286, scaleNone, 0, false},      {4576, scaleForwardByN, 8, true},
  };
  for (const Case& c : real_cases) check_real(GetParam().first, c, GetParam().second);
}

// Powers of two of the sizes the convolution engine asks for, and beyond into the blocked large
// FFT where the build has it (its own table, scratch and work sizes, passed through the DFT's),
// as far as this build's FFT layer serves them; the rest are refused with the FFT's status.
// Every build's radix-4 passes serve real orders up to 15 and complex up to 14: those must run.
TEST_P(DftTransform, LargePowersOfTwo) {
  ZARI_REQUIRE_BUILD(GetParam().first.build);
  const Ops& ops = GetParam().first;
  for (int order = 12; order <= 20; ++order) {
    SCOPED_TRACE(testing::Message() << "2^" << order);
    const Case c = {1 << order, kFlags[order % 4], (order * 12) % 64, order % 2 == 0};
    if (order <= 15) EXPECT_EQ(expected(ops, true, c.n, GetParam().second), statusOk);
    if (order <= 14) EXPECT_EQ(expected(ops, false, c.n, GetParam().second), statusOk);
    check_complex(ops, c, GetParam().second);
    check_real(ops, c, GetParam().second);
  }
}

#define DFT_ROW(b) std::make_pair(DFT_OPS(b), &zari::b::b##_ownsDftConvLength)
INSTANTIATE_TEST_SUITE_P(Builds, DftTransform,
                         ::testing::Values(DFT_ROW(sse3), DFT_ROW(sse42), DFT_ROW(avx), DFT_ROW(avx2),
                                           DFT_ROW(avx512)),
                         [](const ::testing::TestParamInfo<std::pair<Ops, int (*)(int)>>& info) {
                           return std::string(info.param.first.build);
                         });

}  // namespace
