#include "ui/LookAndFeel.h"
#include "ui/LookAndFeelHelpers.h"

namespace UI
{

namespace
{
    constexpr int rowHeight = 24;
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // Deliberately not the table's PopupMenu::backgroundColourId: the menu is always light.
    g.fillAll (juce::Colour (0xffb3b3b3));
}

void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable*, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        auto r = area.withHeight (juce::jmax (0, area.getHeight())).reduced (5, 0);
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));

        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto textColour = textColourToUse != nullptr ? *textColourToUse : juce::Colours::black;
    auto r = area.reduced (1);

    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).withAlpha (0.2f));
        g.fillRect (r);
        textColour = juce::Colours::white;
    }
    else
    {
        textColour = textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f);
    }
    g.setColour (textColour);

    auto font = getPopupMenuFont();
    const float maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // The chosen item shows itself in white; there is no tick mark and no icon.
    if (isTicked)
    {
        textColour = juce::Colours::white;
        g.setColour (textColour);
    }

    if (hasSubMenu)
    {
        const float arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight (juce::jmin ((int) arrowH, r.getWidth())).getX();
        const auto halfH = (float) (r.getY() + r.getHeight() / 2);

        juce::Path path;
        path.startNewSubPath (x, halfH - arrowH * 0.5f);
        path.lineTo (x + arrowH * 0.6f, halfH);
        path.lineTo (x, halfH + arrowH * 0.5f);

        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    juce::AttributedString label;
    label.setJustification (juce::Justification::centred);
    label.append (text, font, textColour);
    label.setFont (juce::Range<int> (LookAndFeelHelpers::modelNumberFirst, LookAndFeelHelpers::modelNumberEnd), font.boldened());
    label.draw (g, r.toFloat());

    if (shortcutKeyText.isNotEmpty())
    {
        auto f2 = font;
        f2.setHeight (f2.getHeight() * 0.75f);
        f2.setHorizontalScale (0.95f);
        g.setFont (f2);

        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              const juce::String& sectionName)
{
    juce::LookAndFeel_V2::drawPopupMenuSectionHeader (g, area, sectionName);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return juce::LookAndFeel_V2::getPopupMenuFont();
}

void LookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    juce::LookAndFeel_V2::drawPopupMenuUpDownArrow (g, width, height, isScrollUpArrow);
}

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                             int& idealWidth, int& idealHeight)
{
    // Every row is one fixed height, separators included; the width still follows the text.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                     idealHeight);
    idealHeight = rowHeight;
}

int LookAndFeel::getMenuWindowFlags()
{
    return juce::LookAndFeel_V2::getMenuWindowFlags();
}

void LookAndFeel::preparePopupMenuWindow (juce::Component& window)
{
    juce::LookAndFeel_V2::preparePopupMenuWindow (window);
}

void LookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                         juce::MenuBarComponent& bar)
{
    juce::LookAndFeel_V4::drawMenuBarBackground (g, width, height, isMouseOverBar, bar);
}

int LookAndFeel::getMenuBarItemWidth (juce::MenuBarComponent& bar, int itemIndex, const juce::String& itemText)
{
    return juce::LookAndFeel_V2::getMenuBarItemWidth (bar, itemIndex, itemText);
}

juce::Font LookAndFeel::getMenuBarFont (juce::MenuBarComponent& bar, int itemIndex, const juce::String& itemText)
{
    return juce::LookAndFeel_V2::getMenuBarFont (bar, itemIndex, itemText);
}

int LookAndFeel::getDefaultMenuBarHeight()
{
    return juce::LookAndFeel_V2::getDefaultMenuBarHeight();
}

void LookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                   const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                   bool isMouseOverBar, juce::MenuBarComponent& bar)
{
    juce::LookAndFeel_V4::drawMenuBarItem (g, width, height, itemIndex, itemText, isMouseOverItem, isMenuOpen,
                                           isMouseOverBar, bar);
}

juce::Component* LookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    return juce::LookAndFeel_V2::getParentComponentForMenuOptions (options);
}

} // namespace UI
