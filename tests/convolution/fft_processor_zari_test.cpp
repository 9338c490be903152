// The library's FFT adapter against the exact-DFT adapter of the tests: the same spectra, the same
// inverse, the same multiply-adds, on lengths that reach each of the library's DFT routes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <zari.h>

#include "fft_processor_zari.h"
#include "reference_fft.h"

namespace {

using kovalt::Fft_processor_zari;
using kovalt::Spectrum;
using conv_test::Reference_fft;

std::vector<float> noise(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(n);
  for (auto& x : v) x = d(rng);
  return v;
}

Spectrum noise_spectrum(std::size_t n, unsigned seed) {
  const auto re = noise(n, seed), im = noise(n, seed + 1000);
  Spectrum s(n);
  for (std::size_t k = 0; k < n; ++k) s[k] = {re[k], im[k]};
  return s;
}

bool served(std::uint64_t L) {
  int spec = 0, init = 0, work = 0;
  return zariDFTGetSize_R_32f(static_cast<int>(L), scaleInverseByN, 1, &spec, &init, &work) >= 0;
}

double norm1(const std::vector<float>& x) {
  double s = 0;
  for (float v : x) s += std::abs(v);
  return s;
}

struct Length {
  std::uint64_t L;
  const char* route;
};

// Even lengths as the stages ask for them (2N), one or more per route of the real DFT.
const Length lengths[] = {
    {2, "tiny"},         {8, "tiny"},         {30, "half-length kernel"}, {46, "half-length direct"},
    {94, "half-length direct"}, {200, "mixed radix"}, {882, "mixed radix"},  {2000, "mixed radix"},
    {8000, "mixed radix"},      {262, "chirp-z"},     {318, "chirp-z"},    {32, "power of two"},
    {256, "power of two"},      {8192, "power of two"},
};

class AdapterLength : public ::testing::TestWithParam<Length> {};

// The spectrum of the zero-padded first half, bin for bin, within float rounding of a transform
// of that length; the spare last bin is never written.
TEST_P(AdapterLength, ForwardIsTheDftOfTheZeroPaddedHalf) {
  const std::uint64_t L = GetParam().L;
  ASSERT_TRUE(served(L));
  Fft_processor_zari fft(L);
  Reference_fft exact(L);
  // Longer than L/2: only the first L/2 values count.
  const auto x = noise(L, 1);
  const Spectrum got = fft.forward(x);
  const Spectrum& want = exact.forward(x);
  ASSERT_EQ(got.size(), L / 2 + 2);
  const std::vector<float> half(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(L / 2));
  const double tolerance = 4e-7 * std::log2(static_cast<double>(L) + 1) * norm1(half);
  for (std::uint64_t k = 0; k <= L / 2; ++k)
    ASSERT_LE(std::abs(got[k] - want[k]), tolerance) << "bin " << k;
  EXPECT_EQ(got[L / 2 + 1], std::complex<float>());
  // The time-domain buffer holds the padded input the transform read.
  const auto& t = fft.get_time_domain_data();
  for (std::uint64_t n = 0; n < L; ++n) ASSERT_EQ(t[n], n < L / 2 ? x[n] : 0.0f) << n;
}

// Inverse of a forward gives the padded block back (scaled by 1/L exactly once); an inverse of a
// short spectrum treats the missing bins as zero, like the exact one.
TEST_P(AdapterLength, BackwardInvertsAndPadsShortSpectra) {
  const std::uint64_t L = GetParam().L;
  ASSERT_TRUE(served(L));
  Fft_processor_zari fft(L);
  const auto x = noise(L / 2, 2);
  const Spectrum X = fft.forward(x);
  const std::vector<float> y = fft.backward(X);
  const double tolerance = 1e-6 * std::log2(static_cast<double>(L) + 1);
  for (std::uint64_t n = 0; n < L; ++n)
    ASSERT_NEAR(y[n], n < L / 2 ? x[n] : 0.0f, tolerance) << "sample " << n;

  Reference_fft exact(L);
  for (std::uint64_t bins : {L / 2 + 2, L / 2 + 1, L / 4 + 1, std::uint64_t{1}}) {
    SCOPED_TRACE(std::to_string(bins) + " bins");
    Spectrum S = noise_spectrum(bins, 3);
    if (bins > 0) S[0].imag(0);
    if (bins > L / 2) S[L / 2].imag(0);
    if (bins > L / 2 + 1) S[L / 2 + 1] = {5.0f, -7.0f};  // the spare bin is not read
    const std::vector<float> got = fft.backward(S);
    const std::vector<float>& want = exact.backward(S);
    for (std::uint64_t n = 0; n < L; ++n) ASSERT_NEAR(got[n], want[n], tolerance) << "sample " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(FftProcessorZari, AdapterLength, ::testing::ValuesIn(lengths),
                         [](const auto& info) { return "L" + std::to_string(info.param.L); });

// The library's multiply-add accumulates exact complex products over the range it is given;
// ranges may start anywhere (any alignment of the three pointers) and an empty one writes
// nothing.
TEST(FftProcessorZari, MultiplyAddAccumulatesOverRanges) {
  const std::size_t n = 2000 / 2 + 2;
  const Spectrum a = noise_spectrum(n, 4), b = noise_spectrum(n, 5), start = noise_spectrum(n, 6);
  std::vector<std::complex<double>> want(n);
  for (std::size_t k = 0; k < n; ++k)
    want[k] = std::complex<double>(start[k]) + std::complex<double>(a[k]) * std::complex<double>(b[k]);

  const struct {
    std::vector<std::uint64_t> cuts;  // consecutive ranges [cuts[i], cuts[i+1])
  } splits[] = {{{0, n}}, {{0, 1, n}}, {{0, 3, 3, 8, 509, n}}, {{0, 128, 256, 384, 512, 640, 768, 896, 1000, n}}};
  for (const auto& split : splits) {
    Spectrum acc = start;
    for (std::size_t i = 0; i + 1 < split.cuts.size(); ++i)
      Fft_processor_zari::multiply_add(acc, a, b, split.cuts[i], split.cuts[i + 1]);
    for (std::size_t k = 0; k < n; ++k)
      ASSERT_LE(std::abs(std::complex<double>(acc[k]) - want[k]), 1e-6) << "bin " << k;
  }

  Spectrum acc = start;
  Fft_processor_zari::multiply_add(acc, a, b, 17, 17);
  EXPECT_EQ(acc, start);
  Fft_processor_zari::set_zero(acc);
  EXPECT_EQ(acc, Spectrum(n));

  // Accumulating twice adds twice.
  Fft_processor_zari::multiply_add(acc, a, b, 0, n);
  Fft_processor_zari::multiply_add(acc, a, b, 0, n);
  for (std::size_t k = 0; k < n; ++k)
    ASSERT_LE(std::abs(std::complex<double>(acc[k]) - 2.0 * (want[k] - std::complex<double>(start[k]))), 2e-6);
}

// A product of two padded spectra is the linear convolution of the two half blocks: the
// contract the stages build on, end to end through the library.
TEST(FftProcessorZari, ProductOfPaddedSpectraIsTheLinearConvolution) {
  for (std::uint64_t L : {200u, 262u, 2000u}) {
    SCOPED_TRACE("L = " + std::to_string(L));
    Fft_processor_zari fft(L);
    const auto h = noise(L / 2, 7), x = noise(L / 2, 8);
    const Spectrum H = fft.forward(h);
    const Spectrum X = fft.forward(x);
    Spectrum acc(L / 2 + 2);
    Fft_processor_zari::multiply_add(acc, X, H, 0, L / 2 + 2);
    const std::vector<float> y = fft.backward(acc);
    EXPECT_EQ(fft.get_gain(), 1.0f);
    for (std::uint64_t t = 0; t < L; ++t) {
      double want = 0;
      for (std::uint64_t k = 0; k <= t && k < L / 2; ++k)
        if (t - k < L / 2) want += static_cast<double>(h[k]) * x[t - k];
      ASSERT_NEAR(y[t], want, 2e-5 * std::log2(static_cast<double>(L))) << "sample " << t;
    }
  }
}

// A copy builds its own transform setup and work buffer: it transforms after the original is
// gone, and neither disturbs the other's buffers.
TEST(FftProcessorZari, CopyOwnsItsTransform) {
  const std::uint64_t L = 882;
  auto original = std::make_unique<Fft_processor_zari>(L);
  const auto x = noise(L / 2, 9), z = noise(L / 2, 10);
  const Spectrum X = original->forward(x);
  Fft_processor_zari copy(*original);
  EXPECT_EQ(copy.get_time_domain_data(), original->get_time_domain_data());
  original->forward(z);
  EXPECT_EQ(copy.get_time_domain_data()[0], x[0]);
  original.reset();
  EXPECT_EQ(copy.forward(x), X);
}

// A length the library refuses has its sizes reported with a failed status; the adapter must not
// build on them. It then transforms to silence instead of running a transform setup that was
// never initialised, and leaves nothing of earlier data in its outputs.
TEST(FftProcessorZari, RefusedLengthGivesSilence) {
  // Lengths the library once refused (odd with a mixed-radix plan; even with a power-of-two
  // chirp-z inner length). It serves them all now and refuses only lengths whose buffers take
  // GiBs, so on such a library the test skips.
  std::uint64_t L = 0;
  for (std::uint64_t candidate : {105u, 202u, 2018u})
    if (!served(candidate)) {
      L = candidate;
      break;
    }
  if (L == 0) GTEST_SKIP() << "the library serves every candidate length";
  SCOPED_TRACE("L = " + std::to_string(L));
  Fft_processor_zari fft(L);
  const Spectrum loud = noise_spectrum(L / 2 + 2, 11);
  for (float v : fft.backward(loud)) ASSERT_EQ(v, 0.0f);
  for (const auto& v : fft.forward(noise(L, 12))) ASSERT_EQ(v, std::complex<float>());
  Fft_processor_zari copy(fft);
  for (float v : copy.backward(loud)) ASSERT_EQ(v, 0.0f);
}

TEST(FftProcessorZari, NameAndSupportedBlockSizes) {
  EXPECT_EQ(Fft_processor_zari::get_name(), "i");
  EXPECT_FALSE(Fft_processor_zari::is_block_size_supported(0));
  EXPECT_TRUE(Fft_processor_zari::is_block_size_supported(1));
  EXPECT_TRUE(Fft_processor_zari::is_block_size_supported(441));
}

}  // namespace
