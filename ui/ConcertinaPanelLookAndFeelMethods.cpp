#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawConcertinaPanelHeader (juce::Graphics& g, const juce::Rectangle<int>& area, bool isMouseOver,
                                             bool isMouseDown, juce::ConcertinaPanel& concertina,
                                             juce::Component& panel)
{
    juce::LookAndFeel_V4::drawConcertinaPanelHeader (g, area, isMouseOver, isMouseDown, concertina, panel);
}

} // namespace UI
