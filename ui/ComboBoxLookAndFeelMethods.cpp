#include "ui/LookAndFeel.h"
#include "ui/LookAndFeelHelpers.h"

namespace UI
{

namespace
{
    float comboFontHeight (const juce::ComboBox& box)
    {
        return juce::jmin (16.0f, (float) box.getHeight() * 0.85f);
    }
}

void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                juce::ComboBox& box)
{
    const float alpha = box.isEnabled() ? 0.9f : 0.2f;

    g.setColour (box.findColour (juce::ComboBox::outlineColourId).withAlpha (alpha));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);

    const int mid = height / 2;
    juce::Path arrow;
    arrow.addTriangle ((float) (width - 20), (float) (mid - 4), (float) (width - 14), (float) (mid + 4),
                       (float) (width - 8), (float) (mid - 4));
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (alpha));
    g.fillPath (arrow);

    // The visible text is drawn here, centred, whatever the box's own justification says; the
    // box's label stays transparent (see positionComboBoxText).
    const juce::Font font (comboFontHeight (box));
    juce::AttributedString text;
    text.setJustification (juce::Justification::centred);
    text.append (box.getText(), font, juce::Colours::white);
    text.setFont (juce::Range<int> (LookAndFeelHelpers::modelNumberFirst, LookAndFeelHelpers::modelNumberEnd), font.boldened());
    text.draw (g, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height));
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return juce::LookAndFeel_V4::getComboBoxFont (box);
}

juce::Label* LookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    return juce::LookAndFeel_V2::createComboBoxTextBox (box);
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
    label.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
    label.setJustificationType (juce::Justification::centred);
}

} // namespace UI
