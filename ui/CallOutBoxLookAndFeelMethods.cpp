#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                            juce::Image& cachedImage)
{
    juce::LookAndFeel_V4::drawCallOutBoxBackground (box, g, path, cachedImage);
}

int LookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox& box)
{
    return juce::LookAndFeel_V2::getCallOutBoxBorderSize (box);
}

} // namespace UI
