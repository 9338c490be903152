// The single-precision pass engine of every build: in-place entries, normal-order entries and
// the SSE builds' four-sub-sequence core, against a scalar model of their rounding (bit for
// bit), the long-double reference (to single-precision rounding) and one another.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"
#include "transform/fft/radix4_32f_model.h"

namespace {

using zari_test::Guarded;
using namespace zari_test::r4model;

using InPlaceFn = void (*)(Zari32fc*, int, const Zari32f*, Zari32fc*, int);
using NormFn = void (*)(const Zari32fc*, Zari32fc*, int, const Zari32f*, const int32_t*,
                        Zari32fc*);

struct Engine {
  const char* build;
  bool wide;   // 32-byte vectors, blocks of eight
  bool fused;  // FMA in the twiddle products
  InPlaceFn fwd, inv;
  NormFn fwd_norm, inv_norm;
  NormFn fwd_core, inv_core;  // SSE builds only

  int vector_bytes() const { return wide ? 32 : 16; }
  int block() const { return wide ? 8 : 4; }
  int inplace_min() const { return wide ? 12 : 6; }
  int inplace_max() const { return wide ? 18 : 17; }
  int norm_min() const { return wide ? 6 : 3; }
  int norm_max() const { return wide ? 18 : 17; }
  InPlaceFn inplace(bool i) const { return i ? inv : fwd; }
  NormFn norm(bool i) const { return i ? inv_norm : fwd_norm; }
  NormFn core(bool i) const { return i ? inv_core : fwd_core; }
};

void PrintTo(const Engine& e, std::ostream* os) { *os << e.build; }

#define R4_FNS(b, stem)                                                                   \
  &zari::b::b##_##stem##_cRadix4Fwd_32fc, &zari::b::b##_##stem##_cRadix4Inv_32fc,         \
      &zari::b::b##_##stem##_cRadix4FwdNorm_32fc, &zari::b::b##_##stem##_cRadix4InvNorm_32fc
#define R4_CORE(b, stem) \
  &zari::b::b##_##stem##_cFftFwd_CoreMT_32fc, &zari::b::b##_##stem##_cFftInv_CoreMT_32fc

const Engine kEngines[] = {
    {"sse3", false, false, R4_FNS(sse3, owns), R4_CORE(sse3, owns)},
    {"sse3m", false, false, R4_FNS(sse3m, zari), R4_CORE(sse3m, zari)},
    {"sse42", false, false, R4_FNS(sse42, owns), R4_CORE(sse42, owns)},
    {"avx", true, false, R4_FNS(avx, owns), nullptr, nullptr},
    {"avx2", true, true, R4_FNS(avx2, owns), nullptr, nullptr},
    {"avx512", true, true, R4_FNS(avx512, owns), nullptr, nullptr},
};

struct NameOf {
  std::string operator()(const ::testing::TestParamInfo<Engine>& info) const {
    return info.param.build;
  }
};

constexpr uint32_t kPassC = 0x3F3504F4u;

std::vector<C> random_c(std::size_t n, uint32_t seed) {
  const std::vector<float> v = zari_test::random_values<float>(2 * n, seed);
  std::vector<C> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = {v[2 * i], v[2 * i + 1]};
  return x;
}

std::vector<C> conj(std::vector<C> x) {
  for (C& v : x) v.im = -v.im;
  return x;
}

bool same(const std::vector<C>& a, const std::vector<C>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(C)) == 0;
}

// Index of the first differing float, for messages.
std::string first_difference(const std::vector<C>& got, const std::vector<C>& want) {
  for (std::size_t i = 0; i < got.size() && i < want.size(); ++i)
    if (std::memcmp(&got[i], &want[i], sizeof(C)) != 0)
      return "first difference at " + std::to_string(i) + ": (" + std::to_string(got[i].re) +
             ", " + std::to_string(got[i].im) + ") instead of (" + std::to_string(want[i].re) +
             ", " + std::to_string(want[i].im) + ")";
  return got.size() == want.size() ? "no difference" : "sizes differ";
}

// The n interleaved results regrouped as the build's split blocks of B elements.
std::vector<C> split_blocks(const std::vector<C>& x, int B) {
  std::vector<C> y(x.size());
  float* f = reinterpret_cast<float*>(y.data());
  for (std::size_t k = 0; k < x.size(); ++k) {
    f[2 * B * (k / B) + k % B] = x[k].re;
    f[2 * B * (k / B) + B + k % B] = x[k].im;
  }
  return y;
}

// The tables of one order for one family, in exactly-sized allocations.
struct Tables {
  int m;
  Exact<float> twiddles;
  Exact<int32_t> index;
  Tables(int order, bool wide)
      : m(order), twiddles(order >= 4 ? twiddle_floats(order) : 0),
        index((std::size_t(1) << (order - 2)) + 1) {
    if (m >= 4) twiddle_table(m, wide, quarter_sine(m), m, twiddles.data());
    norm_table(m, index);
  }
};

std::vector<C> values(const Guarded<Zari32fc>& g) {
  std::vector<C> v(g.size());
  std::memcpy(v.data(), g.data(), g.size() * sizeof(C));
  return v;
}
void load(Guarded<Zari32fc>& g, const std::vector<C>& v) {
  std::memcpy(g.data(), v.data(), v.size() * sizeof(C));
}

// One in-place call on a copy of `x` placed `offset` bytes past a 64-byte boundary, with a
// patterned work buffer (or none); checks the guard zones and, when the data is aligned to the
// build's vectors, that the work buffer was not touched.
std::vector<C> run_inplace(const Engine& e, bool inv, const Tables& t, const std::vector<C>& x,
                           int mode, std::size_t offset, bool with_work = true) {
  const std::size_t n = x.size();
  Guarded<Zari32fc> data(n, offset), work(n);
  load(data, x);
  const bool aligned = offset % e.vector_bytes() == 0;
  e.inplace(inv)(data.data(), int(n), t.twiddles.data(), with_work ? work.data() : nullptr,
                 mode);
  EXPECT_TRUE(data.guards_intact() && work.guards_intact())
      << e.build << " n=" << n << " offset " << offset;
  if (aligned)
    EXPECT_TRUE(work.untouched())
        << e.build << " n=" << n << ": work buffer written although the data is aligned";
  return values(data);
}

// One normal-order call from src (offset so) to dst (offset dd), or in place when dd < 0.
std::vector<C> run_norm(NormFn fn, const Tables& t, const std::vector<C>& x, std::size_t so,
                        long dd, bool* work_touched = nullptr) {
  const std::size_t n = x.size();
  Guarded<Zari32fc> src(n, so), dst(n, dd < 0 ? 0 : std::size_t(dd)), work(n);
  load(src, x);
  Zari32fc* out = dd < 0 ? src.data() : dst.data();
  fn(src.data(), out, int(n), t.twiddles.data(), t.index.data(), work.data());
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact())
      << "n=" << n << " src+" << so << " dst+" << dd;
  if (dd >= 0) EXPECT_TRUE(same(values(src), x)) << "n=" << n << ": source written";
  if (work_touched) *work_touched = !work.untouched();
  return dd < 0 ? values(src) : values(dst);
}

// The model's result for natural-order input x.
std::vector<C> model(const Engine& e, bool inv, const std::vector<C>& x, uint32_t r8c = kPassC) {
  int m = 0;
  while ((std::size_t(1) << m) < x.size()) ++m;
  if (m == 3) return fft8(x, inv, r8c);
  std::vector<C> y = bit_reversed(x);
  passes(y, inv, e.wide, {e.fused, r8c}, quarter_sine(m), m);
  return y;
}

// Relative rms error against the long-double transform. Measured: 0.9 units of 2^-24 at 8
// points growing to 2.9 at 2^17; a wrong factor or a lost term lands orders of magnitude above.
void expect_accurate(const std::vector<C>& got, const std::vector<C>& x, bool inv,
                     const std::string& what) {
  int m = 0;
  while ((std::size_t(1) << m) < x.size()) ++m;
  const std::vector<zari_test::cld>& ref = shared_reference_fft(x, inv ? +1 : -1);
  std::vector<std::complex<float>> g(got.size());
  for (std::size_t i = 0; i < got.size(); ++i) g[i] = {got[i].re, got[i].im};
  const long double bound = std::ldexp(1.0L, -24) * (1 + m / 4.0L);
  EXPECT_LE(zari_test::relative_rms(g, ref), bound) << what;
}

class Radix4 : public ::testing::TestWithParam<Engine> {};

// Every order, both directions: the aligned interleaved result is the model's, bit for bit,
// and within single-precision rounding of the exact transform; split-block output (mode 0 or
// any mode but 1), misaligned data with the work buffer, and the conjugate identity all follow
// from it bit for bit.
TEST_P(Radix4, InPlaceEntryEveryOrderModeAndAlignment) {
  const Engine& e = GetParam();
  ZARI_REQUIRE_BUILD(e.build);
  for (int m = e.inplace_min(); m <= e.inplace_max(); ++m) {
    const std::size_t n = std::size_t(1) << m;
    const Tables t(m, e.wide);
    const std::vector<C> x = random_c(n, 1000 + m);
    const std::vector<C> xr = bit_reversed(x), conj_xr = bit_reversed(conj(x));
    for (bool inv : {false, true}) {
      const std::string what = std::string(e.build) + " in place n=" + std::to_string(n) +
                               (inv ? " inverse" : " forward");
      const std::vector<C> got = run_inplace(e, inv, t, xr, 1, 0, false);
      const std::vector<C> want = model(e, inv, x);
      ASSERT_TRUE(same(got, want)) << what << ": " << first_difference(got, want);
      expect_accurate(got, x, inv, what);
      const std::vector<C> split = split_blocks(got, e.block());
      for (std::size_t offset : {0, 8, 16, 32, 40}) {
        for (int mode : {1, 0, 2}) {
          const std::vector<C> y = run_inplace(e, inv, t, xr, mode, offset);
          EXPECT_TRUE(same(y, mode == 1 ? got : split))
              << what << " mode " << mode << " at +" << offset << ": "
              << first_difference(y, mode == 1 ? got : split);
        }
      }
      std::vector<C> mirror = run_inplace(e, !inv, t, conj_xr, 1, 0);
      EXPECT_TRUE(same(conj(mirror), got)) << what << ": not the conjugate of the other direction";
    }
  }
}

// The normal-order entry equals the model on every order and the in-place entry after a bit
// reversal wherever both serve the order; every placement of src and dst, src == dst included,
// gives the same bits, and the work buffer is left alone exactly when dst is aligned and apart.
TEST_P(Radix4, NormalOrderEntryEveryOrderAndPlacement) {
  const Engine& e = GetParam();
  ZARI_REQUIRE_BUILD(e.build);
  for (int m = e.norm_min(); m <= e.norm_max(); ++m) {
    const std::size_t n = std::size_t(1) << m;
    const Tables t(m, e.wide);
    const std::vector<C> x = random_c(n, 2000 + m);
    for (bool inv : {false, true}) {
      const std::string what = std::string(e.build) + " normal order n=" + std::to_string(n) +
                               (inv ? " inverse" : " forward");
      bool touched = true;
      const std::vector<C> got = run_norm(e.norm(inv), t, x, 0, 0, &touched);
      EXPECT_FALSE(touched) << what << ": work buffer written with an aligned, separate dst";
      const std::vector<C> want = model(e, inv, x);
      ASSERT_TRUE(same(got, want)) << what << ": " << first_difference(got, want);
      expect_accurate(got, x, inv, what);
      if (m >= e.inplace_min() && m <= e.inplace_max()) {
        const std::vector<C> ip = run_inplace(e, inv, t, bit_reversed(x), 1, 0);
        EXPECT_TRUE(same(got, ip)) << what << ": differs from bit reversal + in-place entry";
      }
      const long placements[][2] = {{8, 0}, {16, 0}, {4, 0}, {0, 8}, {0, 16}, {0, 32},
                                    {8, 40}, {0, -1}, {8, -1}, {16, -1}};
      for (const auto& p : placements) {
        touched = false;
        const std::vector<C> y = run_norm(e.norm(inv), t, x, std::size_t(p[0]), p[1], &touched);
        EXPECT_TRUE(same(y, got)) << what << " src+" << p[0] << " dst+" << p[1] << ": "
                                  << first_difference(y, got);
        const bool needs_work = p[1] < 0 || p[1] % e.vector_bytes() != 0;
        if (m > 3) EXPECT_EQ(touched, needs_work) << what << " src+" << p[0] << " dst+" << p[1];
      }
      std::vector<C> mirror = run_norm(e.norm(!inv), t, conj(x), 0, 0);
      EXPECT_TRUE(same(conj(mirror), got)) << what << ": not the conjugate of the other direction";
    }
  }
}

// An impulse at 0 gives exactly 1 in every bin; one at 1 gives e^(-+2 pi i k / n). Also the
// round trip: forward, bit reversal, inverse returns n x.
TEST_P(Radix4, ImpulsesAndRoundTrip) {
  const Engine& e = GetParam();
  ZARI_REQUIRE_BUILD(e.build);
  for (int m = e.norm_min(); m <= e.norm_max(); ++m) {
    const std::size_t n = std::size_t(1) << m;
    const Tables t(m, e.wide);
    for (bool inv : {false, true}) {
      std::vector<C> x(n, C{0.0f, 0.0f});
      x[0] = {1.0f, 0.0f};
      const std::vector<C> one(n, C{1.0f, 0.0f});
      EXPECT_TRUE(same(run_norm(e.norm(inv), t, x, 0, 0), one)) << e.build << " n=" << n;
      if (m >= e.inplace_min() && m <= e.inplace_max())
        for (int mode : {1, 0})
          EXPECT_TRUE(same(run_inplace(e, inv, t, x, mode, 0),
                           mode == 1 ? one : split_blocks(one, e.block())))
              << e.build << " n=" << n << " mode " << mode;
      x[0] = {0.0f, 0.0f};
      x[1] = {1.0f, 0.0f};
      const std::vector<C> y = run_norm(e.norm(inv), t, x, 0, 0);
      double worst = 0;
      for (std::size_t k = 0; k < n; ++k) {
        const double a = 6.283185307179586 * double(k) / double(n);
        worst = std::fmax(worst, std::hypot(y[k].re - std::cos(a),
                                            y[k].im - (inv ? 1 : -1) * std::sin(a)));
      }
      EXPECT_LE(worst, 4e-7 * m) << e.build << " n=" << n << (inv ? " inverse" : " forward");
    }
    const std::vector<C> x = random_c(n, 3000 + m);
    const std::vector<C> back =
        run_norm(e.norm(true), t, run_norm(e.norm(false), t, x, 0, 0), 0, 0);
    double num = 0, den = 0;
    for (std::size_t i = 0; i < n; ++i) {
      num += std::pow(back[i].re / double(n) - x[i].re, 2) +
             std::pow(back[i].im / double(n) - x[i].im, 2);
      den += double(x[i].re) * x[i].re + double(x[i].im) * x[i].im;
    }
    EXPECT_LE(std::sqrt(num / den), 2e-7 * m) << e.build << " round trip n=" << n;
  }
}

// The radix-8 passes multiply by 0x3F3504F4, one unit above the nearest float to sqrt(1/2):
// the model with the nearest float instead parts from every build at an order that has a
// radix-8 pass (which also shows the model comparison would see a wrong constant).
TEST_P(Radix4, PassConstantIsOneUnitAboveTheNearestFloat) {
  const Engine& e = GetParam();
  ZARI_REQUIRE_BUILD(e.build);
  const int m = e.wide ? 7 : 8;  // radix-8 passes in both families
  const std::size_t n = std::size_t(1) << m;
  const Tables t(m, e.wide);
  const std::vector<C> x = random_c(n, 4000);
  const std::vector<C> got = run_norm(e.norm(false), t, x, 0, 0);
  EXPECT_TRUE(same(got, model(e, false, x, 0x3F3504F4u)));
  EXPECT_FALSE(same(got, model(e, false, x, 0x3F3504F3u)));
  if (!e.wide) {
    const std::vector<C> x8 = random_c(8, 4001);
    const std::vector<C> got8 = run_norm(e.norm(true), t, x8, 0, 0);
    EXPECT_TRUE(same(got8, fft8(x8, true, 0x3F3504F4u)));
    EXPECT_FALSE(same(got8, fft8(x8, true, 0x3F3504F3u)));
  }
}

// Region t of the core's output is the normal-order entry's transform of src[8k + t], in split
// blocks; samples 4 to 7 modulo 8 are never read; src == dst and a misaligned dst agree, and an
// aligned, separate dst leaves the work buffer alone.
TEST_P(Radix4, FourSubSequenceCore) {
  const Engine& e = GetParam();
  ZARI_REQUIRE_BUILD(e.build);
  if (e.wide) GTEST_SKIP() << e.build << " has no four-sub-sequence core";
  for (int q = 6; q <= 17; ++q) {
    const std::size_t c = std::size_t(1) << q;
    const Tables t(q, false);
    std::vector<C> x = random_c(8 * c, 5000 + q);
    for (bool inv : {false, true}) {
      const std::string what = std::string(e.build) + " core c=" + std::to_string(c) +
                               (inv ? " inverse" : " forward");
      auto run = [&](const std::vector<C>& in, long dst_offset, std::size_t src_offset) {
        Guarded<Zari32fc> src(8 * c, src_offset), dst(4 * c, dst_offset < 0 ? 0 : dst_offset),
            work(4 * c);
        load(src, in);
        Zari32fc* out = dst_offset < 0 ? src.data() : dst.data();
        e.core(inv)(src.data(), out, int(c), t.twiddles.data(), t.index.data(), work.data());
        EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact()) << what;
        if (dst_offset >= 0 && dst_offset % 16 == 0)
          EXPECT_TRUE(work.untouched())
              << what << ": work buffer written although dst is aligned and apart";
        std::vector<C> v(4 * c);
        std::memcpy(v.data(), out, 4 * c * sizeof(C));
        return v;
      };
      const std::vector<C> got = run(x, 0, 0);
      std::vector<C> want;
      for (int r = 0; r < 4; ++r) {
        std::vector<C> z(c);
        for (std::size_t k = 0; k < c; ++k) z[k] = x[8 * k + r];
        const std::vector<C> region = split_blocks(run_norm(e.norm(inv), t, z, 0, 0), 4);
        want.insert(want.end(), region.begin(), region.end());
      }
      ASSERT_TRUE(same(got, want)) << what << ": " << first_difference(got, want);
      std::vector<C> noisy = x;
      for (std::size_t i = 0; i < noisy.size(); ++i)
        if (i % 8 >= 4) noisy[i] = {1e30f, -1e30f};
      EXPECT_TRUE(same(run(noisy, 0, 8), got)) << what << ": reads samples 4 to 7 mod 8";
      EXPECT_TRUE(same(run(x, 8, 4), got)) << what << ": dst at +8";
      EXPECT_TRUE(same(run(x, -1, 0), got)) << what << ": src == dst";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Radix4, ::testing::ValuesIn(kEngines), NameOf());

// Builds that share code share results: sse3, sse3m and sse42 give the same bits, so do avx2
// and avx512; avx rounds its twiddle products apart and so may differ from avx2 in the last bits.
TEST(Radix4Builds, BitIdentityGroups) {
  const int groups[][3] = {{0, 1, 2}, {4, 5, -1}};
  for (const auto& g : groups) {
    const Engine& a = kEngines[g[0]];
    if (!zari_test::build_supported(a.build)) continue;
    for (int m = a.norm_min(); m <= a.norm_max(); ++m) {
      const std::size_t n = std::size_t(1) << m;
      const Tables t(m, a.wide);
      const std::vector<C> x = random_c(n, 6000 + m);
      for (bool inv : {false, true}) {
        const std::vector<C> want = run_norm(a.norm(inv), t, x, 0, 0);
        const std::vector<C> want_ip =
            m >= a.inplace_min() ? run_inplace(a, inv, t, bit_reversed(x), 0, 0) : want;
        for (int j = 1; j < 3 && g[j] >= 0; ++j) {
          const Engine& b = kEngines[g[j]];
          if (!zari_test::build_supported(b.build)) continue;
          EXPECT_TRUE(same(run_norm(b.norm(inv), t, x, 0, 0), want))
              << a.build << " and " << b.build << " n=" << n;
          if (m >= a.inplace_min())
            EXPECT_TRUE(same(run_inplace(b, inv, t, bit_reversed(x), 0, 0), want_ip))
                << a.build << " and " << b.build << " in place n=" << n;
        }
      }
    }
  }
}

// The gathers count their iterations from n: a table whose terminator has been overwritten
// changes nothing in a release build (a sentinel-driven loop would run past the table and the
// source), and stops a debug build.
TEST_P(Radix4, GatherCountsFromTheLengthNotTheTerminator) {
  const Engine& e = GetParam();
  ZARI_REQUIRE_BUILD(e.build);
  for (int m : {e.norm_min() + 1, 10, 12}) {
    const std::size_t n = std::size_t(1) << m;
    Tables t(m, e.wide);
    const std::vector<C> x = random_c(n, 9000 + m);
    const std::vector<C> want = run_norm(e.fwd_norm, t, x, 0, 0);
    const bool core = e.fwd_core && m >= 6;
    Guarded<Zari32fc> wide_x(8 * n), core_out(4 * n);
    load(wide_x, random_c(8 * n, 9100 + m));
    auto run_core = [&] {
      e.fwd_core(wide_x.data(), core_out.data(), int(n), t.twiddles.data(), t.index.data(),
                 nullptr);
      return values(core_out);
    };
    const std::vector<C> want_core = core ? run_core() : std::vector<C>();
    t.index[n / 4] = 0x7FFFFFF0;
#ifdef NDEBUG
    EXPECT_TRUE(same(run_norm(e.fwd_norm, t, x, 0, 0), want)) << e.build << " n=" << n;
    if (core) EXPECT_TRUE(same(run_core(), want_core)) << e.build << " core c=" << n;
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(run_norm(e.fwd_norm, t, x, 0, 0), "Assertion") << e.build << " n=" << n;
#endif
  }
}

// ---- the library's table builders and bit reversals -------------------------------------

#if __has_include("fft/tables_api.h")
// Each build's builders, called through small adapters so that the test holds whatever pointer
// types the builders take and return.
struct Builders {
  const char* build;
  bool wide;
  void (*make)(int m, const float* base, int c, float* tw, int32_t* idx, const void** tw_end,
               const void** idx_end);
  void (*bitrev1)(Zari32fc* data, int n, int32_t* idx);
  void (*bitrev2)(const Zari32fc* src, Zari32fc* dst, int n, int32_t* idx);
};
void PrintTo(const Builders& b, std::ostream* os) { *os << b.build; }

#define R4_BUILDERS(b, stem)                                                                \
  [](int m, const float* base, int c, float* tw, int32_t* idx, const void** te,             \
     const void** ie) {                                                                     \
    *te = zari::b::b##_##stem##_initTabTwd_L1_32f(m, base, c, tw);                         \
    *ie = zari::b::b##_##stem##_initTabBitRevNorm(m, idx);                                 \
  },                                                                                        \
      [](Zari32fc* d, int n, int32_t* t) { zari::b::b##_##stem##_BitRev1_C(d, n, t); },    \
      [](const Zari32fc* s, Zari32fc* d, int n, int32_t* t) {                               \
        zari::b::b##_##stem##_BitRev2_C(s, d, n, t);                                        \
      }

const Builders kBuilders[] = {
    {"sse3", false, R4_BUILDERS(sse3, owns)},    {"sse3m", false, R4_BUILDERS(sse3m, zari)},
    {"sse42", false, R4_BUILDERS(sse42, owns)},  {"avx", true, R4_BUILDERS(avx, owns)},
    {"avx2", true, R4_BUILDERS(avx2, owns)},     {"avx512", true, R4_BUILDERS(avx512, owns)},
};

const char* byte_at(const void* p) { return static_cast<const char*>(p); }
const void* align64(const void* p) {
  return reinterpret_cast<const void*>((reinterpret_cast<std::uintptr_t>(p) + 63) & ~std::uintptr_t(63));
}

class Radix4Tables : public ::testing::TestWithParam<Builders> {};

// From the same quarter-wave sine table, the builders write exactly the twiddle and index tables
// that the tests above build from the written layout and show the passes to read correctly. The
// sign of a zero factor is left open: it reaches only results that are zero themselves.
TEST_P(Radix4Tables, BuildersWriteTheTablesThePassesRead) {
  const Builders& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  // The orders the passes serve: from 16 points in the SSE builds, 64 in the AVX builds.
  for (int m = row.wide ? 6 : 4; m <= (row.wide ? 18 : 17); ++m) {
    const std::size_t n = std::size_t(1) << m;
    const Tables want(m, row.wide);
    const std::vector<float> base = quarter_sine(m);
    Guarded<float> tw(2 * n + 16);
    Guarded<int32_t> idx(n / 4 + 16);
    const void *tw_end = nullptr, *idx_end = nullptr;
    row.make(m, base.data(), m, tw.data(), idx.data(), &tw_end, &idx_end);
    EXPECT_EQ(tw_end, align64(tw.data() + 2 * n)) << row.build << " twiddle end, order " << m;
    EXPECT_EQ(idx_end, align64(idx.data() + n / 4 + 1)) << row.build << " index end, order " << m;
    for (std::size_t i = 0; i < want.twiddles.size(); ++i) {
      const float a = tw[i], b = want.twiddles.data()[i];
      ASSERT_TRUE(std::memcmp(&a, &b, 4) == 0 || (a == 0 && b == 0))
          << row.build << " order " << m << " twiddle float " << i << ": " << a << " for " << b;
    }
    EXPECT_EQ(std::memcmp(idx.data(), want.index.data(), (n / 4 + 1) * 4), 0)
        << row.build << " index table, order " << m;
    EXPECT_TRUE(tw.guards_intact() && idx.guards_intact()) << row.build << " order " << m;
  }
}

// Both bit reversals driven by the Norm index table put x[rev(j)] at j.
TEST_P(Radix4Tables, BitReversalsMatchTheNaiveOne) {
  const Builders& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  for (int m = 3; m <= 18; ++m) {
    const std::size_t n = std::size_t(1) << m;
    Tables t(m, row.wide);
    const std::vector<C> x = random_c(n, 8000 + m);
    Guarded<Zari32fc> a(n), b(n);
    load(a, x);
    row.bitrev2(a.data(), b.data(), int(n), t.index.data());
    EXPECT_TRUE(same(values(b), bit_reversed(x))) << row.build << " out of place, order " << m;
    EXPECT_TRUE(same(values(a), x)) << row.build << " source written, order " << m;
    row.bitrev1(a.data(), int(n), t.index.data());
    EXPECT_TRUE(same(values(a), bit_reversed(x))) << row.build << " in place, order " << m;
    EXPECT_TRUE(a.guards_intact() && b.guards_intact()) << row.build << " order " << m;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Radix4Tables, ::testing::ValuesIn(kBuilders),
                         [](const ::testing::TestParamInfo<Builders>& i) {
                           return std::string(i.param.build);
                         });
#endif

// The long-double FFT that measures the engine agrees with the direct reference DFT.
TEST(Radix4Reference, FftAgreesWithTheDirectDft) {
  for (int n : {8, 64, 512}) {
    const std::vector<C> x = random_c(n, 7000 + n);
    std::vector<zari_test::cld> xl(n);
    for (int i = 0; i < n; ++i) xl[i] = {x[i].re, x[i].im};
    for (int sign : {-1, +1}) {
      const std::vector<zari_test::cld> a = reference_fft(x, sign);
      const std::vector<zari_test::cld> b = zari_test::reference_dft(xl, sign);
      EXPECT_LE(zari_test::relative_rms(a, b), 1e-15L) << n << " sign " << sign;
    }
  }
}

// The passes check nothing in release builds; debug builds stop a call whose order is out of
// range or whose index table is of another order, before any memory is touched.
TEST(Radix4Misuse, DebugBuildsAssertOrderAndIndexTable) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out of release builds";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Engine& e : kEngines) {
    if (!zari_test::build_supported(e.build)) continue;
    const int m = e.inplace_min();
    const Tables t(m + 1, e.wide);
    std::vector<C> x(std::size_t(2) << m);
    Zari32fc* d = reinterpret_cast<Zari32fc*>(x.data());
    Guarded<Zari32fc> work(std::size_t(2) << m), dst(std::size_t(2) << m);
    EXPECT_DEATH(e.fwd(dst.data(), 1 << (m - 1), t.twiddles.data(), work.data(), 1), "Assertion")
        << e.build;
    EXPECT_DEATH(e.fwd(dst.data(), 3 << (m - 1), t.twiddles.data(), work.data(), 1), "Assertion")
        << e.build;
    EXPECT_DEATH(e.inv_norm(d, dst.data(), 1 << m, t.twiddles.data(), t.index.data(),
                            work.data()),
                 "Assertion")
        << e.build << ": index table of order " << m + 1 << " for order " << m;
    EXPECT_DEATH(e.fwd_norm(d, dst.data(), 1 << (e.norm_min() - 1), t.twiddles.data(),
                            t.index.data(), work.data()),
                 "Assertion")
        << e.build;
    if (e.fwd_core)
      EXPECT_DEATH(e.fwd_core(d, dst.data(), 1 << (m - 2), t.twiddles.data(), t.index.data(),
                              work.data()),
                   "Assertion")
          << e.build;
  }
#endif
}

}  // namespace
