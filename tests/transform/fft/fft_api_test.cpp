// The FFT layer of every build, sse3m included: size figures, Init, the drivers against the
// long-double reference DFT, the packed layouts and the argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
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

// Every operation of one build's FFT layer.
struct Api {
  const char* build;
  ZariStatus (*size_r64)(int, int, int, int*, int*, int*);
  ZariStatus (*size_r32)(int, int, int, int*, int*, int*);
  ZariStatus (*size_c32)(int, int, int, int*, int*, int*);
  ZariStatus (*init_r64)(ZariFFTSpec_R_64f**, int, int, int, Zari8u*, Zari8u*);
  ZariStatus (*init_r32)(ZariFFTSpec_R_32f**, int, int, int, Zari8u*, Zari8u*);
  ZariStatus (*init_c32)(ZariFFTSpec_C_32fc**, int, int, int, Zari8u*, Zari8u*);
  ZariStatus (*fwd_r64)(const Zari64f*, Zari64f*, const ZariFFTSpec_R_64f*, Zari8u*);
  ZariStatus (*inv_r64)(const Zari64f*, Zari64f*, const ZariFFTSpec_R_64f*, Zari8u*);
  ZariStatus (*fwd_r32)(const Zari32f*, Zari32f*, const ZariFFTSpec_R_32f*, Zari8u*);
  ZariStatus (*inv_r32)(const Zari32f*, Zari32f*, const ZariFFTSpec_R_32f*, Zari8u*);
  ZariStatus (*fwd_c32)(const Zari32fc*, Zari32fc*, const ZariFFTSpec_C_32fc*, Zari8u*);
  ZariStatus (*inv_c32)(const Zari32fc*, Zari32fc*, const ZariFFTSpec_C_32fc*, Zari8u*);
  ZariStatus (*buf_r32)(const ZariFFTSpec_R_32f*, int*);
  ZariStatus (*buf_c32)(const ZariFFTSpec_C_32fc*, int*);
  // The blocked large FFT's size queries; null in a build that has no large FFT yet.
  ZariStatus (*large64)(int, int32_t*, int32_t*, int32_t*);
  ZariStatus (*large32)(int, int32_t*, int32_t*, int32_t*);
};
void PrintTo(const Api& a, std::ostream* os) { *os << a.build; }

// The large FFT's routine of a build, or null where its ZARI_LARGE_DRIVER is 0.
#define LARGE_FN_0(b, name) nullptr
#define LARGE_FN_1(b, name) &zari::b::ZARI_CAT(b, ZARI_CAT(ZARI_CAT(ZARI_OWNS_STEM, b), name))
#define LARGE_FN2(on, b, name) LARGE_FN_##on(b, name)
#define LARGE_FN1(on, b, name) LARGE_FN2(on, b, name)
#define LARGE_ON(b) ZARI_LARGE_DRIVER_##b
#define LARGE_FN(b, name) LARGE_FN1(LARGE_ON(b), b, name)
#define API_ROW(b)                                                                          \
  Api{#b, &zari::b::b##_zariFFTGetSize_R_64f, &zari::b::b##_zariFFTGetSize_R_32f,             \
      &zari::b::b##_zariFFTGetSize_C_32fc, &zari::b::b##_zariFFTInit_R_64f,                   \
      &zari::b::b##_zariFFTInit_R_32f, &zari::b::b##_zariFFTInit_C_32fc,                      \
      &zari::b::b##_zariFFTFwd_RToPerm_64f, &zari::b::b##_zariFFTInv_PermToR_64f,             \
      &zari::b::b##_zariFFTFwd_RToPerm_32f, &zari::b::b##_zariFFTInv_CCSToR_32f,              \
      &zari::b::b##_zariFFTFwd_CToC_32fc, &zari::b::b##_zariFFTInv_CToC_32fc,                 \
      &zari::b::b##_ownsFFTGetBufSize_R_32f, &zari::b::b##_ownsFFTGetBufSize_C_32fc,          \
      LARGE_FN(b, getSizeTwd_Large_64f), LARGE_FN(b, getSizesTwd_Large_32f)},
const Api kApis[] = {ZARI_FOR_EACH_FFT_BUILD(API_ROW)};
#undef API_ROW

enum Kind { R64, R32, C32 };
const char* const kKindName[] = {"R_64f", "R_32f", "C_32fc"};

// Per build and kind: the last order of the fixed-size kernel, half-length, radix-4 and in-place
// paths, the top order and the first two-level order, as the callers' allocation contract has
// them. Written out here rather than taken from the library, so a changed limit shows.
struct Limits {
  int kernel, half, radix4, in_place, top, two_level;
};
Limits limits(const std::string& b, Kind k) {
  if (b == "sse3") {
    const Limits l[] = {{5, 6, 6, 13, 27, 18}, {4, 6, 15, 16, 29, 18}, {5, 5, 14, 15, 28, 0}};
    return l[k];
  }
  if (b == "sse3m") {
    const Limits l[] = {{5, 6, 17, 17, 28, 17}, {4, 6, 17, 18, 29, 19}, {5, 5, 16, 17, 28, 0}};
    return l[k];
  }
  if (b == "sse42") {
    const Limits l[] = {{5, 6, 17, 17, 28, 19}, {4, 6, 18, 18, 29, 21}, {5, 5, 17, 17, 28, 0}};
    return l[k];
  }
  const Limits l[] = {{4, 7, 18, 18, 28, 17}, {4, 7, 19, 19, 29, 19}, {6, 6, 18, 18, 28, 0}};
  return l[k];
}

// Keeps sse3 in its own family (MOVBE in the mask) for the test's length, whatever the mask
// was; sse3m is called directly.
class FamilyMask {
 public:
  explicit FamilyMask(bool movbe) : saved_(zari::features_mask()) {
    zarSetCpuFeaturesMask(movbe ? (saved_ | 0x20) : (saved_ & ~uint64_t(0x20)));
  }
  ~FamilyMask() { zarSetCpuFeaturesMask(saved_); }

 private:
  uint64_t saved_;
};

class FftApi : public ::testing::TestWithParam<Api> {
 protected:
  void SetUp() override {
    zarInit();
    if (!zari_test::build_supported(GetParam().build)) GTEST_SKIP() << GetParam().build
                                                                    << " not supported here";
  }
  FamilyMask family_{true};
};

ZariStatus get_size(const Api& a, Kind k, int order, int flag, int* s, int* i, int* w) {
  switch (k) {
    case R64: return a.size_r64(order, flag, 1, s, i, w);
    case R32: return a.size_r32(order, flag, 1, s, i, w);
    default: return a.size_c32(order, flag, 1, s, i, w);
  }
}
ZariStatus init(const Api& a, Kind k, void** spec, int order, int flag, int hint, Zari8u* mem,
                Zari8u* ib) {
  switch (k) {
    case R64: return a.init_r64(reinterpret_cast<ZariFFTSpec_R_64f**>(spec), order, flag, hint, mem, ib);
    case R32: return a.init_r32(reinterpret_cast<ZariFFTSpec_R_32f**>(spec), order, flag, hint, mem, ib);
    default: return a.init_c32(reinterpret_cast<ZariFFTSpec_C_32fc**>(spec), order, flag, hint, mem, ib);
  }
}

// ---- size figures ----------------------------------------------------------------------------

TEST_P(FftApi, SizeFiguresFollowThePathOfEachOrder) {
  const Api& a = GetParam();
  const std::string b = a.build;
  const int flags[] = {1, 2, 4, 8};
  for (Kind k : {R64, R32, C32}) {
    const Limits l = limits(b, k);
    const bool dbl = k == R64;
    for (int order = 0; order <= l.top; ++order) {
      int s = -1, i = -1, w = -1;
      const int st = get_size(a, k, order, flags[order % 4], &s, &i, &w);
      SCOPED_TRACE(::testing::Message() << kKindName[k] << " order " << order);
      const int64_t N = int64_t(1) << order, M = k == C32 ? N : N / 2;
      const int64_t rec = k == C32 ? 0
                          : order < l.two_level ? (dbl ? 4 * N : 2 * N)
                                                : (dbl ? N / 128 : N / 512) + 8192;
      if (order <= l.kernel) {
        EXPECT_EQ(st, statusOk);
        EXPECT_EQ(s, 208); EXPECT_EQ(i, 0); EXPECT_EQ(w, 0);
      } else if (order <= l.half) {
        EXPECT_EQ(st, statusOk);
        EXPECT_EQ(s, 2 * rec + 256); EXPECT_EQ(i, 0); EXPECT_EQ(w, 0);
      } else if (order <= l.in_place) {
        const int64_t tw = dbl ? 16 : 8;
        EXPECT_EQ(st, statusOk);
        EXPECT_EQ(s, (M + 64) + (tw * M + 64) + 2 * rec + 256);
        EXPECT_EQ(i, order > 10 ? (dbl ? 2 * N : N) + 128 : 0);
        const bool sse3_in_place = b == "sse3" && k == R64 && order > l.radix4;
        EXPECT_EQ(w, sse3_in_place ? 0 : tw * M + 64);
      } else if (a.large64) {
        // The large FFT's own figures for the complex order, added in as they come.
        int32_t sl = -1, il = -1, wl = -1;
        ASSERT_EQ((dbl ? a.large64 : a.large32)(int(order - (k != C32)), &sl, &il, &wl), statusOk);
        EXPECT_EQ(st, statusOk);
        EXPECT_EQ(s, sl + 2 * rec + 256);
        EXPECT_EQ(i, il + (dbl ? 2 * N : N) + 128);
        EXPECT_EQ(w, wl > 0 ? wl + 64 : 0);
      } else {
        // A build without the blocked large FFT: no figure to give, nothing written.
        EXPECT_EQ(st, statusBadSize);
        EXPECT_EQ(s, -1); EXPECT_EQ(i, -1); EXPECT_EQ(w, -1);
      }
    }
  }
}

// A few figures spelled out, so a formula shared by mistake between test and code still shows.
TEST_P(FftApi, SizeFiguresAtChosenOrders) {
  const Api& a = GetParam();
  const std::string b = a.build;
  int s, i, w;
  if (b == "sse42") {
    ASSERT_EQ(a.size_r64(10, 8, 1, &s, &i, &w), statusOk);
    EXPECT_EQ(s, 576 + 8256 + 8192 + 256); EXPECT_EQ(i, 0); EXPECT_EQ(w, 8256);
    ASSERT_EQ(a.size_r32(18, 8, 1, &s, &i, &w), statusOk);  // last radix-4 order
    EXPECT_EQ(s, 131136 + 1048640 + 2 * 524288 + 256);
    EXPECT_EQ(i, 262144 + 128); EXPECT_EQ(w, 1048640);
    if (a.large64) {
      ASSERT_EQ(a.size_r64(18, 8, 1, &s, &i, &w), statusOk);  // first large order, one-level
      EXPECT_EQ(s, 1212544 + 2 * 1048576 + 256);
      EXPECT_EQ(i, 524288 + 128); EXPECT_EQ(w, 32768 + 64);
    }
  }
  if (b == "avx2" && a.large64) {
    ASSERT_EQ(a.size_r32(29, 2, 1, &s, &i, &w), statusOk);  // top order, two-level
    EXPECT_EQ(s, 1078726784 + 2 * (1048576 + 8192) + 256);
    EXPECT_EQ(i, 536870912 + 128); EXPECT_EQ(w, 524288 + 64);
  }
  if (b == "sse3m") {
    ASSERT_EQ(a.size_r64(17, 2, 1, &s, &i, &w), statusOk);  // radix-4, two-level tables
    EXPECT_EQ(s, 65600 + 1048640 + 2 * (1024 + 8192) + 256);
    EXPECT_EQ(i, 262144 + 128); EXPECT_EQ(w, 1048640);
  }
  if (b == "avx2") {
    ASSERT_EQ(a.size_r64(7, 1, 1, &s, &i, &w), statusOk);  // half-length: 64-point kernel
    EXPECT_EQ(s, 2 * 512 + 256); EXPECT_EQ(i, 0); EXPECT_EQ(w, 0);
    ASSERT_EQ(a.size_c32(6, 1, 1, &s, &i, &w), statusOk);
    EXPECT_EQ(s, 208); EXPECT_EQ(i, 0); EXPECT_EQ(w, 0);
  }
  if (b == "sse3") {
    ASSERT_EQ(a.size_r64(13, 4, 1, &s, &i, &w), statusOk);  // in-place, no work buffer
    EXPECT_EQ(s, 4160 + 65600 + 2 * 32768 + 256); EXPECT_EQ(i, 16384 + 128); EXPECT_EQ(w, 0);
    EXPECT_EQ(a.size_r64(28, 8, 1, &s, &i, &w), statusOrderOutOfRange);
  }
}

TEST_P(FftApi, SizeQueryChecksInOrderAndWritesNothingOnFailure) {
  const Api& a = GetParam();
  int s = -7, i = -7, w = -7;
  struct Row {
    int order, flag;
    bool null_out;
    int want;
  } rows[] = {
      {-1, 3, true, statusOrderOutOfRange}, {31, 8, false, statusOrderOutOfRange},
      {30, 8, false, statusOrderOutOfRange}, {5, 3, true, statusNullPointer},
      {5, 3, false, statusBadFlag},          {29, 3, false, statusBadFlag},
      {5, 0, false, statusBadFlag},
  };
  for (const Row& r : rows) {
    for (Kind k : {R64, R32, C32}) {
      const int st = get_size(a, k, r.order, r.flag, r.null_out ? nullptr : &s, &i, &w);
      EXPECT_EQ(st, r.want) << kKindName[k] << " order " << r.order << " flag " << r.flag;
    }
  }
  for (Kind k : {R64, R32, C32}) {
    const int top = limits(a.build, k).top;
    EXPECT_EQ(get_size(a, k, top + 1, 8, &s, &i, &w), top + 1 > 30 ? statusOrderOutOfRange
                                                                     : statusOrderOutOfRange);
  }
  EXPECT_EQ(s, -7); EXPECT_EQ(i, -7); EXPECT_EQ(w, -7);
}

// ---- Init --------------------------------------------------------------------------------------

TEST_P(FftApi, InitPlacesTheSpecAtTheFirstBoundaryAndFillsTheHeader) {
  const Api& a = GetParam();
  struct Row {
    int flag, fwd, inv;
    double scale;  // times N, or times sqrt(N) for flag 4; 0 for none
  } rows[] = {{8, 0, 0, 0}, {1, 1, 0, 1}, {2, 0, 1, 1}, {4, 1, 1, 1}};
  std::vector<unsigned char> mem(208 + 64);
  for (Kind k : {R64, R32, C32}) {
    const int order = 3;
    for (const Row& r : rows) {
      for (int offset : {0, 1, 17, 63}) {
        std::memset(mem.data(), 0xA5, mem.size());
        unsigned char* base = mem.data() + offset;
        void* spec = nullptr;
        ASSERT_EQ(init(a, k, &spec, order, r.flag, -1234, base, nullptr), statusOk);
        const auto want = (reinterpret_cast<uintptr_t>(base) + 63) & ~uintptr_t(63);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(spec), want);
        FftSpec h;
        std::memcpy(&h, spec, sizeof h);
        EXPECT_EQ(h.id, k == R64 ? 9 : k == R32 ? 6 : 4);
        EXPECT_EQ(h.order, order);
        EXPECT_EQ(h.fwd_scale, r.fwd); EXPECT_EQ(h.inv_scale, r.inv);
        EXPECT_EQ(h.hint, -1234);
        EXPECT_EQ(h.work_bytes, 0);
        EXPECT_EQ(h.bitrev, nullptr); EXPECT_EQ(h.twiddle, nullptr);
        EXPECT_EQ(h.fwd_rec, nullptr); EXPECT_EQ(h.inv_rec, nullptr);
        const double n = 8.0;
        if (k == R64) {
          const double want_scale = r.flag == 8 ? 0.0 : r.flag == 4 ? 1.0 / std::sqrt(n) : 1.0 / n;
          EXPECT_EQ(h.scale.f64, want_scale);
        } else {
          const float want_scale =
              r.flag == 8 ? 0.0f : r.flag == 4 ? float(1.0 / std::sqrt(n)) : 1.0f / 8.0f;
          EXPECT_EQ(h.scale.f32, want_scale);
        }
        EXPECT_TRUE(std::all_of(reinterpret_cast<unsigned char*>(spec) + 144,
                                mem.data() + mem.size(), [](unsigned char c) { return c == 0xA5; }))
            << "a kernel order keeps no tables";
      }
    }
  }
}

// A transform handed the memory of a failed Init finds id 0 and refuses it.
TEST_P(FftApi, FailedInitLeavesNoSpecThatPassesTheIdCheck) {
  const Api& a = GetParam();
  struct Row {
    Kind kind;
    int order, flag;
    bool init_buf;
    int want;
  } rows[] = {
      {R64, 3, 3, false, statusBadFlag},    {R32, 0, 16, false, statusBadFlag},
      {C32, 2, 0, false, statusBadFlag},
      // Above order 10 the init buffer is required, before any path question.
      {R64, 11, 8, false, statusNullPointer}, {R32, 12, 1, false, statusNullPointer},
      {C32, 11, 2, false, statusNullPointer},
      // Large orders of a build without the blocked large FFT.
      {R64, 20, 8, true, statusBadSize},    {R32, 20, 1, true, statusBadSize},
      {C32, 20, 4, true, statusBadSize},
  };
  std::vector<unsigned char> mem(4096), ib(1 << 16);
  std::vector<double> d(1 << 21, 1.0);
  std::vector<float> f(1 << 21, 1.0f);
  for (const Row& r : rows) {
    if (r.want == statusBadSize && a.large64) continue;
    SCOPED_TRACE(::testing::Message() << kKindName[r.kind] << " order " << r.order << " flag "
                                      << r.flag);
    // A stale valid id in the memory must not survive the failure either.
    std::memset(mem.data(), 0, mem.size());
    unsigned char* base = mem.data() + 5;
    auto* at = reinterpret_cast<FftSpec*>((reinterpret_cast<uintptr_t>(base) + 63) & ~uintptr_t(63));
    at->id = r.kind == R64 ? 9 : r.kind == R32 ? 6 : 4;
    void* spec = reinterpret_cast<void*>(0x1);
    ASSERT_EQ(init(a, r.kind, &spec, r.order, r.flag, 1, base, r.init_buf ? ib.data() : nullptr),
              r.want);
    EXPECT_EQ(spec, reinterpret_cast<void*>(0x1)) << "the output pointer is not written";
    EXPECT_EQ(at->id, 0);
    EXPECT_EQ(at->order, r.order);
    int st = 0;
    switch (r.kind) {
      case R64: st = a.fwd_r64(d.data(), d.data(), reinterpret_cast<ZariFFTSpec_R_64f*>(at), ib.data()); break;
      case R32: st = a.fwd_r32(f.data(), f.data(), reinterpret_cast<ZariFFTSpec_R_32f*>(at), ib.data()); break;
      case C32:
        st = a.fwd_c32(reinterpret_cast<Zari32fc*>(f.data()), reinterpret_cast<Zari32fc*>(f.data()),
                       reinterpret_cast<ZariFFTSpec_C_32fc*>(at), ib.data());
        break;
    }
    EXPECT_EQ(st, statusSpecMismatch);
  }
}

TEST_P(FftApi, InitChecksInOrder) {
  const Api& a = GetParam();
  std::vector<unsigned char> mem(512, 0x5A);
  void* spec = nullptr;
  for (Kind k : {R64, R32, C32}) {
    const int top = limits(a.build, k).top;
    EXPECT_EQ(init(a, k, nullptr, -1, 3, 1, nullptr, nullptr), statusNullPointer);
    EXPECT_EQ(init(a, k, &spec, -1, 3, 1, nullptr, nullptr), statusOrderOutOfRange);
    EXPECT_EQ(init(a, k, &spec, top + 1, 3, 1, nullptr, nullptr), statusOrderOutOfRange);
    EXPECT_EQ(init(a, k, &spec, 2, 3, 1, nullptr, nullptr), statusNullPointer);
    EXPECT_EQ(spec, nullptr);
  }
  EXPECT_TRUE(std::all_of(mem.begin(), mem.end(), [](unsigned char c) { return c == 0x5A; }));
}

// ---- transforms ----------------------------------------------------------------------------

// Against the reference scaled by `scale`: the shared reference stays as it is. Read where the
// transform wrote it: the outputs run to megabytes, and under AddressSanitizer every fresh copy
// faults in page by page.
template <class T>
long double rel_rms(const T* got, const std::vector<long double>& want, long double scale) {
  long double num = 0, den = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    const long double w = want[i] * scale, e = (long double)got[i] - w;
    num += e * e, den += w * w;
  }
  return den == 0 ? std::sqrt(num) : std::sqrt(num / den);
}

// Perm of the reference spectrum of real x (forward) and N x from a Perm spectrum (inverse).
std::vector<long double> perm_of(const std::vector<zari_test::cld>& X) {
  const size_t n = X.size();
  std::vector<long double> p(n);
  p[0] = X[0].real();
  if (n >= 2) p[1] = X[n / 2].real();
  for (size_t k = 1; k < n / 2; ++k) p[2 * k] = X[k].real(), p[2 * k + 1] = X[k].imag();
  return p;
}
std::vector<zari_test::cld> spectrum_of_perm(const std::vector<long double>& p) {
  const size_t n = p.size();
  std::vector<zari_test::cld> X(n);
  X[0] = p[0];
  if (n >= 2) X[n / 2] = p[1];
  for (size_t k = 1; k < n / 2; ++k) {
    X[k] = zari_test::cld(p[2 * k], p[2 * k + 1]);
    X[n - k] = std::conj(X[k]);
  }
  return X;
}

// The reference spectrum, direct up to 2^10 points and by a long-double radix-2 FFT above (its
// own error, about 1e-19 log2 N, is far below the bounds tested).
std::vector<zari_test::cld> reference(const std::vector<zari_test::cld>& x, int sign) {
  const size_t n = x.size();
  if (n <= 1024) return zari_test::reference_dft(x, sign);
  int bits = 0;
  while ((size_t(1) << bits) < n) ++bits;
  std::vector<zari_test::cld> a(n), w(n / 2);
  for (size_t i = 0; i < n; ++i) {
    size_t r = 0;
    for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
    a[r] = x[i];
  }
  const long double two_pi = 6.283185307179586476925286766559005768L;
  for (size_t k = 0; k < n / 2; ++k) {
    const long double t = two_pi * (long double)k / (long double)n;
    w[k] = zari_test::cld(std::cos(t), sign * std::sin(t));
  }
  // Each stage's roots gathered into one run: the same values as w[j * (n / len)], without a
  // cache miss per butterfly. The products skip std::complex's special-value handling.
  std::vector<zari_test::cld> ws(n / 2);
  for (size_t len = 2; len <= n; len *= 2) {
    for (size_t j = 0; j < len / 2; ++j) ws[j] = w[j * (n / len)];
    for (size_t i = 0; i < n; i += len)
      for (size_t j = 0; j < len / 2; ++j) {
        const zari_test::cld u = a[i + j], v = zari_test::mul(a[i + j + len / 2], ws[j]);
        a[i + j] = u + v, a[i + j + len / 2] = u - v;
      }
  }
  return a;
}

// The reference of one input, computed once: the inputs depend only on the kind, order and
// direction, so every build and case shares it.
template <class Make>
const std::vector<long double>& cached(Kind k, int order, bool forward, Make make) {
  static std::map<std::tuple<int, int, bool>, std::vector<long double>> memo;
  return zari_test::made_once(memo, {int(k), order, forward}, make);
}

// The random values of one seed, made once: every build and case reads the same input.
template <class T>
const std::vector<T>& input(size_t n, uint32_t seed) {
  static std::map<std::pair<size_t, uint32_t>, std::vector<T>> memo;
  return zari_test::made_once(memo, {n, seed}, [&] { return zari_test::random_values<T>(n, seed); });
}

// Zeroed bytes, as a std::vector<unsigned char>(n) gives them, from the test's byte cache.
zari_test::Bytes zeroed(size_t n) {
  zari_test::Bytes b(n);
  std::memset(b.data(), 0, n);
  return b;
}

// The orders a build transforms here: every path up to the in-place one, and with the large FFT
// the large orders up to what a test run holds in its time and memory; the orders above run as
// the opt-in test.
constexpr int kCiTop = 20;
int tested_top(const Api& a, Kind k) {
  const Limits l = limits(a.build, k);
  return a.large64 ? std::min(l.top, kCiTop) : l.in_place;
}

// The worst error seen and its order.
struct Worst {
  long double value = 0;
  int order = -1;
};
void note_worst(Worst* w, long double v, int order) {
  if (v > w->value) w->value = v, w->order = order;
}

// The outputs of one order by (flag, direction, in place): the passes take other routes when the
// data are in place or unaligned (through the work buffer), and must still round the same. An
// output is kept (in the tests' byte cache) until the other placement's has been compared.
using Placements = std::map<std::tuple<int, bool, bool>, zari_test::Bytes>;
template <class T>
void same_as_other_placement(Placements* seen, std::tuple<int, bool, bool> key, const T* out,
                             size_t n) {
  auto other = key;
  std::get<2>(other) = !std::get<2>(key);
  const auto it = seen->find(other);
  if (it != seen->end()) {
    EXPECT_TRUE(it->second.size() == n * sizeof(T) &&
                std::memcmp(it->second.data(), out, n * sizeof(T)) == 0)
        << "in place and out of place differ";
    seen->erase(it);
    return;
  }
  zari_test::Bytes kept(n * sizeof(T));
  if (n) std::memcpy(kept.data(), out, n * sizeof(T));
  seen->insert_or_assign(key, std::move(kept));
}

// Relative rms error bound: a small multiple of eps * log2 N (at least one step).
template <class T>
long double bound(int order) {
  return 4.0L * std::numeric_limits<T>::epsilon() * std::max(1, order);
}

struct Case {
  int flag;
  bool in_place;
  int src_off, dst_off, work_off;  // bytes past a 64-byte boundary (dst_off also for the spec)
};
// Data offsets stay whole elements of either precision (the kernels' own contract); the work
// buffer and the spec memory take any byte offset.
const Case kCases[] = {
    {8, false, 0, 0, 0}, {1, false, 8, 24, 3}, {2, true, 8, 8, 0},
    {4, false, 16, 40, 63}, {4, true, 24, 24, 17}, {1, true, 56, 56, 9},
};

long double scale_for(int flag, bool forward, int order) {
  const long double n = (long double)(int64_t(1) << order);
  if (flag == 4) return 1.0L / std::sqrt(n);
  if ((flag == 1 && forward) || (flag == 2 && !forward)) return 1.0L / n;
  return 1.0L;
}

// Runs the real kind K of precision T at every order tested here, every case above, forward and
// inverse, against the reference; notes the worst error in eps * log2 N and its order.
template <class T>
void real_round(const Api& a, Kind k, Worst* worst) {
  const bool dbl = k == R64;
  const int top = tested_top(a, k);
  for (int order = 0; order <= top; ++order) {
    const size_t N = size_t(1) << order;
    int spec_size, init_size, work_size;
    ASSERT_EQ(get_size(a, k, order, 8, &spec_size, &init_size, &work_size), statusOk);
    Placements seen;
    // Forward: N reals (x) to Perm. Inverse: a Perm (R_64f) or CCS (R_32f) spectrum (p) to N
    // reals; CCS's unread slots hold NaN.
    const std::vector<T>& x = input<T>(N, 100 + order);
    const std::vector<T>& p = input<T>(N, 200 + order);
    const size_t in_len = dbl ? N : N + 2;
    std::vector<T> in(in_len);
    if (dbl) {
      in = p;
    } else {
      const T nan = std::numeric_limits<T>::quiet_NaN();
      in[0] = p[0], in[1] = nan;
      for (size_t i = 2; i < N; ++i) in[i] = p[i];
      if (N >= 2) in[N] = p[1];
      in[N + 1] = nan;
    }
    std::vector<T> y(N + 2);
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message() << kKindName[k] << " order " << order << " flag " << c.flag
                                        << (c.in_place ? " in place" : " out of place")
                                        << " offsets " << c.src_off << "/" << c.dst_off);
      // Callers allocate by the size query, at any alignment; the init buffer may go at once.
      zari_test::Bytes mem = zeroed(spec_size + c.dst_off);
      void* spec = nullptr;
      {
        zari_test::Bytes ib = zeroed(init_size + 1);
        ASSERT_EQ(init(a, k, &spec, order, c.flag, 1, mem.data() + c.dst_off,
                       init_size ? ib.data() + c.work_off % init_size : nullptr),
                  statusOk);
        std::memset(ib.data(), 0xEE, ib.size());
      }
      if (!dbl) {
        int bs = -1;
        EXPECT_EQ(a.buf_r32(static_cast<ZariFFTSpec_R_32f*>(spec), &bs), statusOk);
        EXPECT_EQ(bs, work_size) << "the finished spec asks for what the size query said";
      }
      Guarded<unsigned char> work(std::max(work_size, 1), c.work_off);
      // With no work bytes a null buffer is accepted; otherwise it is refused.
      Zari8u* wb = work_size == 0 && order % 2 ? nullptr : work.data();
      if (work_size > 0) {
        std::fill(y.begin(), y.end(), T(1));
        const int st = dbl ? a.fwd_r64(reinterpret_cast<const double*>(y.data()), reinterpret_cast<double*>(y.data()),
                                       static_cast<ZariFFTSpec_R_64f*>(spec), nullptr)
                           : a.fwd_r32(reinterpret_cast<const float*>(y.data()), reinterpret_cast<float*>(y.data()),
                                       static_cast<ZariFFTSpec_R_32f*>(spec), nullptr);
        EXPECT_EQ(st, statusNullPointer);
        EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](T v) { return v == T(1); }));
      }

      const std::vector<long double>& want = cached(k, order, true, [&] {
        std::vector<zari_test::cld> xc(N);
        for (size_t i = 0; i < N; ++i) xc[i] = (long double)x[i];
        return perm_of(reference(xc, -1));
      });
      const long double sf = scale_for(c.flag, true, order);
      Guarded<T> src(N, c.src_off), dst(N, c.in_place ? c.src_off : c.dst_off);
      src.fill(x);
      T* out = c.in_place ? src.data() : dst.data();
      const int st = dbl ? a.fwd_r64(reinterpret_cast<const double*>(src.data()),
                                     reinterpret_cast<double*>(out),
                                     static_cast<ZariFFTSpec_R_64f*>(spec), wb)
                         : a.fwd_r32(reinterpret_cast<const float*>(src.data()),
                                     reinterpret_cast<float*>(out),
                                     static_cast<ZariFFTSpec_R_32f*>(spec), wb);
      ASSERT_EQ(st, statusOk);
      const T* got = c.in_place ? src.data() : dst.data();
      const long double e = rel_rms(got, want, sf);
      EXPECT_LE(e, bound<T>(order));
      note_worst(worst, e / (std::numeric_limits<T>::epsilon() * std::max(1, order)), order);
      same_as_other_placement(&seen, {c.flag, true, c.in_place}, got, N);
      if (!c.in_place) EXPECT_TRUE(zari_test::same_bits(src.data(), x.data(), N));
      EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact());

      const std::vector<long double>& want_x = cached(k, order, false, [&] {
        std::vector<long double> pl(p.begin(), p.end());
        const std::vector<zari_test::cld> xr = reference(spectrum_of_perm(pl), +1);
        std::vector<long double> r(N);
        for (size_t i = 0; i < N; ++i) r[i] = xr[i].real();
        return r;
      });
      const long double si = scale_for(c.flag, false, order);
      Guarded<T> isrc(c.in_place ? std::max(in_len, N) : in_len, c.src_off), idst(N, c.dst_off);
      std::memcpy(isrc.data(), in.data(), in_len * sizeof(T));  // then zeros up to its size
      std::fill(isrc.data() + in_len, isrc.data() + isrc.size(), T(0));
      T* iout = c.in_place ? isrc.data() : idst.data();
      const int ist = dbl ? a.inv_r64(reinterpret_cast<const double*>(isrc.data()),
                                      reinterpret_cast<double*>(iout),
                                      static_cast<ZariFFTSpec_R_64f*>(spec), wb)
                          : a.inv_r32(reinterpret_cast<const float*>(isrc.data()),
                                      reinterpret_cast<float*>(iout),
                                      static_cast<ZariFFTSpec_R_32f*>(spec), wb);
      ASSERT_EQ(ist, statusOk);
      const T* gx = c.in_place ? isrc.data() : idst.data();  // N values
      const long double ei = rel_rms(gx, want_x, si);
      EXPECT_LE(ei, bound<T>(order)) << "inverse";
      note_worst(worst, ei / (std::numeric_limits<T>::epsilon() * std::max(1, order)), order);
      same_as_other_placement(&seen, {c.flag, false, c.in_place}, gx, N);
      if (!c.in_place) EXPECT_TRUE(zari_test::same_bits(isrc.data(), in.data(), in_len));
      EXPECT_TRUE(isrc.guards_intact() && idst.guards_intact());
    }
  }
}

TEST_P(FftApi, RealTransformsMatchTheReference) {
  Worst w64, w32;
  real_round<double>(GetParam(), R64, &w64);
  real_round<float>(GetParam(), R32, &w32);
  std::printf("%s: worst relative rms, in eps*log2N (bound 4): R_64f %.3Lf (order %d), "
              "R_32f %.3Lf (order %d)\n",
              GetParam().build, w64.value, w64.order, w32.value, w32.order);
}

TEST_P(FftApi, ComplexTransformsMatchTheReference) {
  const Api& a = GetParam();
  Worst worst;
  const int top = tested_top(a, C32);
  for (int order = 0; order <= top; ++order) {
    const size_t N = size_t(1) << order;
    int spec_size, init_size, work_size;
    ASSERT_EQ(get_size(a, C32, order, 8, &spec_size, &init_size, &work_size), statusOk);
    Placements seen;
    const std::vector<float>& v = input<float>(2 * N, 300 + order);
    for (const Case& c : kCases) {
      zari_test::Bytes mem = zeroed(spec_size + c.work_off);
      void* spec = nullptr;
      {
        zari_test::Bytes ib = zeroed(init_size + 1);
        ASSERT_EQ(init(a, C32, &spec, order, c.flag, 0, mem.data() + c.work_off,
                       init_size ? ib.data() + c.dst_off % 64 : nullptr),
                  statusOk);
        std::memset(ib.data(), 0xEE, ib.size());
      }
      int bs = -1;
      EXPECT_EQ(a.buf_c32(static_cast<ZariFFTSpec_C_32fc*>(spec), &bs), statusOk);
      EXPECT_EQ(bs, work_size);
      Guarded<unsigned char> work(std::max(work_size, 1), c.work_off);
      Zari8u* wb = work_size == 0 && order % 2 ? nullptr : work.data();
      for (bool forward : {true, false}) {
        SCOPED_TRACE(::testing::Message() << "order " << order << " flag " << c.flag
                                          << (forward ? " forward" : " inverse")
                                          << (c.in_place ? " in place" : " out of place"));
        const std::vector<long double>& want = cached(C32, order, forward, [&] {
          std::vector<zari_test::cld> xc(N);
          for (size_t i = 0; i < N; ++i) xc[i] = zari_test::cld(v[2 * i], v[2 * i + 1]);
          const auto X = reference(xc, forward ? -1 : +1);
          std::vector<long double> r(2 * N);
          for (size_t i = 0; i < N; ++i) r[2 * i] = X[i].real(), r[2 * i + 1] = X[i].imag();
          return r;
        });
        const long double sf = scale_for(c.flag, forward, order);
        Guarded<float> src(2 * N, c.src_off), dst(2 * N, c.dst_off);
        src.fill(v);
        float* out = c.in_place ? src.data() : dst.data();
        auto fn = forward ? a.fwd_c32 : a.inv_c32;
        auto* cs = static_cast<ZariFFTSpec_C_32fc*>(spec);
        if (work_size > 0)
          EXPECT_EQ(fn(reinterpret_cast<const Zari32fc*>(src.data()),
                       reinterpret_cast<Zari32fc*>(out), cs, nullptr),
                    statusNullPointer);
        ASSERT_EQ(fn(reinterpret_cast<const Zari32fc*>(src.data()), reinterpret_cast<Zari32fc*>(out),
                     cs, wb),
                  statusOk);
        const float* got = c.in_place ? src.data() : dst.data();
        const long double e = rel_rms(got, want, sf);
        EXPECT_LE(e, bound<float>(order));
        note_worst(&worst, e / (std::numeric_limits<float>::epsilon() * std::max(1, order)), order);
        same_as_other_placement(&seen, {c.flag, forward, c.in_place}, got, 2 * N);
        if (!c.in_place) EXPECT_TRUE(zari_test::same_bits(src.data(), v.data(), 2 * N));
        EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact());
      }
    }
  }
  std::printf("%s: worst relative rms, in eps*log2N (bound 4): C_32fc %.3Lf (order %d)\n",
              a.build, worst.value, worst.order);
}

// Flag 4 both ways returns the input; flag 8 both ways returns N times it.
TEST_P(FftApi, RoundTripScaling) {
  const Api& a = GetParam();
  for (int flag : {4, 8}) {
    for (int order = 0; order <= limits(a.build, R64).kernel; ++order) {
      const size_t N = size_t(1) << order;
      std::vector<unsigned char> mem(272);
      void* spec = nullptr;
      ASSERT_EQ(init(a, R64, &spec, order, flag, 1, mem.data(), nullptr), statusOk);
      const std::vector<double> x = zari_test::random_values<double>(N, 7);
      std::vector<double> y = x;
      auto* s = static_cast<ZariFFTSpec_R_64f*>(spec);
      ASSERT_EQ(a.fwd_r64(y.data(), y.data(), s, nullptr), statusOk);
      ASSERT_EQ(a.inv_r64(y.data(), y.data(), s, nullptr), statusOk);
      const double g = flag == 4 ? 1.0 : double(N);
      for (size_t i = 0; i < N; ++i) EXPECT_NEAR(y[i], g * x[i], 1e-14 * g) << order << " " << i;
    }
  }
}

TEST_P(FftApi, TransformsCheckInOrderAndLeaveDstAlone) {
  const Api& a = GetParam();
  std::vector<unsigned char> m64(272), m32(272), mc(272);
  void *s64, *s32, *sc;
  ASSERT_EQ(init(a, R64, &s64, 3, 8, 1, m64.data(), nullptr), statusOk);
  ASSERT_EQ(init(a, R32, &s32, 3, 8, 1, m32.data(), nullptr), statusOk);
  ASSERT_EQ(init(a, C32, &sc, 3, 8, 1, mc.data(), nullptr), statusOk);
  std::vector<double> d(16, 2.0), dd(16, -3.0);
  std::vector<float> f(16, 2.0f), fd(16, -3.0f);
  auto* cf = reinterpret_cast<Zari32fc*>(f.data());
  auto* cfd = reinterpret_cast<Zari32fc*>(fd.data());
  auto R64s = [](void* s) { return static_cast<ZariFFTSpec_R_64f*>(s); };
  auto R32s = [](void* s) { return static_cast<ZariFFTSpec_R_32f*>(s); };
  auto C32s = [](void* s) { return static_cast<ZariFFTSpec_C_32fc*>(s); };
  for (auto fn : {a.fwd_r64, a.inv_r64}) {
    EXPECT_EQ(fn(nullptr, nullptr, nullptr, nullptr), statusNullPointer);
    EXPECT_EQ(fn(nullptr, nullptr, R64s(s32), nullptr), statusSpecMismatch);
    EXPECT_EQ(fn(d.data(), dd.data(), R64s(sc), nullptr), statusSpecMismatch);
    EXPECT_EQ(fn(nullptr, dd.data(), R64s(s64), nullptr), statusNullPointer);
    EXPECT_EQ(fn(d.data(), nullptr, R64s(s64), nullptr), statusNullPointer);
  }
  for (auto fn : {a.fwd_r32, a.inv_r32}) {
    EXPECT_EQ(fn(f.data(), fd.data(), nullptr, nullptr), statusNullPointer);
    EXPECT_EQ(fn(nullptr, nullptr, R32s(s64), nullptr), statusSpecMismatch);
    EXPECT_EQ(fn(f.data(), fd.data(), R32s(sc), nullptr), statusSpecMismatch);
    EXPECT_EQ(fn(nullptr, fd.data(), R32s(s32), nullptr), statusNullPointer);
  }
  for (auto fn : {a.fwd_c32, a.inv_c32}) {
    EXPECT_EQ(fn(cf, cfd, nullptr, nullptr), statusNullPointer);
    EXPECT_EQ(fn(nullptr, nullptr, C32s(s32), nullptr), statusSpecMismatch);
    EXPECT_EQ(fn(cf, nullptr, C32s(sc), nullptr), statusNullPointer);
  }
  EXPECT_TRUE(std::all_of(dd.begin(), dd.end(), [](double v) { return v == -3.0; }));
  EXPECT_TRUE(std::all_of(fd.begin(), fd.end(), [](float v) { return v == -3.0f; }));

  int size = -1;
  EXPECT_EQ(a.buf_r32(R32s(s32), &size), statusOk);
  EXPECT_EQ(size, 0);
  size = -1;
  EXPECT_EQ(a.buf_c32(C32s(sc), &size), statusOk);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(a.buf_r32(R32s(sc), &size), statusSpecMismatch);
  EXPECT_EQ(a.buf_c32(C32s(s64), &size), statusSpecMismatch);
  EXPECT_EQ(a.buf_r32(nullptr, &size), statusNullPointer);
  EXPECT_EQ(a.buf_c32(C32s(sc), nullptr), statusNullPointer);
}

#ifdef FFT_API_TOP
// ---- the orders above kCiTop (GiBs of data: the opt-in test) ---------------------------------

// Bins (forward) or samples (inverse) summed directly in long double: a few of them stand in for
// the full reference, which would not fit. The twiddle runs by recurrence from an exactly
// reduced angle, renewed every 1024 terms so its drift stays far below the bounds.
template <class Term>
zari_test::cld direct_sum(int64_t N, int64_t k, int sign, int64_t count, Term term) {
  const long double two_pi = 6.283185307179586476925286766559005768L;
  auto root = [&](int64_t n) {
    const long double a = two_pi * (long double)((k * n) % N) / (long double)N;
    return zari_test::cld(std::cos(a), sign * std::sin(a));
  };
  const zari_test::cld step = root(1);
  // Products written out: the library's complex multiplication checks for infinities, which
  // costs these sums most of their time.
  long double sr = 0, si = 0, wr = 0, wi = 0;
  for (int64_t n = 0; n < count; ++n) {
    if (n % 1024 == 0) {
      const zari_test::cld w = root(n);
      wr = w.real(), wi = w.imag();
    }
    const zari_test::cld t = term(n);
    sr += t.real() * wr - t.imag() * wi;
    si += t.real() * wi + t.imag() * wr;
    const long double r = wr * step.real() - wi * step.imag();
    wi = wr * step.imag() + wi * step.real();
    wr = r;
  }
  return {sr, si};
}

// One kind at one order: an out-of-place forward and inverse with flag 1 at odd offsets, and an
// in-place pair with flag 4; returns the worst error over the sampled positions, relative to the
// rms of the whole output (Parseval), in eps * log2 N.
template <class T>
long double top_round(const Api& a, Kind k, int order) {
  const bool cplx = k == C32;
  const int64_t N = int64_t(1) << order, len = cplx ? 2 * N : N;
  int ss, is, ws;
  EXPECT_EQ(get_size(a, k, order, 8, &ss, &is, &ws), statusOk);
  std::unique_ptr<unsigned char[]> mem(new unsigned char[size_t(ss) + 64]),
      ib(new unsigned char[size_t(is) + 64]), work(new unsigned char[size_t(ws) + 64]);
  std::unique_ptr<T[]> src(new T[len + 2 + 16]), dst(new T[len + 2 + 16]);
  const std::vector<T> x = zari_test::random_values<T>(size_t(len), 500 + order);
  // Samples: bins or positions 0, 1, N/2 - 1, N/2 and four in between (a fixed spread).
  const int64_t half = cplx ? N : N / 2;
  const int64_t picks[] = {0, 1, 3, half / 3 + 1, half / 2 + 7, 2 * half / 3 + 5, half - 1};
  long double worst = 0;
  const long double eps = std::numeric_limits<T>::epsilon();
  struct TopCase {
    int flag;
    bool in_place;
    int src_off, dst_off;
  };
  for (const TopCase c : {TopCase{1, false, 1, 3}, TopCase{4, true, 2, 2}}) {
    SCOPED_TRACE(::testing::Message() << kKindName[k] << " order " << order << " flag " << c.flag);
    void* spec = nullptr;
    EXPECT_EQ(init(a, k, &spec, order, c.flag, 1, mem.get() + 5, ib.get() + 9), statusOk);
    Zari8u* wb = work.get() + 17;
    for (bool forward : {true, false}) {
      T* in = src.get() + c.src_off;
      T* out = c.in_place ? in : dst.get() + c.dst_off;
      // Forward: x. Inverse: x read as Perm (R_64f), CCS (R_32f, bin N/2 from x[1]) or complex.
      std::memcpy(in, x.data(), size_t(len) * sizeof(T));
      if (!forward && k == R32) in[N] = x[1], in[1] = in[N + 1] = std::numeric_limits<T>::quiet_NaN();
      ZariStatus st;
      switch (k) {
        case R64:
          st = (forward ? a.fwd_r64 : a.inv_r64)(reinterpret_cast<double*>(in), reinterpret_cast<double*>(out),
                                                static_cast<ZariFFTSpec_R_64f*>(spec), wb);
          break;
        case R32:
          st = (forward ? a.fwd_r32 : a.inv_r32)(reinterpret_cast<float*>(in), reinterpret_cast<float*>(out),
                                                static_cast<ZariFFTSpec_R_32f*>(spec), wb);
          break;
        default:
          st = (forward ? a.fwd_c32 : a.inv_c32)(reinterpret_cast<Zari32fc*>(in), reinterpret_cast<Zari32fc*>(out),
                                                static_cast<ZariFFTSpec_C_32fc*>(spec), wb);
      }
      EXPECT_EQ(st, statusOk);
      const long double sc = scale_for(c.flag, forward, order);
      // x as a full complex sequence (forward) or spectrum (inverse), term by term.
      auto value = [&](int64_t n) -> zari_test::cld {
        if (cplx) return {x[2 * n], x[2 * n + 1]};
        if (forward) return (long double)x[n];
        // The Hermitian spectrum of the Perm x: X0, X(N/2) and the bins with their mirrors.
        if (n == 0) return (long double)x[0];
        if (n == N / 2) return (long double)x[1];
        if (n < N / 2) return {x[2 * n], x[2 * n + 1]};
        return {x[2 * (N - n)], -(long double)x[2 * (N - n) + 1]};
      };
      // The sampled reference and the energy depend only on the input: computed once for every
      // build and case.
      const std::vector<long double>& ref = cached(k, order, forward, [&] {
        std::vector<long double> r;
        long double energy = 0;
        for (int64_t n = 0; n < N; ++n) energy += std::norm(value(n));
        r.push_back(energy);
        for (int64_t p : picks) {
          const zari_test::cld v = direct_sum(N, p, forward ? -1 : +1, N, value);
          r.push_back(v.real()), r.push_back(v.imag());
        }
        return r;
      });
      const long double energy = ref[0];
      long double num = 0;
      // rms of the N outputs (Parseval): the energy of the full input sequence.
      const long double rms = std::sqrt(energy) * sc;
      for (size_t q = 0; q < std::size(picks); ++q) {
        const int64_t p = picks[q];
        const zari_test::cld want = sc * zari_test::cld(ref[1 + 2 * q], ref[2 + 2 * q]);
        zari_test::cld got;
        if (cplx || !forward) {
          got = cplx ? zari_test::cld(out[2 * p], out[2 * p + 1]) : zari_test::cld(out[p], 0);
        } else {
          got = p == 0 ? zari_test::cld(out[0], 0) : zari_test::cld(out[2 * p], out[2 * p + 1]);
        }
        const zari_test::cld w = (!cplx && !forward) ? zari_test::cld(want.real(), 0) : want;
        num += std::norm(got - w);
      }
      const long double e = std::sqrt(num / std::size(picks)) / rms / (eps * order);
      EXPECT_LE(e, 4.0L) << (forward ? "forward" : "inverse");
      worst = std::max(worst, e);
    }
  }
  return worst;
}

TEST_P(FftApi, TopOrdersMatchTheReferenceAtSampledPositions) {
  const Api& a = GetParam();
  if (!a.large64) GTEST_SKIP() << a.build << " has no large FFT yet";
  for (Kind k : {R64, R32, C32}) {
    Worst w;
    for (int order = kCiTop + 1; order <= limits(a.build, k).top; ++order) {
      const long double e = k == R64 ? top_round<double>(a, k, order) : top_round<float>(a, k, order);
      note_worst(&w, e, order);
    }
    std::printf("%s %s orders %d..%d: worst sampled relative rms %.3Lf eps*log2N (order %d)\n",
                a.build, kKindName[k], kCiTop + 1, limits(a.build, k).top, w.value, w.order);
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(Builds, FftApi, ::testing::ValuesIn(kApis), zari_test::BuildName());

// sse3 hands every call to sse3m when the mask lacks MOVBE: the double in-place orders (sse3's
// own, no work buffer) become radix-4 orders with one, and order 28 becomes valid.
TEST(FftApiMovbeSplit, Sse3FollowsTheMaskInForce) {
  zarInit();
  if (!zari_test::build_supported("sse3")) GTEST_SKIP() << "sse3 not supported here";
  int s, i, w;
  {
    FamilyMask own(true);
    ASSERT_EQ(zari::sse3::sse3_zariFFTGetSize_R_64f(7, 8, 1, &s, &i, &w), statusOk);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(zari::sse3::sse3_zariFFTGetSize_R_64f(28, 8, 1, &s, &i, &w), statusOrderOutOfRange);
  }
  {
    FamilyMask twin(false);
    ASSERT_EQ(zari::sse3::sse3_zariFFTGetSize_R_64f(7, 8, 1, &s, &i, &w), statusOk);
    EXPECT_EQ(w, 16 * 64 + 64);
    EXPECT_NE(zari::sse3::sse3_zariFFTGetSize_R_64f(28, 8, 1, &s, &i, &w), statusOrderOutOfRange);
    // R_32f order 18: sse3's large path, sse3m's in-place one.
    EXPECT_EQ(zari::sse3::sse3_zariFFTGetSize_R_32f(18, 8, 1, &s, &i, &w), statusOk);
  }
}

}  // namespace
