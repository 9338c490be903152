// Last-stage radix-8 column passes: eight split-block rows of residue spectra become the
// natural-order spectrum, interleaved or as two arrays, at any alignment of every pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "support/buffers.h"
#include "transform/fft/large_support.h"

namespace {

using namespace large_test;
using zari_test::Guarded;
using zari_test::same_bits;

template <class C, class T>
struct Last8 {
  void (*c)(const C*, C*, intptr_t, intptr_t, const T*);
  void (*cr)(const C*, T*, T*, intptr_t, int32_t, const T*);
};
// The builds that carry the kernels: sse42 and sse3m both precisions, sse3 single precision only.
struct Last8Row {
  const char* build;
  Last8<Zari64fc, double> d[2];  // forward, inverse; null where the build has none
  Last8<Zari32fc, float> f[2];
};
void PrintTo(const Last8Row& r, std::ostream* os) { *os << r.build; }
#define LAST8_64(b)                                                                   \
  {                                                                                   \
    {LARGE_OWNS(b, cFftFwd_Fact8_Last_64fc), LARGE_OWNS(b, crFftFwd_Fact8_Last_64f)}, \
    {                                                                                 \
      LARGE_OWNS(b, cFftInv_Fact8_Last_64fc), LARGE_OWNS(b, crFftInv_Fact8_Last_64f)  \
    }                                                                                 \
  }
#define LAST8_32(b)                                                                   \
  {                                                                                   \
    {LARGE_OWNS(b, cFftFwd_Fact8_Last_32fc), LARGE_OWNS(b, crFftFwd_Fact8_Last_32f)}, \
    {                                                                                 \
      LARGE_OWNS(b, cFftInv_Fact8_Last_32fc), LARGE_OWNS(b, crFftInv_Fact8_Last_32f)  \
    }                                                                                 \
  }
const Last8Row kRows[] = {
    {"sse3", {}, LAST8_32(sse3)},
    {"sse3m", LAST8_64(sse3m), LAST8_32(sse3m)},
    {"sse42", LAST8_64(sse42), LAST8_32(sse42)},
};

template <class T, class C>
void check(const char* build, const Last8<C, T>& k8, bool inv) {
  SCOPED_TRACE(inv ? "inverse" : "forward");
  const int G = block_points<T>(build);
  const int64_t a = 32, N = 8 * a;
  const int sign = inv ? 1 : -1;
  const auto Z = rounded<T>(random_points(N, 3));  // row r at r*a
  std::vector<T> src_values;
  for (int r = 0; r < 8; ++r) {
    const std::vector<std::complex<T>> row(Z.begin() + r * a, Z.begin() + (r + 1) * a);
    const auto s = to_split(row, G);
    src_values.insert(src_values.end(), s.begin(), s.end());
  }
  std::vector<T> tw;
  for (int64_t k0 = 0; k0 < a; k0 += G)
    for (int t = 1; t < 8; ++t) {
      for (int i = 0; i < G; ++i) tw.push_back(T(root(t * (k0 + i), N, -1).real()));
      for (int i = 0; i < G; ++i) tw.push_back(T(root(t * (k0 + i), N, -1).imag()));
    }
  std::vector<cld> want(N);
  for (int q = 0; q < 8; ++q)
    for (int64_t k = 0; k < a; ++k) {
      cld acc = 0;
      for (int r = 0; r < 8; ++r)
        acc += mul(root(r * q * a + r * k, N, sign), cld(Z[r * a + k].real(), Z[r * a + k].imag()));
      want[q * a + k] = acc;
    }

  // Separate, aligned destination: the reference.
  Guarded<T> src(src_values.size()), table(tw.size()), dst(2 * N);
  src.fill(src_values);
  table.fill(tw);
  k8.c(reinterpret_cast<const C*>(src.data()), reinterpret_cast<C*>(dst.data()), a, a,
       table.data());
  ASSERT_TRUE(dst.guards_intact());
  const auto base = dst.values();
  std::vector<std::complex<T>> got(N);
  for (int64_t i = 0; i < N; ++i) got[i] = {base[2 * i], base[2 * i + 1]};
  EXPECT_LT(rel_rms(got, want), 4 * std::numeric_limits<T>::epsilon());
  EXPECT_TRUE(same_bits(src.data(), src_values.data(), src_values.size())) << "src written";

  // Every other placement gives the same bits: source and records one value off a vector
  // boundary, destination one value off, destination over the source.
  for (int off = 0; off < 2; ++off) {
    Guarded<T> s(src_values.size(), off * sizeof(T)), t(tw.size(), off * sizeof(T)),
        d(2 * N, sizeof(T));
    s.fill(src_values);
    t.fill(tw);
    k8.c(reinterpret_cast<const C*>(s.data()), reinterpret_cast<C*>(d.data()), a, a, t.data());
    EXPECT_TRUE(d.guards_intact());
    EXPECT_TRUE(same_bits(d.data(), base.data(), base.size())) << "offset " << off;
    k8.c(reinterpret_cast<const C*>(s.data()), reinterpret_cast<C*>(s.data()), a, a, t.data());
    EXPECT_TRUE(same_bits(s.data(), base.data(), base.size())) << "in place, offset " << off;

    for (int split_off = 0; split_off < 2; ++split_off) {
      s.fill(src_values);
      Guarded<T> re(N, (off + split_off) * sizeof(T)), im(N, split_off * sizeof(T));
      k8.cr(reinterpret_cast<const C*>(s.data()), re.data(), im.data(), a, int32_t(a), t.data());
      EXPECT_TRUE(re.guards_intact() && im.guards_intact());
      for (int64_t i = 0; i < N; ++i)
        ASSERT_TRUE(same_bits(&re[i], &base[2 * i], 1) && same_bits(&im[i], &base[2 * i + 1], 1))
            << "two arrays, offsets " << off << ", " << split_off << ", point " << i;
    }
  }

  // Fewer columns: the first count of every row finished, the rest of dst untouched.
  const int64_t count = a / 2;
  Guarded<T> part(2 * N);
  const std::vector<T> marker(2 * N, T(-7));
  part.fill(marker);
  k8.c(reinterpret_cast<const C*>(src.data()), reinterpret_cast<C*>(part.data()), a, count,
       table.data());
  for (int q = 0; q < 8; ++q)
    for (int64_t k = 0; k < a; ++k) {
      const int64_t i = q * a + k;
      const T* expect = k < count ? &base[2 * i] : &marker[2 * i];
      ASSERT_TRUE(same_bits(&part[2 * i], expect, 2)) << "q " << q << " k " << k;
    }
}

class LargeLast8 : public ::testing::TestWithParam<Last8Row> {};

TEST_P(LargeLast8, FinishesTheSpectrumAtAnyAlignment) {
  const Last8Row& r = GetParam();
  ZARI_REQUIRE_BUILD(r.build);
  for (bool inv : {false, true}) {
    if (r.d[inv].c) check(r.build, r.d[inv], inv);
    check(r.build, r.f[inv], inv);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, LargeLast8, ::testing::ValuesIn(kRows), zari_test::BuildName());

}  // namespace
