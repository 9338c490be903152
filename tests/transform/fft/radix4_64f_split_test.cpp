// Double-precision radix-4/radix-8 FFT entries on split arrays (real parts and imaginary parts
// apart): the normal-order and in-place entries of sse3m, sse42, avx, avx2 and avx512, and the
// two-column core and the block gather and scatter of sse3m and sse42. Nothing in the library
// calls them, so every build's routines are called here directly.
//
// The normal-order entries match the scalar model of radix4_64f_model.h bit for bit (their
// radix-8 first pass multiplies before it adds, unlike the interleaved gather); the in-place
// entries match the interleaved in-place kernels, whose operations they repeat; the core matches
// the normal-order entry column by column. A long-double FFT bounds the error.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"
#include "radix4_64f_model.h"

namespace {

using namespace zari_test::r64model;
using zari_test::Guarded;
using zari_test::same_bits;

using NormFn = void (*)(const double*, const double*, double*, double*, int32_t, const double*,
                        const int32_t*, double*);
using InFn = void (*)(double*, double*, int64_t, const double*, double*);
using CoreFn = void (*)(const double*, const double*, double*, int64_t, const double*,
                        const int32_t*);
using MergeFn = void (*)(const double*, const double*, double*, int64_t, int32_t, int32_t);
using SplitFn = void (*)(double*, double*, const double*, int64_t, int32_t, int32_t);
using IlInFn = void (*)(Zari64fc*, int64_t, const double*, void*, int32_t);

// The orders above this run only with ZARI_TEST_TOP_ORDERS set (the opt-in test); below it,
// every order runs in CI.
constexpr int kCiTop = 14;
bool top_orders() { return std::getenv("ZARI_TEST_TOP_ORDERS") != nullptr; }

struct Row {
  const char* build;
  Family family;
  bool fused;
  NormFn nfwd, ninv;
  InFn fwd, inv;
  IlInFn il_fwd, il_inv;  // the interleaved in-place kernels of the same build
  int norm_lo, norm_hi;
  int inplace_lo, inplace_hi;
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.build; }

#define SPLIT64(b, owns)                                                                   \
  &zari::b::b##_##owns##_crRadix4FwdNorm_64f, &zari::b::b##_##owns##_crRadix4InvNorm_64f, \
      &zari::b::b##_##owns##_crRadix4Fwd_64f, &zari::b::b##_##owns##_crRadix4Inv_64f,     \
      &zari::b::b##_##owns##_cRadix4Fwd_64fc, &zari::b::b##_##owns##_cRadix4Inv_64fc

// The 128-bit entries have no largest length; 2^17 is the top the tests take. The 256-bit ones
// serve 16 (in place 2048) to 2^18.
const Row kRows[] = {
    {"sse3m", Family::sse2, false, SPLIT64(sse3m, zari), 3, 17, 4, 17},
    {"sse42", Family::sse2, false, SPLIT64(sse42, owns), 3, 17, 4, 17},
    {"avx", Family::avx, false, SPLIT64(avx, owns), 4, 18, 11, 18},
    {"avx2", Family::avx, true, SPLIT64(avx2, owns), 4, 18, 11, 18},
    {"avx512", Family::avx, true, SPLIT64(avx512, owns), 4, 18, 11, 18},
};

// Two guarded arrays holding a split-array complex vector, `offset` bytes past a 64-byte
// boundary.
struct SplitVec {
  Guarded<double> re, im;
  SplitVec(size_t n, size_t offset = 0) : re(n, offset), im(n, offset) {}
  void fill(const std::vector<cd>& x) {
    for (size_t i = 0; i < x.size(); ++i) {
      re[i] = x[i].real();
      im[i] = x[i].imag();
    }
  }
  std::vector<cd> values() const {
    std::vector<cd> v(re.size());
    for (size_t i = 0; i < v.size(); ++i) v[i] = {re[i], im[i]};
    return v;
  }
  bool guards_intact() const { return re.guards_intact() && im.guards_intact(); }
};

bool same_bits(const std::vector<cd>& a, const std::vector<cd>& b) {
  return a.size() == b.size() && same_bits(a.data(), b.data(), a.size());
}

// The normal-order entry's result, aligned arrays, separate destination.
std::vector<cd> run_norm(const Row& row, bool inv, int m, const Tables& t,
                         const std::vector<cd>& x) {
  const size_t n = size_t(1) << m;
  SplitVec src(n), dst(n);
  Guarded<double> work(2 * n);
  src.fill(x);
  (inv ? row.ninv : row.nfwd)(src.re.data(), src.im.data(), dst.re.data(), dst.im.data(),
                              int32_t(n), t.tw.data(), t.index.data(), work.data());
  EXPECT_TRUE(dst.guards_intact() && work.guards_intact()) << tag("normal order", m, inv);
  return dst.values();
}

// The in-place entry's result on bit-reversed input.
std::vector<cd> run_inplace(const Row& row, bool inv, int m, const Tables& t,
                            const std::vector<cd>& x, size_t offset = 0) {
  const size_t n = size_t(1) << m;
  SplitVec data(n, offset);
  Guarded<double> work(2 * n);
  data.fill(bit_reversed(x, m));
  (inv ? row.inv : row.fwd)(data.re.data(), data.im.data(), int64_t(n), t.tw.data(),
                            work.data());
  EXPECT_TRUE(data.guards_intact() && work.guards_intact()) << tag("in place", m, inv);
  return data.values();
}

// The top order in CI, cheaply: a few bins of the result against the exact DFT in long double
// (each angle reduced exactly), within 2m rounding units of the input's norm (about the size of
// one output), where an error of structure would be of the size of the output itself.
void expect_sampled_bins(const std::vector<cd>& got, const std::vector<cd>& x, bool inv, int m,
                         const std::string& what) {
  const size_t n = x.size();
  const long double two_pi = 6.283185307179586476925286766559005768L;
  std::vector<cld> w(n);
  for (size_t j = 0; j < n; ++j) {
    const long double a = two_pi * (long double)j / (long double)n;
    w[j] = cld(std::cos(a), (inv ? 1 : -1) * std::sin(a));
  }
  long double norm = 0;
  for (const cd& v : x) norm += std::norm(cld(v.real(), v.imag()));
  norm = std::sqrt(norm);
  for (size_t k : {size_t(0), size_t(1), size_t(3), n / 8 + 5, n / 4 - 1, n / 2, n / 2 + 1,
                   n / 3, 3 * n / 4 + 7, n - 1}) {
    cld sum = 0;
    for (size_t j = 0, at = 0; j < n; ++j, at = (at + k) & (n - 1))
      sum += cld(x[j].real(), x[j].imag()) * w[at];
    EXPECT_LT(std::abs(cld(got[k].real(), got[k].imag()) - sum), 2 * m * 0x1p-53L * norm)
        << what << " bin " << k;
  }
}

class SplitRadix4_64f : public ::testing::TestWithParam<Row> {};

// Every order, forward and inverse: bit for bit the model of the build's passes (the radix-8
// first pass in the split form, products first, except at 8 points, whose direct path forms the
// sums first), within rounding of the exact transform, the source left as it was. At 8 points
// neither table nor the work buffer is read (null here). In CI the top order is sampled.
TEST_P(SplitRadix4_64f, NormalOrderMatchesModelAndReference) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const int top = top_orders() ? row.norm_hi : std::min(row.norm_hi, kCiTop);
  if (top < row.norm_hi) {
    const int m = row.norm_hi;
    const Tables t(row.family, m);
    const std::vector<cd> x = random_signal(size_t(1) << m, 40 + m);
    for (bool inv : {false, true})
      expect_sampled_bins(run_norm(row, inv, m, t, x), x, inv, m, tag("sampled", m, inv));
  }
  for (int m = row.norm_lo; m <= top; ++m) {
    const size_t n = size_t(1) << m;
    const Tables t(row.family, m);
    const std::vector<cd> x = random_signal(n, 40 + m);
    for (bool inv : {false, true}) {
      SplitVec src(n), dst(n);
      Guarded<double> work(2 * n);
      src.fill(x);
      (inv ? row.ninv : row.nfwd)(src.re.data(), src.im.data(), dst.re.data(), dst.im.data(),
                                  int32_t(n), n == 8 ? nullptr : t.tw.data(),
                                  n == 8 ? nullptr : t.index.data(),
                                  n == 8 ? nullptr : work.data());
      const std::vector<cd> got = dst.values();
      const R8 first = m == 3 ? R8::sums : R8::products;
      EXPECT_TRUE(same_bits(got, model(row.family, row.fused, first, inv, m, x)))
          << tag("model", m, inv);
      expect_accurate(got, x, inv, m, tag("accuracy", m, inv));
      EXPECT_TRUE(same_bits(src.values(), x)) << tag("source", m, inv);
      EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact())
          << tag("guards", m, inv);
    }
  }
}

// The in-place entries repeat the interleaved in-place kernel's operations on the same
// bit-reversed input, so their results are that kernel's bit for bit; and where the normal-order
// entry's first pass is radix 4 as theirs is (the 128-bit builds at 16, 32, 128, 256 and 1024
// points; the 256-bit builds at every length the in-place entries take), they are the
// normal-order entry's result on the natural-order input.
TEST_P(SplitRadix4_64f, InPlaceMatchesInterleavedKernelAndNormalOrder) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const int top = top_orders() ? row.inplace_hi : std::min(row.inplace_hi, kCiTop);
  std::vector<int> orders;
  for (int m = row.inplace_lo; m <= top; ++m) orders.push_back(m);
  if (top < row.inplace_hi) orders.push_back(row.inplace_hi);  // cheap: no model here
  for (int m : orders) {
    const size_t n = size_t(1) << m;
    const Tables t(row.family, m);
    const std::vector<cd> x = random_signal(n, 80 + m);
    const bool radix4_first = row.family == Family::avx || m == 4 || m == 5 || m == 7 || m == 8 ||
                              m == 10;
    for (bool inv : {false, true}) {
      const std::vector<cd> got = run_inplace(row, inv, m, t, x);
      Guarded<cd> il(n);
      il.fill(bit_reversed(x, m));
      (inv ? row.il_inv : row.il_fwd)(reinterpret_cast<Zari64fc*>(il.data()), int64_t(n),
                                      t.tw.data(), nullptr, 1);
      EXPECT_TRUE(same_bits(got, il.values())) << tag("interleaved kernel", m, inv);
      if (radix4_first && m <= row.norm_hi)
        EXPECT_TRUE(same_bits(got, run_norm(row, inv, m, t, x))) << tag("normal order", m, inv);
    }
  }
}

// Arrays 8 bytes (and 24) off the vector width, and a destination that is the source, give the
// aligned result bit for bit, along every path: the 8-point direct path, radix-4 and radix-8
// first passes, and the chunked schedule of the 256-bit builds.
TEST_P(SplitRadix4_64f, AlignmentAndAliasingChangeNoBit) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  for (int m : {3, 4, 5, 6, 9, 10, 11, 13}) {
    if (m < row.norm_lo) continue;
    const size_t n = size_t(1) << m;
    const Tables t(row.family, m);
    const std::vector<cd> x = random_signal(n, 120 + m);
    for (bool inv : {false, true}) {
      const std::vector<cd> want = run_norm(row, inv, m, t, x);
      const NormFn fn = inv ? row.ninv : row.nfwd;
      for (size_t src_off : {0, 8, 24})
        for (size_t dst_off : {0, 8, 24}) {
          const std::string what = tag("normal order", m, inv) + " src+" +
                                   std::to_string(src_off) + " dst+" + std::to_string(dst_off);
          SplitVec src(n, src_off), dst(n, dst_off);
          Guarded<double> work(2 * n);
          src.fill(x);
          fn(src.re.data(), src.im.data(), dst.re.data(), dst.im.data(), int32_t(n),
             t.tw.data(), t.index.data(), work.data());
          EXPECT_TRUE(same_bits(dst.values(), want)) << what;
          EXPECT_TRUE(src.guards_intact() && dst.guards_intact()) << what;
        }
      for (size_t off : {0, 8, 24}) {
        SplitVec data(n, off);
        Guarded<double> work(2 * n);
        data.fill(x);
        fn(data.re.data(), data.im.data(), data.re.data(), data.im.data(), int32_t(n),
           t.tw.data(), t.index.data(), work.data());
        EXPECT_TRUE(same_bits(data.values(), want))
            << tag("normal order, dst = src", m, inv) << " +" << off;
      }
      if (m < row.inplace_lo) continue;
      const std::vector<cd> in_want = run_inplace(row, inv, m, t, x);
      for (size_t off : {8, 24})
        EXPECT_TRUE(same_bits(run_inplace(row, inv, m, t, x, off), in_want))
            << tag("in place", m, inv) << " +" << off;
    }
  }
}

// A length an entry does not serve returns at once: neither the arrays, the tables nor the work
// buffer is read or written. Among them 2^19 in the 256-bit builds, where the chunk schedule
// would otherwise run past the last table section, and everything below an entry's least length
// or not a power of two.
TEST_P(SplitRadix4_64f, LengthsOutsideTheRangeAreRefusedUntouched) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const bool wide = row.family == Family::avx;
  std::vector<int64_t> norm_n = {INT32_MIN, -16, 0, 1, 2, 4, 12, 24, 48, 96, 1000, 3 << 10};
  std::vector<int64_t> inplace_n = {INT64_MIN, -2048, 0, 1, 2, 4, 8, 24, 96, 3 << 10};
  if (wide) {
    norm_n.insert(norm_n.end(), {8, 1 << 19});
    inplace_n.insert(inplace_n.end(), {16, 64, 512, 1024, 1 << 19});
  }
  // Buffers as large as each length, had it been taken.
  for (const size_t cap : {size_t(1) << 12, size_t(1) << 19}) {
    if (cap > 4096 && !wide) continue;
    SplitVec a(cap), b(cap);
    Guarded<double> tw(2 * cap), work(2 * cap);
    Guarded<int32_t> index(cap / 4 + 1);
    const auto all_untouched = [&] {
      return untouched(a.re) && untouched(a.im) && untouched(b.re) && untouched(b.im) &&
             untouched(tw) && untouched(work) && untouched(index);
    };
    for (int64_t n : norm_n) {
      if (n > int64_t(cap) || (cap > 4096 && n <= 4096)) continue;
      for (NormFn fn : {row.nfwd, row.ninv})
        fn(a.re.data(), a.im.data(), b.re.data(), b.im.data(), int32_t(n), tw.data(),
           index.data(), work.data());
      ASSERT_TRUE(all_untouched()) << "normal order, n = " << n;
    }
    for (int64_t n : inplace_n) {
      if (n > int64_t(cap) || (cap > 4096 && n <= 4096)) continue;
      for (InFn fn : {row.fwd, row.inv}) fn(a.re.data(), a.im.data(), n, tw.data(), work.data());
      ASSERT_TRUE(all_untouched()) << "in place, n = " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, SplitRadix4_64f, ::testing::ValuesIn(kRows),
                         zari_test::BuildName());

const Row& row_of(const char* build) {
  for (const Row& r : kRows)
    if (std::string(r.build) == build) return r;
  std::abort();
}

// avx and sse42 run the same radices with the same operations at 16, 64 and 512 points, so
// they agree there bit for bit (elsewhere only to rounding).
TEST(SplitRadix4_64fBuilds, AvxEqualsSse42WhereTheSchedulesCoincide) {
  ZARI_REQUIRE_BUILD("avx");
  ZARI_REQUIRE_BUILD("sse42");
  const Row &avx = row_of("avx"), &sse = row_of("sse42");
  for (int m : {4, 6, 9}) {
    const Tables ta(avx.family, m), ts(sse.family, m);
    const std::vector<cd> x = random_signal(size_t(1) << m, 160 + m);
    for (bool inv : {false, true})
      EXPECT_TRUE(same_bits(run_norm(avx, inv, m, ta, x), run_norm(sse, inv, m, ts, x)))
          << tag("avx = sse42", m, inv);
  }
}

// avx512 is avx2's code: the same bits from every entry.
TEST(SplitRadix4_64fBuilds, Avx512EqualsAvx2) {
  ZARI_REQUIRE_BUILD("avx512");
  ZARI_REQUIRE_BUILD("avx2");
  const Row &a = row_of("avx512"), &b = row_of("avx2");
  for (int m = a.norm_lo; m <= kCiTop; ++m) {
    const Tables t(a.family, m);
    const std::vector<cd> x = random_signal(size_t(1) << m, 180 + m);
    for (bool inv : {false, true}) {
      EXPECT_TRUE(same_bits(run_norm(a, inv, m, t, x), run_norm(b, inv, m, t, x)))
          << tag("normal order", m, inv);
      if (m >= a.inplace_lo)
        EXPECT_TRUE(same_bits(run_inplace(a, inv, m, t, x), run_inplace(b, inv, m, t, x)))
            << tag("in place", m, inv);
    }
  }
}

// ---- the two-column core and the block gather and scatter of the 128-bit builds -----------

struct CoreRow {
  const char* build;
  CoreFn fwd, inv;
  MergeFn merge;
  SplitFn split;
};
void PrintTo(const CoreRow& r, std::ostream* os) { *os << r.build; }
#define SPLIT64_CORE(b, owns)                                                                \
  &zari::b::b##_##owns##_crFftFwd_CoreMT_64f, &zari::b::b##_##owns##_crFftInv_CoreMT_64f,   \
      &zari::b::b##_##owns##_crFft_BlkMerge_64f, &zari::b::b##_##owns##_crFft_BlkSplit_64f
const CoreRow kCoreRows[] = {{"sse3m", SPLIT64_CORE(sse3m, zari)},
                             {"sse42", SPLIT64_CORE(sse42, owns)}};

class SplitCore_64f : public ::testing::TestWithParam<CoreRow> {};

// Each half of the result, read out of its split blocks, is bit for bit the normal-order entry's
// transform of that column, at every length; the other six doubles of each row are never read
// (NaN here) nor written, and rows off the 16-byte boundary change no bit.
TEST_P(SplitCore_64f, EachHalfIsTheNormalOrderTransformOfItsColumn) {
  const CoreRow& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const Row& entry = row_of(row.build);
  const int top = top_orders() ? entry.norm_hi : std::min(entry.norm_hi, kCiTop);
  for (int m = 4; m <= top; ++m) {
    const size_t n = size_t(1) << m;
    const Tables t(Family::sse2, m);
    std::vector<cd> column[2] = {random_signal(n, 200 + m), random_signal(n, 300 + m)};
    std::vector<cd> rows(8 * n, cd(std::nan("1"), std::nan("2")));
    for (size_t p = 0; p < n; ++p)
      for (int s = 0; s < 2; ++s) rows[8 * p + s] = column[s][p];
    for (bool inv : {false, true}) {
      std::vector<cd> want;
      for (int s = 0; s < 2; ++s) {
        const std::vector<cd> v = run_norm(entry, inv, m, t, column[s]);
        want.insert(want.end(), v.begin(), v.end());
      }
      for (size_t off : {0, 8}) {
        SplitVec src(8 * n, off);
        src.fill(rows);
        Guarded<cd> dst(2 * n);
        (inv ? row.inv : row.fwd)(src.re.data(), src.im.data(),
                                  reinterpret_cast<double*>(dst.data()), int64_t(n), t.tw.data(),
                                  t.index.data());
        const std::string what = tag("core", m, inv) + " src+" + std::to_string(off);
        EXPECT_TRUE(same_bits(from_split(dst.values(), 2), want)) << what;
        EXPECT_TRUE(same_bits(src.values(), rows) && src.guards_intact()) << what;
        EXPECT_TRUE(dst.guards_intact()) << what;
      }
    }
  }
}

// Gather then scatter with the same stride restores every row exactly and leaves the doubles
// between rows untouched; the block buffer holds each group of four as [re0 re1][im0 im1]
// [re2 re3][im2 im3], row after row. Arrays 16-byte aligned with an odd stride (every second
// row off that boundary), and arrays 8 bytes off it, take the same path.
TEST_P(SplitCore_64f, GatherThenScatterRestoresTheRows) {
  const CoreRow& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  struct Case {
    int64_t stride;
    int32_t rows, len;
    size_t off;
  };
  const Case cases[] = {{4, 1, 4, 0},    {13, 5, 12, 0}, {13, 5, 12, 8}, {16, 3, 16, 8},
                        {64, 7, 32, 0},  {37, 9, 36, 0}, {36, 9, 36, 8}, {1027, 4, 1024, 0}};
  for (const Case& c : cases) {
    const std::string what = "stride " + std::to_string(c.stride) + " rows " +
                             std::to_string(c.rows) + " len " + std::to_string(c.len) + " +" +
                             std::to_string(c.off);
    const size_t span = size_t(c.stride) * (c.rows - 1) + c.len;
    const std::vector<double> re = zari_test::random_values<double>(span, 11 + c.stride);
    const std::vector<double> im = zari_test::random_values<double>(span, 17 + c.stride);
    Guarded<double> sre(span, c.off), sim(span, c.off);
    sre.fill(re);
    sim.fill(im);
    Guarded<double> blocks(2 * size_t(c.rows) * c.len);
    row.merge(sre.data(), sim.data(), blocks.data(), c.stride, c.rows, c.len);
    std::vector<double> want;
    for (int32_t r = 0; r < c.rows; ++r)
      for (int32_t i = 0; i < c.len; i += 2) {
        const size_t at = size_t(r) * c.stride + i;
        want.insert(want.end(), {re[at], re[at + 1], im[at], im[at + 1]});
      }
    EXPECT_TRUE(same_bits(blocks.data(), want.data(), want.size())) << what;
    EXPECT_TRUE(blocks.guards_intact() && sre.guards_intact() && sim.guards_intact()) << what;

    Guarded<double> dre(span, c.off), dim(span, c.off);
    row.split(dre.data(), dim.data(), blocks.data(), c.stride, c.rows, c.len);
    bool rows_ok = true, gaps_ok = true;
    for (size_t i = 0; i < span; ++i) {
      const bool in_row = i % size_t(c.stride) < size_t(c.len);
      uint64_t r_bits, i_bits;
      std::memcpy(&r_bits, &dre[i], 8);
      std::memcpy(&i_bits, &dim[i], 8);
      if (in_row)
        rows_ok = rows_ok && same_bits(&dre[i], &re[i], 1) && same_bits(&dim[i], &im[i], 1);
      else
        gaps_ok = gaps_ok && r_bits == 0xC5C5C5C5C5C5C5C5u && i_bits == 0xC5C5C5C5C5C5C5C5u;
    }
    EXPECT_TRUE(rows_ok) << what;
    EXPECT_TRUE(gaps_ok) << what;
    EXPECT_TRUE(dre.guards_intact() && dim.guards_intact()) << what;
  }
}

// Row counts and lengths outside the contract (no rows, a length that is not a positive multiple
// of four) move nothing; nor does a core length that is not a power of two of at least 16.
TEST_P(SplitCore_64f, CountsOutsideTheContractAreRefusedUntouched) {
  const CoreRow& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  Guarded<double> re(4096), im(4096), blocks(8192), tw(8192);
  Guarded<int32_t> index(1024);
  const auto all_untouched = [&] {
    return untouched(re) && untouched(im) && untouched(blocks) && untouched(tw) &&
           untouched(index);
  };
  const int32_t counts[][2] = {{0, 4}, {-1, 4}, {1, 0}, {1, -4}, {1, 6}, {2, 2}, {INT32_MIN, 8}};
  for (const auto& rc : counts) {
    row.merge(re.data(), im.data(), blocks.data(), 8, rc[0], rc[1]);
    row.split(re.data(), im.data(), blocks.data(), 8, rc[0], rc[1]);
    ASSERT_TRUE(all_untouched()) << "rows " << rc[0] << " len " << rc[1];
  }
  for (int64_t n : {int64_t(0), int64_t(-16), int64_t(1), int64_t(8), int64_t(24), int64_t(96)})
    for (CoreFn fn : {row.fwd, row.inv}) {
      fn(re.data(), im.data(), blocks.data(), n, tw.data(), index.data());
      ASSERT_TRUE(all_untouched()) << "core, n = " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, SplitCore_64f, ::testing::ValuesIn(kCoreRows),
                         zari_test::BuildName());

}  // namespace
