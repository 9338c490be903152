#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    juce::LookAndFeel_V2::drawLabel (g, label);
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    return juce::LookAndFeel_V2::getLabelFont (label);
}

} // namespace UI
