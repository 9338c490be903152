#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    juce::LookAndFeel_V3::drawTableHeaderBackground (g, header);
}

void LookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                         const juce::String& columnName, int columnId, int width, int height,
                                         bool isMouseOver, bool isMouseDown, int columnFlags)
{
    juce::LookAndFeel_V2::drawTableHeaderColumn (g, header, columnName, columnId, width, height, isMouseOver,
                                                 isMouseDown, columnFlags);
}

} // namespace UI
