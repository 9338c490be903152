#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"
#include "transform/core/fenced.h"
#include "zari.h"

namespace {

using C = Zari32fc;
using CD = Zari64fc;
using zari_test::Guarded;

// ---- scalar models of the rounding orders ---------------------------------------------------
//
// First: the accumulator is added to the real-part product before the cross term.
// Last: the product is finished (both partial products rounded), then the accumulator added.
// Fused: the partial product with b.im is rounded and fused into the one with b.re, then the
// accumulator added.
enum class Order { First, Last, Fused };

C model(Order o, C a, C b, C d, bool accumulate) {
  switch (o) {
    case Order::First:
      return {(a.re * b.re + d.re) - a.im * b.im, (a.im * b.re + d.im) + a.re * b.im};
    case Order::Last: {
      const C p{a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
      return accumulate ? C{p.re + d.re, p.im + d.im} : p;
    }
    case Order::Fused: {
      const float tr = a.im * b.im, ti = a.re * b.im;
      const C p{std::fma(a.re, b.re, -tr), std::fma(a.im, b.re, ti)};
      return accumulate ? C{p.re + d.re, p.im + d.im} : p;
    }
  }
  return {};
}

bool fused_build(const std::string& b) { return b == "avx2" || b == "avx512"; }
bool sse_build(const std::string& b) { return b == "sse3" || b == "sse42"; }

inline std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The order each element of a multiply-accumulate gets in a build. sse3 and sse42 add the
// accumulator first for elements done singly and in the loop with all three arrays 16-byte
// aligned, last in their other loops.
std::vector<Order> add_product_orders(const std::string& build, std::size_t len, const void* s1, const void* s2,
                                      const void* d) {
  if (!sse_build(build)) return std::vector<Order>(len, fused_build(build) ? Order::Fused : Order::Last);
  std::vector<Order> o(len, Order::First);
  if (len < 5) return o;
  const std::size_t head = (addr(d) % 8 == 0 && addr(d) % 16 != 0) ? 1 : 0;
  const std::size_t blocks = (len - head) / 4;
  const bool all_aligned =
      (addr(d) + 8 * head) % 16 == 0 && (addr(s1) + 8 * head) % 16 == 0 && (addr(s2) + 8 * head) % 16 == 0;
  if (!all_aligned)
    for (std::size_t k = head; k < head + 4 * blocks; ++k) o[k] = Order::Last;
  return o;
}

std::vector<C> random_complex(std::size_t n, uint32_t seed) {
  const auto v = zari_test::random_values<float>(2 * n, seed);
  std::vector<C> c(n);
  std::memcpy(c.data(), v.data(), n * sizeof(C));
  return c;
}

// Bit patterns, so that NaN payloads and the sign of zero count.
uint32_t bits(float x) {
  uint32_t u;
  std::memcpy(&u, &x, 4);
  return u;
}
uint64_t bits(double x) {
  uint64_t u;
  std::memcpy(&u, &x, 8);
  return u;
}
float from_bits(uint32_t u) {
  float x;
  std::memcpy(&x, &u, 4);
  return x;
}
double from_bits(uint64_t u) {
  double x;
  std::memcpy(&x, &u, 8);
  return x;
}

// ---- every public operation of one build ----------------------------------------------------

struct Ops {
  const char* build;
  ZariStatus (*add)(const C*, const C*, C*, int);
  ZariStatus (*mul)(const C*, const C*, C*, int);
  ZariStatus (*mul_i)(const C*, C*, int);
  ZariStatus (*conj)(const C*, C*, int);
  ZariStatus (*mulc32)(float, float*, int);
  ZariStatus (*mulc64)(double, double*, int);
  ZariStatus (*perm)(const double*, const double*, double*, int);
  ZariStatus (*perm_i)(const double*, double*, int);
  void (*conj_16sc)(const Zari16sc*, Zari16sc*, int);
  void (*conj_16sc_i)(Zari16sc*, int);
  void (*conj_32fc_i)(C*, int);
};
void PrintTo(const Ops& o, std::ostream* os) { *os << o.build; }

#define ZARI_OPS(b)                                                                                      \
  Ops {                                                                                                  \
    #b, zari::b::b##_zariAddProduct_32fc, zari::b::b##_zariMul_32fc, zari::b::b##_zariMul_32fc_I,         \
        zari::b::b##_zariConj_32fc, zari::b::b##_zariMulC_32f_I, zari::b::b##_zariMulC_64f_I,             \
        zari::b::b##_zariMulPerm_64f, zari::b::b##_zariMulPerm_64f_I, zari::b::b##_ownsConj_16sc_M7,       \
        zari::b::b##_ownsConj_16sc_I_M7, zari::b::b##_ownsConj_32fc_I_M7                                  \
  }
const Ops kOps[] = {ZARI_OPS(sse3), ZARI_OPS(sse42), ZARI_OPS(avx), ZARI_OPS(avx2), ZARI_OPS(avx512)};

class Vector : public ::testing::TestWithParam<Ops> {};

// Offsets from a 64-byte boundary: 16-byte alignment and its absence, 8- and 4-byte steps, and
// the heads up to a 64-byte boundary of the avx family.
const std::size_t kOffsets[] = {0, 4, 8, 12, 16, 20, 36, 60};

std::vector<std::size_t> lengths() {
  std::vector<std::size_t> v;
  for (std::size_t n = 1; n <= 40; ++n) v.push_back(n);
  for (std::size_t n : {63, 64, 65, 100, 257, 376, 377, 1365, 1366, 1500, 4097}) v.push_back(n);
  return v;
}

TEST_P(Vector, AddProductMatchesItsBuildsRoundingOrderBitForBit) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::string build = GetParam().build;
  const std::size_t max = 4097;
  const auto a = random_complex(max, 1), b = random_complex(max, 2), acc = random_complex(max, 3);
  // The data must tell the orders apart, or the comparison below proves nothing.
  int differ = 0;
  for (std::size_t k = 0; k < 64; ++k)
    differ += bits(model(Order::First, a[k], b[k], acc[k], true).re) != bits(model(Order::Last, a[k], b[k], acc[k], true).re);
  ASSERT_GT(differ, 0);

  for (std::size_t o1 : kOffsets)
    for (std::size_t o2 : kOffsets)
      for (std::size_t od : kOffsets)
        for (std::size_t n : lengths()) {
          Guarded<C> s1(n, o1), s2(n, o2), d(n, od);
          std::memcpy(s1.data(), a.data(), n * sizeof(C));
          std::memcpy(s2.data(), b.data(), n * sizeof(C));
          std::memcpy(d.data(), acc.data(), n * sizeof(C));
          ASSERT_EQ(GetParam().add(s1.data(), s2.data(), d.data(), int(n)), statusOk);
          const auto orders = add_product_orders(build, n, s1.data(), s2.data(), d.data());
          for (std::size_t k = 0; k < n; ++k) {
            const C e = model(orders[k], a[k], b[k], acc[k], true);
            ASSERT_TRUE(bits(d[k].re) == bits(e.re) && bits(d[k].im) == bits(e.im))
                << "element " << k << " of " << n << ", offsets " << o1 << " " << o2 << " " << od;
          }
          ASSERT_TRUE(s1.guards_intact() && s2.guards_intact() && d.guards_intact())
              << n << ", offsets " << o1 << " " << o2 << " " << od;
          ASSERT_TRUE(std::memcmp(s1.data(), a.data(), n * sizeof(C)) == 0 &&
                      std::memcmp(s2.data(), b.data(), n * sizeof(C)) == 0);
        }
}

// Products: separate rounding in sse3, sse42 and avx, fused in avx2 and avx512, where the
// second factor (src2, or src of the in-place form) gives the rounded partial product.
TEST_P(Vector, ProductsMatchTheirBuildsRoundingOrderBitForBit) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Order order = fused_build(GetParam().build) ? Order::Fused : Order::Last;
  const std::size_t max = 4097;
  const auto a = random_complex(max, 4), b = random_complex(max, 5);
  for (std::size_t o1 : kOffsets)
    for (std::size_t o2 : kOffsets)
      for (std::size_t n : lengths()) {
        Guarded<C> s1(n, o1), s2(n, o2), d(n, (o1 + o2) % 64);
        s1.fill(a);
        s2.fill(b);
        ASSERT_EQ(GetParam().mul(s1.data(), s2.data(), d.data(), int(n)), statusOk);
        Guarded<C> sd(n, o1);
        sd.fill(a);
        ASSERT_EQ(GetParam().mul_i(s2.data(), sd.data(), int(n)), statusOk);
        for (std::size_t k = 0; k < n; ++k) {
          const C e = model(order, a[k], b[k], C{}, false);
          ASSERT_TRUE(bits(d[k].re) == bits(e.re) && bits(d[k].im) == bits(e.im))
              << "element " << k << " of " << n << ", offsets " << o1 << " " << o2;
          ASSERT_TRUE(bits(sd[k].re) == bits(e.re) && bits(sd[k].im) == bits(e.im))
              << "in place: element " << k << " of " << n << ", offsets " << o1 << " " << o2;
        }
        ASSERT_TRUE(s1.guards_intact() && s2.guards_intact() && d.guards_intact() && sd.guards_intact()) << n;
      }
}

// Arrays that end where an inaccessible page begins: the masked tails of the avx family must
// neither read nor write past the last element.
TEST_P(Vector, NothingBeyondTheLastElementIsTouched) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const auto a = random_complex(200, 6), b = random_complex(200, 7);
  std::vector<std::size_t> ns;
  for (std::size_t n = 1; n <= 40; ++n) ns.push_back(n);
  for (std::size_t n : {100, 131, 200}) ns.push_back(n);
  for (std::size_t n : ns) {
    zari_test::Fenced s1(n * 8), s2(n * 8), d(n * 8);
    std::memcpy(s1.as<C>(), a.data(), n * 8);
    std::memcpy(s2.as<C>(), b.data(), n * 8);
    std::memcpy(d.as<C>(), a.data(), n * 8);
    EXPECT_EQ(GetParam().add(s1.as<C>(), s2.as<C>(), d.as<C>(), int(n)), statusOk);
    EXPECT_EQ(GetParam().mul(s1.as<C>(), s2.as<C>(), d.as<C>(), int(n)), statusOk);
    EXPECT_EQ(GetParam().mul_i(s1.as<C>(), d.as<C>(), int(n)), statusOk);
    EXPECT_EQ(GetParam().conj(s1.as<C>(), d.as<C>(), int(n)), statusOk);
    EXPECT_EQ(GetParam().mulc32(3.0f, s1.as<float>(), int(2 * n)), statusOk);
    EXPECT_EQ(GetParam().mulc64(3.0, s2.as<double>(), int(n)), statusOk);
    EXPECT_EQ(GetParam().perm(s1.as<double>(), s2.as<double>(), d.as<double>(), int(n)), statusOk);
  }
}

TEST_P(Vector, NullPointersComeBeforeBadLengthsAndNothingIsWritten) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const Ops& f = GetParam();
  Guarded<C> s(4), d(4);
  s.fill(random_complex(4, 8));
  d.fill(random_complex(4, 9));
  const auto before = d.values();
  float* fd = reinterpret_cast<float*>(d.data());
  double* dd = reinterpret_cast<double*>(d.data());
  const double* ds = reinterpret_cast<const double*>(s.data());
  struct Row {
    const char* what;
    ZariStatus got, expected;
  } rows[] = {
      {"AddProduct null src1, len 0", f.add(nullptr, s.data(), d.data(), 0), statusNullPointer},
      {"AddProduct null src2", f.add(s.data(), nullptr, d.data(), 4), statusNullPointer},
      {"AddProduct null srcDst", f.add(s.data(), s.data(), nullptr, 4), statusNullPointer},
      {"AddProduct len 0", f.add(s.data(), s.data(), d.data(), 0), statusBadSize},
      {"AddProduct len -1", f.add(s.data(), s.data(), d.data(), -1), statusBadSize},
      {"Mul null dst, len 0", f.mul(s.data(), s.data(), nullptr, 0), statusNullPointer},
      {"Mul len 0", f.mul(s.data(), s.data(), d.data(), 0), statusBadSize},
      {"Mul_I null src", f.mul_i(nullptr, d.data(), -2), statusNullPointer},
      {"Mul_I len 0", f.mul_i(s.data(), d.data(), 0), statusBadSize},
      {"Conj null src", f.conj(nullptr, d.data(), 4), statusNullPointer},
      {"Conj len -5", f.conj(s.data(), d.data(), -5), statusBadSize},
      {"MulC_32f null", f.mulc32(2.0f, nullptr, 0), statusNullPointer},
      {"MulC_32f len 0, val 0", f.mulc32(0.0f, fd, 0), statusBadSize},
      {"MulC_64f len 0, val 1", f.mulc64(1.0, dd, 0), statusBadSize},
      {"MulPerm null src1", f.perm(nullptr, ds, dd, 4), statusNullPointer},
      {"MulPerm len 0", f.perm(ds, ds, dd, 0), statusBadSize},
      {"MulPerm in place, null src", f.perm(nullptr, dd, dd, 4), statusNullPointer},
      {"MulPerm in place, len 0", f.perm(ds, dd, dd, 0), statusBadSize},
      {"MulPerm_I null srcDst", f.perm_i(ds, nullptr, 4), statusNullPointer},
      {"MulPerm_I len 0", f.perm_i(ds, dd, 0), statusBadSize},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.what;
  EXPECT_TRUE(zari_test::same_bits(reinterpret_cast<const float*>(d.values().data()),
                                   reinterpret_cast<const float*>(before.data()), 8));
  EXPECT_TRUE(d.guards_intact());
}

// ---- conjugates -------------------------------------------------------------------------

TEST_P(Vector, ConjugateFlipsTheImaginarySignBitOnly) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float specials[] = {0.0f, -0.0f, 1.5f, -2.0f, inf, -inf, nan, -nan, from_bits(0x7FC12345u), 1e-40f};
  std::vector<C> v(120);
  for (std::size_t k = 0; k < v.size(); ++k)
    v[k] = {specials[(k * 7) % 10], specials[k % 10]};
  for (std::size_t os : {0, 1, 2, 4, 8, 12})
    for (std::size_t od : {0, 1, 2, 4, 8, 12})
      for (std::size_t n = 1; n <= 120; n += (n < 40 ? 1 : 40)) {
        Guarded<C> s(n, os), d(n, od), sd(n, od);
        s.fill(v);
        sd.fill(v);
        ASSERT_EQ(GetParam().conj(s.data(), d.data(), int(n)), statusOk);
        GetParam().conj_32fc_i(sd.data(), int(n));
        const auto out = d.values(), in_place = sd.values();
        for (std::size_t k = 0; k < n; ++k) {
          ASSERT_EQ(bits(out[k].re), bits(v[k].re)) << k << " of " << n << " offsets " << os << " " << od;
          ASSERT_EQ(bits(out[k].im), bits(v[k].im) ^ 0x80000000u) << k << " of " << n << " offsets " << os << " " << od;
          ASSERT_EQ(bits(in_place[k].re), bits(v[k].re));
          ASSERT_EQ(bits(in_place[k].im), bits(v[k].im) ^ 0x80000000u);
        }
        ASSERT_TRUE(s.guards_intact() && d.guards_intact() && sd.guards_intact());
      }
}

// Integer conjugates negate with saturation: -32768 has no negation and becomes 32767.
TEST_P(Vector, IntegerConjugateSaturates) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const int16_t values[] = {-32768, 32767, 0, 1, -1, 12345, -32767};
  std::vector<Zari16sc> v(70);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = {int16_t(k * 3 - 100), values[k % 7]};
  for (std::size_t os : {0, 2, 4, 1})
    for (std::size_t od : {0, 2, 4, 6, 1, 3})
      for (std::size_t n = 1; n <= 70; ++n) {
        Guarded<Zari16sc> s(n, os), d(n, od), sd(n, od);
        s.fill(v);
        sd.fill(v);
        GetParam().conj_16sc(s.data(), d.data(), int(n));
        GetParam().conj_16sc_i(sd.data(), int(n));
        const auto out = d.values(), in_place = sd.values();
        for (std::size_t k = 0; k < n; ++k) {
          const int16_t im = v[k].im == -32768 ? int16_t(32767) : int16_t(-v[k].im);
          ASSERT_TRUE(out[k].re == v[k].re && out[k].im == im) << k << " of " << n << " offsets " << os << " " << od;
          ASSERT_TRUE(in_place[k].re == v[k].re && in_place[k].im == im) << k << " of " << n;
        }
        ASSERT_TRUE(d.guards_intact() && sd.guards_intact());
      }
}

// ---- scaling by a constant ----------------------------------------------------------------

template <class T, class U>
void check_mulc(ZariStatus (*fn)(T, T*, int), const std::vector<T>& v) {
  const T nan = std::numeric_limits<T>::quiet_NaN();
  for (std::size_t off : {std::size_t(0), std::size_t(1), std::size_t(2), sizeof(T), std::size_t(12), std::size_t(20)})
    for (std::size_t n : {1, 2, 3, 4, 5, 7, 10, 11, 12, 15, 16, 17, 31, 32, 33, 47, 96, 97, 98, 129, 300}) {
      // 1: every bit as it was; 0 of either sign: +0.0 whatever was there; NaN: NaN everywhere.
      for (T val : {T(1), T(0), -T(0), nan, T(-0.375), T(3)}) {
        Guarded<T> p(n, off);
        p.fill(std::vector<T>(v.begin(), v.begin() + n));
        ASSERT_EQ(fn(val, p.data(), int(n)), statusOk);
        const auto out = p.values();  // copied out: the array may sit off its elements' alignment
        for (std::size_t k = 0; k < n; ++k) {
          const T got = out[k];
          if (val == T(1)) ASSERT_EQ(bits(got), bits(v[k])) << k;
          else if (val == T(0)) ASSERT_EQ(bits(got), U(0)) << k << " of " << n;
          else if (val != val) ASSERT_TRUE(got != got) << k;
          else ASSERT_EQ(bits(got), bits(T(v[k] * val))) << k << " of " << n << " offset " << off;
        }
        ASSERT_TRUE(p.guards_intact()) << n << " offset " << off;
      }
    }
}

template <class T>
std::vector<T> scaling_values(std::size_t n) {
  auto v = zari_test::random_values<T>(n, 10);
  const T specials[] = {std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity(),
                        std::numeric_limits<T>::quiet_NaN(), -T(0), T(-5), std::numeric_limits<T>::denorm_min()};
  for (std::size_t k = 0; k < n; k += 5) v[k] = specials[(k / 5) % 6];
  return v;
}

TEST_P(Vector, ScalingKeepsItsShortcutsAndRoundsEachProductOnce) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  check_mulc<float, uint32_t>(GetParam().mulc32, scaling_values<float>(300));
  check_mulc<double, uint64_t>(GetParam().mulc64, scaling_values<double>(300));
}

// Past the sse builds' prefetch thresholds (262144 floats, 131072 doubles in blocks).
TEST_P(Vector, LongScalingIsExact) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::size_t n = 262144 + 4099;
  const auto f = zari_test::random_values<float>(n, 11);
  Guarded<float> pf(n, 4);
  pf.fill(f);
  ASSERT_EQ(GetParam().mulc32(0.7f, pf.data(), int(n)), statusOk);
  const auto d = zari_test::random_values<double>(n / 2, 12);
  Guarded<double> pd(n / 2, 8);
  pd.fill(d);
  ASSERT_EQ(GetParam().mulc64(-1.3, pd.data(), int(n / 2)), statusOk);
  for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(bits(pf[k]), bits(f[k] * 0.7f)) << k;
  for (std::size_t k = 0; k < n / 2; ++k) ASSERT_EQ(bits(pd[k]), bits(d[k] * -1.3)) << k;
  EXPECT_TRUE(pf.guards_intact() && pd.guards_intact());
}

// ---- Perm product -------------------------------------------------------------------------

// Real bins multiply as reals; every pair after them as a complex double, partial products
// rounded separately.
std::vector<double> perm_model(const std::vector<double>& a, const std::vector<double>& b, std::size_t len) {
  std::vector<double> d(len);
  d[0] = a[0] * b[0];
  std::size_t k = 1;
  if (len % 2 == 0) {
    d[1] = a[1] * b[1];
    k = 2;
  }
  for (; k + 1 < len; k += 2) {
    d[k] = a[k] * b[k] - a[k + 1] * b[k + 1];
    d[k + 1] = a[k + 1] * b[k] + a[k] * b[k + 1];
  }
  return d;
}

TEST_P(Vector, PermProductTakesRealBinsAndPairsByLengthParity) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::vector<double> a = {2, 3, 5, 7, 11, 13}, b = {-1, 0.5, 2, -3, 4, 0.25};
  struct Row {
    std::size_t len;
    std::vector<double> expected;
  } rows[] = {
      {1, {-2}},
      {2, {-2, 1.5}},
      {5, {-2, 3 * 0.5 - 5 * 2, 5 * 0.5 + 3 * 2, 7 * -3 - 11 * 4, 11 * -3 + 7 * 4}},
      {6, {-2, 1.5, 5 * 2 - 7 * -3, 7 * 2 + 5 * -3, 11 * 4 - 13 * 0.25, 13 * 4 + 11 * 0.25}},
  };
  for (const Row& r : rows) {
    Guarded<double> d(r.len);
    ASSERT_EQ(GetParam().perm(a.data(), b.data(), d.data(), int(r.len)), statusOk);
    EXPECT_EQ(d.values(), r.expected) << r.len;
    EXPECT_TRUE(d.guards_intact()) << r.len;
  }
}

TEST_P(Vector, PermProductMatchesTheModelAndTheInPlaceFormOnAliasing) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::size_t max = 1001;
  const auto a = zari_test::random_values<double>(max, 13), b = zari_test::random_values<double>(max, 14);
  std::vector<std::size_t> ns;
  for (std::size_t n = 1; n <= 40; ++n) ns.push_back(n);
  ns.push_back(1000);
  ns.push_back(1001);
  for (std::size_t o1 : {0, 4, 8})
    for (std::size_t o2 : {0, 8, 12})
      for (std::size_t od : {0, 8, 20})
        for (std::size_t n : ns) {
          Guarded<double> s1(n, o1), s2(n, o2), d(n, od);
          s1.fill(a);
          s2.fill(b);
          ASSERT_EQ(GetParam().perm(s1.data(), s2.data(), d.data(), int(n)), statusOk);
          const auto e = perm_model(a, b, n);
          ASSERT_TRUE(zari_test::same_bits(d.data(), e.data(), n)) << n << " " << o1 << o2 << od;
          ASSERT_TRUE(d.guards_intact());
          // dst == src1: the in-place product with src2; dst == src2: with src1.
          Guarded<double> x(n, od), y(n, od);
          x.fill(a);
          y.fill(a);
          ASSERT_EQ(GetParam().perm(x.data(), s2.data(), x.data(), int(n)), statusOk);
          ASSERT_EQ(GetParam().perm_i(s2.data(), y.data(), int(n)), statusOk);
          ASSERT_TRUE(zari_test::same_bits(x.data(), y.data(), n));
          ASSERT_TRUE(zari_test::same_bits(x.data(), e.data(), n)) << n;
          x.fill(b);
          ASSERT_EQ(GetParam().perm(s1.data(), x.data(), x.data(), int(n)), statusOk);
          ASSERT_TRUE(zari_test::same_bits(x.data(), e.data(), n)) << n;
          ASSERT_TRUE(x.guards_intact() && y.guards_intact());
        }
}

INSTANTIATE_TEST_SUITE_P(Builds, Vector, ::testing::ValuesIn(kOps), zari_test::BuildName());

// ---- inner routines of sse3 and sse42 only ---------------------------------------------

struct SseOps {
  const char* build;
  void (*add64)(const CD*, const CD*, CD*, int);
  void (*conj64)(const CD*, CD*, int);
  void (*conj64_i)(CD*, int);
};
void PrintTo(const SseOps& o, std::ostream* os) { *os << o.build; }
class SseVector : public ::testing::TestWithParam<SseOps> {};

TEST_P(SseVector, DoubleMultiplyAccumulateAddsTheAccumulatorFirst) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const auto r = zari_test::random_values<double>(80, 15);
  for (std::size_t o1 : {0, 8})
    for (std::size_t o2 : {0, 8})
      for (std::size_t od : {0, 8})
        for (std::size_t n = 1; n <= 13; ++n) {
          Guarded<CD> s1(n, o1), s2(n, o2), d(n, od);
          std::memcpy(s1.data(), r.data(), n * 16);
          std::memcpy(s2.data(), r.data() + 26, n * 16);
          std::memcpy(d.data(), r.data() + 52, n * 16);
          const auto a = s1.values(), b = s2.values(), acc = d.values();
          GetParam().add64(s1.data(), s2.data(), d.data(), int(n));
          for (std::size_t k = 0; k < n; ++k) {
            const double re = (a[k].re * b[k].re + acc[k].re) - a[k].im * b[k].im;
            const double im = (a[k].im * b[k].re + acc[k].im) + a[k].re * b[k].im;
            ASSERT_TRUE(bits(d[k].re) == bits(re) && bits(d[k].im) == bits(im)) << k << " of " << n;
          }
          ASSERT_TRUE(d.guards_intact());
        }
}

TEST_P(SseVector, DoubleConjugateFlipsTheImaginarySignBit) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  std::vector<CD> v(30);
  for (std::size_t k = 0; k < v.size(); ++k)
    v[k] = {double(k) - 3.5, k % 3 == 0 ? -0.0 : (k % 3 == 1 ? std::numeric_limits<double>::quiet_NaN() : 1.0 / (double(k) + 1))};
  for (std::size_t os : {0, 8, 4})
    for (std::size_t od : {0, 8, 4, 1})
      for (std::size_t n = 1; n <= 30; ++n) {
        Guarded<CD> s(n, os), d(n, od), sd(n, od);
        s.fill(v);
        sd.fill(v);
        GetParam().conj64(s.data(), d.data(), int(n));
        GetParam().conj64_i(sd.data(), int(n));
        const auto out = d.values(), in_place = sd.values();
        for (std::size_t k = 0; k < n; ++k) {
          const uint64_t im = bits(v[k].im) ^ 0x8000000000000000ull;
          ASSERT_TRUE(bits(out[k].re) == bits(v[k].re) && bits(out[k].im) == im) << k << " of " << n;
          ASSERT_TRUE(bits(in_place[k].re) == bits(v[k].re) && bits(in_place[k].im) == im) << k << " of " << n;
        }
        ASSERT_TRUE(d.guards_intact() && sd.guards_intact());
      }
}

const SseOps kSseOps[] = {
    {"sse3", zari::sse3::sse3_ownsAddProduct_64fc, zari::sse3::sse3_ownsConj_64fc_M7, zari::sse3::sse3_ownsConj_64fc_I_M7},
    {"sse42", zari::sse42::sse42_ownsAddProduct_64fc, zari::sse42::sse42_ownsConj_64fc_M7,
     zari::sse42::sse42_ownsConj_64fc_I_M7}};
INSTANTIATE_TEST_SUITE_P(Builds, SseVector, ::testing::ValuesIn(kSseOps), zari_test::BuildName());

// ---- the dispatched entries ---------------------------------------------------------------

TEST(VectorEntries, JumpToTheChosenBuild) {
  const auto a = random_complex(37, 16), b = random_complex(37, 17), acc = random_complex(37, 18);
  std::vector<C> d1 = acc, d2 = acc;
  ASSERT_EQ(zariAddProduct_32fc(a.data(), b.data(), d1.data(), 37), statusOk);
  const int index = zari::jump_index();
  ASSERT_GE(index, 0);
  kOps[index].add(a.data(), b.data(), d2.data(), 37);
  EXPECT_EQ(std::memcmp(d1.data(), d2.data(), sizeof(C) * 37), 0);
  const auto x = zari_test::random_values<double>(9, 19), y = zari_test::random_values<double>(9, 20);
  std::vector<double> p1(9), p2(9);
  ASSERT_EQ(zariMulPerm_64f(x.data(), y.data(), p1.data(), 9), statusOk);
  kOps[index].perm(x.data(), y.data(), p2.data(), 9);
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(zariAddProduct_32fc(a.data(), b.data(), d1.data(), 0), statusBadSize);
  EXPECT_EQ(zariMulPerm_64f(nullptr, y.data(), p1.data(), 9), statusNullPointer);
}

}  // namespace
