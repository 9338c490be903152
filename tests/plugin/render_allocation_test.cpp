// Once prepared, the processor renders without touching the heap: the wet and dry copies, the
// convolver's output and queues and the delay lines are all sized off the render thread. Its
// own program, because it counts every allocation of the process (and not in the sanitizer
// trees, whose runtimes own the allocator).
#include "PluginProcessor.h"
#include "support/plugin_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

namespace
{
std::atomic<bool> counting { false };
std::atomic<long> allocations { 0 };

void count()
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

// The framework's buffers take their memory from malloc, not from operator new (which comes here
// too): the C allocator itself is counted, forwarding to the C library's own.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    count();
    return __libc_malloc (size);
}
void* calloc (std::size_t n, std::size_t size)
{
    count();
    return __libc_calloc (n, size);
}
void* realloc (void* p, std::size_t size)
{
    count();
    return __libc_realloc (p, size);
}
void free (void* p) { __libc_free (p); }
}

namespace
{
TEST (Render, AllocatesNothingOnceTheFirstBlocksHaveRun)
{
    VelmoraAudioProcessor processor;
    {
        plugin_test::CapturedStreams quiet;
        processor.setRateAndBufferSizeDetails (48000.0, 480);
        processor.prepareToPlay (48000.0, 480);
    }
    // Calls of the maximum, shorter ones that end inside the engine's blocks, single samples, and
    // calls beyond the maximum, which some hosts send.
    std::vector<juce::AudioBuffer<float>> calls;
    for (const int n : { 480, 240, 1, 1000, 77 })
        calls.push_back (plugin_test::noise (2, n, static_cast<juce::uint32> (n)));
    juce::MidiBuffer midi;
    for (int b = 0; b < 400; ++b)
    {
        // Switching processing gives fades.
        processor.processingEnabled = (b / 50) % 2 == 0;
        auto& block = calls[static_cast<std::size_t> (b) % calls.size()];
        counting = b >= 8; // the delay lines and the convolver's queues fill in the first blocks
        processor.processBlock (block, midi);
        counting = false;
        block.applyGain (2.0f); // keeps the signal from decaying to denormals and zeros
    }
    EXPECT_EQ (allocations.load(), 0);
}
} // namespace
