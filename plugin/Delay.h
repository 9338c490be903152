#pragma once

#include <cstdint>
#include <vector>

namespace stk
{
// A ring-buffer delay line of whole samples. The ring only grows, so a line keeps its history
// through every change of delay.
class Delay
{
public:
    explicit Delay (std::uint64_t delay = 0, std::uint64_t maxDelay = 4095);

    // Refused, with a message on the error stream, when d does not fit the ring.
    void setDelay (std::uint64_t d);
    // Lengthens the ring to m + 1 entries; never shortens it.
    void setMaximumDelay (std::uint64_t m);

    std::uint64_t getDelay() const { return delay; }
    std::uint64_t getMaximumDelay() const { return inputs.size() - 1; }

    // Writes before it reads, so delay 0 returns x itself.
    float tick (float x)
    {
        inputs[inPoint] = x;
        if (++inPoint == inputs.size())
            inPoint = 0;
        const auto y = inputs[outPoint];
        if (++outPoint == inputs.size())
            outPoint = 0;
        return y;
    }

private:
    std::vector<float> inputs;
    std::uint64_t inPoint = 0;
    std::uint64_t outPoint = 0;
    std::uint64_t delay = 0;
};
} // namespace stk
