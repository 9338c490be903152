#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawLasso (juce::Graphics& g, juce::Component& lassoComp)
{
    juce::LookAndFeel_V2::drawLasso (g, lassoComp);
}

} // namespace UI
