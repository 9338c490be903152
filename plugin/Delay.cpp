#include "Delay.h"

#include <iostream>

namespace stk
{
Delay::Delay (std::uint64_t delayIn, std::uint64_t maxDelay) : inputs (maxDelay + 1, 0.0f)
{
    if (maxDelay < delayIn)
        std::cerr << "Delay::Delay: maxDelay must be > than delay argument!\n";
    setDelay (delayIn);
}

void Delay::setDelay (std::uint64_t d)
{
    if (d > inputs.size() - 1)
    {
        std::cerr << "Delay::setDelay: argument (" << d << ") greater than maximum!\n";
        return;
    }
    outPoint = inPoint >= d ? inPoint - d : inPoint + inputs.size() - d;
    delay = d;
}

void Delay::setMaximumDelay (std::uint64_t m)
{
    if (m < inputs.size())
        return;
    // New zeros go after the old end; the positions stay, so the line reads the zeros in turn.
    inputs.resize (m + 1, 0.0f);
}
} // namespace stk
