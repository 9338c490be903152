// Double-precision radix-4/radix-8 FFT passes of every build.
//
// The tables the passes read are built here from their layout description, independently of the
// library's builders. A scalar model evaluates each vector build's passes with the rounding the
// build promises (which products are fused, how the first radix-8 pass groups its sqrt(1/2)
// rotations); the kernels must match it bit for bit, and a long-double FFT bounds its error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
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

using InFn = void (*)(Zari64fc*, int64_t, const double*, void*, int32_t);
using NormFn = void (*)(const Zari64fc*, Zari64fc*, int64_t, const double*, const int32_t*, void*);
using CoreFn = void (*)(const Zari64fc*, Zari64fc*, intptr_t, const double*, const int32_t*, void*);
using ScalarFn = void (*)(Zari64fc*, int, const double*);

struct Row {
  const char* build;
  Family family;
  bool fused;
  InFn fwd, inv;
  NormFn nfwd, ninv;
  int inplace_lo, inplace_hi;  // orders the in-place kernels serve
  int norm_lo, norm_hi;        // orders the normal-order entries serve
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.build; }
struct RowName {
  template <class R>
  std::string operator()(const ::testing::TestParamInfo<R>& info) const {
    return info.param.build;
  }
};

// Pointers to one build's routines; sse3m spells owns_ as zari_.
#define R64_INPLACE(b, owns) \
  &zari::b::b##_##owns##_cRadix4Fwd_64fc, &zari::b::b##_##owns##_cRadix4Inv_64fc
#define R64_NORM(b, owns) \
  &zari::b::b##_##owns##_cRadix4FwdNorm_64fc, &zari::b::b##_##owns##_cRadix4InvNorm_64fc
#define R64_CORE(b, owns) \
  &zari::b::b##_##owns##_cFftFwd_CoreMT_64fc, &zari::b::b##_##owns##_cFftInv_CoreMT_64fc

// The 128-bit in-place kernels serve 16 to 2^17 points, their entries 8 and 16 to 2^17; the
// 256-bit in-place kernels serve 2^11 to 2^18 (their callers' rows), their entries 16 to 2^18.
const Row kRows[] = {
    {"sse3m", Family::sse2, false, R64_INPLACE(sse3m, zari), R64_NORM(sse3m, zari), 4, 17, 3, 17},
    {"sse42", Family::sse2, false, R64_INPLACE(sse42, owns), R64_NORM(sse42, owns), 4, 17, 3, 17},
    {"avx", Family::avx, false, R64_INPLACE(avx, owns), R64_NORM(avx, owns), 11, 18, 4, 18},
    {"avx2", Family::avx, true, R64_INPLACE(avx2, owns), R64_NORM(avx2, owns), 11, 18, 4, 18},
    {"avx512", Family::avx, true, R64_INPLACE(avx512, owns), R64_NORM(avx512, owns), 11, 18, 4, 18},
};

// The model (radix4_64f_model.h) with the first-pass grouping of the row's in-place kernel.
std::vector<cd> model(const Row& row, bool inv, int m, const std::vector<cd>& x) {
  return model(row.family, row.fused, row.family == Family::sse2 ? R8::sums : R8::scaled, inv, m,
               x);
}
Zari64fc* zc(Guarded<cd>& g) { return reinterpret_cast<Zari64fc*>(g.data()); }

class Radix4_64f : public ::testing::TestWithParam<Row> {};

// The in-place kernels on bit-reversed input, aligned, with no work buffer at all: bit for bit
// the model of the build's rounding, within rounding of the exact transform, and the inverse the
// mirror image of the forward.
TEST_P(Radix4_64f, InPlaceMatchesModelAndReference) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  for (int m = row.inplace_lo; m <= row.inplace_hi; ++m) {
    const size_t n = size_t(1) << m;
    Tables t(row.family, m);
    const std::vector<cd> x = random_signal(n, 100 + m);
    std::vector<cd> out[2];
    for (bool inv : {false, true}) {
      Guarded<cd> data(n);
      data.fill(bit_reversed(inv ? conj(x) : x, m));
      (inv ? row.inv : row.fwd)(zc(data), int64_t(n), t.tw.data(), nullptr, 1);
      out[inv] = data.values();
      ASSERT_TRUE(data.guards_intact()) << tag("in place", m, inv);
      const std::vector<cd> want = model(row, inv, m, inv ? conj(x) : x);
      EXPECT_TRUE(same_bits(out[inv].data(), want.data(), n)) << tag("model", m, inv);
      expect_accurate(out[inv], inv ? conj(x) : x, inv, m, tag("accuracy", m, inv));
    }
    EXPECT_TRUE(same_values(out[1], conj(out[0])))
        << "inverse(conj x) != conj forward(x), order " << m;
  }
}

// The fused products are where the build says and nowhere else: the model with the other
// choice of fusion gives other bits on the same data.
TEST_P(Radix4_64f, FusionIsTheBuildsOwn) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  Row other = row;
  other.fused = !row.fused;
  for (int m : {row.norm_lo + 2, row.inplace_lo}) {
    const size_t n = size_t(1) << m;
    Tables t(row.family, m);
    const std::vector<cd> x = random_signal(n, 7 + m);
    Guarded<cd> dst(n);
    row.nfwd(reinterpret_cast<const Zari64fc*>(x.data()), zc(dst), int64_t(n), t.tw.data(),
             t.index.data(), nullptr);
    const std::vector<cd> got = dst.values();
    const std::vector<cd> mine = model(row, false, m, x), theirs = model(other, false, m, x);
    EXPECT_TRUE(same_bits(got.data(), mine.data(), n)) << "order " << m;
    EXPECT_FALSE(same_bits(got.data(), theirs.data(), n)) << "order " << m;
  }
}

// Where the passes run (data when it is aligned to the vector width, else the work buffer)
// changes no bit of the result; the work buffer is untouched when data is aligned and otherwise
// receives exactly 16n bytes; mode 0 is mode 1 in split blocks, and any mode but 1 is mode 0.
TEST_P(Radix4_64f, InPlaceAlignmentModesAndWorkBuffer) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  const size_t vec = row.family == Family::sse2 ? 16 : 32;
  const int lanes = row.family == Family::sse2 ? 2 : 4;
  for (int m : {row.inplace_lo, row.inplace_lo + 1, 13, row.inplace_hi}) {
    const size_t n = size_t(1) << m;
    Tables t(row.family, m);
    const std::vector<cd> x = bit_reversed(random_signal(n, 300 + m), m);
    for (bool inv : {false, true}) {
      const InFn fn = inv ? row.inv : row.fwd;
      Guarded<cd> base(n);
      base.fill(x);
      fn(zc(base), int64_t(n), t.tw.data(), nullptr, 1);
      const std::vector<cd> want = base.values();
      for (size_t offset : {0, 8, 16, 24, 32, 56}) {
        for (int mode : {1, 0, 2, -1}) {
          Guarded<cd> data(n, offset), work(n);
          data.fill(x);
          fn(zc(data), int64_t(n), t.tw.data(), work.data(), mode);
          const std::string what = tag("in place", m, inv) + " offset " + std::to_string(offset) +
                                   " mode " + std::to_string(mode);
          const std::vector<cd> got = mode == 1 ? data.values() : from_split(data.values(), lanes);
          EXPECT_TRUE(same_bits(got.data(), want.data(), n)) << what;
          EXPECT_TRUE(data.guards_intact()) << what;
          if (offset % vec == 0)
            EXPECT_TRUE(untouched(work)) << what;
          else
            EXPECT_TRUE(work.guards_intact()) << what;
        }
      }
    }
  }
}

// The normal-order entries equal the in-place kernel on bit-reversed input (the model where the
// build has no in-place kernel of that order), wherever they run: into an aligned distinct
// destination without a work buffer, into a misaligned one, in place, from a misaligned source.
TEST_P(Radix4_64f, NormalOrderEqualsInPlaceOnBitReversedInput) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  // A work buffer off its usual 64-byte alignment is read and written with unaligned accesses
  // like everything else the caller hands in.
  struct Case {
    size_t src_off, dst_off;
    bool in_place, null_work;
    size_t work_off;
  };
  const Case cases[] = {{0, 0, false, true, 0},  {0, 0, false, false, 0},   {8, 0, false, false, 0},
                        {0, 8, false, false, 0}, {24, 16, false, false, 0}, {0, 0, true, false, 0},
                        {8, 8, true, false, 0},  {16, 16, true, false, 0},  {0, 0, true, false, 8},
                        {0, 8, false, false, 16}};
  const size_t vec = row.family == Family::sse2 ? 16 : 32;
  for (int m = row.norm_lo; m <= row.norm_hi; ++m) {
    const size_t n = size_t(1) << m;
    Tables t(row.family, m);
    const std::vector<cd> x = random_signal(n, 500 + m);
    for (bool inv : {false, true}) {
      std::vector<cd> want;
      if (m >= row.inplace_lo && m <= row.inplace_hi) {
        Guarded<cd> d(n);
        d.fill(bit_reversed(x, m));
        (inv ? row.inv : row.fwd)(zc(d), int64_t(n), t.tw.data(), nullptr, 1);
        want = d.values();
      } else {
        want = model(row, inv, m, x);
      }
      const NormFn fn = inv ? row.ninv : row.nfwd;
      for (const Case& c : cases) {
        // Eight points have a path of their own that reads no table and no work buffer.
        const bool in_dst = n == 8 || (!c.in_place && c.dst_off % vec == 0);
        if (c.null_work && !in_dst) continue;
        const std::string what =
            tag("normal order", m, inv) + " src+" + std::to_string(c.src_off) + " dst+" +
            std::to_string(c.dst_off) + (c.in_place ? " in place" : "") +
            (c.null_work ? " no work buffer" : "") + " work+" + std::to_string(c.work_off);
        Guarded<cd> src(n, c.src_off), dst(n, c.dst_off), work(n, c.work_off);
        src.fill(x);
        Guarded<cd>& out = c.in_place ? src : dst;
        fn(reinterpret_cast<const Zari64fc*>(src.data()), zc(out), int64_t(n),
           n == 8 ? nullptr : t.tw.data(), n == 8 ? nullptr : t.index.data(),
           c.null_work ? nullptr : work.data());
        EXPECT_TRUE(same_bits(out.data(), want.data(), n)) << what;
        EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact()) << what;
        if (!c.in_place) EXPECT_TRUE(same_bits(src.data(), x.data(), n)) << what;
        if (in_dst) EXPECT_TRUE(untouched(work)) << what;
      }
    }
  }
}

// The gathering first pass counts its groups from n: an index table whose last entry is not the
// terminating 0 gives the same transform, and nothing past the table is read.
TEST_P(Radix4_64f, GatherCountsItsGroupsFromTheLength) {
  const Row& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  for (int m = 4; m <= row.norm_hi; ++m) {
    const size_t n = size_t(1) << m;
    Tables t(row.family, m);
    std::vector<int32_t> index = norm_index(m);
    index.back() = index[1];
    Guarded<int32_t> unterminated(index.size(), 16);
    unterminated.fill(index);
    const std::vector<cd> x = random_signal(n, 700 + m);
    for (bool inv : {false, true}) {
      const NormFn fn = inv ? row.ninv : row.nfwd;
      Guarded<cd> want(n), got(n);
      fn(reinterpret_cast<const Zari64fc*>(x.data()), zc(want), int64_t(n), t.tw.data(),
         t.index.data(), nullptr);
      fn(reinterpret_cast<const Zari64fc*>(x.data()), zc(got), int64_t(n), t.tw.data(),
         unterminated.data(), nullptr);
      EXPECT_TRUE(same_bits(got.data(), want.data(), n)) << tag("unterminated", m, inv);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Radix4_64f, ::testing::ValuesIn(kRows), RowName());

// ---- the two-residue core variant of the 128-bit builds ----------------------------------

struct CoreRow {
  const char* build;
  CoreFn fwd, inv;
  NormFn nfwd, ninv;
};
void PrintTo(const CoreRow& r, std::ostream* os) { *os << r.build; }
const CoreRow kCoreRows[] = {{"sse3m", R64_CORE(sse3m, zari), R64_NORM(sse3m, zari)},
                             {"sse42", R64_CORE(sse42, owns), R64_NORM(sse42, owns)}};

class Radix4Core_64f : public ::testing::TestWithParam<CoreRow> {};

// Each of the two spectra, read out of its split blocks, is bit for bit the normal-order entry's
// transform of that residue sequence; the other residues are never read (they hold NaN here),
// and neither the source's nor the destination's alignment nor in-place use changes a bit.
TEST_P(Radix4Core_64f, EachSpectrumIsTheEntrysTransformOfItsResidue) {
  const CoreRow& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  struct Case {
    size_t src_off, dst_off;
    bool in_place;
    size_t work_off;
  };
  const Case cases[] = {{0, 0, false, 0}, {8, 0, false, 0}, {0, 8, false, 0},
                        {0, 0, true, 0},  {8, 8, true, 0},  {0, 8, false, 8}};
  for (int m = 4; m <= 13; ++m) {
    const size_t n = size_t(1) << m;
    Tables t(Family::sse2, m);
    std::vector<cd> x(8 * n, cd(std::nan(""), std::nan("")));
    std::vector<cd> residue[2];
    for (int s = 0; s < 2; ++s) {
      residue[s] = random_signal(n, 900 + 2 * m + s);
      for (size_t j = 0; j < n; ++j) x[8 * j + s] = residue[s][j];
    }
    for (bool inv : {false, true}) {
      std::vector<cd> want(2 * n);
      for (int s = 0; s < 2; ++s) {
        Guarded<cd> d(n);
        (inv ? row.ninv : row.nfwd)(reinterpret_cast<const Zari64fc*>(residue[s].data()), zc(d),
                                    int64_t(n), t.tw.data(), t.index.data(), nullptr);
        const std::vector<cd> v = d.values();
        std::copy(v.begin(), v.end(), want.begin() + s * n);
      }
      for (const Case& c : cases) {
        const std::string what = tag("core", m, inv) + " src+" + std::to_string(c.src_off) +
                                 " dst+" + std::to_string(c.dst_off) +
                                 (c.in_place ? " in place" : "");
        Guarded<cd> src(8 * n, c.src_off), dst(2 * n, c.dst_off), work(2 * n, c.work_off);
        src.fill(x);
        const bool no_work = !c.in_place && c.dst_off % 16 == 0;
        Zari64fc* out = c.in_place ? zc(src) : zc(dst);
        (inv ? row.inv : row.fwd)(reinterpret_cast<const Zari64fc*>(src.data()), out, intptr_t(n),
                                  t.tw.data(), t.index.data(), no_work ? nullptr : work.data());
        std::vector<cd> got(2 * n);
        std::memcpy(got.data(), out, 2 * n * sizeof(cd));
        got = from_split(got, 2);
        EXPECT_TRUE(same_bits(got.data(), want.data(), 2 * n)) << what;
        EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact()) << what;
      }
      // Its gather, too, counts its groups from n rather than stopping on the terminator.
      std::vector<int32_t> index = norm_index(m);
      index.back() = index[1];
      Guarded<int32_t> unterminated(index.size(), 16);
      unterminated.fill(index);
      Guarded<cd> dst(2 * n);
      (inv ? row.inv : row.fwd)(reinterpret_cast<const Zari64fc*>(x.data()), zc(dst), intptr_t(n),
                                t.tw.data(), unterminated.data(), nullptr);
      EXPECT_TRUE(same_bits(from_split(dst.values(), 2).data(), want.data(), 2 * n))
          << tag("core, unterminated index", m, inv);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Radix4Core_64f, ::testing::ValuesIn(kCoreRows),
                         [](const ::testing::TestParamInfo<CoreRow>& i) {
                           return std::string(i.param.build);
                         });

// ---- the library's table builders ----------------------------------------------------------

#if __has_include("fft/tables_api.h")
using L1Fn = void* (*)(int, const double*, int, double*);
using NormTabFn = void* (*)(int, int32_t*);
struct TableRow {
  const char* build;
  Family family;
  L1Fn twiddles;
  NormTabFn index;
  int lo, hi;
};
void PrintTo(const TableRow& r, std::ostream* os) { *os << r.build; }
#define R64_BUILDERS(b, owns) \
  &zari::b::b##_##owns##_initTabTwd_L1_64f, &zari::b::b##_##owns##_initTabBitRevNorm
const TableRow kTableRows[] = {
    {"sse3", Family::scalar, R64_BUILDERS(sse3, owns), 2, 12},
    {"sse3m", Family::sse2, R64_BUILDERS(sse3m, zari), 4, 17},
    {"sse42", Family::sse2, R64_BUILDERS(sse42, owns), 4, 17},
    {"avx", Family::avx, R64_BUILDERS(avx, owns), 4, 18},
    {"avx2", Family::avx, R64_BUILDERS(avx2, owns), 4, 18},
    {"avx512", Family::avx, R64_BUILDERS(avx512, owns), 4, 18},
};

class Radix4Tables_64f : public ::testing::TestWithParam<TableRow> {};

// The builders lay out, from the same sine table, exactly the twiddle and index tables that the
// tests above build from the layout description and the passes are shown to read correctly.
TEST_P(Radix4Tables_64f, BuildersWriteTheTablesThePassesRead) {
  const TableRow& row = GetParam();
  ZARI_REQUIRE_BUILD(row.build);
  for (int m = row.lo; m <= row.hi; ++m) {
    const size_t n = size_t(1) << m;
    const Sine s = sine_for(m);
    const std::vector<double> want = twiddles_for(row.family, m);
    Guarded<double> tw(2 * n + 8);
    void* end = row.twiddles(m, s.b.data(), s.c, tw.data());
    EXPECT_TRUE(same_bits(tw.data(), want.data(), want.size())) << "twiddles, order " << m;
    EXPECT_GE(static_cast<double*>(end) - tw.data(), std::ptrdiff_t(want.size())) << m;
    const std::vector<int32_t> index = norm_index(m);
    Guarded<int32_t> got(index.size() + 16);
    row.index(m, got.data());
    EXPECT_EQ(std::vector<int32_t>(got.data(), got.data() + index.size()), index)
        << "index, order " << m;
    EXPECT_TRUE(tw.guards_intact() && got.guards_intact()) << m;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Radix4Tables_64f, ::testing::ValuesIn(kTableRows),
                         [](const ::testing::TestParamInfo<TableRow>& i) {
                           return std::string(i.param.build);
                         });
#endif

// ---- the sse3 scalar kernel -----------------------------------------------------------------

// Every order it serves (4 to 4096 points), forward and inverse, at any double alignment: within
// rounding of the exact transform, and for real input the inverse is exactly the conjugate of
// the forward (but for the sign of zero parts, which conjugation flips and the sums do not).
TEST(Radix4Scalar_64f, AccurateAtEveryOrderAndAlignment) {
  ZARI_REQUIRE_BUILD("sse3");
  for (int m = 2; m <= 12; ++m) {
    const size_t n = size_t(1) << m;
    Tables t(Family::scalar, m);
    std::vector<cd> x = random_signal(n, 1200 + m), real(n);
    for (size_t i = 0; i < n; ++i) real[i] = {x[i].real(), 0.0};
    std::vector<cd> fwd_real;
    for (bool inv : {false, true}) {
      const ScalarFn fn =
          inv ? &zari::sse3::sse3_owns_cRadix4Inv_64fc : &zari::sse3::sse3_owns_cRadix4Fwd_64fc;
      std::vector<cd> first;
      for (size_t offset : {0, 8, 24}) {
        Guarded<cd> data(n, offset);
        data.fill(bit_reversed(x, m));
        fn(zc(data), int(n), t.tw.data());
        const std::string what = tag("scalar", m, inv) + " offset " + std::to_string(offset);
        ASSERT_TRUE(data.guards_intact()) << what;
        if (offset == 0) {
          first = data.values();
          expect_accurate(first, x, inv, m, what);
        } else {
          EXPECT_TRUE(same_bits(data.data(), first.data(), n)) << what;
        }
      }
      Guarded<cd> r(n);
      r.fill(bit_reversed(real, m));
      fn(zc(r), int(n), t.tw.data());
      if (!inv)
        fwd_real = r.values();
      else
        EXPECT_TRUE(same_values(r.values(), conj(fwd_real))) << tag("real", m, true);
    }
  }
}

// Fewer than four points are left as they are (a group of four would read and write past the
// end): nothing is read from the table (null here) and no byte around the data changes.
TEST(Radix4Scalar_64f, FewerThanFourPointsAreLeftAlone) {
  ZARI_REQUIRE_BUILD("sse3");
  for (int n : {1, 2}) {
    const std::vector<cd> x = random_signal(size_t(n), 1300 + n);
    for (const ScalarFn fn : {&zari::sse3::sse3_owns_cRadix4Fwd_64fc,
                              &zari::sse3::sse3_owns_cRadix4Inv_64fc}) {
      Guarded<cd> data{size_t(n)};
      data.fill(x);
      fn(zc(data), n, nullptr);
      EXPECT_TRUE(same_bits(data.data(), x.data(), size_t(n))) << "n = " << n;
      EXPECT_TRUE(data.guards_intact()) << "n = " << n;
    }
  }
}

}  // namespace
