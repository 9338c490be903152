#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "partition_planer.h"
#include "partition_planer_wisdom.h"
#include "reference_fft.h"
#include "support.h"

namespace {

using kovalt::Partition_planer;

// Each planning adapter files its costs under a name of its own, so the tests' cost models do
// not meet in the process-wide cache. It counts what it runs: a fully cached planning runs none.
template <int Id>
struct Planning_fft : conv_test::Counting_fft {
  using Counting_fft::Counting_fft;
  static std::string get_name() { return "planning" + std::to_string(Id); }
};

std::vector<std::pair<std::uint32_t, std::uint32_t>> runs(const Partition_planer::Plan& plan) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  for (const auto& run : plan.blocks) out.emplace_back(run.count, run.size);
  return out;
}
using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST(PartitionPlanner, ShortResponses) {
  constexpr std::uint64_t B = 64;
  const conv_test::Cost_model model;
  model.fill(Planning_fft<0>::get_name(), B);
  conv_test::Counting_fft::reset();
  const auto plan = [&](std::uint64_t L) { return Partition_planer::plan<Planning_fft<0>>(L, B, 32); };

  const auto shorter = plan(40);
  EXPECT_EQ(runs(shorter), (Runs{{1, 1}}));
  EXPECT_EQ(shorter.totalLength, B);
  EXPECT_EQ(shorter.blockSize, B);
  EXPECT_DOUBLE_EQ(shorter.cost, 2 * model.mad(B) + 2 * model.fft(2 * B) + model.cmad(2 * B));

  const auto equal = plan(B);
  EXPECT_EQ(runs(equal), (Runs{{1, 1}}));
  EXPECT_EQ(equal.totalLength, B);

  // One whole block and a remainder: a second one-block partition covers it.
  const auto one_and_half = plan(B + B / 2);
  EXPECT_EQ(runs(one_and_half), (Runs{{2, 1}}));
  EXPECT_EQ(one_and_half.totalLength, 2 * B);

  const auto two = plan(2 * B);
  EXPECT_EQ(runs(two), (Runs{{2, 1}}));
  EXPECT_EQ(two.totalLength, 2 * B);
  EXPECT_DOUBLE_EQ(two.cost, model.cmad(2 * B) + 2 * model.mad(B));

  // Three blocks: three one-block partitions are cheaper under this model than one block, one
  // block and a two-block partition (a new stage with transforms of 4B).
  const auto three = plan(3 * B);
  EXPECT_EQ(runs(three), (Runs{{3, 1}}));
  EXPECT_DOUBLE_EQ(three.cost, 2 * (model.cmad(2 * B) + 2 * model.mad(B)));

  EXPECT_EQ(conv_test::Counting_fft::constructed, 0u);
  EXPECT_EQ(conv_test::Counting_fft::multiply_adds, 0u);
}

TEST(PartitionPlanner, TakesTheTwoBlockPartitionWhenItIsCheaper) {
  constexpr std::uint64_t B = 64;
  const conv_test::Cost_model model;
  const std::string name = Planning_fft<1>::get_name();
  model.fill(name, B);
  // A stage of two-block partitions that costs almost nothing.
  auto& wisdom = kovalt::Partition_planer_wisdom::instance();
  wisdom.set_fft_cost(name, 4 * B, 0);
  wisdom.set_cmad_cost(name, 4 * B, 0);

  const auto plan = Partition_planer::plan<Planning_fft<1>>(3 * B, B, 32);
  // It can start no earlier than block 2: one block, one block, then the pair.
  EXPECT_EQ(runs(plan), (Runs{{2, 1}, {1, 2}}));
  EXPECT_EQ(plan.totalLength, 4 * B);
  EXPECT_DOUBLE_EQ(plan.cost, model.cmad(2 * B) + 2 * model.mad(B) + 2 * model.mad(B));
}

// The shape every plan must have for the convolver to build stages from it.
TEST(PartitionPlanner, PlansAreValidCuttings) {
  const conv_test::Cost_model model;
  const std::string name = Planning_fft<2>::get_name();
  for (std::uint64_t B : {32u, 64u, 100u}) {
    model.fill(name, B);
    for (std::uint64_t L : {std::uint64_t{1}, B - 1, B, B + 1, 2 * B + 3, 5 * B, 17 * B + 5, 40 * B,
                            100 * B + 7, 1000 * B}) {
      SCOPED_TRACE("B = " + std::to_string(B) + ", L = " + std::to_string(L));
      const auto plan = Partition_planer::plan<Planning_fft<2>>(L, B, 32);
      ASSERT_FALSE(plan.blocks.empty());
      EXPECT_EQ(plan.blocks.front().size, 1u);
      std::uint64_t start = 0;  // in blocks
      for (std::size_t r = 0; r < plan.blocks.size(); ++r) {
        const auto run = plan.blocks[r];
        EXPECT_GE(run.count, 1u);
        if (r > 0) {
          const auto previous = plan.blocks[r - 1].size;
          EXPECT_GT(run.size, previous);
          EXPECT_EQ(run.size % previous, 0u);
          const auto ratio = run.size / previous;
          EXPECT_EQ(ratio & (ratio - 1), 0u) << "sizes grow by powers of two";
          // A stage needs its first partition at least its length minus one block in.
          EXPECT_GE(start, run.size);
        }
        start += std::uint64_t{run.count} * run.size;
      }
      EXPECT_EQ(plan.totalLength, start * B);
      EXPECT_GE(plan.totalLength, L);
      EXPECT_GE(plan.cost, 0.0);
    }
  }
  // The long responses used partitions longer than one block.
  model.fill(name, 32);
  const auto long_plan = Partition_planer::plan<Planning_fft<2>>(1000 * 32, 32, 32);
  EXPECT_GE(long_plan.blocks.size(), 2u);
}

}  // namespace
