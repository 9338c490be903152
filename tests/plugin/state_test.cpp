#include "PluginProcessor.h"
#include "support/plugin_test.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using plugin_test::CapturedStreams;
using plugin_test::dispatchPendingMessages;
using plugin_test::restore;
using plugin_test::stateText;

const std::string defaultState = R"({"hardBypass": false, "processingEnabled": true, "phaseModel": "Full_Range", "speakerModel": "QX4", "bassModel": "Natural_Bass"})";

// Records every editor update: how many, on which thread, and the settings it would show.
class ProbeProcessor : public VelmoraAudioProcessor
{
public:
    int updates = 0;
    bool updatedOffMessageThread = false;
    std::string shownState;

protected:
    void updateEditorState() override
    {
        ++updates;
        updatedOffMessageThread |= ! juce::MessageManager::getInstance()->isThisTheMessageThread();
        shownState = stateText (*this);
    }
};

TEST (State, AFreshProcessorWritesTheDefaultsOnOneLineAndLogsThem)
{
    VelmoraAudioProcessor processor;
    juce::MemoryBlock block;
    block.setSize (1000);
    block.fillWith (0x55); // the state replaces whatever the block held
    CapturedStreams streams;
    processor.getStateInformation (block);
    EXPECT_EQ (block.toString().toStdString(), defaultState);
    EXPECT_EQ (block.getSize(), defaultState.size()) << "no terminating zero";
    // The framework's multi-line form ends its lines with CR LF.
    EXPECT_EQ (streams.log.str(), "{\r\n"
                                  "  \"hardBypass\": false,\r\n"
                                  "  \"processingEnabled\": true,\r\n"
                                  "  \"phaseModel\": \"Full_Range\",\r\n"
                                  "  \"speakerModel\": \"QX4\",\r\n"
                                  "  \"bassModel\": \"Natural_Bass\"\r\n"
                                  "}\n");
}

TEST (State, RestoringAnObjectSetsThePresentKeysOnly)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Each restore starts from the same non-default settings.
    const std::string start = R"({"hardBypass": true, "processingEnabled": false, "phaseModel": "Linear_500Hz", "speakerModel": "QX6", "bassModel": "Natural_Bass"})";
    const Case cases[] = {
        { R"({"speakerModel": "QX8"})",
          R"({"hardBypass": true, "processingEnabled": false, "phaseModel": "Linear_500Hz", "speakerModel": "QX8", "bassModel": "Natural_Bass"})" },
        { R"({})", nullptr },
        { R"({"bassModel": "linear"})",
          R"({"hardBypass": true, "processingEnabled": false, "phaseModel": "Linear_500Hz", "speakerModel": "QX6", "bassModel": "Linear"})" },
        { R"({"phaseModel": "Minimum phase", "speakerModel": "Kelm X8"})",
          R"({"hardBypass": true, "processingEnabled": false, "phaseModel": "Full_Range", "speakerModel": "QX4", "bassModel": "Natural_Bass"})" },
        { R"({"speakerModel": 3, "bassModel": null, "phaseModel": ["Minimum_Phase"]})",
          R"({"hardBypass": true, "processingEnabled": false, "phaseModel": "Full_Range", "speakerModel": "QX4", "bassModel": "Linear"})" },
        { R"({"hardBypass": 0, "processingEnabled": 1})",
          R"({"hardBypass": false, "processingEnabled": true, "phaseModel": "Linear_500Hz", "speakerModel": "QX6", "bassModel": "Natural_Bass"})" },
        { R"({"unknown": 1, "speakerModel": " QX9 extra", "hardBypass": false})",
          R"({"hardBypass": false, "processingEnabled": false, "phaseModel": "Linear_500Hz", "speakerModel": "QX9", "bassModel": "Natural_Bass"})" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ProbeProcessor processor;
        restore (processor, start);
        ASSERT_EQ (stateText (processor), start);
        processor.updates = 0;
        restore (processor, c.text);
        EXPECT_EQ (stateText (processor), c.expected != nullptr ? c.expected : start);
        EXPECT_EQ (processor.updates, 1) << "an object always updates the editor, changed or not";
    }
}

TEST (State, TextsThatAreNotObjectsChangeNothing)
{
    const std::string texts[] = { "", "[]", "42", "\"QX8\"", "null", "true", "not json", "{\"speakerModel\": \"QX8\"",
                                  std::string ("\0{}", 3), "\xff\xfe{" };
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        ProbeProcessor processor;
        processor.setRateAndBufferSizeDetails (48000.0, 64);
        {
            CapturedStreams quiet;
            processor.prepareToPlay (48000.0, 64);
        }
        processor.speakerModel = SpeakerModel::QX9;
        const auto before = stateText (processor);
        CapturedStreams streams;
        restore (processor, text);
        EXPECT_EQ (streams.log.str(), "") << "nothing is prepared";
        EXPECT_EQ (stateText (processor), before);
        EXPECT_EQ (processor.updates, 0);
    }
    ProbeProcessor processor;
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation ("{}", -5);
    EXPECT_EQ (processor.updates, 0);
}

TEST (State, ARestoredStatePreparesOnlyAProcessorThatHasARateAndBlockSize)
{
    VelmoraAudioProcessor unprepared;
    {
        CapturedStreams streams;
        restore (unprepared, R"({"speakerModel": "QX8", "phaseModel": "Linear_500Hz"})");
        EXPECT_EQ (streams.log.str(), "");
    }
    EXPECT_EQ (unprepared.speakerModel.load(), SpeakerModel::QX8);

    VelmoraAudioProcessor prepared;
    prepared.setRateAndBufferSizeDetails (44100.0, 256);
    CapturedStreams streams;
    prepared.prepareToPlay (44100.0, 256);
    restore (prepared, R"({"speakerModel": "QX8", "phaseModel": "Linear_500Hz"})");
    EXPECT_EQ (plugin_test::withoutGainLines (streams.log.str()), "loaded IR QX4_Natural_Bass_Full_Range_wav, lengh: 24000 samples\n"
                                  "loaded IR QX8_Natural_Bass_Linear_500Hz_wav, lengh: 10000 samples\n");
}

TEST (State, SavedStateRoundTrips)
{
    VelmoraAudioProcessor a;
    a.hardBypass = true;
    a.processingEnabled = false;
    a.speakerModel = SpeakerModel::QX9;
    a.bassModel = BassModel::Linear;
    a.phaseModel = PhaseModel::Minimum_Phase;
    VelmoraAudioProcessor b;
    restore (b, stateText (a));
    EXPECT_EQ (stateText (b), stateText (a));

    // A value outside a table is saved as its unknown text and restored as the fallback.
    a.bassModel = static_cast<BassModel> (7);
    EXPECT_NE (stateText (a).find ("\"bassModel\": \"UNKNOWN_BASS_MODEL\""), std::string::npos);
    restore (b, stateText (a));
    EXPECT_EQ (b.bassModel.load(), BassModel::Linear);
}

TEST (State, ARestoreOffTheMessageThreadUpdatesTheEditorOnTheMessageThread)
{
    ProbeProcessor processor;
    std::thread host ([&] { restore (processor, R"({"speakerModel": "QX6", "hardBypass": true})"); });
    host.join();
    EXPECT_EQ (processor.updates, 0) << "not from the restoring thread";
    dispatchPendingMessages();
    EXPECT_EQ (processor.updates, 1);
    EXPECT_FALSE (processor.updatedOffMessageThread);
    EXPECT_EQ (processor.shownState,
               R"({"hardBypass": true, "processingEnabled": true, "phaseModel": "Full_Range", "speakerModel": "QX6", "bassModel": "Natural_Bass"})");

    // On the message thread the update happens at once.
    restore (processor, "{}");
    EXPECT_EQ (processor.updates, 2);
}

TEST (State, AnUpdatePostedForADestroyedProcessorIsDropped)
{
    auto processor = std::make_unique<ProbeProcessor>();
    std::thread host ([&] { restore (*processor, R"({"speakerModel": "QX6"})"); });
    host.join();
    processor.reset();
    dispatchPendingMessages(); // would touch freed memory without the guard
    SUCCEED();
}
} // namespace
