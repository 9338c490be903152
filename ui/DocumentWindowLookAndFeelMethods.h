#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace UI
{

// A title-bar button: its symbol on the colour scheme's widget background, inverted on hover.
class LookAndFeel_V4_DocumentWindowButton : public juce::Button
{
public:
    LookAndFeel_V4_DocumentWindowButton (const juce::String& name, juce::Colour colour, const juce::Path& normalShape,
                                         const juce::Path& toggledShape);

    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Colour colour;
    juce::Path normalShape;
    juce::Path toggledShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel_V4_DocumentWindowButton)
};

} // namespace UI
