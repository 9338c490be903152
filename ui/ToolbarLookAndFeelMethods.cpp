#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::paintToolbarBackground (juce::Graphics& g, int width, int height, juce::Toolbar& toolbar)
{
    juce::LookAndFeel_V4::paintToolbarBackground (g, width, height, toolbar);
}

juce::Button* LookAndFeel::createToolbarMissingItemsButton (juce::Toolbar& toolbar)
{
    return juce::LookAndFeel_V2::createToolbarMissingItemsButton (toolbar);
}

void LookAndFeel::paintToolbarButtonBackground (juce::Graphics& g, int width, int height, bool isMouseOver,
                                                bool isMouseDown, juce::ToolbarItemComponent& item)
{
    juce::LookAndFeel_V2::paintToolbarButtonBackground (g, width, height, isMouseOver, isMouseDown, item);
}

void LookAndFeel::paintToolbarButtonLabel (juce::Graphics& g, int x, int y, int width, int height,
                                           const juce::String& text, juce::ToolbarItemComponent& item)
{
    juce::LookAndFeel_V4::paintToolbarButtonLabel (g, x, y, width, height, text, item);
}

} // namespace UI
