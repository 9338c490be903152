// The blocked large FFT end to end: a spec sized by the size query and filled by the table
// builder, then forward and inverse transforms, in place and out of place, scaled and not.
//
// Compiled three times: LARGE_ORDERS 0 runs the lowest orders of every build and precision
// (every path but the copy and the recursion, which the step test takes on single rows), 1 the
// orders that take the other paths (copy, recursion; GiBs at the top, so no sanitizer run), 2
// the largest orders and the rest of the range (opt-in).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/buffers.h"
#include "transform/fft/large_support.h"

namespace {

using namespace large_test;

template <class C, class T>
struct Routines {
  ZariStatus (*fwd)(const zari::FftLargeFields*, const C*, C*, int, void*);
  ZariStatus (*inv)(const zari::FftLargeFields*, const C*, C*, int, void*);
  ZariStatus (*size)(int, int32_t*, int32_t*, int32_t*);
  void* (*build)(zari::FftLargeFields*, int, const T*, int, void*, void*);
};
struct Build {
  const char* name;
  Routines<Zari64fc, double> d;
  Routines<Zari32fc, float> f;
};
#define LARGE_BUILD(b)                                                                 \
  Build {                                                                              \
#b, {LARGE_OWNS(b, cFftFwd_Large_64fc), LARGE_OWNS(b, cFftInv_Large_64fc),         \
         LARGE_OWNS(b, getSizeTwd_Large_64f), LARGE_OWNS(b, initTabTwd_Large_64f) },   \
         {LARGE_OWNS(b, cFftFwd_Large_32fc), LARGE_OWNS(b, cFftInv_Large_32fc),        \
          LARGE_OWNS(b, getSizesTwd_Large_32f), LARGE_OWNS(b, initTabTwd_Large_32f) }, \
  }
const Build kBuilds[] = {LARGE_BUILD(sse3), LARGE_BUILD(sse3m), LARGE_BUILD(sse42),
                         LARGE_BUILD(avx),  LARGE_BUILD(avx2),  LARGE_BUILD(avx512)};

const Build& find(const std::string& name) {
  for (const Build& b : kBuilds)
    if (name == b.name) return b;
  throw std::runtime_error(name);
}

// Memory that is not zeroed first (GiBs at the top orders), aligned up to 64 plus an offset.
// The test's shared byte cache gives large blocks transparent huge pages and hands a block back
// to the next case of its size class: with 4 KiB pages, or fresh memory for every case, most of
// a top order's time goes to first-touch page faults and the kernel's clearing of pages.
class Block {
 public:
  explicit Block(std::size_t bytes, std::size_t offset = 0) : raw_(bytes + 64 + offset) {
    const auto base = reinterpret_cast<std::uintptr_t>(raw_.data());
    at_ = reinterpret_cast<unsigned char*>((base + 63) & ~std::uintptr_t(63)) + offset;
  }
  template <class U>
  U* as() const {
    return reinterpret_cast<U*>(at_);
  }

 private:
  zari_test::Bytes raw_;
  unsigned char* at_ = nullptr;
};

// A spec as the FFT Init lays it: table memory 16 bytes past a 64-byte boundary, the sine table
// of the real transform's order (one above the complex order) in the init buffer, here rounded
// from long double where the Init has the vector sine.
template <class C, class T>
struct Spec {
  zari::FftLargeFields fields{};
  int32_t spec_bytes = 0, init_bytes = -1, work_bytes = 0;
  std::unique_ptr<Block> mem, sine, work;

  Spec(const Routines<C, T>& r, int m) {
    EXPECT_EQ(r.size(m, &spec_bytes, &init_bytes, &work_bytes), statusOk);
    EXPECT_EQ(init_bytes, 0);
    mem = std::make_unique<Block>(std::size_t(spec_bytes), 16);
    sine = std::make_unique<Block>(sizeof(T) * ((std::size_t(1) << (m + 1)) / 4 + 1));
    const int64_t q = (int64_t(1) << (m + 1)) / 4;
    for (int64_t j = 0; j <= q; ++j) sine->as<T>()[j] = T(sine_of(j, 4 * q));
    fields.bitrev = mem->as<int32_t>();
    void* end = r.build(&fields, m, sine->as<T>(), m + 1, mem->as<void>(), nullptr);
    const auto used = static_cast<unsigned char*>(end) - mem->as<unsigned char>();
    EXPECT_GT(used, 0);
    EXPECT_LE(used, spec_bytes) << "the builder wrote beyond the size the query reported";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(end) % 64, 0u);
    EXPECT_EQ(fields.tables.work_bytes, work_bytes);
    work = std::make_unique<Block>(std::size_t(work_bytes));
  }
};

template <class C, class T>
std::vector<std::complex<T>> values(const C* p, std::size_t n) {
  std::vector<std::complex<T>> v(n);
  std::memcpy(v.data(), p, n * sizeof(C));
  return v;
}

// The reference transform of check_full's input of order m, made once and kept: every build
// checks the same input, and the long-double transform costs more than the driver checked.
template <class T>
const std::vector<cld>& reference_of(const std::vector<std::complex<T>>& x, int m, int sign) {
  static std::map<std::pair<int, int>, std::vector<cld>> made;
  return zari_test::made_once(made, {m, sign}, [&] { return reference_fft(widened(x), sign); });
}

// Random input against the long-double reference; in place against out of place, the source
// left alone, guard zones intact, and the inverse with the 1/N factor giving the input back.
template <class C, class T>
void check_full(const Routines<C, T>& r, int m) {
  const std::size_t n = std::size_t(1) << m;
  Spec<C, T> spec(r, m);
  const auto x = rounded<T>(random_points(n, uint32_t(m)));
  zari_test::Guarded<C> src(n, sizeof(T)), dst(n, sizeof(T)), same(n);  // one value off
  std::memcpy(src.data(), x.data(), n * sizeof(C));
  ASSERT_EQ(r.fwd(&spec.fields, src.data(), dst.data(), m, spec.work->template as<void>()),
            statusOk);
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
  EXPECT_EQ(std::memcmp(src.data(), x.data(), n * sizeof(C)), 0) << "source written";
  const auto got = values<C, T>(dst.data(), n);
  const double eps = std::numeric_limits<T>::epsilon();
  EXPECT_LT(rel_rms(got, reference_of(x, m, -1)), 2 * m * eps) << "forward, order " << m;

  // The forward factor, a power of two, scales every output's bits exactly, once.
  spec.fields.fwd_scale = 1;
  spec.fields.scale_64f = 0.25;
  spec.fields.scale_32f = 0.25f;
  std::vector<std::complex<T>> quarter(n);
  r.fwd(&spec.fields, src.data(), reinterpret_cast<C*>(quarter.data()), m,
        spec.work->template as<void>());
  for (auto& v : quarter) v *= T(4);
  EXPECT_EQ(std::memcmp(quarter.data(), dst.data(), n * sizeof(C)), 0) << "forward scaling";
  spec.fields.fwd_scale = 0;

  std::memcpy(same.data(), x.data(), n * sizeof(C));
  r.fwd(&spec.fields, same.data(), same.data(), m, spec.work->template as<void>());
  EXPECT_TRUE(same.guards_intact());
  EXPECT_EQ(std::memcmp(same.data(), dst.data(), n * sizeof(C)), 0) << "in place differs";

  // Inverse, in place, scaled by 1/N: the input again; and unscaled against the reference.
  spec.fields.inv_scale = 1;
  spec.fields.scale_64f = 1.0 / double(n);
  spec.fields.scale_32f = 1.0f / float(n);
  r.inv(&spec.fields, same.data(), same.data(), m, spec.work->template as<void>());
  EXPECT_LT(rel_rms(values<C, T>(same.data(), n), widened(x)), 4 * m * eps) << "round trip";
  spec.fields.inv_scale = 0;
  r.inv(&spec.fields, src.data(), dst.data(), m, spec.work->template as<void>());
  EXPECT_LT(rel_rms(values<C, T>(dst.data(), n), reference_of(x, m, 1)), 2 * m * eps)
      << "inverse, order " << m;
}

// Orders past the reach of the long-double reference: a sum of tones, whose transform is known
// exactly (N a_t at bin f_t, 0 elsewhere) and which touches every point of every row and column.
// Two arrays of N points at most: out of place, then the source transformed in place and
// compared, then the inverse in place with 1/N giving the tones back.
struct Tone {
  int64_t f;
  cld a;
};
template <class T>
void tones(std::complex<T>* x, int m, const std::vector<Tone>& ts, int sign) {
  const int64_t n = int64_t(1) << m, lo = int64_t(1) << (m / 2);
  // e^(2 pi i u/N) for u = hi*lo + low from two short tables, rounded from long double. The
  // products run in double: a few units in the last place of a double, far inside every bound
  // below, and several times faster than long-double arithmetic over 2^26 points.
  using cd = std::complex<double>;
  const auto to_cd = [](cld v) { return cd(double(v.real()), double(v.imag())); };
  std::vector<cd> fine(lo), coarse(n / lo), amp;
  for (int64_t i = 0; i < lo; ++i) fine[i] = to_cd(root(i, n, sign));
  for (int64_t i = 0; i < n / lo; ++i) coarse[i] = to_cd(root(i * lo, n, sign));
  for (const Tone& t : ts) amp.push_back(to_cd(t.a));
  for (int64_t j = 0; j < n; ++j) {
    cd v = 0;
    for (std::size_t i = 0; i < ts.size(); ++i) {
      const int64_t u = (ts[i].f * j) & (n - 1);
      v += mul(amp[i], mul(coarse[u >> (m / 2)], fine[u & (lo - 1)]));
    }
    x[j] = {T(v.real()), T(v.imag())};
  }
}
// Relative rms distance of p from the sparse spectrum of the tones.
template <class T>
double tone_error(const std::complex<T>* p, int m, const std::vector<Tone>& ts) {
  const int64_t n = int64_t(1) << m;
  long double num = 0, den = 0;
  for (int64_t k = 0; k < n; ++k) num += std::norm(cld(p[k].real(), p[k].imag()));
  for (const Tone& t : ts) {
    const cld want = t.a * (long double)n, got(p[t.f].real(), p[t.f].imag());
    num += std::norm(got - want) - std::norm(got);
    den += std::norm(want);
  }
  return double(std::sqrt(std::fabs(num) / den));
}
// A word at a time: a GiB of bytes one by one takes seconds.
std::size_t hash(const void* p, std::size_t bytes) {
  const auto* b = static_cast<const unsigned char*>(p);
  std::size_t h = 1469598103934665603ull, i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t w;
    std::memcpy(&w, b + i, 8);
    h = (h ^ w) * 1099511628211ull;
  }
  for (; i < bytes; ++i) h = (h ^ b[i]) * 1099511628211ull;
  return h;
}

template <class C, class T>
void check_tones(const Routines<C, T>& r, int m) {
  const std::size_t n = std::size_t(1) << m;
  Spec<C, T> spec(r, m);
  const std::vector<Tone> ts = {
      {1, {0.5, -0.25}}, {int64_t(n / 3) | 1, {-0.75, 0.5}}, {int64_t(n - 5), {0.25, 0.125}}};
  Block src(n * sizeof(C)), dst(n * sizeof(C));
  auto* x = src.as<std::complex<T>>();
  tones(x, m, ts, 1);
  const std::size_t before = hash(x, n * sizeof(C));
  const double eps = std::numeric_limits<T>::epsilon();
  void* work = spec.work->template as<void>();
  ASSERT_EQ(r.fwd(&spec.fields, src.as<C>(), dst.as<C>(), m, work), statusOk);
  EXPECT_EQ(hash(x, n * sizeof(C)), before) << "source written";
  EXPECT_LT(tone_error(dst.as<std::complex<T>>(), m, ts), 2 * m * eps) << "forward";
  r.fwd(&spec.fields, src.as<C>(), src.as<C>(), m, work);
  EXPECT_EQ(std::memcmp(src.as<C>(), dst.as<C>(), n * sizeof(C)), 0) << "in place differs";
  // The inverse of the tones' spectrum, scaled by 1/N, is the tones.
  spec.fields.inv_scale = 1;
  spec.fields.scale_64f = 1.0 / double(n);
  spec.fields.scale_32f = 1.0f / float(n);
  r.inv(&spec.fields, dst.as<C>(), dst.as<C>(), m, work);
  tones(x, m, ts, 1);
  std::vector<cld> none;
  long double num = 0, den = 0;
  const auto* y = dst.as<std::complex<T>>();
  for (std::size_t j = 0; j < n; ++j) {
    num += std::norm(
        cld(y[j].real() - (long double)x[j].real(), y[j].imag() - (long double)x[j].imag()));
    den += std::norm(cld(x[j].real(), x[j].imag()));
  }
  EXPECT_LT(double(std::sqrt(num / den)), 4 * m * eps) << "round trip";
}

struct Case {
  const char* build;
  bool dbl;
  int m;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.build << (c.dbl ? " 64fc" : " 32fc") << " order " << c.m;
}
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.build) + (info.param.dbl ? "_64fc_" : "_32fc_") +
         std::to_string(info.param.m);
}

// The long-double reference takes seconds from 2^21 points on.
constexpr int kFullUpTo = 20;

class LargeDriver : public ::testing::TestWithParam<Case> {};

TEST_P(LargeDriver, MatchesTheReference) {
  const Case& c = GetParam();
  ZARI_REQUIRE_BUILD(c.build);
  const Build& b = find(c.build);
  if (c.m <= kFullUpTo)
    c.dbl ? check_full(b.d, c.m) : check_full(b.f, c.m);
  else
    c.dbl ? check_tones(b.d, c.m) : check_tones(b.f, c.m);
}

#if LARGE_ORDERS == 0
// The first order of each kind: the whole-array reversal (Norm index table; the swap-pair list
// and the radix-2 halves in sse3 double; copy and in-place reversal in sse3 float), the first
// tiled order, the smaller split (blk 4 or 6) and the first order with blk 8 or 7.
const Case kCases[] = {
    {"sse3", true, 13},   {"sse3", true, 14},   {"sse3", false, 16},  {"sse3", false, 17},
    {"sse3m", true, 17},  {"sse3m", true, 18},  {"sse3m", false, 18}, {"sse3m", false, 19},
    {"sse42", true, 17},  {"sse42", true, 18},  {"sse42", true, 19},  {"sse42", false, 18},
    {"sse42", false, 19}, {"sse42", false, 20}, {"avx", true, 18},    {"avx", false, 19},
    {"avx2", true, 18},   {"avx2", false, 19},  {"avx512", true, 18}, {"avx512", false, 19},
};
#elif LARGE_ORDERS == 1
// Every other order up to 26 of sse42, avx and avx2: the batches of blk 8, the copy from order
// 23, the recursion. Of sse3 and sse3m the orders that first take a path of their own: the
// split of blk 7 (sse3m double 20) and the first copies (avx512 copies as avx2 does).
const Case kCases[] = {
    {"sse42", true, 20},  {"sse42", true, 21},  {"sse42", true, 22},  {"sse42", true, 23},
    {"sse42", true, 24},  {"sse42", true, 25},  {"sse42", true, 26},  {"sse42", false, 21},
    {"sse42", false, 22}, {"sse42", false, 23}, {"sse42", false, 24}, {"sse42", false, 25},
    {"sse42", false, 26}, {"avx", true, 19},    {"avx", true, 20},    {"avx", true, 21},
    {"avx", true, 22},    {"avx", true, 23},    {"avx", true, 24},    {"avx", true, 25},
    {"avx", true, 26},    {"avx", false, 20},   {"avx", false, 21},   {"avx", false, 22},
    {"avx", false, 23},   {"avx", false, 24},   {"avx", false, 25},   {"avx", false, 26},
    {"avx2", true, 19},   {"avx2", true, 20},   {"avx2", true, 21},   {"avx2", true, 22},
    {"avx2", true, 23},   {"avx2", true, 24},   {"avx2", true, 25},   {"avx2", true, 26},
    {"avx2", false, 20},  {"avx2", false, 21},  {"avx2", false, 22},  {"avx2", false, 23},
    {"avx2", false, 24},  {"avx2", false, 25},  {"avx2", false, 26},  {"sse3", true, 21},
    {"sse3", false, 19},  {"sse3m", true, 20},  {"sse3m", false, 22},
};
#else
// The largest orders (GiBs of data and tables), and the orders of sse3, sse3m and avx512 that
// take no path of their own: their recursion runs in the step test below on single rows.
const Case kCases[] = {
    {"sse42", true, 27},   {"sse42", false, 27},  {"sse42", false, 28},  {"avx", true, 27},
    {"avx", false, 27},    {"avx", false, 28},    {"avx2", true, 27},    {"avx2", false, 27},
    {"avx2", false, 28},   {"sse3", true, 15},    {"sse3", true, 16},    {"sse3", true, 17},
    {"sse3", true, 18},    {"sse3", true, 19},    {"sse3", true, 20},    {"sse3", true, 22},
    {"sse3", true, 23},    {"sse3", true, 24},    {"sse3", true, 25},    {"sse3", true, 26},
    {"sse3", false, 18},   {"sse3", false, 20},   {"sse3", false, 21},   {"sse3", false, 22},
    {"sse3", false, 23},   {"sse3", false, 24},   {"sse3", false, 25},   {"sse3", false, 26},
    {"sse3", false, 27},   {"sse3", false, 28},   {"sse3m", true, 19},   {"sse3m", true, 21},
    {"sse3m", true, 22},   {"sse3m", true, 23},   {"sse3m", true, 24},   {"sse3m", true, 25},
    {"sse3m", true, 26},   {"sse3m", true, 27},   {"sse3m", false, 20},  {"sse3m", false, 21},
    {"sse3m", false, 23},  {"sse3m", false, 24},  {"sse3m", false, 25},  {"sse3m", false, 26},
    {"sse3m", false, 27},  {"sse3m", false, 28},  {"avx512", true, 19},  {"avx512", true, 20},
    {"avx512", true, 21},  {"avx512", true, 22},  {"avx512", true, 23},  {"avx512", true, 24},
    {"avx512", true, 25},  {"avx512", true, 26},  {"avx512", true, 27},  {"avx512", false, 20},
    {"avx512", false, 21}, {"avx512", false, 22}, {"avx512", false, 23}, {"avx512", false, 24},
    {"avx512", false, 25}, {"avx512", false, 26}, {"avx512", false, 27}, {"avx512", false, 28},
};
#endif

INSTANTIATE_TEST_SUITE_P(Orders, LargeDriver, ::testing::ValuesIn(kCases), case_name);

#if LARGE_ORDERS == 0
// avx512 is avx2's source compiled for avx512: the same bits, forward and inverse, scaled.
template <class C, class T>
void same_as_avx2(const Routines<C, T>& a, const Routines<C, T>& b, int m) {
  const std::size_t n = std::size_t(1) << m;
  Spec<C, T> sa(a, m), sb(b, m);
  for (auto* f : {&sa.fields, &sb.fields}) {
    f->inv_scale = 1;
    f->scale_64f = 1.0 / 3.0;
    f->scale_32f = 1.0f / 3.0f;
  }
  const auto x = rounded<T>(random_points(n, 29));
  std::vector<std::complex<T>> ya(n), yb(n);
  for (bool inv : {false, true}) {
    (inv ? a.inv : a.fwd)(&sa.fields, reinterpret_cast<const C*>(x.data()),
                          reinterpret_cast<C*>(ya.data()), m, sa.work->template as<void>());
    (inv ? b.inv : b.fwd)(&sb.fields, reinterpret_cast<const C*>(x.data()),
                          reinterpret_cast<C*>(yb.data()), m, sb.work->template as<void>());
    EXPECT_EQ(std::memcmp(ya.data(), yb.data(), n * sizeof(C)), 0)
        << (inv ? "inverse" : "forward") << ", order " << m;
  }
}

TEST(LargeDriver, Avx512GivesAvx2sBits) {
  ZARI_REQUIRE_BUILD("avx512");
  same_as_avx2(find("avx2").d, find("avx512").d, 18);
  same_as_avx2(find("avx2").f, find("avx512").f, 19);
}

// The recursive step on one row, at depth 1 as the drivers call it for rows above the row limit
// (its result stays in the row layout for the outer columns: split blocks of `points`, or
// interleaved) and at depth 0 (converted to interleaved). The factor is applied once: a power of
// two scales the bits exactly.
template <class T>
using LevelFn = void* (*)(zari::FftTableFields*, int, const T*, int, int, void*);
using StepSizeFn = void (*)(int, int, int*, int*, int*);
template <class C>
using StepFn = void (*)(const zari::FftLargeFields*, C*, int, int, void*);

template <class C, class T>
void check_step(const char* build, LevelFn<T> level, StepSizeFn size, StepFn<C> step, int L,
                int points) {
  SCOPED_TRACE(std::string(build) + " row order " + std::to_string(L));
  const std::size_t n = std::size_t(1) << L;
  const int64_t q = (int64_t(1) << (L + 1)) / 4;
  std::vector<T> sine(q + 1);
  for (int64_t j = 0; j <= q; ++j) sine[j] = T(sine_of(j, 4 * q));
  const auto x = rounded<T>(random_points(n, 11));
  std::vector<std::complex<T>> reversed(n);
  for (std::size_t j = 0; j < n; ++j) reversed[reverse_bits(int64_t(j), L)] = x[j];
  const auto want = reference_fft(widened(x), -1);
  for (int depth : {1, 0}) {
    zari::FftLargeFields fields{};
    int spec_bytes = 0, init_bytes = 0, work_bytes = 0;
    size(L, depth, &spec_bytes, &init_bytes, &work_bytes);
    ASSERT_GT(spec_bytes, 0);
    Block mem{std::size_t(spec_bytes)};
    level(&fields.tables, L, sine.data(), L + 1, depth, mem.as<void>());
    EXPECT_EQ(fields.tables.work_bytes, work_bytes);
    Block work(std::size_t(fields.tables.work_bytes));
    std::vector<std::vector<T>> out;
    for (int scaled : {0, 1}) {
      fields.fwd_scale = scaled;
      fields.scale_64f = 0.25;
      fields.scale_32f = 0.25f;
      zari_test::Guarded<C> row(n, sizeof(T));
      std::memcpy(row.data(), reversed.data(), n * sizeof(C));
      step(&fields, row.data(), L, depth, work.as<void>());
      EXPECT_TRUE(row.guards_intact());
      out.emplace_back(2 * n);
      std::memcpy(out.back().data(), row.data(), n * sizeof(C));
    }
    const auto got = depth == 0 ? values<C, T>(reinterpret_cast<const C*>(out[0].data()), n)
                                : from_split(out[0].data(), n, points);
    EXPECT_LT(rel_rms(got, want), 2 * L * std::numeric_limits<T>::epsilon()) << "depth " << depth;
    for (auto& v : out[0]) v *= T(0.25);
    EXPECT_TRUE(zari_test::same_bits(out[0].data(), out[1].data(), 2 * n))
        << "scaled other than once, depth " << depth;
  }
}

// Rows of the orders the drivers hand to the step: one level below (sse42, avx, avx2 and
// sse3, sse3m, avx512 at their first recursing orders), two levels below in sse3 double (rows of
// 2^19 split into rows of 2^15 points, split again into leaves of 2^9).
#define LARGE_STEP(b, bits, T, L, points)                                                    \
  [] {                                                                                       \
    check_step<Zari##bits##fc, T>(#b, zari::b::fft##bits::b##_initTabTwd_Step,               \
                                  zari::b::fft##bits::b##_getSizeTwd_Step,                   \
                                  zari::b::b##_cFftFwd_BlkStep_##bits##fc, L, points);       \
  }
struct StepCase {
  const char* build;
  const char* kind;
  void (*run)();
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.build << " " << c.kind; }
const StepCase kSteps[] = {
    {"sse42", "64fc", LARGE_STEP(sse42, 64, double, 17, 2)},
    {"sse42", "32fc", LARGE_STEP(sse42, 32, float, 18, 4)},
    {"avx", "64fc", LARGE_STEP(avx, 64, double, 18, 4)},
    {"avx2", "32fc", LARGE_STEP(avx2, 32, float, 19, 8)},
    {"sse3", "64fc", LARGE_STEP(sse3, 64, double, 19, 1)},
    {"sse3", "32fc", LARGE_STEP(sse3, 32, float, 16, 4)},
    {"sse3m", "64fc", LARGE_STEP(sse3m, 64, double, 17, 2)},
    {"sse3m", "32fc", LARGE_STEP(sse3m, 32, float, 18, 4)},
    {"avx512", "64fc", LARGE_STEP(avx512, 64, double, 18, 4)},
    {"avx512", "32fc", LARGE_STEP(avx512, 32, float, 19, 8)},
};

class LargeStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(LargeStep, RowsAboveTheLimit) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(Rows, LargeStep, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                           return std::string(info.param.build) + "_" + info.param.kind;
                         });
#endif

}  // namespace
