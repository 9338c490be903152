// What every sine and cosine kernel shares, in every build, both precisions and every accuracy
// class: argument checks, blocks and tails, in-place use, special values with their hook calls,
// and the floating-point environment the caller gets back.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <cmath>
#include <limits>
#include <random>

#include "sincos_support.h"
#include "support/buffers.h"

namespace {

using zari_test::bits_of;
using zari_test::Guarded;
using zari_test::hook_calls;
using zari_test::hook_reset;
using zari_test::SinCosRow;

template <class T>
T quiet(T x) {  // the NaN x with its quiet bit set
  if constexpr (sizeof(T) == 4) return zari_test::f32_of(bits_of(x) | 0x00400000u);
  else return zari_test::f64_of(bits_of(x) | 0x0008000000000000ull);
}
template <class T>
T default_nan() {
  if constexpr (sizeof(T) == 4) return zari_test::f32_of(0xFFC00000u);
  else return zari_test::f64_of(0xFFF8000000000000ull);
}
template <class T>
T snan_with_payload() {
  if constexpr (sizeof(T) == 4) return zari_test::f32_of(0x7F800123u);
  else return zari_test::f64_of(0x7FF0000000000123ull);
}
template <class T>
T neg_qnan_with_payload() {
  if constexpr (sizeof(T) == 4) return zari_test::f32_of(0xFFC00456u);
  else return zari_test::f64_of(0xFFF8000000000456ull);
}

// Restores the test program's MXCSR however a test leaves it.
struct MxcsrGuard {
  unsigned saved = _mm_getcsr();
  ~MxcsrGuard() { _mm_setcsr(saved); }
};

template <class T>
std::vector<T> random_values(int n, T lo, T hi, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<T> dist(lo, hi);
  std::vector<T> v(n);
  for (auto& x : v) x = dist(rng);
  return v;
}

template <class T>
void expect_accurate(const SinCosRow<T>& row, const T* x, const T* y, int n) {
  const bool sine = row.op[0] == 's';
  for (int i = 0; i < n; ++i)
    EXPECT_LT(zari_test::ulp_error(y[i], zari_test::ref(sine, x[i])), row.max_ulp)
        << "x = " << x[i] << " at " << i;
}

template <class T>
void bad_arguments(const SinCosRow<T>& row) {
  MxcsrGuard guard;
  Guarded<T> src(4), dst(4);
  src.fill({T(0.5), T(1), T(2), T(3)});
  dst.fill({T(7), T(7), T(7), T(7)});
  struct Case {
    const T* src;
    T* dst;
    int len;
    int status;
  } cases[] = {
      {nullptr, nullptr, 0, statusBadSize},  // the length is checked before the pointers
      {nullptr, dst.data(), -1, statusBadSize},
      {src.data(), nullptr, 0, statusBadSize},
      {src.data(), dst.data(), 0, statusBadSize},
      {src.data(), dst.data(), std::numeric_limits<int>::min(), statusBadSize},
      {nullptr, dst.data(), 1, statusNullPointer},
      {src.data(), nullptr, 4, statusNullPointer},
      {nullptr, nullptr, 3, statusNullPointer},
  };
  // Flags and an unmasked exception that a call past the checks would change.
  const unsigned env = (0x1F80u & ~0x0200u) | 0x001Du;
  for (const Case& c : cases) {
    hook_reset();
    _mm_setcsr(env);
    const int status = row.fn(c.src, c.dst, c.len);
    const unsigned after = _mm_getcsr();
    _mm_setcsr(guard.saved);
    EXPECT_EQ(status, c.status) << c.len;
    EXPECT_EQ(after, env) << c.len;
    EXPECT_TRUE(hook_calls().empty());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dst[i], T(7));
    EXPECT_TRUE(dst.guards_intact());
  }
}

// Every length from a lone tail element to several blocks plus a tail: each element equals what
// the same element gives alone, in place as out of place, and nothing beyond len is written.
template <class T>
void blocks_and_tails(const SinCosRow<T>& row) {
  for (int len = 1; len <= 70; ++len) {
    auto x = random_values<T>(len, T(-50), T(50), 1000 + len);
    if (len > 5) x[len / 2] = T(1e-3), x[len - 3] = T(9000);
    Guarded<T> src(len, sizeof(T) * (len % 3)), dst(len, sizeof(T)), inplace(len);
    src.fill(x);
    inplace.fill(x);
    ASSERT_EQ(row.fn(src.data(), dst.data(), len), statusOk) << len;
    ASSERT_EQ(row.fn(inplace.data(), inplace.data(), len), statusOk) << len;
    EXPECT_TRUE(dst.guards_intact() && inplace.guards_intact()) << len;
    EXPECT_TRUE(zari_test::same_bits(dst.data(), inplace.data(), len)) << len;
    for (int i = 0; i < len; ++i) {
      T alone;
      ASSERT_EQ(row.fn(&x[i], &alone, 1), statusOk);
      EXPECT_EQ(bits_of(alone), bits_of(dst[i])) << "len " << len << " index " << i;
    }
    expect_accurate(row, x.data(), dst.data(), len);
  }
}

// Infinities and NaNs in a block and in the tail of a 43-element array (a tail for every block
// size of 4 to 32): default NaN and one hook call per infinity, in index order; NaNs come out
// quiet with sign and payload; every other element is still computed.
template <class T>
void special_values(const SinCosRow<T>& row) {
  constexpr int n = 43;
  auto x = random_values<T>(n, T(-3), T(3), 7);
  const T inf = std::numeric_limits<T>::infinity();
  x[3] = inf;
  x[41] = -inf;
  x[5] = std::numeric_limits<T>::quiet_NaN();
  x[7] = neg_qnan_with_payload<T>();
  x[40] = snan_with_payload<T>();
  x[20] = T(1e30);  // a large-argument lane beside them
  Guarded<T> src(n), dst(n);
  src.fill(x);

  hook_reset();
  ASSERT_EQ(row.fn(src.data(), dst.data(), n), statusInfiniteInput);
  ASSERT_EQ(hook_calls().size(), 2u);
  const int want_index[] = {3, 41};
  for (int k = 0; k < 2; ++k) {
    const auto& c = hook_calls()[k];
    EXPECT_EQ(c.status, statusInfiniteInput);
    EXPECT_EQ(c.index, want_index[k]);
    EXPECT_EQ(c.src1, src.data());
    EXPECT_EQ(c.src2, src.data());
    EXPECT_EQ(c.dst1, dst.data());
    EXPECT_EQ(c.dst2, dst.data());
    EXPECT_NE(c.name_word, nullptr);
    EXPECT_EQ(c.name_word, hook_calls()[0].name_word);  // the kernel's own word
    EXPECT_EQ(T(0), T(*c.name_word));
    EXPECT_EQ(c.dst_bits, uint64_t(bits_of(default_nan<T>())));
  }
  EXPECT_EQ(bits_of(dst[3]), bits_of(default_nan<T>()));
  EXPECT_EQ(bits_of(dst[41]), bits_of(default_nan<T>()));
  EXPECT_EQ(bits_of(dst[5]), bits_of(x[5]));
  EXPECT_EQ(bits_of(dst[7]), bits_of(x[7]));
  EXPECT_EQ(bits_of(dst[40]), bits_of(quiet(x[40])));
  for (int i : {0, 1, 2, 4, 6, 8, 19, 20, 21, 39, 42})
    EXPECT_LT(zari_test::ulp_error(dst[i], zari_test::ref(row.op[0] == 's', x[i])), row.max_ulp)
        << i;

  // The kernel reads back what the hook leaves in dst.
  hook_reset(true, 0.25);
  Guarded<T> dst2(n);
  ASSERT_EQ(row.fn(src.data(), dst2.data(), n), statusInfiniteInput);
  EXPECT_EQ(dst2[3], T(0.25));
  EXPECT_EQ(dst2[41], T(0.25));
  EXPECT_EQ(bits_of(dst2[0]), bits_of(dst[0]));

  // NaNs alone: no warning and no hook.
  hook_reset();
  const T nans[] = {x[5], x[7], x[40], T(1), x[40]};
  T out[5];
  EXPECT_EQ(row.fn(nans, out, 5), statusOk);
  EXPECT_TRUE(hook_calls().empty());
  EXPECT_EQ(bits_of(out[4]), bits_of(quiet(x[40])));
  hook_reset();
}

// With every exception masked, the caller's flags are there after the call and the flags the
// call raises itself are gone, except precision. With an exception unmasked, the register
// comes back whole. The x87 status word is not the kernels' to clear.
template <class T>
void floating_point_environment(const SinCosRow<T>& row) {
  MxcsrGuard guard;
  const T inf = std::numeric_limits<T>::infinity();
  // A denormal operand, an invalid operation (the infinity) and inexact results.
  std::vector<T> x = random_values<T>(37, T(-2), T(2), 3);
  x[2] = std::numeric_limits<T>::denorm_min() * 5;
  x[9] = inf;
  x[35] = -inf;
  x[36] = snan_with_payload<T>();
  std::vector<T> y(x.size());
  constexpr unsigned kPrecision = 0x20, kFlags = 0x3F;

  const struct {
    unsigned before;
    bool masked;
  } cases[] = {
      {0x1F80, true},                     // no flags before
      {0x1F80 | 0x09, true},              // invalid and overflow already raised by the caller
      {0x1F80 | 0x1F, true},
      {(0x1F80 & ~0x0080u) | 0x22, false},         // invalid unmasked: would trap on the inf
      {(0x1F80 & ~0x0400u) | 0x8040 | 0x11, false}, // overflow unmasked, flush-to-zero, DAZ
      {(0x1F80 & ~0x1E00u) | 0x6000, false},        // four unmasked, rounding toward zero
  };
  for (const auto& c : cases) {
    hook_reset();
    _mm_setcsr(c.before);
    const int status = row.fn(x.data(), y.data(), int(x.size()));
    const unsigned after = _mm_getcsr();
    _mm_setcsr(guard.saved);
    EXPECT_EQ(status, statusInfiniteInput);
    if (c.masked) {
      EXPECT_EQ(after & ~kFlags, c.before & ~kFlags) << std::hex << c.before;
      EXPECT_EQ(after & 0x1F, c.before & 0x1F) << std::hex << c.before;
      EXPECT_EQ(after & kPrecision, kPrecision) << std::hex << c.before;
    } else {
      EXPECT_EQ(after, c.before) << std::hex << c.before;
    }
  }
  hook_reset();

  // x87: raise divide-by-zero there (masked by default), call, and find it still raised.
  __asm__ volatile("fnclex");
  volatile long double one = 1, zero = 0;
  volatile long double q = one / zero;
  (void)q;
  uint16_t sw_before, sw_after;
  __asm__ volatile("fnstsw %0" : "=am"(sw_before));
  ASSERT_EQ(row.fn(x.data(), y.data(), int(x.size())), statusInfiniteInput);
  __asm__ volatile("fnstsw %0" : "=am"(sw_after));
  __asm__ volatile("fnclex");
  EXPECT_EQ(sw_before & 0x3F, 0x04);
  EXPECT_EQ(sw_after & 0x3F, sw_before & 0x3F);
  hook_reset();
}

// The block is what the hook sees: while it runs for element k, dst holds every earlier block
// (or, in the tail, every earlier element), the infinities of k's block already reported and k
// itself, and nothing else. Infinities at the first and last lane of a block, two in one block,
// and two in the tail.
template <class T>
void blocks_seen_by_the_hook(const SinCosRow<T>& row) {
  const int B = row.block;
  const int len = 3 * B + 5, whole = 3 * B;
  const std::vector<int> infinite = {0, B - 1, B + 1, B + 3, 2 * B + B - 1, whole + 1, whole + 4};
  std::vector<T> x = random_values<T>(len, T(-20), T(20), 17);
  x[2 * B + 2] = T(3e9);  // a large-argument lane in a block with one infinity
  for (int k : infinite) x[k] = (k & 1) ? -std::numeric_limits<T>::infinity()
                                        : std::numeric_limits<T>::infinity();
  const T unwritten = quiet(snan_with_payload<T>());
  std::vector<T> y(len, unwritten);

  hook_reset(false, 0, len);
  ASSERT_EQ(row.fn(x.data(), y.data(), len), statusInfiniteInput);
  ASSERT_EQ(hook_calls().size(), infinite.size());
  for (std::size_t c = 0; c < infinite.size(); ++c) {
    const int k = infinite[c];
    const auto& call = hook_calls()[c];
    EXPECT_EQ(call.index, k);
    const int from = k < whole ? k - k % B : k;  // the first element not yet stored
    for (int i = 0; i < len; ++i) {
      bool reported = false;
      for (std::size_t e = 0; e <= c; ++e) reported |= infinite[e] == i;
      const bool stored = i < from || reported;
      EXPECT_EQ(call.dst_seen[i] != uint64_t(bits_of(unwritten)), stored)
          << "hook for " << k << ", element " << i << ", block " << B;
    }
  }
  hook_reset();
}

// The kernels compute in the caller's rounding mode: toward zero, some results come out one
// unit lower in magnitude than to nearest (a kernel that forced its own mode would not change).
template <class T>
void rounding_mode_is_the_callers(const SinCosRow<T>& row) {
  MxcsrGuard guard;
  std::vector<T> x = random_values<T>(256, T(-3), T(3), 23);
  for (int i = 0; i < 256; i += 16) x[i] *= T(1e5);  // large-argument lanes too
  std::vector<T> nearest(x.size()), toward_zero(x.size());
  _mm_setcsr(0x1F80);
  ASSERT_EQ(row.fn(x.data(), nearest.data(), int(x.size())), statusOk);
  _mm_setcsr(0x1F80 | 0x6000);
  const int status = row.fn(x.data(), toward_zero.data(), int(x.size()));
  _mm_setcsr(guard.saved);
  ASSERT_EQ(status, statusOk);
  int lower = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    lower += std::fabs(toward_zero[i]) < std::fabs(nearest[i]);
  EXPECT_GT(lower, 0);
}

class Frame32 : public ::testing::TestWithParam<SinCosRow<float>> {};
class Blocks32 : public ::testing::TestWithParam<SinCosRow<float>> {};

TEST_P(Blocks32, HookSeesTheKernelsOwnBlocks) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  blocks_seen_by_the_hook(GetParam());
}
class Frame64 : public ::testing::TestWithParam<SinCosRow<double>> {};
class Blocks64 : public ::testing::TestWithParam<SinCosRow<double>> {};

TEST_P(Blocks64, HookSeesTheKernelsOwnBlocks) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  blocks_seen_by_the_hook(GetParam());
}

#define ZARI_FRAME_TESTS(Suite)                                                              \
  TEST_P(Suite, LengthIsCheckedBeforePointersAndNothingIsTouched) {                          \
    ZARI_REQUIRE_BUILD(GetParam().build);                                                    \
    bad_arguments(GetParam());                                                               \
  }                                                                                          \
  TEST_P(Suite, BlocksAndTailsAgreeInAndOutOfPlace) {                                        \
    ZARI_REQUIRE_BUILD(GetParam().build);                                                    \
    blocks_and_tails(GetParam());                                                            \
  }                                                                                          \
  TEST_P(Suite, InfinitiesWarnThroughTheHookAndNaNsComeOutQuiet) {                           \
    ZARI_REQUIRE_BUILD(GetParam().build);                                                    \
    special_values(GetParam());                                                              \
  }                                                                                          \
  TEST_P(Suite, CallerKeepsItsExceptionFlagsAndControlBits) {                                \
    ZARI_REQUIRE_BUILD(GetParam().build);                                                    \
    floating_point_environment(GetParam());                                                  \
  }                                                                                          \
  TEST_P(Suite, ComputesInTheCallersRoundingMode) {                                          \
    ZARI_REQUIRE_BUILD(GetParam().build);                                                    \
    rounding_mode_is_the_callers(GetParam());                                                \
  }

ZARI_FRAME_TESTS(Frame32)
ZARI_FRAME_TESTS(Frame64)

INSTANTIATE_TEST_SUITE_P(Builds, Frame32, ::testing::ValuesIn(zari_test::rows32()),
                         zari_test::SinCosName());
INSTANTIATE_TEST_SUITE_P(Builds, Frame64, ::testing::ValuesIn(zari_test::rows64()),
                         zari_test::SinCosName());
INSTANTIATE_TEST_SUITE_P(LowerAccuracy, Frame32, ::testing::ValuesIn(zari_test::la_rows32()),
                         zari_test::SinCosName());
INSTANTIATE_TEST_SUITE_P(LowerAccuracy, Blocks32, ::testing::ValuesIn(zari_test::la_rows32()),
                         zari_test::SinCosName());
INSTANTIATE_TEST_SUITE_P(LowerAccuracy, Frame64, ::testing::ValuesIn(zari_test::la_rows64()),
                         zari_test::SinCosName());
INSTANTIATE_TEST_SUITE_P(LowerAccuracy, Blocks64, ::testing::ValuesIn(zari_test::la_rows64()),
                         zari_test::SinCosName());

}  // namespace
