#include "ui/LookAndFeel.h"

namespace UI
{

bool LookAndFeel::areScrollbarButtonsVisible()
{
    return juce::LookAndFeel_V3::areScrollbarButtonsVisible();
}

void LookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height,
                                       int buttonDirection, bool isScrollbarVertical, bool isMouseOver,
                                       bool isButtonDown)
{
    juce::LookAndFeel_V2::drawScrollbarButton (g, bar, width, height, buttonDirection, isScrollbarVertical,
                                               isMouseOver, isButtonDown);
}

void LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                 bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                 bool isMouseOver, bool isMouseDown)
{
    juce::LookAndFeel_V4::drawScrollbar (g, bar, x, y, width, height, isScrollbarVertical, thumbStartPosition,
                                         thumbSize, isMouseOver, isMouseDown);
}

juce::ImageEffectFilter* LookAndFeel::getScrollbarEffect()
{
    return juce::LookAndFeel_V2::getScrollbarEffect();
}

int LookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& bar)
{
    return juce::LookAndFeel_V2::getMinimumScrollbarThumbSize (bar);
}

int LookAndFeel::getDefaultScrollbarWidth()
{
    return juce::LookAndFeel_V4::getDefaultScrollbarWidth();
}

int LookAndFeel::getScrollbarButtonSize (juce::ScrollBar& bar)
{
    return juce::LookAndFeel_V2::getScrollbarButtonSize (bar);
}

} // namespace UI
