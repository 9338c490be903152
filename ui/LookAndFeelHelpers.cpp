#include "ui/LookAndFeelHelpers.h"

namespace UI
{

std::unique_ptr<juce::Drawable> loadDrawableFromData (const void* data, std::size_t numBytes)
{
    // JUCE 7 no longer reads drawables from value trees; its own icons are SVG documents now, and
    // so are ours.
    if (data == nullptr || numBytes == 0)
        return nullptr;

    return juce::Drawable::createFromImageData (data, numBytes);
}

juce::Colour LookAndFeelHelpers::createBaseColour (juce::Colour colour, bool hasKeyboardFocus,
                                                   bool isMouseOver, bool isButtonDown) noexcept
{
    const auto base = colour.withMultipliedSaturation (hasKeyboardFocus ? 1.3f : 0.9f);

    if (isButtonDown)
        return base.contrasting (0.2f);

    if (isMouseOver)
        return base.contrasting (0.1f);

    return base;
}

juce::TextLayout LookAndFeelHelpers::layoutTooltipText (const juce::String& text, juce::Colour colour) noexcept
{
    constexpr float fontHeight = 13.0f;
    constexpr float maxWidth = 400.0f;

    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, juce::Font (fontHeight, juce::Font::bold), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, maxWidth);
    return layout;
}

} // namespace UI
