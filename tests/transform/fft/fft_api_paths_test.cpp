// The real drivers' results against their steps run one by one, bit for bit: where a build
// joins steps into one sweep (the double passes finishing the real transform on their last pass,
// the 16-point single inverse reading CCS itself), the joined form must round exactly as the
// complex transform, scaling, fold and recombination do apart, for every flag and placement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "fft/fft_spec.h"
#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"
#include "zari.h"

namespace {

using zari::FftSpec;
using zari_test::Guarded;

using NormFn = void (*)(const Zari64fc*, Zari64fc*, int64_t, const double*, const int32_t*, void*);

// One build's drivers and the steps they are made of.
struct Steps {
  const char* build;
  int first, last;  // the radix-4 orders of R_64f
  ZariStatus (*size64)(int, int, int, int*, int*, int*);
  ZariStatus (*init64)(ZariFFTSpec_R_64f**, int, int, int, Zari8u*, Zari8u*);
  ZariStatus (*fwd64)(const Zari64f*, Zari64f*, const ZariFFTSpec_R_64f*, Zari8u*);
  ZariStatus (*inv64)(const Zari64f*, Zari64f*, const ZariFFTSpec_R_64f*, Zari8u*);
  NormFn nfwd, ninv;
  void (*rec)(double*, int, const double*);
  void (*ccs)(const double*, double*, int, const double*);
  ZariStatus (*mulc)(Zari64f, Zari64f*, int);
  ZariStatus (*size32)(int, int, int, int*, int*, int*);
  ZariStatus (*init32)(ZariFFTSpec_R_32f**, int, int, int, Zari8u*, Zari8u*);
  ZariStatus (*inv32)(const Zari32f*, Zari32f*, const ZariFFTSpec_R_32f*, Zari8u*);
  const zari::SmallFFT_32f* rinv32;
  const zari::SmallFFTScale_32f* rinv32_scale;
};
void PrintTo(const Steps& s, std::ostream* os) { *os << s.build; }

#define STEPS_ROW(b, owns, frame, first, last)                                              \
  Steps{#b, first, last, &zari::b::b##_zariFFTGetSize_R_64f, &zari::b::b##_zariFFTInit_R_64f, \
        &zari::b::b##_zariFFTFwd_RToPerm_64f, &zari::b::b##_zariFFTInv_PermToR_64f,          \
        &zari::b::b##_##owns##_cRadix4FwdNorm_64fc, &zari::b::b##_##owns##_cRadix4InvNorm_64fc, \
        &zari::b::b##_##owns##_cRealRecombine_64f, &zari::b::b##_##owns##_cCcsRecombine_64f,   \
        &zari::frame::frame##_zariMulC_64f_I, &zari::b::b##_zariFFTGetSize_R_32f,             \
        &zari::b::b##_zariFFTInit_R_32f, &zari::b::b##_zariFFTInv_CCSToR_32f,                 \
        zari::b::b##_tbl_rFFTinv_small_32f, zari::b::b##_tbl_rFFTinv_small_scale_32f}
// sse3's double orders take the in-place path, which joins nothing; sse3m multiplies with
// sse3's vector routine.
const Steps kSteps[] = {STEPS_ROW(sse3m, zari, sse3, 7, 17), STEPS_ROW(sse42, owns, sse42, 7, 17),
                        STEPS_ROW(avx, owns, avx, 8, 18),     STEPS_ROW(avx2, owns, avx2, 8, 18),
                        STEPS_ROW(avx512, owns, avx512, 8, 18)};
#undef STEPS_ROW

class FftPaths : public ::testing::TestWithParam<Steps> {
 protected:
  void SetUp() override {
    zarInit();
    ZARI_REQUIRE_BUILD(GetParam().build);
  }
};

// Inputs that reach every sign of zero and every cancellation as well as ordinary values: random
// values, then an impulse with signed zeros around it.
std::vector<std::vector<double>> inputs(size_t N, int order) {
  std::vector<double> impulse(N, 0.0);
  for (size_t i = 0; i < N; i += 3) impulse[i] = -0.0;
  impulse[1] = 1.0;
  impulse[N / 2 + 1] = -0.5;
  return {zari_test::random_values<double>(N, 900 + order), impulse};
}

TEST_P(FftPaths, DoubleRadix4OrdersRoundAsTheirStepsApart) {
  const Steps& r = GetParam();
  for (int order = r.first; order <= r.last; ++order) {
    const size_t N = size_t(1) << order, M = N / 2;
    for (int flag : {8, 1, 2, 4}) {
      int s = 0, i = 0, w = 0;
      ASSERT_EQ(r.size64(order, flag, 1, &s, &i, &w), statusOk);
      std::vector<unsigned char> mem(s), ib(i + 1);
      Guarded<unsigned char> work(w, 0);
      ZariFFTSpec_R_64f* spec = nullptr;
      ASSERT_EQ(r.init64(&spec, order, flag, 1, mem.data(), ib.data()), statusOk);
      const auto* h = reinterpret_cast<const FftSpec*>(spec);
      const auto* tw = static_cast<const double*>(h->twiddle);
      void* w64 = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(work.data()) + 63) & ~uintptr_t(63));
      for (const std::vector<double>& x : inputs(N, order)) {
        // Forward, one step at a time: complex transform, scale, fold, recombination.
        std::vector<double> want(N);
        {
          Guarded<double> tmp(N, 0);
          r.nfwd(reinterpret_cast<const Zari64fc*>(x.data()), reinterpret_cast<Zari64fc*>(tmp.data()),
                 int64_t(M), tw, h->bitrev, w64);
          if (h->fwd_scale) r.mulc(h->scale.f64, tmp.data(), int(N));
          const double re = tmp[0], im = tmp[1];
          tmp[0] = re + im, tmp[1] = re - im;
          r.rec(tmp.data(), int(M), static_cast<const double*>(h->fwd_rec));
          std::memcpy(want.data(), tmp.data(), N * sizeof(double));
        }
        // Inverse of that spectrum, one step at a time: recombination, fold, complex transform,
        // scale.
        std::vector<double> back(N);
        {
          Guarded<double> tmp(N, 0);
          r.ccs(want.data(), tmp.data(), int(M), static_cast<const double*>(h->inv_rec));
          tmp[0] = want[0] + want[1], tmp[1] = want[0] - want[1];
          r.ninv(reinterpret_cast<const Zari64fc*>(tmp.data()), reinterpret_cast<Zari64fc*>(tmp.data()),
                 int64_t(M), tw, h->bitrev, w64);
          if (h->inv_scale) r.mulc(h->scale.f64, tmp.data(), int(N));
          std::memcpy(back.data(), tmp.data(), N * sizeof(double));
        }
        // The drivers: out of place into an aligned and a misaligned destination, and in place.
        for (int placement = 0; placement < 3; ++placement) {
          SCOPED_TRACE(::testing::Message() << r.build << " order " << order << " flag " << flag
                                            << " placement " << placement);
          const bool in_place = placement == 2;
          Guarded<double> src(N, 8), dst(N, placement == 1 ? 16 : 0);
          src.fill(x);
          double* out = in_place ? src.data() : dst.data();
          ASSERT_EQ(r.fwd64(src.data(), out, spec, work.data()), statusOk);
          // Compared where they lie: under AddressSanitizer a fresh copy of each output would
          // fault in page by page.
          ASSERT_TRUE(zari_test::same_bits(out, want.data(), N)) << "forward";
          if (!in_place) EXPECT_TRUE(zari_test::same_bits(src.data(), x.data(), N));

          src.fill(want);
          ASSERT_EQ(r.inv64(src.data(), out, spec, work.data()), statusOk);
          ASSERT_TRUE(zari_test::same_bits(out, back.data(), N)) << "inverse";
          EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact());
        }
      }
    }
  }
}

// The 16-point CCS inverse against the Perm kernel on the same spectrum: the driver reads bin 8
// from src[16] and ignores src[1] and src[17].
TEST_P(FftPaths, SixteenPointCcsInverseIsThePermKernel) {
  const Steps& r = GetParam();
  constexpr int N = 16;
  for (int flag : {8, 2, 4}) {
    int s = 0, i = 0, w = 0;
    ASSERT_EQ(r.size32(4, flag, 1, &s, &i, &w), statusOk);
    std::vector<unsigned char> mem(s), ib(i + 1), work(w + 1);
    ZariFFTSpec_R_32f* spec = nullptr;
    ASSERT_EQ(r.init32(&spec, 4, flag, 1, mem.data(), ib.data()), statusOk);
    const auto* h = reinterpret_cast<const FftSpec*>(spec);
    const std::vector<float> perm = zari_test::random_values<float>(N, 77 + flag);
    std::vector<float> want(N);
    if (h->inv_scale) r.rinv32_scale[4](perm.data(), want.data(), h->scale.f32);
    else r.rinv32[4](perm.data(), want.data());
    std::vector<float> ccs(N + 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ccs[0] = perm[0], ccs[1] = nan, ccs[N] = perm[1], ccs[N + 1] = nan;
    for (int k = 2; k < N; ++k) ccs[k] = perm[k];
    for (bool in_place : {false, true}) {
      Guarded<float> src(N + 2, 4), dst(N, 12);
      src.fill(ccs);
      float* out = in_place ? src.data() : dst.data();
      ASSERT_EQ(r.inv32(src.data(), out, spec, work.data()), statusOk);
      std::vector<float> got = in_place ? src.values() : dst.values();
      EXPECT_TRUE(zari_test::same_bits(got.data(), want.data(), N))
          << r.build << " flag " << flag << (in_place ? " in place" : "");
      EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, FftPaths, ::testing::ValuesIn(kSteps), zari_test::BuildName());

}  // namespace
