#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace UI
{

// A slider's text box. It swallows the mouse wheel, so turning the wheel over the number never
// moves the slider or scrolls what lies behind it.
class SliderLabelComp : public juce::Label
{
public:
    SliderLabelComp() : juce::Label ({}, {}) {}

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
};

} // namespace UI
