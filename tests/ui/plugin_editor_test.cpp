#include "support/editor_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
#include "HighlightPathData.h"
}

namespace
{
using ui_test::pumpMessages;
using ui_test::EditorRig;

const juce::Colour blue (0xff76b1c5);
const juce::Colour grey (0xff808080);

bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

//==============================================================================
// SvgToggleButton and the lookup

struct ButtonOnParent
{
    ButtonOnParent()
    {
        parent.setSize (100, 100);
        parent.addAndMakeVisible (button);
        parent.addChildComponent (on);
        parent.addChildComponent (off);
        button.setBounds (0, 0, 50, 50);
        button.onDrawable = &on;
        button.offDrawable = &off;
        button.valueChanged (button.getToggleStateValue());
    }

    juce::Component parent;
    juce::DrawableComposite on, off;
    SvgToggleButton button { "b" };
};

TEST (SvgToggleButton, PicturesFollowStateAndEnablement)
{
    struct Case { bool enabled, state, onVisible, offVisible; };
    const Case cases[] = {
        { true, true, true, false },
        { true, false, false, true },
        { false, true, false, true },   // disabled shows the off picture whatever the state
        { false, false, false, true },
    };

    for (const auto& c : cases)
    {
        ButtonOnParent rig;
        rig.button.setToggleState (c.state, juce::dontSendNotification);
        rig.button.setEnabled (c.enabled);
        pumpMessages();

        EXPECT_EQ (rig.on.isVisible(), c.onVisible) << c.enabled << c.state;
        EXPECT_EQ (rig.off.isVisible(), c.offVisible) << c.enabled << c.state;
        EXPECT_EQ (rig.button.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), c.enabled);
    }
}

TEST (SvgToggleButton, OnePictureForBothStatesShowsWhenOffOrDisabled)
{
    ButtonOnParent rig;
    rig.button.offDrawable = &rig.on;

    rig.button.setToggleState (true, juce::dontSendNotification);
    pumpMessages();
    EXPECT_FALSE (rig.on.isVisible());

    rig.button.setEnabled (false);
    EXPECT_TRUE (rig.on.isVisible());
}

TEST (SvgToggleButton, HoverOpacityOnlyWhileOverAndEnabled)
{
    ButtonOnParent rig;
    EXPECT_EQ (rig.on.getAlpha(), 1.0f);   // untouched until the mouse first arrives

    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &rig.button, &rig.button, juce::Time(), {}, juce::Time(), 1, false);
    rig.button.mouseEnter (event);
    EXPECT_TRUE (rig.button.isOver);
    EXPECT_EQ (rig.on.getAlpha(), 1.0f);
    EXPECT_EQ (rig.off.getAlpha(), 1.0f);

    rig.button.mouseDown (event);
    rig.button.mouseExit (event);
    rig.button.mouseUp (event);   // released outside
    EXPECT_FALSE (rig.button.isOver);
    EXPECT_FALSE (rig.button.isDown);
    EXPECT_NEAR (rig.on.getAlpha(), 0.9f, 1.0f / 255);

    rig.button.setEnabled (false);
    rig.button.mouseEnter (event);
    EXPECT_NEAR (rig.on.getAlpha(), 0.9f, 1.0f / 255);   // over, but disabled
    EXPECT_NEAR (rig.off.getAlpha(), 0.9f, 1.0f / 255);
}

TEST (FindFirstChildWithName, DepthFirstWithNumberedSuffixes)
{
    juce::Component root, a, a1, b;
    root.setName ("root");
    a.setName ("group");
    a1.setName ("lines_3_");
    b.setName ("lines");
    root.addChildComponent (a);
    a.addChildComponent (a1);
    root.addChildComponent (b);

    EXPECT_EQ (findFirstChildWithName (&root, "lines"), &a1);   // first in document order wins
    EXPECT_EQ (findFirstChildWithName (&root, "root"), &root);  // the root is the first candidate
    EXPECT_EQ (findFirstChildWithName (&a, "lines"), &a1);

    b.setName ("lines_4_");
    a1.setName ("x");
    EXPECT_EQ (findFirstChildWithName (&root, "lines"), nullptr);   // only _1_ to _3_ count
    EXPECT_EQ (findFirstChildWithName (nullptr, "lines"), nullptr);
}

//==============================================================================
// The editor

TEST (PluginEditor, ChildrenAndBounds)
{
    EditorRig rig;
    auto& editor = rig.open();
    PluginEditorInspector in (editor);

    EXPECT_EQ (editor.getWidth(), 698);
    EXPECT_EQ (editor.getHeight(), 314);

    struct Row { juce::Component* c; const char* name; juce::Rectangle<int> bounds; int radio; };
    const Row rows[] = {
        { &in.manual(), "new button", { 665, 9, 30, 24 }, 0 },
        { &in.dragLabel(), "new label", { 0, 288, 696, 24 }, -1 },
        { &in.combo(), "new combo box", { 277, 120, 137, 32 }, -1 },
        { &in.linearFull(), "new toggle button", { 472, 128, 144, 32 }, 2 },
        { &in.linear500(), "new toggle button", { 472, 176, 144, 32 }, 2 },
        { &in.minimum(), "new toggle button", { 472, 224, 144, 32 }, 2 },
        { &in.processing(), "new toggle button", { 88, 144, 48, 48 }, 0 },
        { &in.hardBypass(), "new toggle button", { 48, 216, 168, 16 }, 0 },
        { &in.closeAbout(), "new button", { 16, 24, 17, 24 }, 0 },
        { &in.showAbout(), "new button", { 49, 33, 136, 40 }, 0 },
        { &in.naturalBass(), "new toggle button", { 288, 176, 112, 32 }, 1 },
        { &in.linearBass(), "new toggle button", { 288, 224, 112, 32 }, 1 },
    };

    ASSERT_EQ (editor.getNumChildComponents(), (int) std::size (rows));
    for (int i = 0; i < (int) std::size (rows); ++i)
    {
        const auto& r = rows[i];
        EXPECT_EQ (editor.getChildComponent (i), r.c) << r.name << " at " << i;
        EXPECT_EQ (r.c->getName(), juce::String (r.name));
        EXPECT_EQ (r.c->getBounds(), r.bounds) << i;
        if (auto* b = dynamic_cast<juce::Button*> (r.c))
        {
            EXPECT_EQ (b->getRadioGroupId(), r.radio) << i;
            EXPECT_TRUE (b->getButtonText().isEmpty());
            EXPECT_TRUE (b->getClickingTogglesState());
        }
    }

    EXPECT_FALSE (in.dragLabel().isVisible());
    EXPECT_EQ (in.dragLabel().getText(), juce::String ("DRAG IR INTO WINDOW FOR TESTING"));
    EXPECT_FALSE (in.closeAbout().isVisible());
    EXPECT_TRUE (in.showAbout().isVisible());

    auto& combo = in.combo();
    EXPECT_EQ (combo.getNumItems(), 4);
    EXPECT_EQ (combo.getItemText (3), juce::String ("Kelm X9"));
    EXPECT_EQ (combo.getItemId (3), 4);
    EXPECT_FALSE (combo.isTextEditable());
    EXPECT_EQ (combo.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xffb3b3b3));
    EXPECT_EQ (combo.findColour (juce::ComboBox::arrowColourId), blue);

    EXPECT_FALSE (editor.isInterestedInFileDrag ({ "/tmp/some.wav" }));
}

TEST (PluginEditor, PicturesSitUnderTheirControls)
{
    EditorRig rig;
    auto& editor = rig.open();
    PluginEditorInspector in (editor);

    struct Row { SvgToggleButton* b; const char* on; const char* off; };
    const Row rows[] = {
        { &in.linearFull(), "linear-full-on", "linear-full-off" },
        { &in.linear500(), "linear-on", "linear-off" },
        { &in.minimum(), "minimum-on", "minimum-off" },
        { &in.hardBypass(), "hard-bypass-on", "hard-bypass-off" },
        { &in.naturalBass(), "zorv-alignement-curve-on", "zorv-alignement-curve-off" },
        { &in.linearBass(), "anechoic-flat-curve-on", "anechoic-flat-curve-off" },
    };

    for (const auto& r : rows)
    {
        ASSERT_NE (r.b->onDrawable, nullptr) << r.on;
        ASSERT_NE (r.b->offDrawable, nullptr) << r.off;
        EXPECT_EQ (r.b->onDrawable->getName(), juce::String (r.on));

        // Drawn unscaled, an editor point (x, y) shows the user-space point (x - 348.555, y + 438.14).
        for (auto* d : { r.b->onDrawable, r.b->offDrawable })
        {
            const auto area = d->getDrawableBounds().translated (348.555f, -438.14f);
            const auto target = r.b->getBounds().toFloat();
            EXPECT_NEAR (area.getX(), target.getX(), 3.0f) << d->getName();
            EXPECT_NEAR (area.getY(), target.getY(), 3.0f) << d->getName();
            EXPECT_NEAR (area.getRight(), target.getRight(), 3.0f) << d->getName();
            EXPECT_NEAR (area.getBottom(), target.getBottom(), 3.0f) << d->getName();
        }
    }

    // The artwork's own lines are hidden; the editor draws the highlight in their place.
    for (auto* id : { "processing-enabled-on", "processing-enabled-off" })
    {
        auto* lines = findFirstChildWithName (in.group (id), "lines");
        ASSERT_NE (lines, nullptr) << id;
        EXPECT_FALSE (lines->isVisible());
    }

    // The highlight outline fits its target area exactly, so the editor draws it unscaled over
    // the hidden lines.
    juce::Path highlight;
    highlight.loadPathFromData (highlightPathData, sizeof (highlightPathData));
    const auto target = juce::Rectangle<float> (140.0f, 55.0f, 520.0f, 88.0f);
    const auto outline = highlight.getBounds().translated (348.555f, -438.14f);
    EXPECT_NEAR (outline.getX(), target.getX(), 0.01f);
    EXPECT_NEAR (outline.getY(), target.getY(), 0.01f);
    EXPECT_NEAR (outline.getRight(), target.getRight(), 0.01f);
    EXPECT_NEAR (outline.getBottom(), target.getBottom(), 0.01f);
    const auto lines = dynamic_cast<juce::Drawable*> (findFirstChildWithName (in.group ("processing-enabled-on"), "lines"))
                           ->getDrawableBounds().translated (348.555f, -438.14f);
    EXPECT_TRUE (lines.expanded (0.01f).contains (outline) && outline.expanded (0.01f).contains (lines))
        << lines.toString();

    auto* about = in.group ("show-about-screen");
    ASSERT_NE (about, nullptr);
    const auto glyph = dynamic_cast<juce::Drawable*> (about)->getDrawableBounds().translated (348.555f, -438.14f);
    EXPECT_TRUE (in.manual().getBounds().toFloat().contains (glyph)) << glyph.toString();
}

TEST (PluginEditor, OpensShowingTheProcessorsSettings)
{
    EditorRig rig;
    rig.processor.speakerModel = SpeakerModel::QX8;
    rig.processor.bassModel = BassModel::Linear;
    rig.processor.phaseModel = PhaseModel::Minimum_Phase;
    rig.processor.processingEnabled = false;
    PluginEditorInspector in (rig.open());

    EXPECT_EQ (in.combo().getSelectedItemIndex(), 2);
    EXPECT_FALSE (in.naturalBass().getToggleState());
    EXPECT_TRUE (in.linearBass().getToggleState());
    EXPECT_FALSE (in.linearFull().getToggleState());
    EXPECT_TRUE (in.minimum().getToggleState());
    EXPECT_FALSE (in.processing().getToggleState());
    EXPECT_TRUE (in.processing().isEnabled());
    EXPECT_FALSE (in.combo().isEnabled());
    EXPECT_EQ (rig.processor.reloads, 0);

    // Disabled toggles show their off pictures, whatever their state.
    EXPECT_FALSE (in.minimum().onDrawable->isVisible());
    EXPECT_TRUE (in.minimum().offDrawable->isVisible());
}

TEST (PluginEditor, ModelClicksWriteTheSettingAndReload)
{
    EditorRig rig;
    PluginEditorInspector in (rig.open());

    struct Case { SvgToggleButton* b; PhaseModel phase; BassModel bass; };
    const Case cases[] = {
        { &in.linear500(), PhaseModel::Linear_500Hz, BassModel::Natural_Bass },
        { &in.minimum(), PhaseModel::Minimum_Phase, BassModel::Natural_Bass },
        { &in.linearFull(), PhaseModel::Full_Range, BassModel::Natural_Bass },
        { &in.linearFull(), PhaseModel::Full_Range, BassModel::Natural_Bass },   // again: still reloads
        { &in.linearBass(), PhaseModel::Full_Range, BassModel::Linear },
        { &in.naturalBass(), PhaseModel::Full_Range, BassModel::Natural_Bass },
    };

    int reloads = 0;
    for (const auto& c : cases)
    {
        rig.click (*c.b);
        EXPECT_EQ (rig.processor.phaseModel, c.phase);
        EXPECT_EQ (rig.processor.bassModel, c.bass);
        EXPECT_EQ (rig.processor.reloads, ++reloads);
        EXPECT_TRUE (c.b->getToggleState());
        EXPECT_TRUE (c.b->onDrawable->isVisible());
    }
    EXPECT_FALSE (in.linear500().getToggleState());
    EXPECT_FALSE (in.linear500().onDrawable->isVisible());
}

TEST (PluginEditor, ModelChooserWritesTheIndexButNeverMinusOne)
{
    EditorRig rig;
    PluginEditorInspector in (rig.open());

    in.combo().setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (rig.processor.speakerModel, SpeakerModel::QX9);
    EXPECT_EQ (rig.processor.reloads, 1);

    in.combo().setSelectedItemIndex (3, juce::sendNotificationSync);   // unchanged: no report
    EXPECT_EQ (rig.processor.reloads, 1);

    // Clearing the selection reports a change with index -1, which is no model.
    in.combo().setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ (in.combo().getSelectedItemIndex(), -1);
    EXPECT_EQ (rig.processor.speakerModel, SpeakerModel::QX9);
    EXPECT_EQ (rig.processor.reloads, 1);
}

TEST (PluginEditor, EnablementFollowsProcessingAndHardBypass)
{
    struct Case { bool bypass, processing, toggleEnabled, modelsEnabled; };
    const Case cases[] = {
        { false, true, true, true },
        { false, false, true, false },
        { true, true, false, false },
        { true, false, false, false },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        PluginEditorInspector in (rig.open());

        if (! c.processing)
            rig.click (in.processing());
        if (c.bypass)
            rig.click (in.hardBypass());

        EXPECT_EQ (rig.processor.processingEnabled, c.processing);
        EXPECT_EQ (rig.processor.hardBypass, c.bypass);
        EXPECT_EQ (in.processing().isEnabled(), c.toggleEnabled);
        for (juce::Component* m : { (juce::Component*) &in.linearFull(), (juce::Component*) &in.linear500(),
                                    (juce::Component*) &in.minimum(), (juce::Component*) &in.naturalBass(),
                                    (juce::Component*) &in.linearBass(), (juce::Component*) &in.combo() })
            EXPECT_EQ (m->isEnabled(), c.modelsEnabled) << c.bypass << c.processing;
        EXPECT_EQ (rig.processor.reloads, 0);   // neither switch reloads
    }
}

TEST (PluginEditor, HardBypassOffGivesBackTheControls)
{
    EditorRig rig;
    PluginEditorInspector in (rig.open());

    rig.click (in.hardBypass());
    rig.click (in.processing());   // ignored while bypassed
    rig.click (in.minimum());
    EXPECT_TRUE (rig.processor.processingEnabled);
    EXPECT_EQ (rig.processor.phaseModel, PhaseModel::Full_Range);
    EXPECT_EQ (rig.processor.reloads, 0);

    rig.click (in.hardBypass());
    EXPECT_TRUE (in.processing().isEnabled());
    EXPECT_TRUE (in.linearFull().isEnabled());
    EXPECT_TRUE (in.linearFull().onDrawable->isVisible());
}

TEST (PluginEditor, AboutScreenAndBack)
{
    EditorRig rig;
    auto& editor = rig.open();
    PluginEditorInspector in (editor);

    rig.click (in.showAbout());
    EXPECT_FALSE (in.group ("main-content")->isVisible());
    EXPECT_TRUE (in.group ("about-content")->isVisible());
    EXPECT_TRUE (in.group ("close-about-screen")->isVisible());
    EXPECT_TRUE (in.closeAbout().isVisible());
    for (int i = 0; i < editor.getNumChildComponents(); ++i)
    {
        auto* c = editor.getChildComponent (i);
        EXPECT_EQ (c->isVisible(), c == &in.closeAbout()) << i;
    }

    rig.click (in.closeAbout());
    EXPECT_TRUE (in.group ("main-content")->isVisible());
    EXPECT_FALSE (in.group ("about-content")->isVisible());
    EXPECT_TRUE (in.group ("show-about-screen")->isVisible());
    EXPECT_FALSE (in.closeAbout().isVisible());
    EXPECT_TRUE (in.manual().isVisible());
}

// The about screen's version is drawn from the project's when the artwork is made; the artwork
// names it in a comment, which must be this build's version (else the drawing is out of date).
TEST (PluginEditor, ArtworkShowsTheProjectsVersion)
{
    const juce::String svg (PluginEditor::backdropoutlines_svg, (size_t) PluginEditor::backdropoutlines_svgSize);
    EXPECT_TRUE (svg.contains ("<!-- Zorv Velmora " VELMORA_VERSION ": ")) << "run tools/make_artwork.py";
}

TEST (PluginEditor, ManualOpensOverHttps)
{
    EditorRig rig;
    PluginEditorInspector in (rig.open());

    rig.click (in.manual());
    ASSERT_EQ (rig.opened.size(), 1);
    EXPECT_EQ (rig.opened[0], juce::String (PluginEditor::manualAddress));
    EXPECT_TRUE (rig.opened[0].startsWith ("https://"));
    EXPECT_TRUE (rig.opened[0].endsWith ("/downloads/Zorv-Velmora-Manual.pdf"));
}

TEST (PluginEditor, RestoringAStateUpdatesWithoutReload)
{
    EditorRig rig;
    auto& editor = rig.open();
    PluginEditorInspector in (editor);

    rig.processor.speakerModel = SpeakerModel::QX6;
    rig.processor.phaseModel = PhaseModel::Linear_500Hz;
    rig.processor.hardBypass = true;
    rig.now += 10.0;
    editor.updateState();
    pumpMessages();

    EXPECT_EQ (in.combo().getSelectedItemIndex(), 1);
    EXPECT_TRUE (in.linear500().getToggleState());
    EXPECT_TRUE (in.hardBypass().getToggleState());
    EXPECT_FALSE (in.processing().isEnabled());
    EXPECT_TRUE (in.animating());
    EXPECT_EQ (in.animStart(), rig.now);
    EXPECT_EQ (rig.processor.reloads, 0);
}

//==============================================================================
// The highlight sweep, against the rig's clock

// Points on the two traces: one near the switch, one on the bus along the top.
const juce::Point<int> nearSwitch (150, 142);
const juce::Point<int> onTheBus (600, 56);

TEST (PluginEditor, HighlightSweepsInHalfASecondAndStops)
{
    EditorRig rig;
    PluginEditorInspector in (rig.open());

    EXPECT_TRUE (near (rig.pixel (nearSwitch.x, nearSwitch.y), blue));
    EXPECT_FALSE (in.animating());   // the opening sweeps start and end at the same place

    rig.click (in.processing());   // active -> inactive
    EXPECT_TRUE (in.animating());

    // Half way the white band crosses the bus; towards inactive it runs from the far end of the
    // bus back to the switch.
    rig.now += 0.25;
    const auto band = rig.pixel (393, 56);
    EXPECT_GT (band.getBrightness(), 0.95f) << band.toString();
    EXPECT_TRUE (near (rig.pixel (nearSwitch.x, nearSwitch.y), blue));
    EXPECT_TRUE (near (rig.pixel (onTheBus.x, onTheBus.y), grey));
    EXPECT_TRUE (in.animating());

    rig.now += 0.25;               // half a second: all grey, and the timer stops
    EXPECT_TRUE (near (rig.pixel (nearSwitch.x, nearSwitch.y), grey));
    EXPECT_TRUE (near (rig.pixel (onTheBus.x, onTheBus.y), grey));
    EXPECT_FALSE (in.animating());
}

TEST (PluginEditor, SweepWithoutChangeStopsAtOnce)
{
    EditorRig rig;
    PluginEditorInspector in (rig.open());
    rig.click (in.processing());
    rig.now += 1.0;
    rig.pixel (0, 0);

    rig.click (in.hardBypass());   // inactive before and after
    EXPECT_TRUE (in.animating());
    EXPECT_TRUE (near (rig.pixel (nearSwitch.x, nearSwitch.y), grey));
    EXPECT_FALSE (in.animating());
}

TEST (PluginEditor, SweepRestartsFromTheLastActivitysEnd)
{
    EditorRig rig;
    PluginEditorInspector in (rig.open());

    rig.click (in.processing());   // towards grey
    rig.now += 0.1;
    rig.pixel (0, 0);
    rig.click (in.processing());   // back towards blue, starting from all grey, not from the screen
    EXPECT_TRUE (near (rig.pixel (onTheBus.x, onTheBus.y), grey));
    EXPECT_TRUE (near (rig.pixel (nearSwitch.x, nearSwitch.y), grey));
    rig.now += 0.5;
    EXPECT_TRUE (near (rig.pixel (onTheBus.x, onTheBus.y), blue));
    EXPECT_FALSE (in.animating());
}

TEST (PluginEditor, SweepKeepsTimeAfterWeeksOfUptime)
{
    // Five million seconds (58 days): a float start time would be rounded by up to a quarter
    // second, enough to end the sweep visibly early or late.
    EditorRig rig;
    PluginEditorInspector in (rig.open());

    rig.now = 5.0e6 + 0.3;
    rig.click (in.processing());
    EXPECT_EQ (in.animStart(), 5.0e6 + 0.3);

    rig.now += 0.45;
    rig.pixel (0, 0);
    EXPECT_TRUE (in.animating());

    rig.now += 0.05;
    EXPECT_TRUE (near (rig.pixel (onTheBus.x, onTheBus.y), grey));
    EXPECT_FALSE (in.animating());
}

TEST (PluginEditor, NoHighlightOnTheAboutScreen)
{
    EditorRig rig;
    PluginEditorInspector in (rig.open());

    rig.click (in.processing());
    rig.click (in.showAbout());
    rig.now += 2.0;
    rig.pixel (0, 0);
    EXPECT_TRUE (in.animating());   // keeps ticking until the main screen shows again

    rig.click (in.closeAbout());
    rig.pixel (0, 0);
    EXPECT_FALSE (in.animating());
}

//==============================================================================
// Artwork that lacks what the editor looks for

TEST (PluginEditor, SurvivesArtworkWithoutItsGroups)
{
    const char bare[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 698 314\">"
                        "<g id=\"about-content\"><path d=\"M0 0h10v10z\"/></g></svg>";
    const char broken[] = "this is not an image";

    for (const auto& [data, size] : { std::pair<const char*, size_t> { bare, sizeof (bare) - 1 },
                                      std::pair<const char*, size_t> { broken, sizeof (broken) - 1 } })
    {
        EditorRig rig (data, size);
        auto& editor = rig.open();
        PluginEditorInspector in (editor);

        EXPECT_EQ (in.processing().onDrawable, nullptr);

        rig.click (in.showAbout());
        EXPECT_TRUE (in.closeAbout().isVisible());
        rig.click (in.closeAbout());
        rig.click (in.minimum());
        EXPECT_EQ (rig.processor.phaseModel, PhaseModel::Minimum_Phase);
        rig.click (in.processing());
        EXPECT_FALSE (rig.processor.processingEnabled);

        const auto image = ui_test::render (editor);
        EXPECT_EQ (image.getPixelAt (350, 300), juce::Colour (0xff323e44));
    }
}

//==============================================================================
// Snapshots for people: tests/output/*.png

TEST (PluginEditor, Snapshots)
{
    EditorRig rig;
    auto& editor = rig.open();
    PluginEditorInspector in (editor);

    ui_test::writeSnapshot (ui_test::render (editor), "editor-main.png");

    rig.click (in.hardBypass());
    rig.now += 1.0;
    ui_test::writeSnapshot (ui_test::render (editor), "editor-main-bypassed.png");

    rig.click (in.showAbout());
    ui_test::writeSnapshot (ui_test::render (editor), "editor-about.png");
}

} // namespace
