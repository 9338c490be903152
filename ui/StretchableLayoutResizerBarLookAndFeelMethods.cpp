#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool isVerticalBar,
                                                   bool isMouseOver, bool isMouseDragging)
{
    juce::LookAndFeel_V4::drawStretchableLayoutResizerBar (g, w, h, isVerticalBar, isMouseOver, isMouseDragging);
}

} // namespace UI
