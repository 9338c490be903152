#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace ui_test
{

// Delivers what the message queue holds now: asynchronous value notifications, async updates.
void pumpMessages();

// The component painted, with its children, into an ARGB image of its size.
juce::Image render (juce::Component&);

// An empty ARGB image of the given size with a graphics context on it.
struct Canvas
{
    Canvas (int w, int h, juce::Colour background = juce::Colours::transparentBlack);
    juce::Image image;
    juce::Graphics g;
};

// Writes a PNG under tests/output/ and returns its path.
std::string writeSnapshot (const juce::Image&, const std::string& fileName);

// Bytes of a file under the source tree.
juce::MemoryBlock sourceFile (const std::string& relativePath);

} // namespace ui_test
