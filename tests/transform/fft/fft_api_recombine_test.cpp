// The real-spectrum recombination of every build, and the half-length path of the real drivers,
// on recombination tables written here from their documented content and grouping.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "fft/fft_spec.h"
#include "support/buffers.h"
#include "support/builds.h"
#include "support/reference.h"
#include "zari.h"

namespace {

using cld = std::complex<long double>;
const long double kTwoPi = 6.283185307179586476925286766559005768L;

enum class Grouping { interleaved, split2, swapped2, swapped_split4 };
struct Form {
  Grouping grouping;
  int first_k, two_level_order, fine;
};
// Per build: the double form, then the single form.
void forms(const std::string& b, Form* f64, Form* f32) {
  if (b == "sse3") {
    *f64 = {Grouping::interleaved, 0, 18, 512}, *f32 = {Grouping::swapped_split4, 1, 18, 1024};
  } else if (b == "sse42") {
    *f64 = {Grouping::split2, 1, 19, 512}, *f32 = {Grouping::swapped2, 1, 21, 1024};
  } else {
    *f64 = {Grouping::split2, 1, 17, 512}, *f32 = {Grouping::swapped2, 1, 19, 1024};
  }
}

// (cos, -sin) of 2 pi k / N, or the forward one-level pair (cos/2, 1/2 - sin/2).
template <class T>
void pair_of(int64_t k, int64_t N, bool halved, T* first, T* second) {
  const long double a = kTwoPi * (long double)k / (long double)N;
  const long double c = std::cos(a), s = std::sin(a);
  if (halved) *first = T(0.5L * c), *second = T(0.5L - 0.5L * s);
  else *first = T(c), *second = T(-s);
}

// Writes `count` entries from k0 in the grouping.
template <class T>
void write_run(const Form& f, int64_t k0, int64_t count, int64_t N, bool halved, T* out) {
  for (int64_t i = 0; i < count; ++i) {
    T a, b;
    pair_of(k0 + i, N, halved, &a, &b);
    switch (f.grouping) {
      case Grouping::interleaved: out[2 * i] = a, out[2 * i + 1] = b; break;
      case Grouping::split2: out[4 * (i / 2) + i % 2] = a, out[4 * (i / 2) + 2 + i % 2] = b; break;
      case Grouping::swapped2: {
        const int64_t p = 4 * (i / 2) + 2 * (1 - i % 2);
        out[p] = a, out[p + 1] = b;
        break;
      }
      case Grouping::swapped_split4: {
        const int64_t r = (i % 4) ^ 1;
        out[8 * (i / 4) + r] = a, out[8 * (i / 4) + 4 + r] = b;
        break;
      }
    }
  }
}

// A recombination table of N points, forward or inverse, in the build's form.
template <class T>
std::vector<T> table(const Form& f, int64_t N, bool forward) {
  if ((int64_t(1) << f.two_level_order) <= N) {
    const int64_t coarse = N / (4 * f.fine);
    std::vector<T> t(8192 / sizeof(T) + 2 * coarse);
    write_run(f, f.first_k, f.fine, N, false, t.data());
    for (int64_t j = 0; j < coarse; ++j)
      pair_of(int64_t(f.fine) * j, N, false, &t[8192 / sizeof(T) + 2 * j], &t[8192 / sizeof(T) + 2 * j + 1]);
    return t;
  }
  std::vector<T> t(2 * (N / 4) + 8);
  write_run(f, f.first_k, N / 4, N, forward, t.data());
  return t;
}

struct Recombine {
  const char* build;
  void (*fwd64)(double*, int, const double*);
  void (*fwd32)(float*, int, const float*);
  void (*inv64)(const double*, double*, int, const double*);
  void (*inv32)(const float*, float*, int, const float*);
  ZariStatus (*fwd_r64)(const Zari64f*, Zari64f*, const ZariFFTSpec_R_64f*, Zari8u*);
  ZariStatus (*inv_r64)(const Zari64f*, Zari64f*, const ZariFFTSpec_R_64f*, Zari8u*);
  ZariStatus (*fwd_r32)(const Zari32f*, Zari32f*, const ZariFFTSpec_R_32f*, Zari8u*);
  ZariStatus (*inv_r32)(const Zari32f*, Zari32f*, const ZariFFTSpec_R_32f*, Zari8u*);
};
void PrintTo(const Recombine& r, std::ostream* os) { *os << r.build; }
#define REC_ROW(b)                                                                          \
  Recombine{#b, &zari::b::ZARI_CAT(b, ZARI_CAT(ZARI_OWNS_STEM_##b, cRealRecombine_64f)),     \
            &zari::b::ZARI_CAT(b, ZARI_CAT(ZARI_OWNS_STEM_##b, cRealRecombine_32f)),         \
            &zari::b::ZARI_CAT(b, ZARI_CAT(ZARI_OWNS_STEM_##b, cCcsRecombine_64f)),          \
            &zari::b::ZARI_CAT(b, ZARI_CAT(ZARI_OWNS_STEM_##b, cCcsRecombine_32f)),          \
            &zari::b::b##_zariFFTFwd_RToPerm_64f, &zari::b::b##_zariFFTInv_PermToR_64f,       \
            &zari::b::b##_zariFFTFwd_RToPerm_32f, &zari::b::b##_zariFFTInv_CCSToR_32f},
const Recombine kRecs[] = {ZARI_FOR_EACH_FFT_BUILD(REC_ROW)};
#undef REC_ROW

class FftRecombine : public ::testing::TestWithParam<Recombine> {};

template <class T>
cld at(const std::vector<T>& v, int64_t k) {
  return cld(v[2 * k], v[2 * k + 1]);
}

// Forward: X[k] = (Z[k] + conj Z[M-k])/2 - i e^(-i theta_k) (Z[k] - conj Z[M-k])/2; inverse:
// Z'[k] = S + T, S = X[k] + conj X[M-k], T = i e^(i theta_k) (X[k] - conj X[M-k]).
// Made once per order and direction: the builds whose switches lie at the same order share them,
// and the long-double sines and cosines cost more than the recombinations checked against them.
template <class T>
const std::vector<long double>& expected(const std::vector<T>& z, int order, bool forward) {
  static std::map<std::pair<int, bool>, std::vector<long double>> memo;
  return zari_test::made_once(memo, {order, forward}, [&] {
    const int64_t N = int64_t(1) << order, M = N / 2;
    std::vector<long double> want(2 * M);
    for (int64_t k = 1; k < M; ++k) {
      const cld a = at(z, k), b = std::conj(at(z, M - k));
      const long double th = kTwoPi * (long double)k / (long double)N;
      const cld w(std::cos(th), forward ? -std::sin(th) : std::sin(th));
      const cld i(0, 1);
      const cld r = forward ? 0.5L * (a + b) - 0.5L * i * w * (a - b) : (a + b) + i * w * (a - b);
      want[2 * k] = r.real(), want[2 * k + 1] = r.imag();
    }
    return want;
  });
}

// Checked on random data for values 1 .. M-1 at the smallest M, around each build's two-level
// switch, in place and (inverse) out of place; values 0 and the inverse's CCS tail are never
// touched.
template <class T>
void check_recombine(const Form& f, void (*fwd)(T*, int, const T*),
                     void (*inv)(const T*, T*, int, const T*), long double* worst) {
  const T eps = std::numeric_limits<T>::epsilon();
  for (int order : {5, 6, f.two_level_order - 1, f.two_level_order, f.two_level_order + 1}) {
    const int64_t N = int64_t(1) << order, M = N / 2;
    SCOPED_TRACE(::testing::Message() << "N = 2^" << order);
    const std::vector<T> z = zari_test::random_values<T>(2 * M, order);
    for (bool forward : {true, false}) {
      const std::vector<T> t = table<T>(f, N, forward);
      const std::vector<long double>& want = expected(z, order, forward);
      const T nan = std::numeric_limits<T>::quiet_NaN();
      for (bool in_place : {true, false}) {
        if (forward && !in_place) continue;
        zari_test::Guarded<T> src(2 * M + 2, 4), dst(2 * M, 8);
        std::vector<T> in = z;
        in.push_back(nan), in.push_back(nan);  // CCS positions N, N + 1: never read
        in[0] = nan, in[1] = nan;              // value 0: never read
        src.fill(in);
        T* out = in_place ? src.data() : dst.data();
        if (!in_place) dst.fill(std::vector<T>(2 * M, T(7)));
        if (forward) fwd(src.data(), int(M), t.data());
        else inv(src.data(), out, int(M), t.data());
        std::vector<T> got = in_place ? src.values() : dst.values();
        long double num = 0, den = 0;
        for (int64_t i = 2; i < 2 * M; ++i) {
          const long double e = (long double)got[i] - want[i];
          num += e * e, den += want[i] * want[i];
        }
        const long double rel = std::sqrt(num / den) / eps;
        *worst = std::max(*worst, rel);
        EXPECT_LE(rel, 4.0L) << (forward ? "forward" : "inverse");
        if (in_place) EXPECT_TRUE(std::isnan(got[0]) && std::isnan(got[1]));
        else EXPECT_TRUE(got[0] == T(7) && got[1] == T(7));
        if (!in_place) EXPECT_TRUE(zari_test::same_bits(src.data(), in.data(), in.size()));
        EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
      }
    }
  }
}

TEST_P(FftRecombine, MatchesTheIdentityOnBothSidesOfTheTwoLevelSwitch) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  Form f64, f32;
  forms(GetParam().build, &f64, &f32);
  long double w64 = 0, w32 = 0;
  check_recombine<double>(f64, GetParam().fwd64, GetParam().inv64, &w64);
  check_recombine<float>(f32, GetParam().fwd32, GetParam().inv32, &w32);
  std::printf("%s recombination: worst relative rms %.3Lf eps (double), %.3Lf eps (float)\n",
              GetParam().build, w64, w32);
}

// Forward then inverse returns 2 Z for values 1 .. M-1.
TEST_P(FftRecombine, ForwardThenInverseDoubles) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  Form f64, f32;
  forms(GetParam().build, &f64, &f32);
  for (int order : {5, 9, f64.two_level_order}) {
    const int64_t N = int64_t(1) << order, M = N / 2;
    const std::vector<double> z = zari_test::random_values<double>(2 * M, 11);
    std::vector<double> d = z;
    GetParam().fwd64(d.data(), int(M), table<double>(f64, N, true).data());
    GetParam().inv64(d.data(), d.data(), int(M), table<double>(f64, N, false).data());
    for (int64_t i = 2; i < 2 * M; ++i) ASSERT_NEAR(d[i], 2 * z[i], 1e-13) << order << " " << i;
  }
}

// The documented steps, one k at a time in the documented operation order, on the same tables:
// every build's recombination (vector forms included) must round exactly as they do.
template <class T>
void model_recombine(const Form& f, const std::vector<T>& t, int64_t M, bool forward, const T* src,
                     T* d) {
  const int64_t N = 2 * M, quarter = M / 2;
  const bool two = (int64_t(1) << f.two_level_order) <= N;
  // Entry i of a grouped run: positions as write_run puts them.
  auto entry = [&](int64_t i, T* a, T* b) {
    switch (f.grouping) {
      case Grouping::interleaved: *a = t[2 * i], *b = t[2 * i + 1]; return;
      case Grouping::split2: *a = t[4 * (i / 2) + i % 2], *b = t[4 * (i / 2) + 2 + i % 2]; return;
      case Grouping::swapped2: {
        const int64_t p = 4 * (i / 2) + 2 * (1 - i % 2);
        *a = t[p], *b = t[p + 1];
        return;
      }
      case Grouping::swapped_split4: {
        const int64_t r = (i % 4) ^ 1;
        *a = t[8 * (i / 4) + r], *b = t[8 * (i / 4) + 4 + r];
        return;
      }
    }
  };
  auto step = [&](int64_t k, T c1, T c2, bool halved_data) {
    const T ar = src[2 * k], ai = src[2 * k + 1], br = src[2 * (M - k)], bi = src[2 * (M - k) + 1];
    T xr, xi, yr, yi;
    if (!forward) {
      const T dr = ar - br, di = ai + bi;
      const T tr = c2 * dr - c1 * di, ti = c1 * dr + c2 * di;
      const T sr = ar + br, si = ai - bi;
      xr = sr + tr, xi = si + ti, yr = sr - tr, yi = ti - si;
    } else if (!halved_data) {
      const T dr = ar - br, di = ai + bi;
      const T tr = c2 * dr + c1 * di, ti = c2 * di - c1 * dr;  // alpha = c2, beta = c1
      xr = br + tr, xi = ti - bi, yr = ar - tr, yi = ti - ai;
    } else {
      const T e = T(0.5) * ar, h = T(0.5) * ai, g2 = T(0.5) * br, l = T(0.5) * bi;
      const T g = e + g2, u = h - l;
      const T o = (h + l) * c1 + (e - g2) * c2;
      const T tt = (h + l) * c2 - (e - g2) * c1;
      xr = g + o, xi = u + tt, yr = g - o, yi = tt - u;
    }
    d[2 * k] = xr, d[2 * k + 1] = xi, d[2 * (M - k)] = yr, d[2 * (M - k) + 1] = yi;
  };
  bool quarter_done = f.first_k == 1;
  if (two) {
    const T* coarse = t.data() + 8192 / sizeof(T);
    for (int64_t j = 0; j < quarter / f.fine; ++j)
      for (int64_t i = 0; i < f.fine; ++i) {
        const int64_t K = f.fine * j + f.first_k + i;
        if (K == 0) continue;
        T fc, fs;
        entry(i, &fc, &fs);
        const T cc = coarse[2 * j], cs = coarse[2 * j + 1];
        step(K, cc * fc - cs * fs, cc * fs + cs * fc, forward);
      }
  } else {
    for (int64_t k = 1; k <= (quarter_done ? quarter : quarter - 1); ++k) {
      T a, b;
      entry(k - f.first_k, &a, &b);
      step(k, a, b, false);
    }
  }
  if (!quarter_done) {
    const T re = src[2 * quarter], im = src[2 * quarter + 1];
    if (forward) d[2 * quarter] = re, d[2 * quarter + 1] = -im;
    else d[2 * quarter] = T(2) * re, d[2 * quarter + 1] = T(-2) * im;
  }
}

template <class T>
void check_bits(const Form& f, void (*fwd)(T*, int, const T*),
                void (*inv)(const T*, T*, int, const T*)) {
  for (int order : {5, 6, 7, 8, f.two_level_order - 1, f.two_level_order}) {
    const int64_t N = int64_t(1) << order, M = N / 2;
    const std::vector<T> z = zari_test::random_values<T>(2 * M, 40 + order);
    for (bool forward : {true, false})
      for (bool in_place : {true, false}) {
        if (forward && !in_place) continue;
        SCOPED_TRACE(::testing::Message() << "N = 2^" << order << (forward ? " forward" : " inverse")
                                          << (in_place ? " in place" : " out of place"));
        const std::vector<T> t = table<T>(f, N, forward);
        std::vector<T> want(2 * M, T(0));
        model_recombine(f, t, M, forward, z.data(), want.data());
        zari_test::Guarded<T> src(2 * M, 8), dst(2 * M, 24);
        src.fill(z);
        dst.fill(std::vector<T>(2 * M, T(0)));
        if (forward) fwd(src.data(), int(M), t.data());
        else inv(src.data(), in_place ? src.data() : dst.data(), int(M), t.data());
        const std::vector<T> got = in_place ? src.values() : dst.values();
        for (int64_t i = 2; i < 2 * M; ++i)
          ASSERT_TRUE(zari_test::same_bits(&got[i], &want[i], 1))
              << "position " << i << ": " << got[i] << " for " << want[i];
        EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
      }
  }
}

TEST_P(FftRecombine, RoundsExactlyAsTheScalarSteps) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  Form f64, f32;
  forms(GetParam().build, &f64, &f32);
  check_bits<double>(f64, GetParam().fwd64, GetParam().inv64);
  check_bits<float>(f32, GetParam().fwd32, GetParam().inv32);
}

// The drivers' half-length path (complex kernel of N/2 points, fold of bins 0 and N/2,
// recombination) on a spec header written by hand with the tables above, every scaling field.
// The tables here are written from their documented layout, independently of the library's
// builders, which the Init-built specs of fft_api_test.cpp use.
template <class T>
void check_half_path(const Recombine& r, const Form& f, int first, int last, long double* worst) {
  const bool dbl = sizeof(T) == 8;
  for (int order = first; order <= last; ++order) {
    const int64_t N = int64_t(1) << order;
    const std::vector<T> ft = table<T>(f, N, true), it = table<T>(f, N, false);
    for (int flag : {8, 1, 2, 4}) {
      for (bool in_place : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "order " << order << " flag " << flag
                                          << (in_place ? " in place" : ""));
        alignas(64) unsigned char mem[144] = {};
        zari::FftSpec h{};
        h.order = order;
        h.fwd_scale = flag == 1 || flag == 4, h.inv_scale = flag == 2 || flag == 4;
        const long double sc = flag == 4 ? 1 / std::sqrt((long double)N) : 1 / (long double)N;
        if (dbl) h.scale.f64 = double(sc);
        else h.scale.f32 = float(sc);
        h.fwd_rec = ft.data(), h.inv_rec = it.data();
        h.id = dbl ? zari::kFftIdR64 : zari::kFftIdR32;
        std::memcpy(mem, &h, sizeof h);

        const std::vector<T> x = zari_test::random_values<T>(N, order);
        std::vector<cld> xc(x.begin(), x.end());
        const std::vector<cld> X = zari_test::reference_dft(xc, -1);
        const long double fs = h.fwd_scale ? sc : 1, is = h.inv_scale ? sc : 1;
        std::vector<long double> perm(N);
        perm[0] = X[0].real() * fs, perm[1] = X[N / 2].real() * fs;
        for (int64_t k = 1; k < N / 2; ++k)
          perm[2 * k] = X[k].real() * fs, perm[2 * k + 1] = X[k].imag() * fs;

        zari_test::Guarded<T> src(N + 2, 8), dst(N + 2, 24);
        src.fill([&] { std::vector<T> v = x; v.resize(N + 2, T(0)); return v; }());
        T* out = in_place ? src.data() : dst.data();
        ZariStatus st = dbl ? r.fwd_r64(reinterpret_cast<const double*>(src.data()), reinterpret_cast<double*>(out),
                                        reinterpret_cast<ZariFFTSpec_R_64f*>(mem), nullptr)
                            : r.fwd_r32(reinterpret_cast<const float*>(src.data()), reinterpret_cast<float*>(out),
                                        reinterpret_cast<ZariFFTSpec_R_32f*>(mem), nullptr);
        ASSERT_EQ(st, statusOk);
        std::vector<T> got = in_place ? src.values() : dst.values();
        long double num = 0, den = 0;
        for (int64_t i = 0; i < N; ++i) {
          const long double e = got[i] - perm[i];
          num += e * e, den += perm[i] * perm[i];
        }
        const long double eps = std::numeric_limits<T>::epsilon();
        const long double e_fwd = std::sqrt(num / den) / (eps * order);
        EXPECT_LE(e_fwd, 4.0L) << "forward";
        *worst = std::max(*worst, e_fwd);

        // Inverse of the unscaled spectrum: Perm for double, CCS (with NaN in the unread
        // imaginary parts of bins 0 and N/2) for float.
        std::vector<T> in(N + 2);
        for (int64_t i = 2; i < N; ++i) in[i] = T(perm[i] / fs);
        in[0] = T(perm[0] / fs);
        if (dbl) {
          in[1] = T(perm[1] / fs);
        } else {
          in[1] = in[N + 1] = std::numeric_limits<T>::quiet_NaN();
          in[N] = T(perm[1] / fs);
        }
        src.fill(in);
        out = in_place ? src.data() : dst.data();
        st = dbl ? r.inv_r64(reinterpret_cast<const double*>(src.data()), reinterpret_cast<double*>(out),
                             reinterpret_cast<ZariFFTSpec_R_64f*>(mem), nullptr)
                 : r.inv_r32(reinterpret_cast<const float*>(src.data()), reinterpret_cast<float*>(out),
                             reinterpret_cast<ZariFFTSpec_R_32f*>(mem), nullptr);
        ASSERT_EQ(st, statusOk);
        got = in_place ? src.values() : dst.values();
        num = den = 0;
        for (int64_t i = 0; i < N; ++i) {
          const long double want = (long double)x[i] * N * is;
          const long double e = got[i] - want;
          num += e * e, den += want * want;
        }
        const long double e_inv = std::sqrt(num / den) / (eps * order);
        EXPECT_LE(e_inv, 4.0L) << "inverse";
        *worst = std::max(*worst, e_inv);
        EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
      }
    }
  }
}

TEST_P(FftRecombine, HalfLengthPathOfTheRealDrivers) {
  const Recombine& r = GetParam();
  ZARI_REQUIRE_BUILD(r.build);
  zarInit();
  const uint64_t saved = zari::features_mask();
  zarSetCpuFeaturesMask(saved | 0x20);  // sse3 stays in its own family
  Form f64, f32;
  forms(r.build, &f64, &f32);
  const bool wide = std::string(r.build).rfind("avx", 0) == 0;
  long double worst = 0;
  check_half_path<double>(r, f64, wide ? 5 : 6, wide ? 7 : 6, &worst);
  check_half_path<float>(r, f32, 5, wide ? 7 : 6, &worst);
  zarSetCpuFeaturesMask(saved);
  std::printf("%s half-length path: worst relative rms %.3Lf eps*log2N (bound 4)\n", r.build,
              worst);
}

INSTANTIATE_TEST_SUITE_P(Builds, FftRecombine, ::testing::ValuesIn(kRecs), zari_test::BuildName());

}  // namespace
