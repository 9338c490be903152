// The render path allocates nothing once an impulse response is installed: jobs, FIFOs, histories
// and the output buffer are all sized off the audio thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "convolver.h"
#include "reference_fft.h"
#include "support.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(Convolver, RenderPathDoesNotAllocate) {
  constexpr int B = 64;
  conv_test::Cost_model().fill(conv_test::Reference_fft::get_name(), B);
  // Whole blocks, calls that end inside a block, and calls longer than the bound.
  for (int n : {B, B / 4, 3 * B + 5}) {
    SCOPED_TRACE("calls of " + std::to_string(n));
    kovalt::Convolver convolver(48000, B);
    juce::AudioBuffer<float> ir(1, B * 100);
    for (int i = 0; i < ir.getNumSamples(); ++i) ir.setSample(0, i, 1.0f / static_cast<float>(i + 1));
    {
      conv_test::Capture out(std::cout), log(std::clog);
      ASSERT_TRUE(convolver.install_ir<conv_test::Reference_fft>(
          ir, 48000, 2, [](const double* in, std::uint64_t, double* y, std::uint64_t L) {
            std::copy(in, in + L, y);
          }));
    }
    ASSERT_GE(convolver.get_plan().blocks.size(), 3u) << "deferred jobs in several stages";
    juce::AudioBuffer<float> block(2, n);
    allocations = 0;
    for (int i = 0; i < 200; ++i) {
      for (int c = 0; c < 2; ++c)
        for (int s = 0; s < n; ++s) block.setSample(c, s, static_cast<float>((i * n + s) % 7) - 3.0f);
      counting = true;  // every buffer is sized by the installation
      convolver.process_block(block, 2);
      counting = false;
    }
    EXPECT_EQ(allocations.load(), 0);
  }
}

}  // namespace
