#include "ui/LookAndFeel.h"

namespace UI
{

juce::AlertWindow* LookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                   const juce::String& button1, const juce::String& button2,
                                                   const juce::String& button3, juce::MessageBoxIconType iconType,
                                                   int numButtons, juce::Component* associatedComponent)
{
    return juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                    numButtons, associatedComponent);
}

void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                                juce::TextLayout& layout)
{
    juce::LookAndFeel_V4::drawAlertBox (g, window, textArea, layout);
}

int LookAndFeel::getAlertBoxWindowFlags()
{
    return juce::LookAndFeel_V2::getAlertBoxWindowFlags();
}

juce::Array<int> LookAndFeel::getWidthsForTextButtons (juce::AlertWindow& window,
                                                       const juce::Array<juce::TextButton*>& buttons)
{
    return juce::LookAndFeel_V2::getWidthsForTextButtons (window, buttons);
}

int LookAndFeel::getAlertWindowButtonHeight()
{
    return juce::LookAndFeel_V4::getAlertWindowButtonHeight();
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    return juce::LookAndFeel_V4::getAlertWindowTitleFont();
}

juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return juce::LookAndFeel_V4::getAlertWindowMessageFont();
}

juce::Font LookAndFeel::getAlertWindowFont()
{
    return juce::LookAndFeel_V4::getAlertWindowFont();
}

} // namespace UI
