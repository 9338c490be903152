#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

#include "Delay.h"

// The dry path: one delay line per channel, all with one delay. Lines follow the buffer's channel
// count and the stored delay at every process call.
class SimpleMultichannelDelay
{
public:
    // Takes effect at the next process call.
    void setDelay (std::uint64_t d) { delay = d; }
    void process (juce::AudioBuffer<float>& buffer);

    std::uint64_t getDelay() const { return delay; }
    const std::vector<stk::Delay>& getLines() const { return lines; }

private:
    std::vector<stk::Delay> lines;
    std::uint64_t delay = 0;
};
