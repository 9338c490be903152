#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>

#include "micro_benchmarks.h"
#include "partition_planer_wisdom.h"
#include "reference_fft.h"

namespace {

using kovalt::Partition_planer_wisdom;
namespace mb = kovalt::micro_benchmarks;

TEST(CostCache, KeepsTheThreeKindsApartAndLeavesMissesUntouched) {
  auto& wisdom = Partition_planer_wisdom::instance();
  EXPECT_EQ(&wisdom, &Partition_planer_wisdom::instance());
  wisdom.set_fft_cost("kinds", 512, 0.25);
  double out = -7;
  EXPECT_FALSE(wisdom.get_cmad_cost("kinds", 512, out));
  EXPECT_FALSE(wisdom.get_mad_cost("kinds", 512, out));
  EXPECT_FALSE(wisdom.get_fft_cost("kinds", 513, out));
  EXPECT_FALSE(wisdom.get_fft_cost("kinds2", 512, out));
  EXPECT_EQ(out, -7);
  ASSERT_TRUE(wisdom.get_fft_cost("kinds", 512, out));
  EXPECT_EQ(out, 0.25);
  wisdom.set_fft_cost("kinds", 512, 0.5);
  ASSERT_TRUE(wisdom.get_fft_cost("kinds", 512, out));
  EXPECT_EQ(out, 0.5);
}

// Several plug-in instances may plan at once. Unlocked, concurrent inserts into the maps
// corrupt them (and the sanitizer build reports it).
TEST(CostCache, SurvivesConcurrentPlanners) {
  auto& wisdom = Partition_planer_wisdom::instance();
  constexpr int threads = 8, keys = 400;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&wisdom, t] {
      const std::string own = "thread" + std::to_string(t);
      for (int k = 0; k < keys; ++k) {
        wisdom.set_fft_cost(own, k, t + k);
        wisdom.set_cmad_cost("shared", k, k);
        double out = 0;
        wisdom.get_mad_cost("shared", k, out);
        wisdom.set_mad_cost("shared", k, k);
      }
    });
  for (auto& thread : pool) thread.join();
  for (int t = 0; t < threads; ++t)
    for (int k = 0; k < keys; ++k) {
      double out = -1;
      ASSERT_TRUE(wisdom.get_fft_cost("thread" + std::to_string(t), k, out));
      EXPECT_EQ(out, t + k);
      ASSERT_TRUE(wisdom.get_cmad_cost("shared", k, out));
      EXPECT_EQ(out, k);
    }
}

TEST(CostCache, BinaryArchiveRoundTrip) {
  auto& wisdom = Partition_planer_wisdom::instance();
  wisdom.set_fft_cost("archive", 64, 1.5);
  wisdom.set_cmad_cost("archive", 64, 2.5);
  wisdom.set_mad_cost("archive", 64, 3.5);
  std::stringstream stream;
  {
    boost::archive::binary_oarchive out(stream);
    out << static_cast<const Partition_planer_wisdom&>(wisdom);
  }
  wisdom.set_fft_cost("archive", 64, 0);
  wisdom.set_mad_cost("archive", 64, 0);
  {
    boost::archive::binary_iarchive in(stream);
    in >> wisdom;
  }
  double out = 0;
  ASSERT_TRUE(wisdom.get_fft_cost("archive", 64, out));
  EXPECT_EQ(out, 1.5);
  ASSERT_TRUE(wisdom.get_cmad_cost("archive", 64, out));
  EXPECT_EQ(out, 2.5);
  ASSERT_TRUE(wisdom.get_mad_cost("archive", 64, out));
  EXPECT_EQ(out, 3.5);
}

// The measurements' shared frame: the size cap, one measurement per size, the cache.
struct Measurement {
  const char* name;
  std::function<double(std::uint64_t, std::uint64_t)> measure;
  bool (Partition_planer_wisdom::*get)(const std::string&, std::uint64_t, double&) const;
};

class Measurements : public ::testing::TestWithParam<Measurement> {};

TEST_P(Measurements, MeasureOncePerSizeUpToTheCap) {
  const Measurement& m = GetParam();
  auto& wisdom = Partition_planer_wisdom::instance();
  conv_test::Counting_fft::reset();

  EXPECT_EQ(m.measure(131072, 4), 1e6);
  double out = -1;
  EXPECT_FALSE((wisdom.*m.get)("counting", 131072, out));
  EXPECT_EQ(conv_test::Counting_fft::forwards + conv_test::Counting_fft::multiply_adds, 0u);

  const double first = m.measure(131071, 4);
  EXPECT_GE(first, 0.0);
  ASSERT_TRUE((wisdom.*m.get)("counting", 131071, out));
  EXPECT_EQ(out, first);
  const auto forwards = conv_test::Counting_fft::forwards;
  const auto multiply_adds = conv_test::Counting_fft::multiply_adds;
  EXPECT_EQ(m.measure(131071, 4), first);
  EXPECT_EQ(conv_test::Counting_fft::forwards, forwards);
  EXPECT_EQ(conv_test::Counting_fft::multiply_adds, multiply_adds);
}

const Measurement measurements[] = {
    {"fft", mb::fft_cost<conv_test::Counting_fft>, &Partition_planer_wisdom::get_fft_cost},
    {"cmad", mb::complex_multiply_add_cost<conv_test::Counting_fft>, &Partition_planer_wisdom::get_cmad_cost},
    {"mad", mb::multiply_add_cost<conv_test::Counting_fft>, &Partition_planer_wisdom::get_mad_cost},
};
INSTANTIATE_TEST_SUITE_P(CostMeasurement, Measurements, ::testing::ValuesIn(measurements),
                         [](const auto& info) { return std::string(info.param.name); });

// One untimed forward transform, then one per repetition; one multiply-add per repetition.
TEST(CostMeasurement, RunsTheOperationOncePerRepetition) {
  conv_test::Counting_fft::reset();
  mb::fft_cost<conv_test::Counting_fft>(1000, 32);
  EXPECT_EQ(conv_test::Counting_fft::constructed, 1u);
  EXPECT_EQ(conv_test::Counting_fft::forwards, 33u);
  mb::complex_multiply_add_cost<conv_test::Counting_fft>(1000, 32);
  EXPECT_EQ(conv_test::Counting_fft::multiply_adds, 32u);
}

}  // namespace
