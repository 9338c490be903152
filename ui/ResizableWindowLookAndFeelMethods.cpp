#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    juce::LookAndFeel_V2::drawCornerResizer (g, w, h, isMouseOver, isMouseDragging);
}

void LookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border)
{
    juce::LookAndFeel_V2::drawResizableFrame (g, w, h, border);
}

void LookAndFeel::fillResizableWindowBackground (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                                 juce::ResizableWindow& window)
{
    juce::LookAndFeel_V2::fillResizableWindowBackground (g, w, h, border, window);
}

void LookAndFeel::drawResizableWindowBorder (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                             juce::ResizableWindow& window)
{
    juce::LookAndFeel_V2::drawResizableWindowBorder (g, w, h, border, window);
}

} // namespace UI
