#include "PluginEditor.h"

#include "ui/EmbeddedResources.h"

namespace
{
#include "HighlightPathData.h"
}

#include <utility>

//==============================================================================
// SvgToggleButton

SvgToggleButton::SvgToggleButton (const juce::String& name) : juce::ToggleButton (name)
{
    getToggleStateValue().addListener (this);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SvgToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    isOver = true;
    applyHoverOpacity();
    repaintParent();
}

void SvgToggleButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    isOver = false;
    applyHoverOpacity();
    repaintParent();
}

void SvgToggleButton::mouseDown (const juce::MouseEvent& e)
{
    juce::Button::mouseDown (e);
    isDown = true;
    applyHoverOpacity();
    repaintParent();
}

void SvgToggleButton::mouseUp (const juce::MouseEvent& e)
{
    // The click reaches the listeners in here, before the pictures change their opacity.
    juce::Button::mouseUp (e);
    isDown = false;
    applyHoverOpacity();
    repaintParent();
}

void SvgToggleButton::enablementChanged()
{
    juce::Button::enablementChanged();
    valueChanged (getToggleStateValue());
    setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void SvgToggleButton::valueChanged (juce::Value& value)
{
    if (! getClickingTogglesState())
        return;

    const bool enabled = isEnabled();

    if (onDrawable != nullptr)
        onDrawable->setVisible (enabled && (bool) value.getValue());

    // Runs second, so a drawable that is both pictures shows exactly when off or disabled.
    if (offDrawable != nullptr)
        offDrawable->setVisible (! enabled || ! (bool) value.getValue());

    repaintParent();
}

void SvgToggleButton::applyHoverOpacity()
{
    const float alpha = (isOver && isEnabled()) ? 1.0f : 0.9f;

    for (auto* picture : { onDrawable, offDrawable })
        if (picture != nullptr)
            picture->setAlpha (alpha);
}

void SvgToggleButton::repaintParent()
{
    // A button not yet (or no longer) in a window has nothing to refresh.
    if (auto* parent = getParentComponent())
        parent->repaint();
}

juce::Component* findFirstChildWithName (juce::Component* root, juce::String name)
{
    if (root == nullptr)
        return nullptr;

    const auto& own = root->getName();

    if (own == name || own == name + "_1_" || own == name + "_2_" || own == name + "_3_")
        return root;

    for (int i = 0; i < root->getNumChildComponents(); ++i)
        if (auto* found = findFirstChildWithName (root->getChildComponent (i), name))
            return found;

    return nullptr;
}

//==============================================================================
// PluginEditor

const char* const PluginEditor::manualAddress = "https://www.zorv.example/downloads/Zorv-Velmora-Manual.pdf";

const char* const PluginEditor::backdropoutlines_svg = UI::Resources::backdropoutlines_svg;
const int PluginEditor::backdropoutlines_svgSize = UI::Resources::backdropoutlines_svgSize;

PluginEditor::Services PluginEditor::Services::defaults()
{
    Services s;
    s.secondsNow = [] { return juce::Time::getMillisecondCounterHiRes() / 1000.0; };
    s.openInBrowser = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
    s.artwork = backdropoutlines_svg;
    s.artworkSize = (size_t) backdropoutlines_svgSize;
    return s;
}

PluginEditor::PluginEditor (VelmoraAudioProcessor& p) : PluginEditor (p, Services::defaults()) {}

PluginEditor::PluginEditor (VelmoraAudioProcessor& p, Services s)
    : juce::AudioProcessorEditor (p), processor (p), services (std::move (s))
{
    auto makeButton = [this] (std::unique_ptr<SvgToggleButton>& b, const char* name)
    {
        b = std::make_unique<SvgToggleButton> (name);
        addAndMakeVisible (*b);
        b->setButtonText ({});
        b->addListener (this);
    };

    makeButton (manualButton, "new button");

    dragLabel = std::make_unique<juce::Label> ("new label", TRANS ("DRAG IR INTO WINDOW FOR TESTING"));
    addAndMakeVisible (*dragLabel);

    modelCombo = std::make_unique<juce::ComboBox> ("new combo box");
    addAndMakeVisible (*modelCombo);
    modelCombo->setEditableText (false);
    modelCombo->setJustificationType (juce::Justification::centredLeft);
    modelCombo->setTextWhenNothingSelected ({});
    modelCombo->setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
    modelCombo->addItem (TRANS ("Kelm X4"), 1);
    modelCombo->addItem (TRANS ("Kelm X6"), 2);
    modelCombo->addItem (TRANS ("Kelm X8"), 3);
    modelCombo->addItem (TRANS ("Kelm X9"), 4);
    modelCombo->addListener (this);

    makeButton (linearFullToggle, "new toggle button");
    linearFullToggle->setRadioGroupId (2);
    linearFullToggle->setToggleState (true, juce::dontSendNotification);
    makeButton (linear500Toggle, "new toggle button");
    linear500Toggle->setRadioGroupId (2);
    makeButton (minimumPhaseToggle, "new toggle button");
    minimumPhaseToggle->setRadioGroupId (2);
    makeButton (processingToggle, "new toggle button");
    processingToggle->setToggleState (true, juce::dontSendNotification);
    makeButton (hardBypassToggle, "new toggle button");
    makeButton (closeAboutButton, "new button");
    makeButton (showAboutButton, "new button");
    makeButton (naturalBassToggle, "new toggle button");
    naturalBassToggle->setRadioGroupId (1);
    naturalBassToggle->setToggleState (true, juce::dontSendNotification);
    makeButton (linearBassToggle, "new toggle button");
    linearBassToggle->setRadioGroupId (1);

    if (services.artwork != nullptr && services.artworkSize > 0)
        backdrop = juce::Drawable::createFromImageData (services.artwork, services.artworkSize);

    setSize (698, 314);

    bind (*processingToggle, "processing-enabled-on", "processing-enabled-off");

    // The highlight is drawn in place of the artwork's own lines.
    if (backdrop != nullptr)
        for (auto* group : { "processing-enabled-on", "processing-enabled-off" })
            if (auto* lines = findFirstChildWithName (findFirstChildWithName (backdrop.get(), group), "lines"))
                lines->setVisible (false);

    bind (*hardBypassToggle, "hard-bypass-on", "hard-bypass-off");
    bind (*linearFullToggle, "linear-full-on", "linear-full-off");
    bind (*linear500Toggle, "linear-on", "linear-off");
    bind (*minimumPhaseToggle, "minimum-on", "minimum-off");
    bind (*naturalBassToggle, "zorv-alignement-curve-on", "zorv-alignement-curve-off");
    bind (*linearBassToggle, "anechoic-flat-curve-on", "anechoic-flat-curve-off");
    bind (*showAboutButton, "show-about-screen", "show-about-screen");
    bind (*closeAboutButton, "close-about-screen", "close-about-screen");

    modelCombo->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    modelCombo->setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
    modelCombo->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xffb3b3b3));
    modelCombo->setColour (juce::ComboBox::buttonColourId, juce::Colour (0xff76b1c5));
    modelCombo->setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff76b1c5));

    if (backdrop != nullptr)
        mainContent = findFirstChildWithName (backdrop.get(), "main-content");

    showMainScreen();
    updateState();
    dragLabel->setVisible (false);
}

PluginEditor::~PluginEditor()
{
    // The buttons point into the artwork, so it goes last.
    manualButton.reset();
    dragLabel.reset();
    modelCombo.reset();
    linearFullToggle.reset();
    linear500Toggle.reset();
    minimumPhaseToggle.reset();
    processingToggle.reset();
    hardBypassToggle.reset();
    closeAboutButton.reset();
    showAboutButton.reset();
    naturalBassToggle.reset();
    linearBassToggle.reset();
    backdrop.reset();
}

void PluginEditor::bind (SvgToggleButton& button, const char* onId, const char* offId)
{
    if (backdrop != nullptr)
    {
        button.onDrawable = dynamic_cast<juce::Drawable*> (findFirstChildWithName (backdrop.get(), onId));
        button.offDrawable = dynamic_cast<juce::Drawable*> (findFirstChildWithName (backdrop.get(), offId));
    }

    button.valueChanged (button.getToggleStateValue());
}

void PluginEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    manualButton->setBounds (w - 33, h - 305, 30, 24);
    dragLabel->setBounds (0, 288, 696, 24);
    modelCombo->setBounds (277, 120, 137, 32);
    linearFullToggle->setBounds (472, 128, 144, 32);
    linear500Toggle->setBounds (472, 176, 144, 32);
    minimumPhaseToggle->setBounds (472, 224, 144, 32);
    processingToggle->setBounds (88, 144, 48, 48);
    hardBypassToggle->setBounds (48, 216, 168, 16);
    closeAboutButton->setBounds (w - 682, h - 290, 17, 24);
    showAboutButton->setBounds (w - 649, h - 281, 136, 40);
    naturalBassToggle->setBounds (288, 176, 112, 32);
    linearBassToggle->setBounds (288, 224, 112, 32);
}

void PluginEditor::buttonClicked (juce::Button* b)
{
    auto reload = [this] { processor.reloadIRFromInternalState(); };

    // Switching a radio member on reports the member it switches off too. That one's value is
    // not the choice: writing it would load a wrong impulse response for a moment.
    if (b->getRadioGroupId() != 0 && ! b->getToggleState())
        return;

    if (b == manualButton.get())
    {
        if (services.openInBrowser)
            services.openInBrowser (juce::URL (manualAddress));
    }
    else if (b == linearFullToggle.get())
    {
        processor.phaseModel = PhaseModel::Full_Range;
        reload();
    }
    else if (b == linear500Toggle.get())
    {
        processor.phaseModel = PhaseModel::Linear_500Hz;
        reload();
    }
    else if (b == minimumPhaseToggle.get())
    {
        processor.phaseModel = PhaseModel::Minimum_Phase;
        reload();
    }
    else if (b == processingToggle.get())
    {
        processor.processingEnabled = processingToggle->getToggleState();
        activityChanged (false);
    }
    else if (b == hardBypassToggle.get())
    {
        processor.hardBypass = hardBypassToggle->getToggleState();
        activityChanged (true);
    }
    else if (b == closeAboutButton.get())
    {
        showMainScreen();
    }
    else if (b == showAboutButton.get())
    {
        showAboutScreen();
    }
    else if (b == naturalBassToggle.get())
    {
        processor.bassModel = BassModel::Natural_Bass;
        reload();
    }
    else if (b == linearBassToggle.get())
    {
        processor.bassModel = BassModel::Linear;
        reload();
    }
}

void PluginEditor::comboBoxChanged (juce::ComboBox* c)
{
    if (c != modelCombo.get())
        return;

    // Nothing selected (the box was cleared) is not a model; writing -1 would name no impulse
    // response at all.
    const int index = modelCombo->getSelectedItemIndex();

    if (index < 0)
        return;

    processor.speakerModel = static_cast<SpeakerModel> (index);
    processor.reloadIRFromInternalState();
}

void PluginEditor::activityChanged (bool fromHardBypass)
{
    const bool active = ! processor.hardBypass && processor.processingEnabled;

    // Reads the previous activity from the enablement, so it runs before the enablement changes.
    startHighlight (active);

    if (fromHardBypass)
        processingToggle->setEnabled (! processor.hardBypass);

    for (juce::Component* c : { (juce::Component*) linearFullToggle.get(), (juce::Component*) linear500Toggle.get(),
                                (juce::Component*) minimumPhaseToggle.get(), (juce::Component*) naturalBassToggle.get(),
                                (juce::Component*) linearBassToggle.get(), (juce::Component*) modelCombo.get() })
        c->setEnabled (active);
}

void PluginEditor::startHighlight (bool active)
{
    animStartSeconds = services.secondsNow();
    animFrom = linearFullToggle->isEnabled() ? 1.0f : 0.0f;
    animTo = active ? 1.0f : 0.0f;
    startTimerHz (30);
}

void PluginEditor::timerCallback()
{
    repaint();
}

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff323e44));

    if (backdrop != nullptr)
        backdrop->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);

    if (mainContent == nullptr || ! mainContent->isVisible())
        return;

    juce::Path path;
    path.loadPathFromData (highlightPathData, sizeof (highlightPathData));

    const double now = services.secondsNow();
    const auto t = (float) (now - animStartSeconds);
    const float s = t + t;
    float v = (1.0f - s) * animFrom + s * animTo;
    v = juce::jlimit (0.0f, 1.0f, v);

    if (v == animTo)
        stopTimer();

    // The gradient keeps its direction; its start slides from the lower left corner of the
    // lines' area (grey everywhere) to the upper right (blue everywhere), a white band between.
    const float x1 = 660.0f * v + 61.12153f * (1.0f - v);
    const float y1 = 55.0f * v + 156.34866f * (1.0f - v);
    const float x2 = x1 + 78.87847f;
    const float y2 = y1 - 13.348664f;

    juce::ColourGradient gradient (juce::Colour (0xff76b1c5), x1, y1, juce::Colour (0xff808080), x2, y2, false);
    gradient.addColour (0.5, juce::Colours::white);
    g.setGradientFill (gradient);

    g.fillPath (path, path.getTransformToScaleToFit (juce::Rectangle<float> (140.0f, 55.0f, 520.0f, 88.0f), false,
                                                     juce::Justification::centred));
}

void PluginEditor::updateState()
{
    modelCombo->setSelectedItemIndex (static_cast<int> (processor.speakerModel.load()), juce::dontSendNotification);

    naturalBassToggle->setToggleState (processor.bassModel == BassModel::Natural_Bass, juce::dontSendNotification);
    linearBassToggle->setToggleState (processor.bassModel == BassModel::Linear, juce::dontSendNotification);

    processingToggle->setToggleState (processor.processingEnabled, juce::dontSendNotification);
    buttonClicked (processingToggle.get());
    hardBypassToggle->setToggleState (processor.hardBypass, juce::dontSendNotification);
    buttonClicked (hardBypassToggle.get());

    linearFullToggle->setToggleState (processor.phaseModel == PhaseModel::Full_Range, juce::dontSendNotification);
    linear500Toggle->setToggleState (processor.phaseModel == PhaseModel::Linear_500Hz, juce::dontSendNotification);
    minimumPhaseToggle->setToggleState (processor.phaseModel == PhaseModel::Minimum_Phase, juce::dontSendNotification);
}

void PluginEditor::setGroupVisible (const char* id, bool visible)
{
    // An artwork without the group still switches screens; only that picture is missing.
    if (backdrop != nullptr)
        if (auto* group = findFirstChildWithName (backdrop.get(), id))
            group->setVisible (visible);
}

void PluginEditor::showMainScreen()
{
    setScreen (false);
}

void PluginEditor::showAboutScreen()
{
    setScreen (true);
}

void PluginEditor::setScreen (bool about)
{
    setGroupVisible ("main-content", ! about);
    setGroupVisible ("about-content", about);
    setGroupVisible (about ? "close-about-screen" : "show-about-screen", true);
    closeAboutButton->setVisible (about);
    showAboutButton->setVisible (! about);

    for (juce::Component* c : { (juce::Component*) linearFullToggle.get(), (juce::Component*) linear500Toggle.get(),
                                (juce::Component*) minimumPhaseToggle.get(), (juce::Component*) processingToggle.get(),
                                (juce::Component*) hardBypassToggle.get(), (juce::Component*) naturalBassToggle.get(),
                                (juce::Component*) linearBassToggle.get(), (juce::Component*) modelCombo.get(),
                                (juce::Component*) manualButton.get() })
        c->setVisible (! about);

    repaint();
}
