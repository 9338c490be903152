#pragma once

#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// A toggle button that paints nothing itself: its looks are two groups of a drawing owned by
// someone else, which it shows and hides. The drawing is painted by the button's parent, so it
// is the parent that repaints.
class SvgToggleButton : public juce::ToggleButton,
                        public juce::Value::Listener
{
public:
    explicit SvgToggleButton (const juce::String& name);
    ~SvgToggleButton() override = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paintButton (juce::Graphics&, bool, bool) override {}
    void valueChanged (juce::Value&) override;

    // Not owned; either may be null, both may be the same drawable.
    juce::Drawable* onDrawable = nullptr;
    juce::Drawable* offDrawable = nullptr;

    bool isOver = false;
    bool isDown = false;

private:
    void applyHoverOpacity();
    void repaintParent();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvgToggleButton)
};

// The first component under `root` (root included, depth first, in child order) named `name`,
// or `name` with one of the suffixes "_1_", "_2_", "_3_" that drawing tools give repeated ids.
juce::Component* findFirstChildWithName (juce::Component* root, juce::String name);

class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::FileDragAndDropTarget,
                     public juce::Timer,
                     public juce::Button::Listener,
                     public juce::ComboBox::Listener
{
public:
    // What the editor takes from the world outside it. The plug-in uses defaults(); tests pass
    // their own clock, browser and artwork.
    struct Services
    {
        std::function<double()> secondsNow;                       // a monotonic clock, in seconds
        std::function<void (const juce::URL&)> openInBrowser;
        const void* artwork = nullptr;
        size_t artworkSize = 0;

        static Services defaults();
    };

    // The user manual. HTTPS, so that nobody on the way can swap the document.
    static const char* const manualAddress;

    static const char* const backdropoutlines_svg;
    static const int backdropoutlines_svgSize;

    explicit PluginEditor (VelmoraAudioProcessor&);
    PluginEditor (VelmoraAudioProcessor&, Services);
    ~PluginEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}
    void fileDragEnter (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray&) override {}
    void timerCallback() override;

    // Makes the controls show the processor's settings, without asking it to reload.
    void updateState();

private:
    friend struct PluginEditorInspector;

    void activityChanged (bool fromHardBypass);
    void startHighlight (bool active);
    void showMainScreen();
    void showAboutScreen();
    void setScreen (bool about);
    void bind (SvgToggleButton&, const char* onId, const char* offId);
    void setGroupVisible (const char* id, bool visible);

    VelmoraAudioProcessor& processor;
    Services services;

    // Seconds on the services' clock. Double: a float of an uptime of weeks keeps only 1/128 s.
    double animStartSeconds = -1.0;
    float animFrom = 0.0f;
    float animTo = 1.0f;

    juce::Component::SafePointer<juce::Component> mainContent;

    std::unique_ptr<SvgToggleButton> manualButton;
    std::unique_ptr<juce::Label> dragLabel;
    std::unique_ptr<juce::ComboBox> modelCombo;
    std::unique_ptr<SvgToggleButton> linearFullToggle;
    std::unique_ptr<SvgToggleButton> linear500Toggle;
    std::unique_ptr<SvgToggleButton> minimumPhaseToggle;
    std::unique_ptr<SvgToggleButton> processingToggle;
    std::unique_ptr<SvgToggleButton> hardBypassToggle;
    std::unique_ptr<SvgToggleButton> closeAboutButton;
    std::unique_ptr<SvgToggleButton> showAboutButton;
    std::unique_ptr<SvgToggleButton> naturalBassToggle;
    std::unique_ptr<SvgToggleButton> linearBassToggle;
    std::unique_ptr<juce::Drawable> backdrop;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
