// A render thread processes blocks while the message thread writes settings, reloads and
// restores states: the ThreadSanitizer build runs this to show the settings and the processing
// lock keep the threads apart.
#include "PluginProcessor.h"
#include "support/plugin_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using plugin_test::CapturedStreams;

TEST (Threads, SettingsAndStateChangeWhileAnotherThreadRenders)
{
    VelmoraAudioProcessor processor;
    CapturedStreams quiet;
    processor.setRateAndBufferSizeDetails (48000.0, 128);
    processor.prepareToPlay (48000.0, 128);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread render ([&] {
        auto buffer = plugin_test::noise (2, 128, 1);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
            ++blocks;
        }
    });

    const char* const states[] = {
        R"({"speakerModel": "QX8", "processingEnabled": false})",
        R"({"bassModel": "Linear", "hardBypass": true})",
        R"({"phaseModel": "Minimum_Phase", "hardBypass": false, "processingEnabled": true})",
    };
    for (int i = 0; i < 60; ++i)
    {
        processor.processingEnabled = (i % 3) != 0;
        processor.hardBypass = (i % 7) == 0;
        processor.speakerModel = static_cast<SpeakerModel> (i % 4);
        processor.phaseModel = static_cast<PhaseModel> (i % 3);
        processor.reloadIRFromInternalState();
        plugin_test::restore (processor, states[i % 3]);
        // A restore on yet another thread, as some hosts do.
        std::thread host ([&] { plugin_test::restore (processor, states[(i + 1) % 3]); });
        host.join();
        plugin_test::dispatchPendingMessages();
    }
    stop = true;
    render.join();
    EXPECT_GT (blocks.load(), 0);
}
} // namespace
