#include "ui/LookAndFeel.h"

#include "ui/EmbeddedResources.h"

namespace UI
{
namespace
{
    struct ColourEntry
    {
        int id;
        juce::Colour colour;
    };

    // Ids that no framework class defines. Nothing reads them; they are kept so that the table
    // stays the same whoever asks.
    enum PrivateColourIds
    {
        privateColour00 = 0xb000000, privateColour01, privateColour02, privateColour03, privateColour04,
        privateColour05,
        privateColour10 = 0xb000010, privateColour11, privateColour12, privateColour13,
        privateColour20 = 0xb000020, privateColour21
    };

    const ColourEntry* colourTable (std::size_t& count)
    {
        using namespace juce;

        static const ColourEntry table[] = {
            { TextButton::buttonColourId,                               Colour (0xff1f1f1f) },
            { TextButton::buttonOnColourId,                             Colour (0xff52556a).brighter (0.2f) },
            { TextButton::textColourOffId,                              Colour (0xffffffff) },
            { TextButton::textColourOnId,                               Colour (0xffffffff) },
            { TextEditor::backgroundColourId,                           Colour (0x00000000) },
            { TextEditor::textColourId,                                 Colour (0xff939393) },
            { TextEditor::highlightColourId,                            Colour (0xff0091cd) },
            { TextEditor::highlightedTextColourId,                      Colour (0xffffffff) },
            { CaretComponent::caretColourId,                            Colour (0xff8f7cea) },
            { TextEditor::outlineColourId,                              Colour (0x00000000) },
            { TextEditor::focusedOutlineColourId,                       Colour (0x880091cd) },
            { TextEditor::shadowColourId,                               Colour (0x00000000) },
            { Label::backgroundColourId,                                Colour (0x00000000) },
            { Label::textColourId,                                      Colour (0xffc6c6c6) },
            { Label::outlineColourId,                                   Colour (0x00000000) },
            { Label::backgroundWhenEditingColourId,                     Colours::transparentBlack.brighter (0.2f) },
            { Label::textWhenEditingColourId,                           Colour (0xff939393) },
            { Label::outlineWhenEditingColourId,                        Colour (0xff0091cd) },
            { ScrollBar::backgroundColourId,                            Colour (0xff555555) },
            { ScrollBar::thumbColourId,                                 Colour (0xff808080) },
            { ScrollBar::trackColourId,                                 Colour (0xff666666) },
            { LassoComponent<int>::lassoFillColourId,                   Colour (0xff38df69) },
            { LassoComponent<int>::lassoOutlineColourId,                Colour (0xffc40a27) },
            { TreeView::backgroundColourId,                             Colour (0x00000000) },
            { TreeView::linesColourId,                                  Colour (0xff3764b3) },
            { TreeView::dragAndDropIndicatorColourId,                   Colour (0xff7e4e41) },
            { TreeView::selectedItemBackgroundColourId,                 Colour (0xff5f6e28) },
            { DirectoryContentsDisplayComponent::highlightColourId,     Colour (0xff0091cd) },
            { DirectoryContentsDisplayComponent::textColourId,          Colour (0xffb3b3b3) },
            { PopupMenu::textColourId,                                  Colour (0xffb3b3b3) },
            { PopupMenu::headerTextColourId,                            Colour (0xffb3b3b3) },
            { PopupMenu::backgroundColourId,                            Colour (0xff666666) },
            { PopupMenu::highlightedTextColourId,                       Colour (0xff76b1c5) },
            { FileChooserDialogBox::titleTextColourId,                  Colour (0xff808080) },
            { PopupMenu::highlightedBackgroundColourId,                 Colour (0xff666666) },
            { ComboBox::textColourId,                                   Colour (0xff808080) },
            { BubbleComponent::backgroundColourId,                      Colour (0x00000000) },
            { BubbleComponent::outlineColourId,                         Colour (0x00000000) },
            { ComboBox::backgroundColourId,                             Colour (0xff1f1f1f) },
            { ComboBox::outlineColourId,                                Colour (0xff484848) },
            { ComboBox::buttonColourId,                                 Colour (0xffc0c0c0) },
            { ComboBox::arrowColourId,                                  Colour (0xff808080) },
            { Slider::backgroundColourId,                               Colour (0x00000000) },
            { Slider::thumbColourId,                                    Colour (0xff1a1a1a) },
            { Slider::trackColourId,                                    Colour (0xff2b2b2b) },
            { Slider::rotarySliderFillColourId,                         Colour (0xff0091cd) },
            { Slider::rotarySliderOutlineColourId,                      Colour (0xff1a1a1a) },
            { Slider::textBoxTextColourId,                              Colour (0xffc6c6c6) },
            { Slider::textBoxBackgroundColourId,                        Colour (0x30ffffff) },
            { Slider::textBoxHighlightColourId,                         Colour (0xff1111ee) },
            { Slider::textBoxOutlineColourId,                           Colour (0x00000000) },
            { AlertWindow::backgroundColourId,                          Colour (0xff2b2b2b) },
            { AlertWindow::textColourId,                                Colour (0xff808080) },
            { AlertWindow::outlineColourId,                             Colour (0x0f808080) },
            { ProgressBar::backgroundColourId,                          Colour (0xff707070) },
            { ProgressBar::foregroundColourId,                          Colour (0xffff0618) },
            { TooltipWindow::backgroundColourId,                        Colour (0xff3e3e3e) },
            { TooltipWindow::textColourId,                              Colour (0xffcacaca) },
            { TooltipWindow::outlineColourId,                           Colour (0xffcacaca) },
            { HyperlinkButton::textColourId,                            Colour (0xff939393) },
            { ListBox::backgroundColourId,                              Colour (0xff2b2b2b) },
            { ListBox::outlineColourId,                                 Colour (0xff484848) },
            { ListBox::textColourId,                                    Colour (0xffb3b3b3) },
            { Toolbar::backgroundColourId,                              Colour (0x00000000) },
            { Toolbar::separatorColourId,                               Colour (0xff4b60ab) },
            { Toolbar::buttonMouseOverBackgroundColourId,               Colour (0xff48e8c2) },
            { Toolbar::buttonMouseDownBackgroundColourId,               Colour (0xff4f85ae) },
            { Toolbar::labelTextColourId,                               Colour (0xff939393) },
            { Toolbar::editingModeOutlineColourId,                      Colour (0xff7f5e45) },
            { DrawableButton::textColourId,                             Colour (0xff939393) },
            { DrawableButton::backgroundColourId,                       Colour (0x00000000) },
            { DrawableButton::backgroundOnColourId,                     Colour (0xffc6d509) },
            { DrawableButton::textColourOnId,                           Colour (0xff939393) },
            { FileSearchPathListComponent::backgroundColourId,          Colour (0x00000000) },
            { 0x1004500 /* CodeEditorComponent::backgroundColourId */,     Colour (0x00000000) },
            { 0x1004502 /* CodeEditorComponent::highlightColourId */,      Colour (0xff0091cd) },
            { 0x1004503 /* CodeEditorComponent::defaultTextColourId */,    Colour (0xff18c842) },
            { 0x1004504 /* CodeEditorComponent::lineNumberBackgroundId */, Colour (0xff06bb72) },
            { 0x1004505 /* CodeEditorComponent::lineNumberTextId */,       Colour (0xff0ad47c) },
            { GroupComponent::outlineColourId,                          Colour (0x00000000) },
            { GroupComponent::textColourId,                             Colour (0xff939393) },
            { ResizableWindow::backgroundColourId,                      Colour (0xff2b2b2b) },
            { DocumentWindow::textColourId,                             Colour (0xff939393) },
            { TabbedComponent::backgroundColourId,                      Colour (0x00000000) },
            { TabbedComponent::outlineColourId,                         Colour (0x00000000) },
            { TabbedButtonBar::tabOutlineColourId,                      Colour (0xffd73b35) },
            { TabbedButtonBar::tabTextColourId,                         Colours::white.darker (0.1f) },
            { TabbedButtonBar::frontOutlineColourId,                    Colour (0xff05abdf) },
            { TabbedButtonBar::frontTextColourId,                       Colour (0xffffffff) },
            { ToggleButton::textColourId,                               Colour (0xffffffff) },
            { ToggleButton::tickColourId,                               Colour (0xff80cfe3) },
            { ToggleButton::tickDisabledColourId,                       Colour (0xffffffff) },
            { 0x1007000 /* ColourSelector::backgroundColourId */,          Colour (0xff2b2b2b) },
            { 0x1007001 /* ColourSelector::labelTextColourId */,           Colour (0xffc6c6c6) },
            { PropertyComponent::backgroundColourId,                    Colour (0x00000000) },
            { PropertyComponent::labelTextColourId,                     Colour (0xff939393) },
            { 0x100ad00 /* KeyMappingEditorComponent::backgroundColourId */, Colour (0x00000000) },
            { 0x100ad01 /* KeyMappingEditorComponent::textColourId */,       Colour (0xff939393) },
            { TextPropertyComponent::backgroundColourId,                Colour (0x00000000) },
            { TextPropertyComponent::textColourId,                      Colour (0xff939393) },
            { TextPropertyComponent::outlineColourId,                   Colour (0x00000000) },
            { BooleanPropertyComponent::backgroundColourId,             Colour (0x00000000) },
            { BooleanPropertyComponent::outlineColourId,                Colour (0x00000000) },

            { privateColour00, Colour (0xff7e7c66) },
            { privateColour01, Colour (0xff2b2b2b) },
            { privateColour02, Colour (0xff1a1a1a) },
            { privateColour03, Colour (0xff333333) },
            { privateColour04, Colour (0xffff1500) },
            { privateColour05, Colour (0xffffffff) },
            { privateColour10, Colour (0xff1a1a1a) },
            { privateColour11, Colour (0xff161616) },
            { privateColour12, Colour (0xff333333) },
            { privateColour13, Colour (0xff4e4e4e) },
            { privateColour20, Colour (0xff36373f).darker (0.3f).withMultipliedSaturation (0.5f) },
            { privateColour21, Colour (0xe736373f) },
        };

        count = std::size (table);
        return table;
    }
} // namespace

LookAndFeel::LookAndFeel()
    : tooltipWindow (nullptr, 700)
{
    std::size_t count = 0;
    const auto* table = colourTable (count);

    for (std::size_t i = 0; i < count; ++i)
        setColour (table[i].id, table[i].colour);
}

// Members go in reverse order of declaration: the tooltip window, then the document icon, then
// the folder icon.
LookAndFeel::~LookAndFeel() = default;

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // A new typeface on every call: keeping them is the framework typeface cache's business.
    if (font.getTypefaceName() == juce::Font::getDefaultMonospacedFontName())
        return juce::Typeface::createSystemTypefaceFor (Resources::monospace_ttf, (size_t) Resources::monospace_ttfSize);

    if (font.isBold())
        return juce::Typeface::createSystemTypefaceFor (Resources::fontmedium_otf, (size_t) Resources::fontmedium_otfSize);

    return juce::Typeface::createSystemTypefaceFor (Resources::fontthin_otf, (size_t) Resources::fontthin_otfSize);
}

juce::MouseCursor LookAndFeel::getMouseCursorFor (juce::Component& c)
{
    return juce::LookAndFeel::getMouseCursorFor (c);
}

std::unique_ptr<juce::LowLevelGraphicsContext> LookAndFeel::createGraphicsContext (const juce::Image& image,
                                                                                   juce::Point<int> origin,
                                                                                   const juce::RectangleList<int>& clip)
{
    return juce::LookAndFeel::createGraphicsContext (image, origin, clip);
}

void LookAndFeel::drawSpinningWaitAnimation (juce::Graphics&, const juce::Colour&, int, int, int, int)
{
    // The plug-in never waits visibly; the spinner stays blank.
}

juce::Path LookAndFeel::getTickShape (float height)
{
    return juce::LookAndFeel_V4::getTickShape (height);
}

juce::Path LookAndFeel::getCrossShape (float height)
{
    return juce::LookAndFeel_V3::getCrossShape (height);
}

std::unique_ptr<juce::DropShadower> LookAndFeel::createDropShadowerForComponent (juce::Component& c)
{
    return juce::LookAndFeel_V2::createDropShadowerForComponent (c);
}

void LookAndFeel::playAlertSound()
{
    juce::LookAndFeel::playAlertSound();
}

} // namespace UI
