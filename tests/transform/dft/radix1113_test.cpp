// The radix-11 and radix-13 passes of the mixed-radix engine and the column kernels of the
// 128-bit builds, called directly in every build that has them: against a scalar model of their
// rounding order in every case (in place, at any alignment, with NaN in the table slots they
// must not read), the worked columns, the long-double reference, the mirror rule, each other,
// and what they must leave alone outside the drivers' contract.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"

namespace {

using Pass = void (*)(const Zari32fc*, Zari32fc*, int, int, const float*);
using zari_test::Guarded;

uint32_t bits_of(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
float from_bits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

bool fused_build(const std::string& b) { return b == "avx2" || b == "avx512"; }
// The 128-bit builds read twiddle records with aligned loads: their table must be 16-byte aligned.
bool table_needs_alignment(const std::string& b) { return b == "sse3" || b == "sse42"; }

// ---- The rounding model: one column, as the contract spells it out ----------------------------

struct Cf {
  float re, im;
};

// c_r and s_r, r = 1 .. h, by their bit patterns.
struct Consts {
  float c[7], s[7];
};
const Consts& consts(int p) {
  static const Consts k11 = [] {
    const uint32_t c[] = {0x3F575C64, 0x3ED4B147, 0xBE11BAFB, 0xBF27A4F4, 0xBF75A155};
    const uint32_t s[] = {0x3F0A6770, 0x3F68DDA4, 0x3F7D64F0, 0x3F4178CE, 0x3E903F40};
    Consts k{};
    for (int r = 1; r <= 5; ++r) k.c[r] = from_bits(c[r - 1]), k.s[r] = from_bits(s[r - 1]);
    return k;
  }();
  static const Consts k13 = [] {
    const uint32_t c[] = {0x3F62AD3F, 0x3F116CB1, 0x3DF6DBEF, 0xBEB58EC6, 0xBF3F9E67, 0xBF788FA5};
    const uint32_t s[] = {0x3EEDF032, 0x3F52AF12, 0x3F7E222B, 0x3F6F5D39, 0x3F29C268, 0x3E750F2A};
    Consts k{};
    for (int r = 1; r <= 6; ++r) k.c[r] = from_bits(c[r - 1]), k.s[r] = from_bits(s[r - 1]);
    return k;
  }();
  return p == 11 ? k11 : k13;
}

// y_0 .. y_(p-1) of one column from x_0 .. x_(p-1) and the twiddles w_1 .. w_(p-1) (null: column
// 0 of an odd M, not multiplied). Plain: every product rounded, sums from m = 1 up with x_0
// last. Fused: the orders of the builds with fused multiply-add.
void model_column(int p, bool inv, bool fused, const Cf* x, const Cf* w, Cf* y) {
  const int h = (p - 1) / 2;
  const Consts& K = consts(p);
  Cf t[13];
  t[0] = x[0];
  for (int m = 1; m < p; ++m) {
    if (!w) {
      t[m] = x[m];
      continue;
    }
    const Cf a = x[m], b = w[m - 1];
    if (fused && !inv)
      t[m] = {std::fmaf(a.re, b.re, -(a.im * b.im)), std::fmaf(a.im, b.re, a.re * b.im)};
    else if (fused)
      t[m] = {std::fmaf(a.re, b.re, a.im * b.im), std::fmaf(a.im, b.re, -(a.re * b.im))};
    else if (!inv)
      t[m] = {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
    else
      t[m] = {a.re * b.re + a.im * b.im, a.im * b.re - a.re * b.im};
  }
  float ar[7], ai[7], br[7], bi[7];
  for (int m = 1; m <= h; ++m) {
    ar[m] = t[m].re + t[p - m].re;
    ai[m] = t[m].im + t[p - m].im;
    br[m] = t[m].re - t[p - m].re;
    bi[m] = t[m].im - t[p - m].im;
  }
  auto row0 = [&](const float* a, float x0) {
    if (fused && p == 13) return ((a[3] + a[1]) + a[2]) + ((a[4] + a[5]) + (a[6] + x0));
    float s = a[1];
    for (int m = 2; m <= h; ++m) s = s + a[m];
    return s + x0;
  };
  y[0] = {row0(ar, t[0].re), row0(ai, t[0].im)};
  for (int j = 1; j <= h; ++j) {
    float c[7], s[7];  // the folded constants of term m, the sine signed
    for (int m = 1; m <= h; ++m) {
      const int q = j * m % p;
      const int r = q <= h ? q : p - q;
      c[m] = K.c[r];
      s[m] = q <= h ? K.s[r] : -K.s[r];
    }
    auto cosine = [&](const float* a, float x0) {
      if (!fused) {
        float v = c[1] * a[1];
        for (int m = 2; m <= h; ++m) v = v + c[m] * a[m];
        return v + x0;
      }
      if (p == 11) {
        float v = x0;
        for (int m = 5; m >= 1; --m) v = std::fmaf(c[m], a[m], v);
        return v;
      }
      float e = x0;
      for (int m : {6, 4, 2}) e = std::fmaf(c[m], a[m], e);
      float o = c[5] * a[5];
      for (int m : {3, 1}) o = std::fmaf(c[m], a[m], o);
      return e + o;
    };
    auto sine = [&](const float* b) {
      if (!fused) {
        float v = s[1] * b[1];
        for (int m = 2; m <= h; ++m) v = s[m] > 0 ? v + s[m] * b[m] : v - -s[m] * b[m];
        return v;
      }
      float v = s[2] * b[2];
      for (int m = 1; m <= h; ++m)
        if (m != 2) v = std::fmaf(s[m], b[m], v);
      return v;
    };
    const float cr = cosine(ar, t[0].re), ci = cosine(ai, t[0].im);
    const float sr = sine(br), si = sine(bi);
    const Cf minus = {cr + si, ci - sr};  // C - i*S
    const Cf plus = {cr - si, ci + sr};   // C + i*S
    y[j] = inv ? plus : minus;
    y[p - j] = inv ? minus : plus;
  }
}

// ---- Blocks, layouts and the stage twiddle table ----------------------------------------------

// Float offset of value (block b, row m, column k) and the distance to its imaginary part:
// split-block rows when 4 divides M, interleaved otherwise.
size_t at(int p, int M, int b, int m, int k, bool split, size_t* im) {
  const size_t row = size_t(b) * p * M + size_t(m) * M;
  *im = split ? 4 : 1;
  return split ? 2 * row + 8 * (k / 4) + k % 4 : 2 * (row + k);
}

void pack(const std::vector<Cf>& x, int p, int M, bool split, float* out) {
  const int blocks = int(x.size()) / (p * M);
  for (int b = 0; b < blocks; ++b)
    for (int m = 0; m < p; ++m)
      for (int k = 0; k < M; ++k) {
        size_t im;
        const size_t e = at(p, M, b, m, k, split, &im);
        const Cf v = x[(size_t(b) * p + m) * M + k];
        out[e] = v.re;
        out[e + im] = v.im;
      }
}

std::vector<Cf> unpack(const float* in, int p, int M, int blocks, bool split) {
  std::vector<Cf> x(size_t(blocks) * p * M);
  for (int b = 0; b < blocks; ++b)
    for (int m = 0; m < p; ++m)
      for (int k = 0; k < M; ++k) {
        size_t im;
        const size_t e = at(p, M, b, m, k, split, &im);
        x[(size_t(b) * p + m) * M + k] = {in[e], in[e + im]};
      }
  return x;
}

// w(m, k) = e^(-2 pi i m k / (p M)), as the plan builder stores it.
Cf twiddle_value(int p, int M, int m, int k) {
  const double a = 6.283185307179586 * m * k / (double(p) * M);
  return {float(std::cos(a)), -float(std::sin(a))};
}

// The table of p*M complex slots in the arrangement for M; the slots no pass may read (column 0
// of an odd M, the last M slots) hold NaN.
std::vector<float> twiddle_table(int p, int M) {
  std::vector<float> t(2 * size_t(p) * M, NAN);
  for (int k = 0; k < M; ++k) {
    if (M % 2 == 1 && k == 0) continue;
    for (int m = 1; m < p; ++m) {
      size_t off, im = 1;
      if (M % 4 == 0) {
        off = 8 * (p - 1) * (k / 4) + 8 * (m - 1) + k % 4;
        im = 4;
      } else if (M % 4 == 2) {
        off = 2 * (2 * (p - 1) * (k / 2) + 2 * (m - 1) + k % 2);
      } else {
        off = 2 * ((p - 1) + 2 * (p - 1) * ((k - 1) / 2) + 2 * (m - 1) + (k - 1) % 2);
      }
      const Cf w = twiddle_value(p, M, m, k);
      t[off] = w.re;
      t[off + im] = w.im;
    }
  }
  return t;
}

// The model's output for count blocks (count 0: one) of logical values x.
std::vector<Cf> model_blocks(int p, int M, bool inv, bool fused, const std::vector<Cf>& x) {
  std::vector<Cf> y(x.size());
  std::vector<Cf> w(p - 1);
  Cf col[13], out[13];
  for (size_t b = 0; b < x.size() / (size_t(p) * M); ++b)
    for (int k = 0; k < M; ++k) {
      for (int m = 0; m < p; ++m) col[m] = x[(b * p + m) * M + k];
      for (int m = 1; m < p; ++m) w[m - 1] = twiddle_value(p, M, m, k);
      model_column(p, inv, fused, col, M % 2 == 1 && k == 0 ? nullptr : w.data(), out);
      for (int m = 0; m < p; ++m) y[(b * p + m) * M + k] = out[m];
    }
  return y;
}

std::vector<Cf> random_block(int p, int M, int blocks, uint32_t seed) {
  const auto v = zari_test::random_values<float>(2 * size_t(blocks) * p * M, seed);
  std::vector<Cf> x(v.size() / 2);
  for (size_t i = 0; i < x.size(); ++i) x[i] = {v[2 * i], v[2 * i + 1]};
  return x;
}

// Where a call finds its buffers: byte offsets from a 64-byte boundary.
struct Placement {
  size_t src, dst, table;
  bool in_place;
};

// Runs fn on x (logical values) placed as pl, returns the logical output, and says whether the
// call stayed inside its blocks and left a separate source alone.
struct Outcome {
  std::vector<Cf> y;
  bool intact;
};
Outcome run(Pass fn, int p, int M, int count, const std::vector<Cf>& x, const Placement& pl) {
  const int blocks = count > 0 ? count : 1;
  const size_t n = 2 * size_t(blocks) * p * M;
  Guarded<float> src(n, pl.src), dst(n, pl.dst);
  std::vector<float> packed(n);
  pack(x, p, M, M % 4 == 0, packed.data());
  src.fill(packed);
  const std::vector<float> table = twiddle_table(p, M);
  Guarded<float> tw(table.size(), pl.table);
  tw.fill(table);
  float* out = pl.in_place ? src.data() : dst.data();
  fn(reinterpret_cast<const Zari32fc*>(src.data()), reinterpret_cast<Zari32fc*>(out), M, count, tw.data());
  Outcome r{unpack(out, p, M, blocks, M % 4 == 0 && count != 0), src.guards_intact() && dst.guards_intact()};
  if (!pl.in_place) r.intact = r.intact && zari_test::same_bits(src.data(), packed.data(), n);
  return r;
}

// ---- The routines under test ------------------------------------------------------------------

// One build's four passes, [p == 13][inverse], and the engine's choice for a factor.
struct Passes {
  const char* build;
  Pass pass[2][2];
  Pass (*engine)(int, int);
};
void PrintTo(const Passes& r, std::ostream* os) { *os << r.build; }

#define ZARI_PASSES(b)                                                                               \
  Passes {                                                                                           \
    #b, {{&zari::b::b##_ownscDftFwd_Fact11_32fc, &zari::b::b##_ownscDftInv_Fact11_32fc},              \
         {&zari::b::b##_ownscDftFwd_Fact13_32fc, &zari::b::b##_ownscDftInv_Fact13_32fc}},             \
        &zari::b::b##_ownsDftRadixPass                                                               \
  }
const Passes kPasses[] = {ZARI_PASSES(sse3), ZARI_PASSES(sse42), ZARI_PASSES(avx), ZARI_PASSES(avx2),
                          ZARI_PASSES(avx512)};

// Which M a routine serves, and at which alignment.
enum Shape { kAnyM, kFourColumns, kFourColumnsAligned, kTwoColumnsAligned };

struct Routine {
  std::string build, name;
  int p;
  bool inv;
  Shape shape;
  Pass fn;
};
void PrintTo(const Routine& r, std::ostream* os) { *os << r.build << "_" << r.name; }

#define ZARI_COLUMN_KERNELS(b)                                                                      \
  Routine{#b, "cDftFwd_Fact11_4a", 11, false, kFourColumnsAligned, &zari::b::b##_cDftFwd_Fact11_4a}, \
      Routine{#b, "cDftFwd_Fact11_4m", 11, false, kFourColumns, &zari::b::b##_cDftFwd_Fact11_4m},   \
      Routine{#b, "cDftInv_Fact11_4a", 11, true, kFourColumnsAligned, &zari::b::b##_cDftInv_Fact11_4a}, \
      Routine{#b, "cDftInv_Fact11_4m", 11, true, kFourColumns, &zari::b::b##_cDftInv_Fact11_4m},    \
      Routine{#b, "cDftInv_Fact11_2a", 11, true, kTwoColumnsAligned, &zari::b::b##_cDftInv_Fact11_2a}, \
      Routine{#b, "cDftFwd_Fact13_4a", 13, false, kFourColumnsAligned, &zari::b::b##_cDftFwd_Fact13_4a}, \
      Routine{#b, "cDftFwd_Fact13_4m", 13, false, kFourColumns, &zari::b::b##_cDftFwd_Fact13_4m},   \
      Routine{#b, "cDftFwd_Fact13_2a", 13, false, kTwoColumnsAligned, &zari::b::b##_cDftFwd_Fact13_2a}, \
      Routine{#b, "cDftInv_Fact13_4a", 13, true, kFourColumnsAligned, &zari::b::b##_cDftInv_Fact13_4a}, \
      Routine{#b, "cDftInv_Fact13_4m", 13, true, kFourColumns, &zari::b::b##_cDftInv_Fact13_4m},    \
      Routine{#b, "cDftInv_Fact13_2a", 13, true, kTwoColumnsAligned, &zari::b::b##_cDftInv_Fact13_2a}

std::vector<Routine> routines() {
  std::vector<Routine> out;
  for (const Passes& b : kPasses)
    for (int q = 0; q < 2; ++q)
      for (int inv = 0; inv < 2; ++inv)
        out.push_back({b.build, std::string("ownscDft") + (inv ? "Inv" : "Fwd") + (q ? "_Fact13" : "_Fact11") + "_32fc",
                       q ? 13 : 11, inv == 1, kAnyM, b.pass[q][inv]});
  for (const Routine& r : {ZARI_COLUMN_KERNELS(sse3), ZARI_COLUMN_KERNELS(sse42)}) out.push_back(r);
  return out;
}

// The (M, count) calls a routine serves: every case of a pass (count 0 only where 4 divides M);
// each kernel's own shape.
std::vector<std::pair<int, int>> calls(Shape s) {
  std::vector<std::pair<int, int>> out;
  std::vector<int> Ms;
  if (s == kAnyM) Ms = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 16, 22, 100};
  if (s == kFourColumns || s == kFourColumnsAligned) Ms = {4, 8, 12, 20};
  if (s == kTwoColumnsAligned) Ms = {2, 6, 10, 22};
  for (int M : Ms)
    for (int count : {0, 1, 3})
      if (count > 0 || (M % 4 == 0 && s != kTwoColumnsAligned)) out.push_back({M, count});
  return out;
}

// In place and apart, aligned and not (the aligned kernels only aligned); the table off its
// 16-byte alignment where the build allows it.
std::vector<Placement> placements(const Routine& r) {
  if (r.shape == kFourColumnsAligned || r.shape == kTwoColumnsAligned)
    return {{0, 0, 0, false}, {16, 48, 0, false}, {32, 0, 0, true}};
  const size_t t = table_needs_alignment(r.build) ? 16 : 4;
  return {{0, 0, 0, false}, {0, 0, 0, true}, {8, 4, t, false}, {4, 0, t, true}, {12, 8, 0, false}};
}

class Radix1113Routines : public ::testing::TestWithParam<Routine> {};

// Every output of every case equals the model's, value for value (an exact zero may differ in
// sign): the final pass and inner blocks alike, column 0 of odd M alone, pairs, four- and
// eight-column steps and their tails, in place or apart, at any alignment; the NaN slots of the
// table are never read, and nothing outside the blocks is written.
TEST_P(Radix1113Routines, FollowTheRoundingOrderInEveryCase) {
  const Routine& r = GetParam();
  ZARI_REQUIRE_BUILD(r.build);
  for (const auto& [M, count] : calls(r.shape)) {
    const int blocks = count > 0 ? count : 1;
    const auto x = random_block(r.p, M, blocks, 17 * M + count);
    const auto want = model_blocks(r.p, M, r.inv, fused_build(r.build), x);
    for (const Placement& pl : placements(r)) {
      SCOPED_TRACE(testing::Message() << "M=" << M << " count=" << count << " offsets " << pl.src << "/"
                                      << pl.dst << "/" << pl.table << (pl.in_place ? " in place" : " apart"));
      const Outcome got = run(r.fn, r.p, M, count, x, pl);
      EXPECT_TRUE(got.intact) << "wrote outside its blocks, or into its source";
      for (size_t i = 0; i < want.size(); ++i) {
        const bool same = got.y[i].re == want[i].re && got.y[i].im == want[i].im;
        ASSERT_TRUE(same) << "block " << i / (r.p * M) << " row " << i / M % r.p << " column " << i % M << ": got ("
                          << got.y[i].re << ", " << got.y[i].im << "), model (" << want[i].re << ", "
                          << want[i].im << ")";
      }
    }
  }
}

// Calls the drivers never make write nothing: a negative count; count 0 on rows that are not
// split-block; M below 1; a column kernel given an M its steps do not fit, which would otherwise
// run past the block.
TEST_P(Radix1113Routines, WriteNothingOutsideTheirContract) {
  const Routine& r = GetParam();
  ZARI_REQUIRE_BUILD(r.build);
  std::vector<std::pair<int, int>> bad = {{4, -1}, {3, -1}, {2, -1}, {8, -5}, {0, 1}, {-1, 1}, {-4, 0}, {-2, 1}};
  if (r.shape == kAnyM || r.shape == kTwoColumnsAligned)
    for (int M : {1, 2, 3, 5, 6, 7}) bad.push_back({M, 0});
  if (r.shape == kFourColumns || r.shape == kFourColumnsAligned)
    for (int M : {2, 5, 6, 7, 10}) bad.push_back({M, 1}), bad.push_back({M, 0});
  if (r.shape == kTwoColumnsAligned)
    for (int M : {1, 3, 4, 8, 5}) bad.push_back({M, 1});
  for (const auto& [M, count] : bad) {
    SCOPED_TRACE(testing::Message() << "M=" << M << " count=" << count);
    const int cols = M > 0 ? M : 4;
    const size_t n = 2 * size_t(r.p) * cols;
    const auto in = zari_test::random_values<float>(n, 3);
    Guarded<float> src(n), dst(n);
    src.fill(in);
    const std::vector<float> table = twiddle_table(r.p, cols);
    Guarded<float> tw(table.size());
    tw.fill(table);
    const auto before = dst.values();
    r.fn(reinterpret_cast<const Zari32fc*>(src.data()), reinterpret_cast<Zari32fc*>(dst.data()), M, count, tw.data());
    EXPECT_TRUE(dst.guards_intact() && zari_test::same_bits(dst.data(), before.data(), n)) << "apart";
    r.fn(reinterpret_cast<const Zari32fc*>(src.data()), reinterpret_cast<Zari32fc*>(src.data()), M, count, tw.data());
    EXPECT_TRUE(src.guards_intact() && zari_test::same_bits(src.data(), in.data(), n)) << "in place";
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Radix1113Routines, ::testing::ValuesIn(routines()),
                         [](const ::testing::TestParamInfo<Routine>& info) {
                           return info.param.build + "_" + info.param.name;
                         });

class Radix1113Passes : public ::testing::TestWithParam<Passes> {};

// Column 0 of an odd M (M = 1: no twiddles) with every input 1, and with x_m = m: the residues
// and values the rounding order of the build family gives, bit for bit. The inverse writes the
// forward rows mirrored (the inputs are real).
TEST_P(Radix1113Passes, WorkedColumns) {
  const Passes& b = GetParam();
  ZARI_REQUIRE_BUILD(b.build);
  struct Column {
    int p;
    bool fused;
    std::vector<uint32_t> ones_re;            // all inputs 1: real parts (imaginary parts +0)
    std::vector<uint32_t> index_re, index_im;  // x_m = m
  };
  const Column columns[] = {
      {11, false,
       {0x41300000, 0x34000000, 0, 0, 0, 0, 0, 0, 0, 0, 0x34000000},
       {0x425C0000, 0xC0AFFFFE, 0xC0B00000, 0xC0AFFFFF, 0xC0AFFFFF, 0xC0AFFFFF, 0xC0AFFFFF, 0xC0AFFFFF,
        0xC0AFFFFF, 0xC0B00000, 0xC0AFFFFE},
       {0, 0x4195D9A9, 0x4108EE40, 0x40988140, 0x4020C0C7, 0x3F4A709C, 0xBF4A709C, 0xC020C0C7, 0xC0988140,
        0xC108EE40, 0xC195D9A9}},
      {13, false,
       {0x41500000, 0, 0xB4000000, 0xB4000000, 0xB4000000, 0, 0xB4000000, 0xB4000000, 0, 0xB4000000,
        0xB4000000, 0xB4000000, 0},
       {0x429C0000, 0xC0D00000, 0xC0D00002, 0xC0D00002, 0xC0D00002, 0xC0D00003, 0xC0D00004, 0xC0D00004,
        0xC0D00003, 0xC0D00002, 0xC0D00002, 0xC0D00002, 0xC0D00000},
       {0, 0x41D2F8E8, 0x414627CA, 0x40EAC892, 0x408F9270, 0x401DC49C, 0x3F4A0BD5, 0xBF4A0BD5, 0xC01DC49C,
        0xC08F9270, 0xC0EAC892, 0xC14627CA, 0xC1D2F8E8}},
      {11, true,
       {0x41300000, 0x34800000, 0x33800000, 0x33000000, 0, 0xB4000000, 0xB4000000, 0, 0x33000000, 0x33800000,
        0x34800000},
       {0x425C0000, 0xC0B00002, 0xC0AFFFFF, 0xC0B00001, 0xC0B00000, 0xC0B00001, 0xC0B00001, 0xC0B00000,
        0xC0B00001, 0xC0AFFFFF, 0xC0B00002},
       {0, 0x4195D9A9, 0x4108EE40, 0x40988140, 0x4020C0C7, 0x3F4A709C, 0xBF4A709C, 0xC020C0C7, 0xC0988140,
        0xC108EE40, 0xC195D9A9}},
      {13, true,
       {0x41500000, 0xB4000000, 0, 0xB4000000, 0xB4800000, 0xB4000000, 0, 0, 0xB4000000, 0xB4800000,
        0xB4000000, 0, 0xB4000000},
       {0x429C0000, 0xC0D00002, 0xC0D00003, 0xC0D00002, 0xC0D00001, 0xC0D00004, 0xC0D00000, 0xC0D00000,
        0xC0D00004, 0xC0D00001, 0xC0D00002, 0xC0D00003, 0xC0D00002},
       {0, 0x41D2F8E8, 0x414627CA, 0x40EAC892, 0x408F9270, 0x401DC49C, 0x3F4A0BD1, 0xBF4A0BD1, 0xC01DC49C,
        0xC08F9270, 0xC0EAC892, 0xC14627CA, 0xC1D2F8E8}},
  };
  for (const Column& col : columns) {
    if (col.fused != fused_build(b.build)) continue;
    const int p = col.p;
    for (int inv = 0; inv < 2; ++inv) {
      SCOPED_TRACE(testing::Message() << "p=" << p << (inv ? " inverse" : " forward"));
      const Pass fn = b.pass[p == 13][inv];
      std::vector<Cf> ones(p, Cf{1.0f, 0.0f}), index(p);
      for (int m = 0; m < p; ++m) index[m] = {float(m), 0.0f};
      const Placement apart = {0, 0, 0, false};
      const auto y1 = run(fn, p, 1, 1, ones, apart).y;
      const auto ym = run(fn, p, 1, 1, index, apart).y;
      for (int j = 0; j < p; ++j) {
        const int row = inv ? (p - j) % p : j;  // the forward row this output mirrors
        EXPECT_EQ(bits_of(y1[j].re), col.ones_re[row]) << "ones, row " << j;
        EXPECT_EQ(bits_of(y1[j].im), 0u) << "ones, row " << j;
        EXPECT_EQ(bits_of(ym[j].re), col.index_re[row]) << "index, row " << j;
        EXPECT_EQ(bits_of(ym[j].im), col.index_im[row]) << "index, row " << j;
      }
    }
  }
}

// With M = 1 the table is not used (NaN throughout) and every block is the plain p-point DFT of
// its values: forward with e^(-2 pi i j m / p), inverse with e^(+...), unscaled.
TEST_P(Radix1113Passes, EachBlockIsThePlainDftWhenMIsOne) {
  const Passes& b = GetParam();
  ZARI_REQUIRE_BUILD(b.build);
  for (int p : {11, 13})
    for (int inv = 0; inv < 2; ++inv) {
      const auto x = random_block(p, 1, 3, p + inv);
      Guarded<float> tw(4 * p);
      tw.fill(std::vector<float>(4 * p, NAN));
      std::vector<Cf> y(x);
      b.pass[p == 13][inv](reinterpret_cast<const Zari32fc*>(x.data()), reinterpret_cast<Zari32fc*>(y.data()), 1, 3,
                           tw.data());
      for (int blk = 0; blk < 3; ++blk) {
        std::vector<zari_test::cld> in(p);
        std::vector<std::complex<float>> got(p);
        for (int m = 0; m < p; ++m) {
          in[m] = {x[blk * p + m].re, x[blk * p + m].im};
          got[m] = {y[blk * p + m].re, y[blk * p + m].im};
        }
        EXPECT_LT(zari_test::relative_rms(got, zari_test::reference_dft(in, inv ? 1 : -1)), 3e-7L)
            << "p=" << p << (inv ? " inverse" : " forward") << " block " << blk;
      }
    }
}

// For any data and table, in every case, the inverse pass on the conjugated input gives the
// conjugate of the forward pass's output.
TEST_P(Radix1113Passes, InverseOfConjugateIsConjugateOfForward) {
  const Passes& b = GetParam();
  ZARI_REQUIRE_BUILD(b.build);
  for (int p : {11, 13})
    for (const auto& [M, count] : calls(kAnyM)) {
      SCOPED_TRACE(testing::Message() << "p=" << p << " M=" << M << " count=" << count);
      const auto x = random_block(p, M, count > 0 ? count : 1, 5 * M + count);
      std::vector<Cf> xc(x);
      for (Cf& v : xc) v.im = -v.im;
      const Placement pl = {4, 8, 0, false};
      const auto fwd = run(b.pass[p == 13][0], p, M, count, x, pl).y;
      const auto inv = run(b.pass[p == 13][1], p, M, count, xc, pl).y;
      for (size_t i = 0; i < fwd.size(); ++i)
        ASSERT_TRUE(inv[i].re == fwd[i].re && inv[i].im == -fwd[i].im) << "value " << i;
    }
}

// The engine of the build runs these passes for the factors 11 and 13.
TEST_P(Radix1113Passes, EngineChoosesThem) {
  const Passes& b = GetParam();
  for (int p : {11, 13})
    for (int inv = 0; inv < 2; ++inv)
      EXPECT_EQ(reinterpret_cast<const void*>(b.engine(p, inv)), reinterpret_cast<const void*>(b.pass[p == 13][inv]))
          << "p=" << p << (inv ? " inverse" : " forward");
}

INSTANTIATE_TEST_SUITE_P(Builds, Radix1113Passes, ::testing::ValuesIn(kPasses),
                         [](const ::testing::TestParamInfo<Passes>& info) { return std::string(info.param.build); });

// Builds that share a rounding order give the same bits, zero signs included, in every case.
TEST(Radix1113Builds, TwinsGiveTheSameBits) {
  const std::pair<const Passes*, const Passes*> twins[] = {
      {&kPasses[0], &kPasses[1]}, {&kPasses[1], &kPasses[2]}, {&kPasses[3], &kPasses[4]}};
  for (const auto& [a, b] : twins) {
    if (!zari_test::build_supported(a->build) || !zari_test::build_supported(b->build)) continue;
    for (int p : {11, 13})
      for (int inv = 0; inv < 2; ++inv)
        for (const auto& [M, count] : calls(kAnyM)) {
          SCOPED_TRACE(testing::Message() << a->build << " and " << b->build << ", p=" << p
                                          << (inv ? " inverse" : " forward") << " M=" << M << " count=" << count);
          // Exact zeros in some rows give signed zeros a chance to differ.
          auto x = random_block(p, M, count > 0 ? count : 1, 9 * M + count);
          for (size_t i = 0; i < x.size(); i += 3) x[i] = {0.0f, -0.0f};
          const Placement pl = {0, 0, 0, false};
          const auto ya = run(a->pass[p == 13][inv], p, M, count, x, pl).y;
          const auto yb = run(b->pass[p == 13][inv], p, M, count, x, pl).y;
          ASSERT_EQ(std::memcmp(ya.data(), yb.data(), ya.size() * sizeof(Cf)), 0);
        }
  }
}

}  // namespace
