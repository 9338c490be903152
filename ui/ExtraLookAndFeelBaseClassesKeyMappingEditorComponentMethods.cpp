#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawKeymapChangeButton (juce::Graphics& g, int width, int height, juce::Button& button,
                                          const juce::String& keyDescription)
{
    juce::LookAndFeel_V3::drawKeymapChangeButton (g, width, height, button, keyDescription);
}

} // namespace UI
