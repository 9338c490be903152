#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "scheduler.h"

namespace {

// Records the bin range of every multiply-add it is asked for.
struct Recording_fft {
  static inline std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
  static void multiply_add(kovalt::Spectrum&, const kovalt::Spectrum&, const kovalt::Spectrum&,
                           std::uint64_t begin, std::uint64_t end) {
    runs.emplace_back(begin, end);
  }
};

using Scheduler = kovalt::Scheduler<Recording_fft>;
using Runs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

TEST(Scheduler, RunsEachJobOnceInQueueOrder) {
  Recording_fft::runs.clear();
  kovalt::Spectrum acc(24), a(24), b(24);
  Scheduler scheduler;
  scheduler.process();  // empty: nothing happens
  EXPECT_TRUE(Recording_fft::runs.empty());

  for (std::uint64_t begin : {0, 8, 16}) scheduler.push(Scheduler::Job(acc, a, b, begin, begin + 8));
  EXPECT_EQ(scheduler.size(), 3u);
  scheduler.process();
  EXPECT_EQ(Recording_fft::runs, (Runs{{0, 8}}));
  EXPECT_EQ(scheduler.size(), 2u);

  // Jobs queued after some have run still come after them.
  scheduler.push(Scheduler::Job(acc, a, b, 24, 24));
  scheduler.process_all();
  EXPECT_EQ(Recording_fft::runs, (Runs{{0, 8}, {8, 16}, {16, 24}, {24, 24}}));
  EXPECT_EQ(scheduler.size(), 0u);
  scheduler.process_all();
  EXPECT_EQ(Recording_fft::runs.size(), 4u);
}

TEST(Scheduler, DiscardsQueuedJobsUnrunAndCopiesStartEmpty) {
  Recording_fft::runs.clear();
  kovalt::Spectrum acc(16), a(16), b(16);
  {
    Scheduler scheduler;
    scheduler.push(Scheduler::Job(acc, a, b, 0, 8));
    scheduler.push(Scheduler::Job(acc, a, b, 8, 16));
    // A copy's owner has spectra of its own; the jobs here refer to the original's.
    Scheduler copy(scheduler);
    EXPECT_EQ(copy.size(), 0u);
    copy.process_all();
  }
  EXPECT_TRUE(Recording_fft::runs.empty());
}

}  // namespace
