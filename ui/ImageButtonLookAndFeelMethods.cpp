#include "ui/LookAndFeel.h"

namespace UI
{

void LookAndFeel::drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                                   int imageH, const juce::Colour& overlayColour, float imageOpacity,
                                   juce::ImageButton& button)
{
    juce::LookAndFeel_V2::drawImageButton (g, image, imageX, imageY, imageW, imageH, overlayColour, imageOpacity,
                                           button);
}

} // namespace UI
