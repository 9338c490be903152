#include "support/gui_fixture.h"
#include "ui/DocumentWindowLookAndFeelMethods.h"
#include "ui/EmbeddedResources.h"
#include "ui/LookAndFeel.h"
#include "ui/LookAndFeelHelpers.h"
#include "ui/SliderLookAndFeelMethods.h"

#include <gtest/gtest.h>

namespace
{
using ui_test::Canvas;

juce::SharedResourcePointer<UI::LookAndFeel> shared()
{
    return {};
}

// Sum of the alpha along one row or column of an image, in whole pixels.
float coverage (const juce::Image& image, int x0, int y0, int dx, int dy, int n)
{
    float sum = 0;
    for (int i = 0; i < n; ++i)
        sum += image.getPixelAt (x0 + i * dx, y0 + i * dy).getFloatAlpha();
    return sum;
}

bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

//==============================================================================
// The object, its colour table and its fonts

TEST (LookAndFeel, OneSharedObjectPerProcess)
{
    juce::SharedResourcePointer<UI::LookAndFeel> first;
    juce::SharedResourcePointer<UI::LookAndFeel> second;
    EXPECT_EQ (&*first, &*second);
    EXPECT_EQ (first.getReferenceCount(), 2);
}

TEST (LookAndFeel, ColourTable)
{
    auto laf = shared();

    // The colours the table derives from others, and those easy to get wrong.
    const std::pair<int, juce::uint32> rows[] = {
        { juce::TextButton::buttonOnColourId, 0xff6e7182 },
        { juce::TextButton::textColourOffId, 0xffffffff },
        { juce::TextButton::textColourOnId, 0xffffffff },
        { juce::Label::backgroundWhenEditingColourId, 0x002a2a2a },
        { juce::TabbedButtonBar::tabTextColourId, 0xffe7e7e7 },
        { juce::AlertWindow::outlineColourId, 0x0f808080 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff666666 },
        { juce::ComboBox::outlineColourId, 0xff484848 },
        { juce::ToggleButton::tickColourId, 0xff80cfe3 },
        { juce::ProgressBar::foregroundColourId, 0xffff0618 },
        { 0x1004503 /* code editor default text */, 0xff18c842 },
        { 0x100ad01 /* key-mapping editor text */, 0xff939393 },
        { 0xb000003, 0xff333333 },
        { 0xb000021, 0xe736373f },
    };
    for (const auto& [id, argb] : rows)
        EXPECT_EQ (laf->findColour (id).getARGB(), argb) << std::hex << id;

    EXPECT_EQ (laf->findColour (0xb000020), juce::Colour (0xff36373f).darker (0.3f).withMultipliedSaturation (0.5f));

    // Ids the table leaves alone keep the V4 base's values, dark scheme included.
    juce::LookAndFeel_V4 base;
    for (int id : { (int) juce::DirectoryContentsDisplayComponent::highlightedTextColourId,
                    (int) juce::TextButton::buttonColourId + 0x100000 /* unknown to both */ })
        EXPECT_EQ (laf->isColourSpecified (id), base.isColourSpecified (id));
    EXPECT_EQ (laf->findColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId),
               base.findColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId));
    EXPECT_EQ (laf->getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground),
               juce::Colour (0xff323e44));
}

TEST (LookAndFeel, EmbeddedResourcesAreTheFilesInTheTree)
{
    struct Row { const char* file; const char* data; int size; };
    const Row rows[] = {
        { "resources/fonts/monospace.ttf", UI::Resources::monospace_ttf, UI::Resources::monospace_ttfSize },
        { "resources/fonts/fontthin.otf", UI::Resources::fontthin_otf, UI::Resources::fontthin_otfSize },
        { "resources/fonts/fontlight.otf", UI::Resources::fontlight_otf, UI::Resources::fontlight_otfSize },
        { "resources/fonts/fontmedium.otf", UI::Resources::fontmedium_otf, UI::Resources::fontmedium_otfSize },
        { "resources/artwork/backdropoutlines.svg", UI::Resources::backdropoutlines_svg,
          UI::Resources::backdropoutlines_svgSize },
    };

    for (const auto& r : rows)
    {
        const auto file = ui_test::sourceFile (r.file);
        ASSERT_GT (file.getSize(), 0u) << r.file;
        EXPECT_EQ ((size_t) r.size, file.getSize()) << r.file;
        EXPECT_EQ (juce::MemoryBlock (r.data, (size_t) r.size), file) << r.file;
    }

    // The text weights are CFF-flavoured OpenType ("OTTO"), the monospaced font TrueType.
    EXPECT_EQ (juce::String (UI::Resources::fontthin_otf, 4), "OTTO");
    EXPECT_EQ (juce::String (UI::Resources::fontmedium_otf, 4), "OTTO");
    EXPECT_EQ ((unsigned char) UI::Resources::monospace_ttf[1], 1u);
}

TEST (LookAndFeel, TypefaceRule)
{
    auto laf = shared();

    auto describe = [] (juce::Typeface::Ptr t) { return t == nullptr ? juce::String() : t->getName() + "/" + t->getStyle(); };
    auto fromFile = [&] (const char* file)
    {
        const auto bytes = ui_test::sourceFile (file);
        return describe (juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize()));
    };
    const auto mono = fromFile ("resources/fonts/monospace.ttf");
    const auto medium = fromFile ("resources/fonts/fontmedium.otf");
    const auto thin = fromFile ("resources/fonts/fontthin.otf");
    ASSERT_NE (medium, thin);
    ASSERT_NE (mono, thin);

    const auto monoName = juce::Font::getDefaultMonospacedFontName();
    struct Case { juce::Font font; juce::String expected; };
    const Case cases[] = {
        { juce::Font (monoName, 12.0f, juce::Font::plain), mono },
        { juce::Font (monoName, 12.0f, juce::Font::bold), mono },   // the name decides first
        { juce::Font ("Helvetica", 12.0f, juce::Font::bold | juce::Font::italic), medium },
        { juce::Font (juce::Font::getDefaultSansSerifFontName(), 30.0f, juce::Font::bold), medium },
        { juce::Font ("Helvetica", 12.0f, juce::Font::italic), thin },
        { juce::Font (juce::Font::getDefaultSerifFontName(), 9.0f, juce::Font::plain), thin },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describe (laf->getTypefaceForFont (c.font)), c.expected) << c.font.toString();
}

TEST (LookAndFeel, BaseShapesAndSpinner)
{
    auto laf = shared();
    juce::LookAndFeel_V3 v3;
    juce::LookAndFeel_V4 v4;

    EXPECT_EQ (laf->getCrossShape (10.0f).toString(), v3.getCrossShape (10.0f).toString());
    EXPECT_NE (laf->getCrossShape (10.0f).toString(), v4.getCrossShape (10.0f).toString());
    EXPECT_EQ (laf->getTickShape (10.0f).toString(), v4.getTickShape (10.0f).toString());
    EXPECT_LE (laf->getCrossShape (10.0f).getBounds().getRight(), 20.0f);

    Canvas canvas (40, 40);
    laf->drawSpinningWaitAnimation (canvas.g, juce::Colours::red, 0, 0, 40, 40);
    EXPECT_TRUE (isBlank (canvas.image));

    juce::Component c;
    EXPECT_NE (laf->createDropShadowerForComponent (c), nullptr);
}

TEST (LookAndFeelHelpers, BaseColourPrefersHeldDownOverHover)
{
    const juce::Colour c (0xff4080c0);
    struct Case { bool focus, over, down; juce::Colour expected; };
    const Case cases[] = {
        { false, false, false, c.withMultipliedSaturation (0.9f) },
        { true, false, false, c.withMultipliedSaturation (1.3f) },
        { false, true, false, c.withMultipliedSaturation (0.9f).contrasting (0.1f) },
        { true, true, true, c.withMultipliedSaturation (1.3f).contrasting (0.2f) },
        { false, false, true, c.withMultipliedSaturation (0.9f).contrasting (0.2f) },
    };
    for (const auto& k : cases)
        EXPECT_EQ (UI::LookAndFeelHelpers::createBaseColour (c, k.focus, k.over, k.down), k.expected)
            << k.focus << k.over << k.down;
}

TEST (LookAndFeelHelpers, TooltipLayoutAndBounds)
{
    auto laf = shared();
    const auto layout = UI::LookAndFeelHelpers::layoutTooltipText ("a tip", juce::Colours::black);
    EXPECT_GT (layout.getWidth(), 0.0f);
    EXPECT_LE (layout.getWidth(), 400.0f);

    const juce::Rectangle<int> screen (0, 0, 1000, 800);
    const auto topLeft = laf->getTooltipBounds ("a tip", { 100, 100 }, screen);
    EXPECT_EQ (topLeft.getPosition(), juce::Point<int> (124, 106));
    EXPECT_EQ (topLeft.getWidth(), (int) (layout.getWidth() + 14.0f));
    const auto bottomRight = laf->getTooltipBounds ("a tip", { 900, 700 }, screen);
    EXPECT_EQ (bottomRight.getRight(), 900 - 12);
    EXPECT_EQ (bottomRight.getBottom(), 700 - 6);
}

TEST (LoadDrawableFromData, IconsAreMadeOnceAndKept)
{
    auto laf = shared();
    const auto* folder = laf->getDefaultFolderImage();
    ASSERT_NE (folder, nullptr);
    EXPECT_EQ (laf->getDefaultFolderImage(), folder);
    const auto* document = laf->getDefaultDocumentFileImage();
    ASSERT_NE (document, nullptr);
    EXPECT_NE (document, folder);
    EXPECT_EQ (laf->getDefaultDocumentFileImage(), document);

    const char junk[] = "not a drawable";
    EXPECT_EQ (UI::loadDrawableFromData (junk, sizeof (junk)), nullptr);
    EXPECT_EQ (UI::loadDrawableFromData (nullptr, 0), nullptr);
}

//==============================================================================
// Combo box and popup menu

struct ComboRig
{
    ComboRig()
    {
        box.setLookAndFeel (&*laf);
        box.addItemList ({ "Kelm X4", "Kelm X6", "Kelm X8", "Kelm X9" }, 1);
        box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xffb3b3b3));
        box.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff76b1c5));
        box.setBounds (0, 0, 137, 32);
    }
    ~ComboRig() { box.setLookAndFeel (nullptr); }

    juce::SharedResourcePointer<UI::LookAndFeel> laf;
    juce::ComboBox box;
};

// Whether any pixel of the text area (between the outline and the arrow) is bright.
bool hasWhiteText (const juce::Image& image)
{
    for (int y = 6; y < 26; ++y)
        for (int x = 4; x < 112; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.9f && image.getPixelAt (x, y).getAlpha() > 200)
                return true;
    return false;
}

TEST (ComboBoxDrawing, OutlineArrowAndText)
{
    ComboRig rig;
    rig.box.setSelectedItemIndex (0, juce::dontSendNotification);
    auto image = ui_test::render (rig.box);

    // Outline: 1 px on the edge, at alpha 0.9; nothing fills the inside.
    EXPECT_NEAR (image.getPixelAt (0, 16).getFloatAlpha(), 0.9f, 0.01f);
    EXPECT_EQ (image.getPixelAt (60, 2).getAlpha(), 0);

    // Arrow: corners (117, 12), (123, 20), (129, 12).
    const auto arrow = image.getPixelAt (123, 14);
    EXPECT_NEAR (arrow.getRed(), 0x76, 3);
    EXPECT_NEAR (arrow.getGreen(), 0xb1, 3);
    EXPECT_NEAR (arrow.getBlue(), 0xc5, 3);
    EXPECT_NEAR (image.getPixelAt (123, 14).getFloatAlpha(), 0.9f, 0.01f);
    EXPECT_EQ (image.getPixelAt (115, 14).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (131, 14).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (123, 22).getAlpha(), 0);
    EXPECT_TRUE (hasWhiteText (image));

    rig.box.setEnabled (false);
    image = ui_test::render (rig.box);
    EXPECT_NEAR (image.getPixelAt (123, 14).getFloatAlpha(), 0.2f, 0.01f);
    EXPECT_TRUE (hasWhiteText (image));   // the text stays opaque white

    rig.box.setSelectedId (0, juce::dontSendNotification);
    EXPECT_FALSE (hasWhiteText (ui_test::render (rig.box)));
}

TEST (ComboBoxDrawing, ModelNumberIsBold)
{
    // The drawn text equals an attributed string whose characters 5 to 7 are bold.
    auto laf = shared();
    auto draw = [&] (const juce::String& text, bool expectBold)
    {
        ComboRig rig;
        rig.box.addItem (text, 99);
        rig.box.setSelectedId (99, juce::dontSendNotification);
        Canvas drawn (137, 32);
        laf->drawComboBox (drawn.g, 137, 32, false, 0, 0, 0, 0, rig.box);

        Canvas reference (137, 32);
        laf->drawComboBox (reference.g, 137, 32, false, 0, 0, 0, 0, rig.box);
        juce::AttributedString plain;
        plain.setJustification (juce::Justification::centred);
        plain.append (text, juce::Font (16.0f), juce::Colours::white);
        Canvas plainText (137, 32);
        plain.draw (plainText.g, { 0, 0, 137, 32 });

        juce::AttributedString bold = plain;
        bold.setFont (juce::Range<int> (5, 8), juce::Font (16.0f).boldened());
        Canvas boldText (137, 32);
        bold.draw (boldText.g, { 0, 0, 137, 32 });

        // Compare the text rows away from the outline and arrow.
        auto sameText = [] (const juce::Image& a, const juce::Image& b)
        {
            for (int y = 4; y < 28; ++y)
                for (int x = 2; x < 112; ++x)
                    if (std::abs (a.getPixelAt (x, y).getAlpha() - b.getPixelAt (x, y).getAlpha()) > 8)
                        return false;
            return true;
        };
        EXPECT_TRUE (sameText (drawn.image, boldText.image)) << text;
        EXPECT_EQ (sameText (drawn.image, plainText.image), ! expectBold) << text;
    };

    draw ("Kelm X4", true);
    draw ("Kelm", false);     // five characters or fewer have no bold part
}

TEST (ComboBoxDrawing, LabelStaysInvisibleAndCentred)
{
    ComboRig rig;

    // A colour change makes the box build its label anew; the new one is laid out the same.
    rig.box.setColour (juce::ComboBox::textColourId, juce::Colours::red);
    rig.box.setJustificationType (juce::Justification::centredLeft);
    rig.box.resized();
    auto* label = dynamic_cast<juce::Label*> (rig.box.getChildComponent (0));
    ASSERT_NE (label, nullptr);

    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 137, 30));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (label->getFont().getHeight(), 16.0f);
}

TEST (PopupMenuDrawing, BackgroundIsAlwaysLightGrey)
{
    auto laf = shared();
    laf->setColour (juce::PopupMenu::backgroundColourId, juce::Colours::red);
    Canvas canvas (50, 50);
    laf->drawPopupMenuBackground (canvas.g, 50, 50);
    laf->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff666666));
    EXPECT_EQ (canvas.image.getPixelAt (25, 25), juce::Colour (0xffb3b3b3));
}

TEST (PopupMenuDrawing, RowsAre24PixelsHigh)
{
    auto laf = shared();
    const auto font = laf->getPopupMenuFont();

    struct Case { bool separator; int standard; int width; };
    const Case cases[] = {
        { true, 0, 50 },
        { true, 30, 50 },
        { false, 0, font.getStringWidth ("Kelm X8") + 2 * juce::roundToInt (17.0f * 1.3f) },
        { false, 30, font.getStringWidth ("Kelm X8") + 2 * 30 },   // 17 fits under 30 / 1.3
        { false, 13, juce::Font (13.0f / 1.3f).getStringWidth ("Kelm X8") + 2 * 13 },
    };
    for (const auto& c : cases)
    {
        int w = -1, h = -1;
        laf->getIdealPopupMenuItemSize ("Kelm X8", c.separator, c.standard, w, h);
        EXPECT_EQ (h, 24) << c.separator << " " << c.standard;
        EXPECT_EQ (w, c.width) << c.separator << " " << c.standard;
    }
}

TEST (PopupMenuDrawing, SeparatorLineSitsAtHalfHeightRoundedToEven)
{
    auto laf = shared();
    for (const auto& [height, row] : { std::pair<int, int> { 24, 12 }, { 23, 11 } })
    {
        Canvas canvas (60, height);
        laf->drawPopupMenuItem (canvas.g, { 0, 0, 60, height }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        for (int y = 0; y < height; ++y)
            EXPECT_EQ (canvas.image.getPixelAt (30, y).getAlpha() > 0, y == row) << height << " row " << y;
        EXPECT_EQ (canvas.image.getPixelAt (4, row).getAlpha(), 0);   // 5 px margins
        EXPECT_GT (canvas.image.getPixelAt (5, row).getAlpha(), 0);
    }
}

TEST (PopupMenuDrawing, HighlightTickAndInactiveItems)
{
    auto laf = shared();
    auto drawItem = [&] (bool active, bool highlighted, bool ticked)
    {
        Canvas canvas (120, 24);
        laf->drawPopupMenuItem (canvas.g, { 0, 0, 120, 24 }, false, active, highlighted, ticked, false, "Kelm X6",
                                {}, nullptr, nullptr);
        return canvas.image;
    };
    auto brightestText = [] (const juce::Image& image)
    {
        juce::Colour best (0x00000000);
        for (int y = 2; y < 22; ++y)
            for (int x = 20; x < 100; ++x)
                if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt (x, y);
        return best;
    };

    const auto highlighted = drawItem (true, true, false);
    EXPECT_EQ (highlighted.getPixelAt (0, 0).getAlpha(), 0);   // the fill leaves a 1 px rim
    EXPECT_NEAR (highlighted.getPixelAt (2, 12).getFloatAlpha(), 0.2f, 0.01f);
    EXPECT_GT (brightestText (highlighted).getBrightness(), 0.9f);

    const auto inactive = drawItem (false, true, false);
    EXPECT_EQ (inactive.getPixelAt (2, 12).getAlpha(), 0);     // no highlight when inactive
    EXPECT_LE (brightestText (inactive).getAlpha(), 129);      // black at half alpha
    EXPECT_LT (brightestText (inactive).getBrightness(), 0.1f);

    const auto plain = drawItem (true, false, false);
    EXPECT_LT (brightestText (plain).getBrightness(), 0.1f);  // black, not the table's text colour
    const auto ticked = drawItem (true, false, true);
    EXPECT_GT (brightestText (ticked).getBrightness(), 0.9f); // the chosen item is white, no tick
    EXPECT_EQ (ticked.getPixelAt (8, 12).getAlpha(), 0);
}

//==============================================================================
// Buttons and groups

TEST (ToggleButtonDrawing, RingAndDotInTheSquareOfTheShorterSide)
{
    auto laf = shared();
    juce::ToggleButton button ("On");
    button.setLookAndFeel (&*laf);
    button.setBounds (0, 0, 100, 24);

    Canvas off (100, 24);
    laf->drawToggleButton (off.g, button, false, false);
    // Ring in (4, 4, 16, 16): its left edge is drawn, its centre is empty.
    EXPECT_GT (off.image.getPixelAt (4, 12).getAlpha(), 200);
    EXPECT_EQ (off.image.getPixelAt (12, 12).getAlpha(), 0);
    EXPECT_EQ (off.image.getPixelAt (2, 12).getAlpha(), 0);
    EXPECT_GT (coverage (off.image, 26, 12, 1, 0, 20), 0.5f);   // the text starts at x 26
    EXPECT_EQ (coverage (off.image, 21, 0, 0, 1, 24), 0.0f);

    button.setToggleState (true, juce::dontSendNotification);
    Canvas on (100, 24);
    laf->drawToggleButton (on.g, button, false, false);
    EXPECT_EQ (on.image.getPixelAt (12, 12), juce::Colour (0xff80cfe3));
    // The dot is 16 - 2 * 5.44 = 5.1 px wide.
    EXPECT_NEAR (coverage (on.image, 8, 12, 1, 0, 8), 5.1f, 0.4f);

    Canvas hover (100, 24);
    laf->drawTickBox (hover.g, button, 4, 4, 16, 16, true, true, true, false);
    EXPECT_NEAR (hover.image.getPixelAt (12, 12).getFloatAlpha(), 0.8f, 0.01f);
    Canvas pressed (100, 24);
    laf->drawTickBox (pressed.g, button, 4, 4, 16, 16, true, true, true, true);
    EXPECT_EQ (pressed.image.getPixelAt (12, 12).getAlpha(), 255);

    // 30 x 40: the box fills (4, 4, 22, 22) and the text has no room at all.
    button.setSize (30, 40);
    Canvas narrow (30, 40);
    laf->drawToggleButton (narrow.g, button, false, false);
    EXPECT_GT (narrow.image.getPixelAt (4, 15).getAlpha(), 200);
    EXPECT_GT (narrow.image.getPixelAt (25, 15).getAlpha(), 100);
    EXPECT_EQ (coverage (narrow.image, 0, 30, 1, 0, 30), 0.0f);
    button.setSize (100, 24);

    button.setEnabled (false);
    Canvas disabled (100, 24);
    laf->drawToggleButton (disabled.g, button, false, false);
    EXPECT_EQ (disabled.image.getPixelAt (12, 12).getAlpha(), 255);   // the box ignores enablement
    button.setLookAndFeel (nullptr);
}

TEST (GroupDrawing, HairlineOutlineAndHalfAlphaWhenDisabled)
{
    auto laf = shared();
    juce::GroupComponent group ("g", {});
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colours::red);
    group.setSize (100, 60);

    Canvas canvas (100, 60);
    laf->drawGroupComponentOutline (canvas.g, 100, 60, {}, juce::Justification::left, group);
    EXPECT_NEAR (coverage (canvas.image, 0, 35, 1, 0, 10), 1.0f, 0.05f);   // left edge, x = 3
    EXPECT_NEAR (coverage (canvas.image, 50, 0, 0, 1, 25), 1.0f, 0.05f);   // top edge: no text gap

    group.setEnabled (false);
    Canvas dim (100, 60);
    laf->drawGroupComponentOutline (dim.g, 100, 60, {}, juce::Justification::left, group);
    EXPECT_NEAR (coverage (dim.image, 0, 35, 1, 0, 10), 0.5f, 0.05f);

    Canvas tiny (6, 30);   // no room: zero width and zero corners, and no crash
    laf->drawGroupComponentOutline (tiny.g, 6, 30, "text", juce::Justification::centred, group);
}

TEST (DocumentWindowButtons, KnownTypesOnly)
{
    auto laf = shared();
    for (int type : { 0, 3, 8 })
        EXPECT_EQ (laf->createDocumentWindowButton (type), nullptr) << type;

    for (const auto& [type, name] : { std::pair<int, const char*> { 1, "minimise" }, { 2, "maximise" }, { 4, "close" } })
    {
        std::unique_ptr<juce::Button> b (laf->createDocumentWindowButton (type));
        ASSERT_NE (dynamic_cast<UI::LookAndFeel_V4_DocumentWindowButton*> (b.get()), nullptr);
        EXPECT_EQ (b->getName(), juce::String (name));

        b->setBounds (0, 0, 20, 20);
        const auto image = ui_test::render (*b);
        EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::grey);   // no window around it
    }
}

//==============================================================================
// Sliders, progress bars and the answers of the other families

TEST (SliderParts, TextBoxColoursAndWheel)
{
    auto laf = shared();
    for (auto style : { juce::Slider::LinearBar, juce::Slider::Rotary })
    {
        juce::Slider slider (style, juce::Slider::TextBoxBelow);
        slider.setLookAndFeel (&*laf);
        std::unique_ptr<juce::Label> box (laf->createSliderTextBox (slider));
        ASSERT_NE (dynamic_cast<UI::SliderLabelComp*> (box.get()), nullptr);

        const bool bar = style == juce::Slider::LinearBar;
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId),
                   bar ? juce::Colours::transparentBlack : juce::Colour (0x30ffffff));
        EXPECT_FLOAT_EQ (box->findColour (juce::TextEditor::backgroundColourId).getFloatAlpha(),
                         juce::Colour (0xffffffff).withAlpha (bar ? 0.7f : 1.0f).getFloatAlpha());
        EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
        slider.setLookAndFeel (nullptr);
    }

    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft);
    slider.setLookAndFeel (&*laf);
    slider.setRange (0.0, 10.0);
    slider.setValue (5.0);
    slider.setBounds (0, 0, 200, 20);
    juce::Label* box = nullptr;
    for (auto* c : slider.getChildren())
        if (auto* l = dynamic_cast<UI::SliderLabelComp*> (c))
            box = l;
    ASSERT_NE (box, nullptr);

    juce::MouseWheelDetails wheel { 0.0f, 1.0f, false, false, false };
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, box, box, now, {}, now, 1, false);
    box->mouseWheelMove (event, wheel);
    EXPECT_EQ (slider.getValue(), 5.0);
    slider.mouseWheelMove (event.getEventRelativeTo (&slider), wheel);
    EXPECT_NE (slider.getValue(), 5.0);   // the slider itself does take the wheel
    slider.setLookAndFeel (nullptr);
}

TEST (SliderParts, ThumbRadius)
{
    auto laf = shared();
    for (const auto& [w, h, radius] : { std::tuple<int, int, int> { 40, 10, 7 }, { 40, 40, 9 }, { 4, 40, 4 } })
    {
        juce::Slider slider;
        slider.setSize (w, h);
        EXPECT_EQ (laf->getSliderThumbRadius (slider), radius) << w << "x" << h;
    }
}

TEST (ProgressBarParts, OpaqueOnlyWithAnOpaqueBackground)
{
    auto laf = shared();
    double progress = 0.5;
    juce::ProgressBar bar (progress);
    bar.setLookAndFeel (&*laf);
    for (const auto& [colour, opaque] : { std::pair<juce::uint32, bool> { 0xff707070, true }, { 0xfe707070, false },
                                          { 0x00000000, false } })
    {
        bar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (colour));
        EXPECT_EQ (laf->isProgressBarOpaque (bar), opaque) << std::hex << colour;
    }
    bar.setLookAndFeel (nullptr);
}

TEST (OtherFamilies, FixedAnswers)
{
    auto laf = shared();
    juce::TreeView tree;
    EXPECT_FALSE (laf->areLinesDrawnForTreeView (tree));
    EXPECT_EQ (laf->getTreeViewIndentSize (tree), 20);
    for (int depth : { 0, 10, 30 })
        EXPECT_EQ (laf->getTabButtonOverlap (depth), -1);
    EXPECT_EQ (laf->getTabButtonSpaceAroundImage(), 0);
    EXPECT_FALSE (laf->areScrollbarButtonsVisible());
    EXPECT_EQ (laf->getDefaultScrollbarWidth(), 8);
    EXPECT_EQ (laf->getDefaultMenuBarHeight(), 24);
    EXPECT_EQ (laf->getMenuWindowFlags(), 0x100);
    EXPECT_EQ (laf->getAlertBoxWindowFlags(), 0x101);
    EXPECT_EQ (laf->getAlertWindowButtonHeight(), 40);
    EXPECT_EQ (laf->getPopupMenuFont().getHeight(), 17.0f);

    std::unique_ptr<juce::Button> browse (laf->createFilenameComponentBrowseButton ("..."));
    EXPECT_EQ (browse->getButtonText(), juce::String ("..."));
    EXPECT_EQ (browse->getTooltip(), juce::String ("click to browse for a different file"));
}

TEST (TextEditorDrawing, OutlineFollowsFocusAndEnablement)
{
    auto laf = shared();
    juce::TextEditor editor;
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::blue);
    editor.setSize (60, 20);

    Canvas enabled (60, 20);
    laf->drawTextEditorOutline (enabled.g, 60, 20, editor);
    EXPECT_NEAR (coverage (enabled.image, 30, 0, 0, 1, 10), 1.0f, 0.05f);
    EXPECT_EQ (enabled.image.getPixelAt (30, 0).withAlpha (1.0f), juce::Colours::red);

    editor.setEnabled (false);
    Canvas disabled (60, 20);
    laf->drawTextEditorOutline (disabled.g, 60, 20, editor);
    EXPECT_TRUE (isBlank (disabled.image));
}

//==============================================================================
// Snapshot: the model chooser and its open menu as the editor shows them

TEST (ComboBoxDrawing, Snapshot)
{
    ComboRig rig;
    auto& laf = *rig.laf;
    rig.box.setSelectedItemIndex (2, juce::dontSendNotification);

    const int menuW = 137, rowH = 24, rows = 4;
    Canvas canvas (177, 60 + rows * rowH + 12, juce::Colour (0xff323e44));
    canvas.g.setOrigin (20, 16);
    rig.box.paintEntireComponent (canvas.g, false);

    // The menu the box opens, row by row as the framework's menu window asks for them.
    canvas.g.setOrigin (0, 34);
    {
        juce::Graphics::ScopedSaveState s (canvas.g);
        canvas.g.reduceClipRegion (0, 0, menuW, rows * rowH + 4);
        laf.drawPopupMenuBackground (canvas.g, menuW, rows * rowH + 4);
    }
    for (int i = 0; i < rows; ++i)
        laf.drawPopupMenuItem (canvas.g, { 0, 2 + i * rowH, menuW, rowH }, false, true, i == 1, i == 2, false,
                               rig.box.getItemText (i), {}, nullptr, nullptr);

    ui_test::writeSnapshot (canvas.image, "model-menu.png");
}

} // namespace
