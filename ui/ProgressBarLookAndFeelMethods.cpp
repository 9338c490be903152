#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                   double progress, const juce::String& textToShow)
{
    juce::LookAndFeel_V4::drawProgressBar (g, bar, width, height, progress, textToShow);
}

bool LookAndFeel::isProgressBarOpaque (juce::ProgressBar& bar)
{
    // A bar whose background lets nothing through can skip its parent's repaint.
    return bar.findColour (juce::ProgressBar::backgroundColourId).isOpaque();
}

} // namespace UI
