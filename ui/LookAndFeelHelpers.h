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
}

} // namespace UI
