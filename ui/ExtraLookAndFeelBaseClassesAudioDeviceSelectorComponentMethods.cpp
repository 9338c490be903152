#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawLevelMeter (juce::Graphics& g, int width, int height, float level)
{
    juce::LookAndFeel_V4::drawLevelMeter (g, width, height, level);
}

} // namespace UI
