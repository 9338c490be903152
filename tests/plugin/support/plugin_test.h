#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <sstream>
#include <string>

namespace plugin_test
{
// Runs every message posted to the message thread (the test's main thread).
void dispatchPendingMessages();

// Collects what the plug-in writes to the standard streams while it lives.
class CapturedStreams
{
public:
    CapturedStreams();
    ~CapturedStreams();
    std::ostringstream log, err, out;

private:
    std::streambuf* oldLog;
    std::streambuf* oldErr;
    std::streambuf* oldOut;
};

std::string stateText (juce::AudioProcessor& processor);
void restore (juce::AudioProcessor& processor, const std::string& text);
juce::AudioBuffer<float> noise (int channels, int samples, juce::uint32 seed);
// The log text without the convolver's gain lines ("IR Gain: ..."), which follow every loaded
// response and whose values depend on the host rate.
std::string withoutGainLines (const std::string& log);
} // namespace plugin_test
