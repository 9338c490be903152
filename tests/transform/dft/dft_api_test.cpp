// The DFT operations' contract around the transforms: the sizes they report, the routes they
// choose, the order of their argument checks (a refused call writes nothing), and what a failed
// initialisation or a failed nested transform leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dft_harness.h"
#include "support/buffers.h"

namespace {

using dft_test::Ops;
using dft_test::Spec;

class DftApi : public ::testing::TestWithParam<Ops> {};

const int kFlagsByOrder[] = {scaleForwardByN, scaleInverseByN, scaleBySqrtN, scaleNone};

const zari::DftSpec* header(Zari8u* spec) {
  return reinterpret_cast<const zari::DftSpec*>((reinterpret_cast<uintptr_t>(spec) + 63) & ~uintptr_t(63));
}

TEST_P(DftApi, SmallLengthsNeedOnlyTheHeader) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (bool real : {true, false})
    for (int flag : {scaleForwardByN, scaleInverseByN, scaleBySqrtN, scaleNone})
      for (int n = 1; n <= 16; ++n) {
        int s = -1, i = -1, w = -1;
        ASSERT_EQ((real ? GetParam().getSizeR : GetParam().getSizeC)(n, flag, 1, &s, &i, &w), statusOk);
        EXPECT_EQ(s, 832) << n;
        EXPECT_EQ(i, 0) << n;
        EXPECT_EQ(w, 0) << n;
      }
}

TEST_P(DftApi, SizeQueryChecksInOrder) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Ops& o = GetParam();
  for (auto getSize : {o.getSizeR, o.getSizeC}) {
    int s = 7, i = 7, w = 7;
    EXPECT_EQ(getSize(18, 3, 1, nullptr, &i, &w), statusNullPointer);
    EXPECT_EQ(getSize(18, 3, 1, &s, nullptr, &w), statusNullPointer);
    EXPECT_EQ(getSize(18, 3, 1, &s, &i, nullptr), statusNullPointer);
    EXPECT_EQ(getSize(0, 3, 1, &s, &i, &w), statusBadSize);
    EXPECT_EQ(getSize(-5, 2, 1, &s, &i, &w), statusBadSize);
    EXPECT_TRUE(s == 7 && i == 7 && w == 7) << "a refused pointer or length wrote sizes";
    for (int flag : {0, 3, 16, -1}) {
      EXPECT_EQ(getSize(5, flag, 1, &s, &i, &w), statusBadFlag);
      EXPECT_EQ(getSize(0x7ffffff + 2, flag, 1, &s, &i, &w), statusBadFlag);
    }
    EXPECT_EQ(getSize(0x7ffffff + 2, scaleNone, 1, &s, &i, &w), statusBadSize);
  }
  int s, i, w;
  // 2^26 + 1 = 5*53*157*1613 has no plan: a complex length for the chirp-z DFT above its limit.
  EXPECT_EQ(o.getSizeC(0x3ffffff + 2, scaleNone, 1, &s, &i, &w), statusBadSize);
}

// The largest lengths the checks accept need sizes near 2^31 bytes; they are summed in 64 bits
// and come out whole (a wrapped sum would be small or negative), or the length is refused.
TEST_P(DftApi, SizesOfTheLargestLengths) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const int n = 3 << 25;  // 100663296: a plan of 4s and a 3, root table of 8n bytes
  int s = 0, i = 0, w = 0;
  ASSERT_EQ(GetParam().getSizeC(n, scaleNone, 1, &s, &i, &w), statusOk);
  EXPECT_GT(s, 8 * n);
  EXPECT_GT(i, 8 * n);
  EXPECT_GT(w, 8 * n);
  ASSERT_EQ(GetParam().getSizeR(n, scaleNone, 1, &s, &i, &w), statusOk);
  EXPECT_GT(s, 6 * n);  // the two recombination tables of 2n bytes each and the plan of n/2
  EXPECT_GT(i, 8 * n);
  EXPECT_GT(w, 4 * n);
}

TEST_P(DftApi, InitChecksInOrderAndAFailedSpecIsRefused) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Ops& o = GetParam();
  Spec good(o, true, 18, scaleInverseByN);
  ASSERT_EQ(good.status, statusOk);
  std::vector<Zari8u> init(4096);
  EXPECT_EQ(o.initR(18, 2, 1, nullptr, init.data()), statusNullPointer);
  const std::vector<Zari8u> before(good.specMem->values());
  EXPECT_EQ(o.initR(0, 2, 1, good.spec(), init.data()), statusBadSize);
  EXPECT_EQ(good.specMem->values(), before) << "a refused length wrote the setup memory";
  std::vector<float> x(20, 1.0f), y(20);
  // Each failure below comes after the header was cleared: the setup must no longer pass.
  const struct {
    int n, flag;
    Zari8u* init;
    ZariStatus want;
  } failures[] = {
      {18, 3, init.data(), statusBadFlag},      {12, 0, init.data(), statusBadFlag},
      {18, 2, nullptr, statusNullPointer},
      {0x7ffffff + 2, 2, init.data(), statusBadSize},
  };
  for (const auto& f : failures) {
    ASSERT_EQ(o.initR(18, scaleInverseByN, 1, good.spec(), init.data()), statusOk);
    EXPECT_EQ(o.initR(f.n, f.flag, 1, good.spec(), f.init), f.want) << f.n;
    EXPECT_EQ(o.fwdR(x.data(), y.data(), good.spec(), good.work()), statusSpecMismatch) << f.n;
    EXPECT_EQ(o.invR(x.data(), y.data(), good.spec(), good.work()), statusSpecMismatch) << f.n;
  }
}

TEST_P(DftApi, TransformsCheckInOrderAndWriteNothing) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Ops& o = GetParam();
  Spec real(o, true, 34, scaleNone), cplx(o, false, 34, scaleNone);
  ASSERT_EQ(real.status, statusOk);
  ASSERT_EQ(cplx.status, statusOk);
  ASSERT_GT(real.sizes[2], 0);
  zari_test::Guarded<float> src(72), dst(72);
  src.fill(std::vector<float>(72, 1.0f));
  const auto untouched = dst.values();
  auto* cs = reinterpret_cast<const Zari32fc*>(src.data());
  auto* cd = reinterpret_cast<Zari32fc*>(dst.data());
  // Null spec before the kind, the kind before null data, null data before a missing work
  // buffer; a mismatch wins over null data.
  EXPECT_EQ(o.fwdR(nullptr, nullptr, nullptr, nullptr), statusNullPointer);
  EXPECT_EQ(o.fwdR(nullptr, nullptr, cplx.spec(), nullptr), statusSpecMismatch);
  EXPECT_EQ(o.invR(src.data(), dst.data(), cplx.spec(), cplx.work()), statusSpecMismatch);
  EXPECT_EQ(o.fwdC(nullptr, nullptr, real.spec(), nullptr), statusSpecMismatch);
  EXPECT_EQ(o.invC(cs, cd, real.spec(), real.work()), statusSpecMismatch);
  EXPECT_EQ(o.fwdR(nullptr, dst.data(), real.spec(), real.work()), statusNullPointer);
  EXPECT_EQ(o.invR(src.data(), nullptr, real.spec(), real.work()), statusNullPointer);
  EXPECT_EQ(o.fwdC(cs, nullptr, cplx.spec(), cplx.work()), statusNullPointer);
  EXPECT_EQ(o.fwdR(src.data(), dst.data(), real.spec(), nullptr), statusNullPointer);
  EXPECT_EQ(o.invC(cs, cd, cplx.spec(), nullptr), statusNullPointer);
  EXPECT_EQ(dst.values(), untouched);
  EXPECT_TRUE(dst.guards_intact());
  // No work buffer is needed where the size query reported none.
  Spec small(o, true, 10, scaleNone);
  EXPECT_EQ(small.sizes[2], 0);
  EXPECT_EQ(o.fwdR(src.data(), dst.data(), small.spec(), nullptr), statusOk);
}

// The route each length takes, as the DFT setup records it. Powers of two, and the chirp-z DFT of
// inner length 128, are served where the build's FFT layer serves the order.
TEST_P(DftApi, RoutesByLength) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Ops& o = GetParam();
  enum Route { kKernel, kPlan, kDirect, kChirp, kFft };
  const struct {
    bool real;
    int n;
    Route route;
    int fftOrder;  // the FFT order the route stands on, if any
  } rows[] = {
      {false, 16, kKernel, 0}, {false, 17, kDirect, 0}, {false, 48, kPlan, 0},   {false, 32, kFft, 5},
      {false, 53, kChirp, 7},  // inner length 128
      {false, 67, kChirp, 0},  // inner length 144
      {true, 10, kKernel, 0},  {true, 18, kKernel, 0},  {true, 34, kDirect, 0},  {true, 106, kChirp, 7},
      {true, 882, kPlan, 0},   {true, 960, kPlan, 0},   {true, 128, kFft, 7},    {true, 134, kChirp, 0},
      {true, 17, kDirect, 0},  {true, 21, kPlan, 0},    {true, 32, kFft, 5},    {false, 64, kFft, 6},
  };
  for (const auto& r : rows) {
    Spec spec(o, r.real, r.n, scaleInverseByN);
    SCOPED_TRACE(testing::Message() << (r.real ? "real " : "complex ") << r.n);
    if (r.fftOrder) {
      const ZariStatus fft = dft_test::fft_answer(o, r.real && r.route == kFft, r.fftOrder, scaleNone).status;
      if (fft != statusOk) {
        EXPECT_EQ(spec.status, fft);
        continue;
      }
    }
    ASSERT_EQ(spec.status, statusOk);
    const zari::DftSpec* h = header(spec.spec());
    EXPECT_EQ(h->id, r.real ? 15 : 13);
    EXPECT_EQ(h->length, r.n);
    EXPECT_EQ(h->hasPlan, r.route == kPlan);
    EXPECT_EQ(h->dirTable != nullptr, r.route == kDirect);
    EXPECT_EQ(h->chirpLength != 0, r.route == kChirp);
    EXPECT_EQ(h->isPow2, r.route == kFft);
    EXPECT_EQ(h->fftSpec != nullptr, r.route == kFft);
    EXPECT_EQ(h->fwdRecTable != nullptr, r.real && r.n % 2 == 0 && r.n > 16 && r.route != kFft);
    EXPECT_EQ(h->scaleInv, 1);
    EXPECT_EQ(h->scaleFwd, 0);
    EXPECT_FLOAT_EQ(h->scale, 1.0f / r.n);
  }
}

// A power of two's sizes are the embedded FFT's, each rounded to 64, with the header and the
// alignment slack; its spec sits right after the header and the header's work size is the one
// the FFT spec reports. Every flag goes to the FFT unchanged.
TEST_P(DftApi, PowerOfTwoSizesAreTheFfts) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Ops& o = GetParam();
  auto r64 = [](int v) { return (v + 63) & ~63; };
  int served = 0;
  for (bool real : {true, false})
    for (int order = 5; order <= 20; ++order) {
      const int flag = kFlagsByOrder[order % 4];
      SCOPED_TRACE(testing::Message() << (real ? "real " : "complex ") << "2^" << order << " flag " << flag);
      const dft_test::FftAnswer fft = dft_test::fft_answer(o, real, order, flag);
      int s = -1, i = -1, w = -1;
      const ZariStatus st = (real ? o.getSizeR : o.getSizeC)(1 << order, flag, 1, &s, &i, &w);
      if (fft.status != statusOk) {
        EXPECT_EQ(Spec(o, real, 1 << order, flag).status, fft.status);
        continue;
      }
      ++served;
      ASSERT_EQ(st, statusOk);
      // Checked before any initialisation trusts them.
      ASSERT_EQ(s, 768 + r64(fft.spec) + 64);
      ASSERT_EQ(i, fft.init ? r64(fft.init) + 64 : 0);
      ASSERT_EQ(w, fft.work ? r64(fft.work) + 64 : 0);
      Spec spec(o, real, 1 << order, flag, order % 64);
      ASSERT_EQ(spec.status, statusOk);
      const zari::DftSpec* h = header(spec.spec());
      EXPECT_EQ(h->fftSpec, reinterpret_cast<const Zari8u*>(h) + 768);
      EXPECT_EQ(h->workSize, fft.buf);
      const auto* f = reinterpret_cast<const zari::FftSpec*>(h->fftSpec);
      EXPECT_EQ(f->order, order);
      EXPECT_EQ(f->hint, 1);
      EXPECT_EQ(f->fwd_scale, flag == scaleForwardByN || flag == scaleBySqrtN);
      EXPECT_EQ(f->inv_scale, flag == scaleInverseByN || flag == scaleBySqrtN);
      EXPECT_TRUE(spec.intact());
    }
  EXPECT_GT(served, 0) << "no power of two above 16 served";
}

// The FFT's refusals are the DFT's, status unchanged: orders beyond the FFT's top, and a missing
// init buffer where the FFT needs one. A spec whose FFT refused it is refused by the transforms.
TEST_P(DftApi, FftRefusalsPassThrough) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Ops& o = GetParam();
  int s, i, w;
  EXPECT_EQ(o.getSizeR(1 << 30, scaleNone, 1, &s, &i, &w), statusOrderOutOfRange);
  EXPECT_EQ(o.getSizeC(1 << 29, scaleNone, 1, &s, &i, &w), statusOrderOutOfRange);
  // Room for the FFT header that the refused initialisation writes before its own checks.
  Spec good(o, true, 1000, scaleInverseByN);
  ASSERT_EQ(good.status, statusOk);
  std::vector<float> x(1002, 1.0f), y(1002);
  struct {
    int n;
    bool withInit;
    ZariStatus want;
  } rows[] = {{1 << 30, true, statusOrderOutOfRange}, {1 << 11, false, statusNullPointer}};
  std::vector<Zari8u> init(good.sizes[1]);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    EXPECT_EQ(o.initR(r.n, scaleNone, 1, good.spec(), r.withInit ? init.data() : nullptr), r.want);
    EXPECT_EQ(o.fwdR(x.data(), y.data(), good.spec(), good.work()), statusSpecMismatch);
    ASSERT_EQ(o.initR(1000, scaleInverseByN, 1, good.spec(), init.data()), statusOk);
    EXPECT_TRUE(good.intact());
  }
}

// A nested transform that fails (here the chirp-z DFT's inner spec, its id spoilt) ends the
// transform with its status and leaves the destination alone: no CCS packing over it.
TEST_P(DftApi, FailedNestedTransformLeavesTheDestination) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Ops& o = GetParam();
  for (bool real : {true, false}) {
    Spec spec(o, real, 134, scaleForwardByN);
    ASSERT_EQ(spec.status, statusOk);
    auto* h = const_cast<zari::DftSpec*>(header(spec.spec()));
    ASSERT_NE(h->innerSpec, nullptr);
    reinterpret_cast<zari::DftSpec*>(h->innerSpec)->id = 0;
    zari_test::Guarded<float> src(272), dst(272);
    src.fill(std::vector<float>(272, 0.5f));
    const auto untouched = dst.values();
    if (real) {
      EXPECT_EQ(o.fwdR(src.data(), dst.data(), spec.spec(), spec.work()), statusSpecMismatch);
    } else {
      EXPECT_EQ(o.fwdC(reinterpret_cast<const Zari32fc*>(src.data()), reinterpret_cast<Zari32fc*>(dst.data()),
                       spec.spec(), spec.work()),
                statusSpecMismatch);
    }
    EXPECT_EQ(dst.values(), untouched);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, DftApi, ::testing::ValuesIn(dft_test::kOps),
                         [](const ::testing::TestParamInfo<Ops>& info) { return std::string(info.param.build); });

}  // namespace
