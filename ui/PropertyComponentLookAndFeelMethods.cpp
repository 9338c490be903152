#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawPropertyPanelSectionHeader (juce::Graphics& g, const juce::String& name, bool isOpen,
                                                  int width, int height)
{
    juce::LookAndFeel_V4::drawPropertyPanelSectionHeader (g, name, isOpen, width, height);
}

void LookAndFeel::drawPropertyComponentBackground (juce::Graphics& g, int width, int height,
                                                   juce::PropertyComponent& component)
{
    juce::LookAndFeel_V4::drawPropertyComponentBackground (g, width, height, component);
}

void LookAndFeel::drawPropertyComponentLabel (juce::Graphics& g, int width, int height,
                                              juce::PropertyComponent& component)
{
    juce::LookAndFeel_V4::drawPropertyComponentLabel (g, width, height, component);
}

juce::Rectangle<int> LookAndFeel::getPropertyComponentContentPosition (juce::PropertyComponent& component)
{
    return juce::LookAndFeel_V4::getPropertyComponentContentPosition (component);
}

} // namespace UI
