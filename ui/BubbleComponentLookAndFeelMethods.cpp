#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                              const juce::Rectangle<float>& body)
{
    juce::LookAndFeel_V2::drawBubble (g, bubble, tip, body);
}

} // namespace UI
