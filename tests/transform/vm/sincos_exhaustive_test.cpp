// Every one of the 2^32 floats through every build's single-precision sine and cosine (the
// high-accuracy operations and the lower-accuracy kernels of slot 0), against a double
// reference, and 2^25 random doubles per range through the double-precision ones (both classes
// too), against long double (opt-in: minutes of CPU). Prints the worst error per build and kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sincos_support.h"

namespace {

using zari_test::bits_of;
using zari_test::f32_of;

// Error in units of the float ulp at the reference value.
double ulp32(float y, double ref) {
  int e = std::ilogb(ref);
  if (ref == 0 || e < -126) e = -126;
  return std::fabs(double(y) - ref) / std::ldexp(1.0, e - 23);
}

struct Worst {
  double ulp = 0;
  uint32_t x = 0;
  uint64_t not_nearest = 0;  // results other than the correctly rounded float
  uint64_t bad_special = 0;  // a NaN or infinity given a wrong NaN
};

TEST(SinCos32Exhaustive, AllFloatsEveryBuild) {
  std::vector<const zari_test::SinCosRow<float>*> run;
  for (const auto* rows : {&zari_test::rows32(), &zari_test::la_rows32()})
    for (const auto& r : *rows)
      if (zari_test::build_supported(r.build)) run.push_back(&r);
  ASSERT_FALSE(run.empty());

  constexpr uint64_t kChunk = 1 << 16;
  constexpr uint64_t kChunks = (uint64_t(1) << 32) / kChunk;
  std::atomic<uint64_t> next{0};
  std::mutex merge;
  std::vector<Worst> total(run.size());
  const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));

  auto work = [&] {
    std::vector<Worst> mine(run.size());
    std::vector<float> x(kChunk), y(kChunk);
    std::vector<double> rs(kChunk), rc(kChunk);
    for (uint64_t c; (c = next++) < kChunks;) {
      for (uint64_t i = 0; i < kChunk; ++i) {
        x[i] = f32_of(uint32_t(c * kChunk + i));
        rs[i] = std::sin(double(x[i]));
        rc[i] = std::cos(double(x[i]));
      }
      for (std::size_t k = 0; k < run.size(); ++k) {
        const bool sine = run[k]->op[0] == 's';
        const double* ref = sine ? rs.data() : rc.data();
        run[k]->fn(x.data(), y.data(), int(kChunk));
        for (uint64_t i = 0; i < kChunk; ++i) {
          if (!std::isfinite(x[i])) {
            const bool ok = std::isinf(x[i]) ? bits_of(y[i]) == 0xFFC00000u
                                             : bits_of(y[i]) == (bits_of(x[i]) | 0x00400000u);
            mine[k].bad_special += !ok;
            continue;
          }
          if (y[i] == float(ref[i])) continue;
          ++mine[k].not_nearest;
          const double e = ulp32(y[i], ref[i]);
          if (e > mine[k].ulp) mine[k].ulp = e, mine[k].x = bits_of(x[i]);
        }
      }
    }
    std::lock_guard<std::mutex> lock(merge);
    for (std::size_t k = 0; k < run.size(); ++k) {
      if (mine[k].ulp > total[k].ulp) total[k].ulp = mine[k].ulp, total[k].x = mine[k].x;
      total[k].not_nearest += mine[k].not_nearest;
      total[k].bad_special += mine[k].bad_special;
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();

  for (std::size_t k = 0; k < run.size(); ++k) {
    std::printf("[ ulp    ] %-18s all 2^32 floats: worst %.4f ulp at %a (0x%08X); %llu not "
                "correctly rounded\n",
                zari_test::row_name(*run[k]).c_str(), std::max(total[k].ulp, 0.5),
                double(f32_of(total[k].x)), total[k].x,
                static_cast<unsigned long long>(total[k].not_nearest));
    EXPECT_LT(total[k].ulp, run[k]->max_ulp) << zari_test::row_name(*run[k]);
    EXPECT_EQ(total[k].bad_special, 0u) << zari_test::row_name(*run[k]);
  }
}

// Ranges: the twiddle builders' arguments, the pi/256 fast domain, the pi/16 one (2^24), the
// lower-accuracy cosines' (8388607 pi), and uniformly random finite bit patterns (mostly the
// large-argument path).
TEST(SinCos64Sweep, RandomArgumentsEveryBuild) {
  std::vector<zari_test::SinCosRow<double>> rows = zari_test::rows64();
  for (const auto& r : zari_test::la_rows64()) rows.push_back(r);
  struct Range {
    const char* what;
    double lo, hi;
  } ranges[] = {{"[0, pi/4]", 0, 0.7853981633974483},
                {"[-65536.0035, 65536.0035]", -65536.00349206588, 65536.00349206588},
                {"[-2^24, 2^24]", -16777216.0, 16777216.0},
                {"[-8388607 pi, 8388607 pi]", -26353586.125051912, 26353586.125051912},
                {"finite bit patterns", 0, 0}};
  constexpr int kChunk = 1 << 16, kChunks = 1 << 9;
  for (const Range& r : ranges) {
    std::vector<double> worst(rows.size(), 0), worst_x(rows.size(), 0);
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> dist(r.lo, r.hi);
    std::vector<double> x(kChunk), y(kChunk);
    std::vector<long double> rs(kChunk), rc(kChunk);
    for (int c = 0; c < kChunks; ++c) {
      for (int i = 0; i < kChunk; ++i) {
        x[i] = r.hi > r.lo ? dist(rng) : zari_test::f64_of(rng() & 0xFFEFFFFFFFFFFFFFull);
        rs[i] = sinl(x[i]);
        rc[i] = cosl(x[i]);
      }
      for (std::size_t k = 0; k < rows.size(); ++k) {
        if (!zari_test::build_supported(rows[k].build)) continue;
        const bool sine = rows[k].op[0] == 's';
        rows[k].fn(x.data(), y.data(), kChunk);
        for (int i = 0; i < kChunk; ++i) {
          const double e = zari_test::ulp_error(y[i], sine ? rs[i] : rc[i]);
          if (e > worst[k]) worst[k] = e, worst_x[k] = x[i];
        }
      }
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if (!zari_test::build_supported(rows[k].build)) continue;
      const std::string name = zari_test::row_name(rows[k]);
      std::printf("[ ulp    ] %-16s %-26s 2^25 doubles: worst %.4f ulp at %a\n", name.c_str(),
                  r.what, worst[k], worst_x[k]);
      EXPECT_LT(worst[k], rows[k].max_ulp) << name << " " << r.what;
    }
  }
}

}  // namespace
