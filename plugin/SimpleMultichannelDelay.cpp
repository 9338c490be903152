#include "SimpleMultichannelDelay.h"

void SimpleMultichannelDelay::process (juce::AudioBuffer<float>& buffer)
{
    const auto channels = static_cast<std::size_t> (buffer.getNumChannels());
    if (lines.size() > channels)
        lines.erase (lines.begin() + static_cast<std::ptrdiff_t> (channels), lines.end());
    while (lines.size() < channels)
        lines.emplace_back (0, 4095);

    for (auto& line : lines)
    {
        if (line.getDelay() != delay)
        {
            // Grow first, so the change never fails.
            line.setMaximumDelay (delay + 1);
            line.setDelay (delay);
        }
    }

    if (channels == 0)
        return;

    const auto n = buffer.getNumSamples();
    for (std::size_t ch = 0; ch < channels; ++ch)
    {
        auto* samples = buffer.getWritePointer (static_cast<int> (ch));
        auto& line = lines[ch];
        for (int i = 0; i < n; ++i)
            samples[i] = line.tick (samples[i]);
    }
}
