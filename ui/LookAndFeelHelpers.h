#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>

namespace UI
{

// Parses a drawable from embedded bytes; null when they do not describe one. The caller owns it.
std::unique_ptr<juce::Drawable> loadDrawableFromData (const void* data, std::size_t numBytes);

namespace LookAndFeelHelpers
{
    // The face colour of a button-like control in its current interaction state.
    juce::Colour createBaseColour (juce::Colour colour, bool hasKeyboardFocus, bool isMouseOver, bool isButtonDown) noexcept;

    // Tooltips are measured and drawn from the same layout, so their bounds always fit the text.
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) noexcept;

    // The model number of a name such as "Kelm X4" sits at these character positions: the
    // chooser and its menu set it in bold.
    constexpr int modelNumberFirst = 5;
    constexpr int modelNumberEnd = 8;
}

} // namespace UI
