#pragma once

// An editor on the processor double, with a clock the test moves and a browser that only
// records; and access to the editor's private parts for the checks.
#include "PluginEditor.h"

#include "support/gui_fixture.h"
#include "ui/LookAndFeel.h"

// The friend the editor names, so the tests may look inside.
struct PluginEditorInspector
{
    explicit PluginEditorInspector (PluginEditor& e) : e (e) {}
    PluginEditor& e;

    SvgToggleButton& manual() { return *e.manualButton; }
    juce::Label& dragLabel() { return *e.dragLabel; }
    juce::ComboBox& combo() { return *e.modelCombo; }
    SvgToggleButton& linearFull() { return *e.linearFullToggle; }
    SvgToggleButton& linear500() { return *e.linear500Toggle; }
    SvgToggleButton& minimum() { return *e.minimumPhaseToggle; }
    SvgToggleButton& processing() { return *e.processingToggle; }
    SvgToggleButton& hardBypass() { return *e.hardBypassToggle; }
    SvgToggleButton& closeAbout() { return *e.closeAboutButton; }
    SvgToggleButton& showAbout() { return *e.showAboutButton; }
    SvgToggleButton& naturalBass() { return *e.naturalBassToggle; }
    SvgToggleButton& linearBass() { return *e.linearBassToggle; }
    juce::Drawable* backdrop() { return e.backdrop.get(); }
    juce::Component* group (const char* id) { return findFirstChildWithName (e.backdrop.get(), id); }
    bool animating() { return e.isTimerRunning(); }
    double animStart() { return e.animStartSeconds; }
};

namespace ui_test
{

// Owns what an editor needs: the double of the processor, a clock the test moves, a browser
// that only records, and the shared look-and-feel.
struct EditorRig
{
    explicit EditorRig (const void* artwork = PluginEditor::backdropoutlines_svg,
                        size_t artworkSize = (size_t) PluginEditor::backdropoutlines_svgSize)
    {
        PluginEditor::Services s;
        s.secondsNow = [this] { return now; };
        s.openInBrowser = [this] (const juce::URL& url) { opened.add (url.toString (false)); };
        s.artwork = artwork;
        s.artworkSize = artworkSize;
        services = s;
    }

    PluginEditor& open()
    {
        editor = std::make_unique<PluginEditor> (processor, services);
        // The framework lays its badge over an editor's corner for its first seconds in a
        // process, on top of whatever the editor draws there; the checks are of our drawing.
        // (The editor holds the badge through a safe pointer, so deleting it here is sound.)
        for (auto* child : editor->getChildren())
            if (dynamic_cast<juce::JUCESplashScreen*> (child) != nullptr)
            {
                delete child;
                break;
            }
        editor->setLookAndFeel (&*lookAndFeel);
        ui_test::pumpMessages();
        return *editor;
    }

    ~EditorRig()
    {
        if (editor != nullptr)
            editor->setLookAndFeel (nullptr);
    }

    void click (juce::Button& b)
    {
        b.triggerClick();
        ui_test::pumpMessages();
    }

    juce::Colour pixel (int x, int y) { return ui_test::render (*editor).getPixelAt (x, y); }

    double now = 1000.0;
    juce::StringArray opened;
    VelmoraAudioProcessor processor;
    juce::SharedResourcePointer<UI::LookAndFeel> lookAndFeel;
    PluginEditor::Services services;
    std::unique_ptr<PluginEditor> editor;
};

} // namespace ui_test
