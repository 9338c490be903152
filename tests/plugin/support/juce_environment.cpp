#include "support/plugin_test.h"

#include <gtest/gtest.h>

namespace juce
{
// The Linux message queue's own dispatch step (the framework's modal loops are off in plug-ins).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace plugin_test
{
namespace
{
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override
    {
        dispatchPendingMessages();
        juce.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
} // namespace

void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

CapturedStreams::CapturedStreams()
    : oldLog (std::clog.rdbuf (log.rdbuf())), oldErr (std::cerr.rdbuf (err.rdbuf())), oldOut (std::cout.rdbuf (out.rdbuf()))
{
}

CapturedStreams::~CapturedStreams()
{
    std::clog.rdbuf (oldLog);
    std::cerr.rdbuf (oldErr);
    std::cout.rdbuf (oldOut);
}

std::string stateText (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    CapturedStreams quiet;
    processor.getStateInformation (block);
    return block.toString().toStdString();
}

void restore (juce::AudioProcessor& processor, const std::string& text)
{
    processor.setStateInformation (text.data(), static_cast<int> (text.size()));
}

juce::AudioBuffer<float> noise (int channels, int samples, juce::uint32 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}

std::string withoutGainLines (const std::string& log)
{
    std::istringstream lines (log);
    std::string line, kept;
    while (std::getline (lines, line))
        if (line.rfind ("IR Gain: ", 0) != 0)
            kept += line + "\n";
    return kept;
}
} // namespace plugin_test
