#include "ui/LookAndFeel.h"

namespace UI
{

juce::Button* LookAndFeel::createFilenameComponentBrowseButton (const juce::String& text)
{
    return juce::LookAndFeel_V2::createFilenameComponentBrowseButton (text);
}

void LookAndFeel::layoutFilenameComponent (juce::FilenameComponent& component, juce::ComboBox* filenameBox,
                                          juce::Button* browseButton)
{
    juce::LookAndFeel_V2::layoutFilenameComponent (component, filenameBox, browseButton);
}

} // namespace UI
