#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                        bool isMouseOver, bool isButtonDown)
{
    juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, isMouseOver, isButtonDown);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return juce::LookAndFeel_V2::getTextButtonFont (button, buttonHeight);
}

int LookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    return juce::LookAndFeel_V2::getTextButtonWidthToFitText (button, buttonHeight);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isMouseOver, bool isButtonDown)
{
    juce::LookAndFeel_V2::drawButtonText (g, button, isMouseOver, isButtonDown);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver,
                                    bool isButtonDown)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    const int side = juce::jmin (w, h);

    drawTickBox (g, button, 4.0f, 4.0f, (float) (side - 8), (float) (side - 8), button.getToggleState(),
                 button.isEnabled(), isMouseOver, isButtonDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (juce::jmin (15.0f, (float) h * 0.75f));

    if (! button.isEnabled())
        g.setOpacity (0.5f);

    if (button.getButtonText().isNotEmpty())
        g.drawFittedText (button.getButtonText(), side + 2, 0, w - side - 4, h, juce::Justification::centredLeft, 10);
}

void LookAndFeel::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    juce::LookAndFeel_V2::changeToggleButtonWidthToFitText (button);
}

void LookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                               bool ticked, bool /*isEnabled*/, bool isMouseOver, bool isButtonDown)
{
    // A ring, and a dot inside it when ticked; the ring keeps one colour whether enabled or not.
    const float alpha = (isMouseOver && ! isButtonDown) ? 0.8f : 1.0f;
    const juce::Rectangle<float> box (x, y, w, h);

    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId).withAlpha (alpha));
    g.drawEllipse (box, 2.0f);

    if (ticked)
    {
        const float inset = 0.34f * w;
        const juce::Rectangle<float> dot (x + inset, y + inset, juce::jmax (0.0f, w - 2.0f * inset),
                                          juce::jmax (0.0f, h - 2.0f * inset));
        g.setColour (component.findColour (juce::ToggleButton::tickColourId).withAlpha (alpha));
        g.fillEllipse (dot);
    }
}

void LookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool isMouseOver,
                                      bool isButtonDown)
{
    juce::LookAndFeel_V2::drawDrawableButton (g, button, isMouseOver, isButtonDown);
}

} // namespace UI
