#include "ui/LookAndFeel.h"

namespace UI
{

int LookAndFeel::getTabButtonSpaceAroundImage()
{
    return juce::LookAndFeel_V3::getTabButtonSpaceAroundImage();
}

int LookAndFeel::getTabButtonOverlap (int tabDepth)
{
    return juce::LookAndFeel_V3::getTabButtonOverlap (tabDepth);
}

int LookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    return juce::LookAndFeel_V2::getTabButtonBestWidth (button, tabDepth);
}

juce::Rectangle<int> LookAndFeel::getTabButtonExtraComponentBounds (const juce::TabBarButton& button,
                                                                    juce::Rectangle<int>& textArea,
                                                                    juce::Component& extraComp)
{
    return juce::LookAndFeel_V2::getTabButtonExtraComponentBounds (button, textArea, extraComp);
}

void LookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    juce::LookAndFeel_V3::drawTabButton (button, g, isMouseOver, isMouseDown);
}

void LookAndFeel::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                     bool isMouseDown)
{
    juce::LookAndFeel_V2::drawTabButtonText (button, g, isMouseOver, isMouseDown);
}

void LookAndFeel::drawTabbedButtonBarBackground (juce::TabbedButtonBar& bar, juce::Graphics& g)
{
    juce::LookAndFeel_V2::drawTabbedButtonBarBackground (bar, g);
}

void LookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h)
{
    juce::LookAndFeel_V3::drawTabAreaBehindFrontButton (bar, g, w, h);
}

void LookAndFeel::createTabButtonShape (juce::TabBarButton& button, juce::Path& p, bool isMouseOver,
                                       bool isMouseDown)
{
    juce::LookAndFeel_V2::createTabButtonShape (button, p, isMouseOver, isMouseDown);
}

void LookAndFeel::fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& p,
                                     bool isMouseOver, bool isMouseDown)
{
    juce::LookAndFeel_V2::fillTabButtonShape (button, g, p, isMouseOver, isMouseDown);
}

juce::Button* LookAndFeel::createTabBarExtrasButton()
{
    return juce::LookAndFeel_V2::createTabBarExtrasButton();
}

} // namespace UI
