// The split-complex DFT kernels and the split-array direct DFT, called directly in every build
// that holds them: first passes chained with radix passes into whole transforms against the
// long-double DFT; each radix pass alone in every path and each first pass over several entries
// where no chain reaches; the mirror rule bit for bit; what they must leave alone; and the same
// bits in every build.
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

using zari_test::cld;
using zari_test::Guarded;
using cf = std::complex<float>;

using FirstFn = void (*)(const Zari32f*, const Zari32f*, uint64_t, Zari32f*, int32_t, int32_t, const int32_t*);
using PrimeFn = void (*)(const Zari32f*, const Zari32f*, uint64_t, Zari32f*, int32_t, int32_t, const float*, Zari32f*);
using RadixFn = void (*)(const Zari32f*, Zari32f*, Zari32f*, uint64_t, const Zari32f*);
using Radix5Fn = void (*)(const Zari32f*, Zari32f*, Zari32f*, int64_t, const Zari32f*);
using FactFn = void (*)(const Zari32f*, Zari32f*, Zari32f*, int64_t, int32_t, const float*, const Zari32f*, Zari32f*);
using DirFn = void (*)(const Zari32f*, const Zari32f*, Zari32f*, Zari32f*, int, int, const float*, Zari8u*);
using DirCFn = void (*)(const Zari32fc*, Zari32fc*, int, int, const float*, Zari8u*);

// One build's kernels, [inverse] in the second index; null where the build holds none.
struct Kernels {
  const char* build;
  FirstFn first[6][2];  // lengths 2 .. 5
  PrimeFn prime[2];
  RadixFn fact2[2], fact3[2], fact4[2];
  Radix5Fn fact5[2];
  FactFn fact[2];
  DirFn dir;
  DirCFn dirc;
  Zari8u* (*rootTable)(int, Zari8u*);
  Zari8u* (*dirTable)(int, const float*, int, Zari8u*);
};
void PrintTo(const Kernels& k, std::ostream* os) { *os << k.build; }

// clang-format off
#define SPLIT_PAIR(b, name) {&zari::b::b##_ownscrDftFwd_##name##_32f, &zari::b::b##_ownscrDftInv_##name##_32f}
#define SPLIT_COMMON(b) SPLIT_PAIR(b, Prime), SPLIT_PAIR(b, Fact2)
#define SPLIT_TAIL(b)                                                                                  \
  SPLIT_PAIR(b, Fact), &zari::b::b##_ownscDft_Dir_32f, &zari::b::b##_ownscDft_Dir_32fc,                 \
  &zari::b::b##_ownsInitTabDftBase_32f, &zari::b::b##_ownsInitTabDftDir_32f
// The 128-bit builds hold every kernel; the AVX builds the generic first pass, radix 2 and the
// generic radix pass.
#define SPLIT_128(b)                                                                                   \
  Kernels{#b, {{}, {}, SPLIT_PAIR(b, Prime2), SPLIT_PAIR(b, Prime3), SPLIT_PAIR(b, Prime4),             \
               SPLIT_PAIR(b, Prime5)},                                                                 \
          SPLIT_COMMON(b), SPLIT_PAIR(b, Fact3), SPLIT_PAIR(b, Fact4), SPLIT_PAIR(b, Fact5), SPLIT_TAIL(b)}
#define SPLIT_AVX(b) Kernels{#b, {}, SPLIT_COMMON(b), {}, {}, {}, SPLIT_TAIL(b)}
// clang-format on
const Kernels kKernels[] = {SPLIT_128(sse3), SPLIT_128(sse42), SPLIT_AVX(avx), SPLIT_AVX(avx2), SPLIT_AVX(avx512)};

// ---- Data, layouts and tables -------------------------------------------------------------------

std::vector<cf> random_complex(size_t n, uint32_t seed) {
  const auto v = zari_test::random_values<float>(2 * n, seed);
  std::vector<cf> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = {v[2 * i], v[2 * i + 1]};
  return x;
}
std::vector<cf> conj_all(std::vector<cf> x) {
  for (cf& v : x) v = std::conj(v);
  return x;
}
std::vector<cld> widen(const std::vector<cf>& x) { return std::vector<cld>(x.begin(), x.end()); }

// Bit-for-bit equality, and its mirror: a equals the conjugate of b.
bool same(const std::vector<cf>& a, const std::vector<cf>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(cf)) == 0;
}
bool mirrored(const std::vector<cf>& a, const std::vector<cf>& b) { return same(a, conj_all(b)); }

// Float offset of value (row m, column k) of a block of rows of M values, and the distance to its
// imaginary part: split-block groups when 4 divides M, interleaved otherwise.
size_t slot(int M, int m, int k, size_t* im) {
  const size_t row = size_t(m) * M;
  *im = M % 4 == 0 ? 4 : 1;
  return M % 4 == 0 ? 2 * row + 8 * (k / 4) + k % 4 : 2 * (row + k);
}
std::vector<float> pack(const std::vector<cf>& x, int p, int M) {
  std::vector<float> out(2 * x.size());
  for (int m = 0; m < p; ++m)
    for (int k = 0; k < M; ++k) {
      size_t im;
      const size_t e = slot(M, m, k, &im);
      out[e] = x[size_t(m) * M + k].real();
      out[e + im] = x[size_t(m) * M + k].imag();
    }
  return out;
}

// w_m(k) = e^(-2 pi i m k/(p M)) as the plan stores it, (cos, -sin) rounded to float.
cf twiddle(int p, int M, int m, int k) {
  const long double a = 6.283185307179586476925286766559L * ((int64_t(m) * k) % (int64_t(p) * M)) / (p * M);
  return {float(std::cos(a)), float(-std::sin(a))};
}

// The stage twiddle table of radix p over M columns with every slot a pass must not read NaN:
// dedicated passes rows 1 .. p-1 (none for column 0 of odd M); the generic pass rows 0 .. p-1,
// row 0 never read, nor column 0 in its per-column arrangement.
std::vector<float> twiddle_table(int p, int M, bool generic) {
  std::vector<float> t(2 * size_t(p) * M, NAN);
  for (int k = 0; k < M; ++k)
    for (int m = 1; m < p; ++m) {
      size_t off, im = 1;
      if (generic && M % 4 == 0) {
        off = 8 * size_t(p) * (k / 4) + 8 * m + k % 4, im = 4;
      } else if (generic) {
        if (k == 0) continue;
        off = 2 * (size_t(p) * k + m);
      } else if (M % 4 == 0) {
        off = 8 * size_t(p - 1) * (k / 4) + 8 * (m - 1) + k % 4, im = 4;
      } else if (M % 4 == 2) {
        off = 2 * (2 * size_t(p - 1) * (k / 2) + 2 * (m - 1) + k % 2);
      } else {
        if (k == 0) continue;
        off = 2 * ((p - 1) + 2 * size_t(p - 1) * ((k - 1) / 2) + 2 * (m - 1) + (k - 1) % 2);
      }
      const cf w = twiddle(p, M, m, k);
      t[off] = w.real();
      t[off + im] = w.imag();
    }
  return t;
}

// The direct-DFT table of p as the build's initialisation writes it.
std::vector<float> direct_table(const Kernels& b, int p) {
  Guarded<float> root(2 * p + 16), dir(6 * p + 16);
  b.rootTable(p, reinterpret_cast<Zari8u*>(root.data()));
  b.dirTable(p, root.data(), p, reinterpret_cast<Zari8u*>(dir.data()));
  auto v = dir.values();
  v.resize(4 * size_t(p));
  return v;
}

// ---- Running the kernels -------------------------------------------------------------------------

enum Kind { kDedicated, kGeneric };

bool has_first(const Kernels& b, Kind kind, int q) { return kind == kGeneric || b.first[q][0] != nullptr; }
bool has_radix(const Kernels& b, Kind kind, int p) {
  if (kind == kGeneric) return true;
  return p == 2 ? true : p == 3 ? b.fact3[0] != nullptr : p == 4 ? b.fact4[0] != nullptr : b.fact5[0] != nullptr;
}

// Where the radix pass writes: byte offsets of the two destinations from 64-byte alignment, and of
// the block (kept 16-byte aligned where the pass needs it).
struct Place {
  size_t re, im, src;
};

// Everything a radix pass reads besides its block.
struct Stage {
  int p, M;
  Kind kind;
  std::vector<float> tw, dir;
};
Stage stage(const Kernels& b, Kind kind, int p, int M) {
  return {p, M, kind, twiddle_table(p, M, kind == kGeneric),
          kind == kGeneric ? direct_table(b, p) : std::vector<float>{}};
}

// Calls the radix pass on a block already packed; the outputs in natural order, and whether every
// buffer stayed inside its bounds (guards and scratch).
struct Output {
  std::vector<cf> y;
  bool intact;
};
Output radix(const Kernels& b, const Stage& s, bool inv, const std::vector<float>& block, const Place& pl,
             int64_t M_arg) {
  const size_t n = size_t(s.p) * s.M;
  Guarded<float> src(block.size(), pl.src), re(n, pl.re), im(n, pl.im), tw(s.tw.size()), dir(s.dir.size(), 4);
  Guarded<float> scratch(s.M % 4 == 0 ? 8 * size_t(s.p - 1) : 2 * size_t(s.p - 1));
  src.fill(block);
  tw.fill(s.tw);
  dir.fill(s.dir);
  if (s.kind == kGeneric) {
    b.fact[inv](src.data(), re.data(), im.data(), s.p, int32_t(M_arg), dir.data(), tw.data(), scratch.data());
  } else if (s.p == 2) {
    b.fact2[inv](src.data(), re.data(), im.data(), uint64_t(M_arg), tw.data());
  } else if (s.p == 3) {
    b.fact3[inv](src.data(), re.data(), im.data(), uint64_t(M_arg), tw.data());
  } else if (s.p == 4) {
    b.fact4[inv](src.data(), re.data(), im.data(), uint64_t(M_arg), tw.data());
  } else {
    b.fact5[inv](src.data(), re.data(), im.data(), M_arg, tw.data());
  }
  Output out{std::vector<cf>(n), true};
  for (size_t i = 0; i < n; ++i) out.y[i] = {re[i], im[i]};
  out.intact = src.guards_intact() && re.guards_intact() && im.guards_intact() && tw.guards_intact() &&
               scratch.guards_intact() && zari_test::same_bits(src.data(), block.data(), block.size());
  return out;
}

// A first pass of length q over `columns` columns of split input (one entry at offset 0 for the
// generic one); the work layout it writes, and whether it stayed inside its buffers.
struct Written {
  std::vector<float> work;
  bool intact;
};
Written first_pass(const Kernels& b, Kind kind, int q, bool inv, const std::vector<cf>& x, uint64_t stride, int columns,
                   const std::vector<int32_t>& index, size_t src_at, size_t dst_at) {
  const size_t n = x.size();
  Guarded<float> re(n, src_at), im(n, src_at),
      dst(2 * size_t(q) * columns * (kind == kGeneric ? 1 : index.size()), dst_at);
  Guarded<float> scratch(2 * size_t(q > 1 ? q - 1 : 1));
  for (size_t i = 0; i < n; ++i) re[i] = x[i].real(), im[i] = x[i].imag();
  if (kind == kGeneric) {
    const std::vector<float> dir = direct_table(b, q);
    b.prime[inv](re.data(), im.data(), stride, dst.data(), q, columns, dir.data(), scratch.data());
  } else {
    b.first[q][inv](re.data(), im.data(), stride, dst.data(), columns, int32_t(index.size()), index.data());
  }
  return {dst.values(), re.guards_intact() && im.guards_intact() && dst.guards_intact() && scratch.guards_intact()};
}

// ---- Whole transforms ---------------------------------------------------------------------------

// A first pass of length q over p columns (stride 1, one entry 0), then the radix-p pass with
// M = q over its work layout: the (p*q)-point DFT in natural order.
struct Chain {
  Kind first;
  int q;
  Kind last;
  int p;
};
const Chain kChains[] = {
    {kDedicated, 4, kDedicated, 3}, {kDedicated, 2, kDedicated, 3}, {kDedicated, 3, kDedicated, 3},
    {kDedicated, 5, kDedicated, 3}, {kDedicated, 3, kDedicated, 5}, {kDedicated, 4, kDedicated, 2},
    {kDedicated, 4, kDedicated, 4}, {kDedicated, 4, kDedicated, 5}, {kDedicated, 2, kDedicated, 5},
    {kDedicated, 5, kDedicated, 5}, {kDedicated, 2, kGeneric, 17},  {kDedicated, 3, kGeneric, 17},
    {kDedicated, 4, kGeneric, 17},  {kDedicated, 5, kGeneric, 45},  {kDedicated, 4, kGeneric, 75},
    {kGeneric, 17, kDedicated, 3},  {kGeneric, 9, kDedicated, 5},   {kGeneric, 3, kGeneric, 5},
    {kGeneric, 7, kGeneric, 3},     {kGeneric, 17, kGeneric, 3},    {kGeneric, 25, kGeneric, 15},
    {kGeneric, 21, kGeneric, 21},
};
std::string name(const Chain& c) {
  return std::string(c.first == kGeneric ? "Prime(" : "Prime") + std::to_string(c.q) +
         (c.first == kGeneric ? ")" : "") + (c.last == kGeneric ? " + Fact(" : " + Fact") + std::to_string(c.p) +
         (c.last == kGeneric ? ")" : "");
}

Output chain(const Kernels& b, const Chain& c, const Stage& s, bool inv, const std::vector<cf>& x, const Place& pl) {
  const Written w = first_pass(b, c.first, c.q, inv, x, 1, c.p, {0}, 0, 0);
  Output out = radix(b, s, inv, w.work, pl, c.q);
  out.intact = out.intact && w.intact;
  return out;
}

// Relative rms error allowed against the long-double DFT: single-precision rounding, growing with
// the number of terms a sum of the transform runs through.
long double tolerance(int n) { return 1.2e-7L * std::log2(2.0L * n); }

class SplitDft : public ::testing::TestWithParam<Kernels> {};

// Every chain the build holds is the DFT of its length in both directions; the inverse of the
// conjugated input is the conjugate of the forward result, bit for bit; destinations at any float
// alignment give the same bits; nothing outside the buffers is written.
TEST_P(SplitDft, ChainsAreWholeTransforms) {
  const Kernels& b = GetParam();
  ZARI_REQUIRE_BUILD(b.build);
  const Place places[] = {{0, 0, 0}, {8, 24, 0}, {4, 12, 16}, {36, 8, 32}};
  int ran = 0;
  for (const Chain& c : kChains) {
    if (!has_first(b, c.first, c.q) || !has_radix(b, c.last, c.p)) continue;
    ++ran;
    const int n = c.p * c.q;
    SCOPED_TRACE(testing::Message() << name(c) << ", " << n << " points");
    const Stage s = stage(b, c.last, c.p, c.q);
    const auto x = random_complex(n, 7 * n + c.q);
    const Output fwd = chain(b, c, s, false, x, places[0]);
    const Output inv = chain(b, c, s, true, x, places[0]);
    EXPECT_TRUE(fwd.intact && inv.intact) << "wrote outside its buffers";
    EXPECT_LT(zari_test::relative_rms(fwd.y, zari_test::reference_dft(widen(x), -1)), tolerance(n)) << "forward";
    EXPECT_LT(zari_test::relative_rms(inv.y, zari_test::reference_dft(widen(x), 1)), tolerance(n)) << "inverse";
    EXPECT_TRUE(mirrored(chain(b, c, s, true, conj_all(x), places[0]).y, fwd.y)) << "mirror rule";
    for (const Place& pl : places) {
      const Output moved = chain(b, c, s, false, x, pl);
      EXPECT_TRUE(moved.intact && same(moved.y, fwd.y)) << "destinations at byte offsets " << pl.re << " and " << pl.im;
    }
  }
  EXPECT_GT(ran, 0);
}

// ---- Each radix pass alone -----------------------------------------------------------------------

// y_j(k) = sum over m of W_p^(jm) x_m(k) w_m(k), from the block and the float twiddles the table
// holds (1 where the pass reads none), in long double.
std::vector<cld> radix_reference(const std::vector<cf>& x, int p, int M, bool inv) {
  std::vector<cld> y(x.size()), col(p);
  for (int k = 0; k < M; ++k) {
    for (int m = 0; m < p; ++m) {
      const cf w = k == 0 || m == 0 ? cf(1.0f, 0.0f) : twiddle(p, M, m, k);
      col[m] = cld(x[size_t(m) * M + k]) * (inv ? std::conj(cld(w)) : cld(w));
    }
    const auto out = zari_test::reference_dft(col, inv ? 1 : -1);
    for (int j = 0; j < p; ++j) y[size_t(j) * M + k] = out[j];
  }
  return y;
}

struct RadixCase {
  Kind kind;
  int p;
  std::vector<int> Ms;
};

// Every M a pass serves, in each of its paths (groups; aligned pairs; column 0 of odd M alone
// and pairs at any alignment; M = 1 the plain DFT with the table unread), against the formula; the
// mirror rule bit for bit; any destination and (where allowed) block alignment the same bits.
TEST_P(SplitDft, RadixPassesMatchTheFormulaInEveryPath) {
  const Kernels& b = GetParam();
  ZARI_REQUIRE_BUILD(b.build);
  const std::vector<int> any = {1, 2, 3, 4, 5, 6, 7, 8, 10, 13, 20};
  const RadixCase cases[] = {
      {kDedicated, 2, {4, 8, 12, 36}},
      {kDedicated, 3, any},
      {kDedicated, 4, {4, 8, 12, 36}},
      {kDedicated, 5, any},
      {kGeneric, 3, any},
      {kGeneric, 5, {1, 2, 4, 7}},
      {kGeneric, 9, {1, 3, 4, 6}},
      {kGeneric, 15, {2, 8}},
      {kGeneric, 17, {1, 2, 3, 4, 5, 12}},
  };
  for (const RadixCase& rc : cases) {
    if (!has_radix(b, rc.kind, rc.p)) continue;
    for (int M : rc.Ms) {
      SCOPED_TRACE(testing::Message() << (rc.kind == kGeneric ? "generic " : "radix ") << rc.p << ", M=" << M);
      const Stage s = stage(b, rc.kind, rc.p, M);
      const auto x = random_complex(size_t(rc.p) * M, 31 * M + rc.p);
      const auto block = pack(x, rc.p, M);
      const Output fwd = radix(b, s, false, block, {0, 0, 0}, M);
      const Output inv = radix(b, s, true, block, {0, 0, 0}, M);
      EXPECT_TRUE(fwd.intact && inv.intact) << "wrote outside its buffers, or into its block";
      EXPECT_LT(zari_test::relative_rms(fwd.y, radix_reference(x, rc.p, M, false)), tolerance(rc.p)) << "forward";
      EXPECT_LT(zari_test::relative_rms(inv.y, radix_reference(x, rc.p, M, true)), tolerance(rc.p)) << "inverse";
      EXPECT_TRUE(mirrored(radix(b, s, true, pack(conj_all(x), rc.p, M), {0, 0, 0}, M).y, fwd.y)) << "mirror rule";
      // The block may leave 16-byte alignment only where the pass reads it at any alignment: odd
      // M, and M % 4 == 2 with a destination off 8 bytes.
      const size_t loose = M % 2 == 1 ? 4 : 8;
      const Place places[] = {{8, 8, 0}, {16, 4, M % 4 == 0 ? 0 : loose}, {4, 28, M % 4 == 0 ? 16 : loose}, {12, 0, 0}};
      for (const Place& pl : places) {
        const Output moved = radix(b, s, false, block, pl, M);
        EXPECT_TRUE(moved.intact && same(moved.y, fwd.y))
            << "destinations at byte offsets " << pl.re << " and " << pl.im << ", block at " << pl.src;
      }
    }
  }
}

// True when every float of v still holds the guard pattern a fresh buffer starts with.
bool untouched(const std::vector<cf>& v) {
  uint32_t pattern;
  std::memset(&pattern, Guarded<float>::kPattern, sizeof pattern);
  std::vector<uint32_t> bits(2 * v.size());
  std::memcpy(bits.data(), v.data(), bits.size() * sizeof(uint32_t));
  for (uint32_t u : bits)
    if (u != pattern) return false;
  return true;
}

// Calls outside a pass's shapes write nothing: radix 2 and 4 with M not a multiple of 4 (they
// have no table arrangement for it, and group steps would run past the block); M = 0 for all;
// a negative M where the type allows one.
TEST_P(SplitDft, RadixPassesOutsideTheirShapesWriteNothing) {
  const Kernels& b = GetParam();
  ZARI_REQUIRE_BUILD(b.build);
  struct Bad {
    Kind kind;
    int p;
    std::vector<int64_t> Ms;
  };
  const Bad bad[] = {{kDedicated, 2, {0, 1, 2, 3, 5, 6, 7, 10}},
                     {kDedicated, 4, {0, 1, 2, 3, 5, 6, 7, 10}},
                     {kDedicated, 3, {0}},
                     {kDedicated, 5, {0, -1, -6}},
                     {kGeneric, 7, {0, -1, -4}}};
  for (const Bad& c : bad) {
    if (!has_radix(b, c.kind, c.p)) continue;
    for (int64_t M : c.Ms) {
      SCOPED_TRACE(testing::Message() << (c.kind == kGeneric ? "generic " : "radix ") << c.p << ", M=" << M);
      const int room = 12;  // columns of block, table and destinations: more than a wrong walk touches
      const Stage s = stage(b, c.kind, c.p, room);
      const Output out = radix(b, s, false, pack(random_complex(size_t(c.p) * room, 5), c.p, room), {0, 0, 0}, M);
      EXPECT_TRUE(out.intact && untouched(out.y));
    }
  }
}

// ---- Each first pass alone ------------------------------------------------------------------------

// The values of `columns` first-pass columns of length q in the work layout, column after column.
std::vector<cf> columns_of(const std::vector<float>& work, int q, size_t columns) {
  std::vector<cf> y(columns * q);
  for (size_t c = 0; c < columns; ++c)
    for (int j = 0; j < q; ++j)
      y[c * q + j] = q == 4 ? cf(work[8 * c + j], work[8 * c + 4 + j])  // one split-block group
                            : cf(work[2 * (c * q + j)], work[2 * (c * q + j) + 1]);
  return y;
}

// Each column of y against the DFT of the inputs `at` names: column c, input m at x[at(c, m)].
template <class At>
void expect_columns(const std::vector<cf>& y, const std::vector<cf>& x, int q, size_t columns, bool inv, At at) {
  for (size_t c = 0; c < columns; ++c) {
    std::vector<cld> in(q);
    for (int m = 0; m < q; ++m) in[m] = x[at(c, m)];
    const std::vector<cf> got(y.begin() + c * q, y.begin() + (c + 1) * q);
    EXPECT_LT(zari_test::relative_rms(got, zari_test::reference_dft(in, inv ? 1 : -1)), tolerance(q))
        << "column " << c << (inv ? " inverse" : " forward");
  }
}

// Several index entries (one negative), strides above 1, any column count: column c = e*Q + k is
// the DFT of the elements at index[e] + k*stride + m*Q*stride, the destination running on across
// entries; the mirror rule bit for bit; any allowed destination alignment gives the same bits;
// nothing past the E*Q columns is written (the length-5 pass with an even count once wrote one
// more).
TEST_P(SplitDft, FirstPassesFollowEntriesThenColumns) {
  const Kernels& b = GetParam();
  ZARI_REQUIRE_BUILD(b.build);
  const std::vector<int32_t> index = {7, 0, -3, 20};
  const size_t base = 3;  // the sources handed over start this many elements into the arrays
  for (int q = 2; q <= 5; ++q) {
    if (!has_first(b, kDedicated, q)) continue;
    for (int Q : {1, 2, 3, 4, 7})
      for (uint64_t stride : {1u, 3u}) {
        SCOPED_TRACE(testing::Message() << "length " << q << ", " << Q << " columns, stride " << stride);
        const size_t n = base + 20 + stride * Q * q, columns = index.size() * Q;
        const auto x = random_complex(n, 100 * q + 10 * Q + unsigned(stride));
        const auto at = [&](size_t c, int m) { return base + index[c / Q] + (c % Q) * stride + m * Q * stride; };
        std::vector<cf> y[2];
        for (int inv = 0; inv < 2; ++inv) {
          Guarded<float> re(n), im(n), dst(2 * q * columns);
          for (size_t i = 0; i < n; ++i) re[i] = x[i].real(), im[i] = x[i].imag();
          b.first[q][inv](re.data() + base, im.data() + base, stride, dst.data(), Q, int32_t(index.size()),
                          index.data());
          EXPECT_TRUE(re.guards_intact() && im.guards_intact() && dst.guards_intact()) << "wrote outside";
          y[inv] = columns_of(dst.values(), q, columns);
          expect_columns(y[inv], x, q, columns, inv, at);
        }
        // The inverse of the conjugated input, the destination at any offset its stores allow.
        for (size_t dst_at : {0u, 16u, 48u, 4u, 8u}) {
          if ((q == 2 || q == 4) && dst_at % 16 != 0) continue;  // their stores are aligned
          Guarded<float> re(n), im(n), dst(2 * q * columns, dst_at);
          const auto xc = conj_all(x);
          for (size_t i = 0; i < n; ++i) re[i] = xc[i].real(), im[i] = xc[i].imag();
          b.first[q][1](re.data() + base, im.data() + base, stride, dst.data(), Q, int32_t(index.size()), index.data());
          EXPECT_TRUE(dst.guards_intact() && mirrored(columns_of(dst.values(), q, columns), y[0]))
              << "mirror rule, destination at byte offset " << dst_at;
        }
      }
  }
}

// The generic first pass for odd p, prime or not, over any column count and stride: each column
// the p-point DFT of its strided inputs; the mirror rule; scratch and destination at their bounds.
TEST_P(SplitDft, GenericFirstPassIsTheDftOfEachColumn) {
  const Kernels& b = GetParam();
  ZARI_REQUIRE_BUILD(b.build);
  for (int p : {3, 5, 9, 15, 17, 21})
    for (int Q : {1, 2, 5})
      for (uint64_t stride : {1u, 3u}) {
        SCOPED_TRACE(testing::Message() << "p=" << p << ", " << Q << " columns, stride " << stride);
        const auto x = random_complex(stride * Q * p, 13 * p + Q);
        const auto at = [&](size_t c, int m) { return c * stride + m * Q * stride; };
        std::vector<cf> y[2];
        for (int inv = 0; inv < 2; ++inv) {
          const Written w = first_pass(b, kGeneric, p, inv, x, stride, Q, {0}, 4, 12);
          EXPECT_TRUE(w.intact) << "wrote outside its destination or scratch";
          y[inv] = columns_of(w.work, p, Q);
          expect_columns(y[inv], x, p, Q, inv, at);
        }
        const Written mirror = first_pass(b, kGeneric, p, true, conj_all(x), stride, Q, {0}, 8, 0);
        EXPECT_TRUE(mirrored(columns_of(mirror.work, p, Q), y[0])) << "mirror rule";
      }
}

// ---- The split-array direct DFT -------------------------------------------------------------------

// The interleaved direct DFT's algorithm on split arrays: its bits, odd and even n, both
// directions, in place and apart, with the work area at its bound.
TEST_P(SplitDft, DirectDftGivesTheInterleavedOnesBits) {
  const Kernels& b = GetParam();
  ZARI_REQUIRE_BUILD(b.build);
  for (int n : {1, 2, 3, 4, 5, 6, 16, 17, 18, 23, 31, 47, 50})
    for (int direction : {1, -1}) {
      SCOPED_TRACE(testing::Message() << "n=" << n << (direction == 1 ? " forward" : " inverse"));
      const auto x = random_complex(n, 3 * n + direction);
      const std::vector<float> dir = direct_table(b, n);
      std::vector<Zari32fc> want(n);
      {
        Guarded<Zari8u> work(8 * n);
        std::vector<Zari32fc> in(n);
        for (int i = 0; i < n; ++i) in[i] = {x[i].real(), x[i].imag()};
        b.dirc(in.data(), want.data(), n, direction, dir.data(), work.data());
      }
      std::vector<cf> ref(n);
      for (int i = 0; i < n; ++i) ref[i] = {want[i].re, want[i].im};
      EXPECT_LT(zari_test::relative_rms(ref, zari_test::reference_dft(widen(x), direction == 1 ? -1 : 1)),
                tolerance(n));
      for (bool in_place : {false, true}) {
        Guarded<float> re(n, 4), im(n, 8), dre(n, 12), dim(n);
        Guarded<Zari8u> work(8 * n);
        for (int i = 0; i < n; ++i) re[i] = x[i].real(), im[i] = x[i].imag();
        float* ore = in_place ? re.data() : dre.data();
        float* oim = in_place ? im.data() : dim.data();
        b.dir(re.data(), im.data(), ore, oim, n, direction, dir.data(), work.data());
        std::vector<cf> got(n);
        for (int i = 0; i < n; ++i) got[i] = {ore[i], oim[i]};
        EXPECT_TRUE(same(got, ref)) << (in_place ? "in place" : "apart");
        EXPECT_TRUE(re.guards_intact() && im.guards_intact() && dre.guards_intact() && dim.guards_intact() &&
                    work.guards_intact());
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, SplitDft, ::testing::ValuesIn(kKernels), zari_test::BuildName());

// ---- Builds ---------------------------------------------------------------------------------------

// No build fuses or reorders: every kernel gives sse3's bits in every build that holds it, over
// every chain and the radix-2 pass alone.
TEST(SplitDftBuilds, EveryBuildGivesTheSameBits) {
  const Kernels& ref = kKernels[0];
  if (!zari_test::build_supported(ref.build)) GTEST_SKIP() << "build sse3 skipped: this processor lacks it";
  for (const Kernels& b : kKernels) {
    if (!zari_test::build_supported(b.build)) continue;
    for (const Chain& c : kChains) {
      if (!has_first(b, c.first, c.q) || !has_radix(b, c.last, c.p)) continue;
      const int n = c.p * c.q;
      const auto x = random_complex(n, n);
      for (int inv = 0; inv < 2; ++inv) {
        const Output want = chain(ref, c, stage(ref, c.last, c.p, c.q), inv, x, {0, 0, 0});
        const Output got = chain(b, c, stage(b, c.last, c.p, c.q), inv, x, {0, 0, 0});
        EXPECT_TRUE(same(got.y, want.y)) << b.build << ", " << name(c) << (inv ? " inverse" : " forward");
      }
    }
    for (int M : {4, 12}) {
      const auto block = pack(random_complex(2 * M, M), 2, M);
      for (int inv = 0; inv < 2; ++inv)
        EXPECT_TRUE(same(radix(b, stage(b, kDedicated, 2, M), inv, block, {0, 0, 0}, M).y,
                         radix(ref, stage(ref, kDedicated, 2, M), inv, block, {0, 0, 0}, M).y))
            << b.build << ", radix 2, M=" << M << (inv ? " inverse" : " forward");
    }
  }
}

}  // namespace
