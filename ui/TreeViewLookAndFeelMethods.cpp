#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                            juce::Colour backgroundColour, bool isOpen, bool isMouseOver)
{
    juce::LookAndFeel_V3::drawTreeviewPlusMinusBox (g, area, backgroundColour, isOpen, isMouseOver);
}

bool LookAndFeel::areLinesDrawnForTreeView (juce::TreeView& tree)
{
    return juce::LookAndFeel_V3::areLinesDrawnForTreeView (tree);
}

int LookAndFeel::getTreeViewIndentSize (juce::TreeView& tree)
{
    return juce::LookAndFeel_V3::getTreeViewIndentSize (tree);
}

} // namespace UI
