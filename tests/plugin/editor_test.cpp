// The real editor of the real processor, as the framework's adapter opens it: createEditor sets
// the one process-wide look-and-feel, which lives as long as some processor does, and a state
// restored while the editor is open shows in it.
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "support/plugin_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

// The friend the editor names, so that the test may read its controls.
struct PluginEditorInspector
{
    explicit PluginEditorInspector (PluginEditor& e) : e (e) {}
    PluginEditor& e;

    juce::ComboBox& combo() { return *e.modelCombo; }
    SvgToggleButton& linearFull() { return *e.linearFullToggle; }
    SvgToggleButton& minimum() { return *e.minimumPhaseToggle; }
    SvgToggleButton& processing() { return *e.processingToggle; }
    SvgToggleButton& hardBypass() { return *e.hardBypassToggle; }
    SvgToggleButton& naturalBass() { return *e.naturalBassToggle; }
    SvgToggleButton& linearBass() { return *e.linearBassToggle; }
};

namespace
{
using plugin_test::CapturedStreams;

// Opened as the adapter opens it; the adapter owns it and deletes it before the processor.
std::unique_ptr<juce::AudioProcessorEditor> open (VelmoraAudioProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    EXPECT_NE (dynamic_cast<PluginEditor*> (editor.get()), nullptr);
    return editor;
}

TEST (Editor, EveryProcessorsEditorUsesTheOneSharedLookAndFeel)
{
    auto first = std::make_unique<VelmoraAudioProcessor>();
    auto second = std::make_unique<VelmoraAudioProcessor>();
    auto a = open (*first);
    auto b = open (*second);

    juce::LookAndFeel* shared = &a->getLookAndFeel();
    EXPECT_NE (dynamic_cast<UI::LookAndFeel*> (shared), nullptr) << "createEditor sets the plug-in's own";
    EXPECT_EQ (&b->getLookAndFeel(), shared);
    EXPECT_EQ (&PluginEditorInspector (*static_cast<PluginEditor*> (a.get())).combo().getLookAndFeel(), shared)
        << "the editor's children draw with it too";

    // It outlives the first processor and its editor, serves a reopened editor of the second,
    // and goes with the last processor.
    const juce::WeakReference<juce::LookAndFeel> alive (shared);
    a.reset();
    first.reset();
    ASSERT_NE (alive.get(), nullptr);
    b.reset();
    b = open (*second);
    EXPECT_EQ (&b->getLookAndFeel(), shared);
    b.reset();
    second.reset();
    EXPECT_EQ (alive.get(), nullptr);
}

TEST (Editor, ARestoredStateReachesTheOpenEditor)
{
    VelmoraAudioProcessor processor;
    {
        CapturedStreams quiet;
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
    }
    auto editor = open (processor);
    PluginEditorInspector shown (*static_cast<PluginEditor*> (editor.get()));
    EXPECT_EQ (shown.combo().getSelectedItemIndex(), 0);
    EXPECT_TRUE (shown.naturalBass().getToggleState());
    EXPECT_TRUE (shown.linearFull().getToggleState());

    {
        CapturedStreams streams;
        plugin_test::restore (processor, R"({"hardBypass": false, "processingEnabled": false, "phaseModel": "Minimum_Phase", )"
                                         R"("speakerModel": "QX8", "bassModel": "Linear"})");
        EXPECT_NE (streams.log.str().find ("loaded IR QX8_Linear_Minimum_Phase_wav"), std::string::npos)
            << "the restore prepares the processor again";
    }
    EXPECT_EQ (shown.combo().getSelectedItemIndex(), 2);
    EXPECT_TRUE (shown.linearBass().getToggleState());
    EXPECT_FALSE (shown.naturalBass().getToggleState());
    EXPECT_TRUE (shown.minimum().getToggleState());
    EXPECT_FALSE (shown.linearFull().getToggleState());
    EXPECT_FALSE (shown.processing().getToggleState());
    EXPECT_TRUE (shown.processing().isEnabled());
    EXPECT_FALSE (shown.combo().isEnabled()) << "processing off disables the model controls";

    // A host restoring on another thread: the update reaches the editor on the message thread.
    std::thread host ([&processor] {
        CapturedStreams quiet;
        plugin_test::restore (processor, R"({"hardBypass": true, "speakerModel": "QX6"})");
    });
    host.join();
    plugin_test::dispatchPendingMessages();
    EXPECT_EQ (shown.combo().getSelectedItemIndex(), 1);
    EXPECT_TRUE (shown.hardBypass().getToggleState());
    EXPECT_FALSE (shown.processing().isEnabled()) << "hard bypass disables the processing toggle";
    editor.reset();
}
} // namespace
