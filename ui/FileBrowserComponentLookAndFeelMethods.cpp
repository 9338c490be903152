#include "ui/LookAndFeel.h"
#include "ui/LookAndFeelHelpers.h"

#include <cstring>

namespace UI
{

namespace
{
    // The framework's own folder and document icons.
    const char folderIconData[] = R"svgdata(
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="706" height="532">
  <defs>
    <linearGradient id="a">
      <stop stop-color="#adf" offset="0"/>
      <stop stop-color="#ecfaff" offset="1"/>
    </linearGradient>
    <linearGradient id="b" x1=".6" x2="0" y1=".9" xlink:href="#a"/>
    <linearGradient id="c" x1=".6" x2=".1" y1=".9" y2=".3" xlink:href="#a"/>
  </defs>
  <g class="currentLayer">
    <path d="M112.1 104c-8.2 2.2-13.2 11.6-11.3 21l68.3 342.7c1.9 9.4 10.1 15.2 18.4 13l384.3-104.1c8.2-2.2 13.2-11.6 11.3-21l-48-266a15.8 15.8 0 0 0-18.4-12.8l-224.2 38s-20.3-41.3-28.3-39.3z" display="block" fill="url(#b)" stroke="#446c98" stroke-width="7"/>
    <path d="M608.6 136.8L235.2 208a22.7 22.7 0 0 0-16 19l-40.8 241c1.7 8.4 9.6 14.5 17.8 12.3l380-104c8-2.2 10.7-10.2 12.3-18.4l38-210.1c.4-15.4-10.4-11.8-18-11.1z" display="block" fill="url(#c)" opacity=".8" stroke="#446c98" stroke-width="7"/>
  </g>
</svg>
)svgdata";

    const char documentIconData[] = R"svgdata(
<svg version="1" viewBox="-10 -10 450 600" xmlns="http://www.w3.org/2000/svg">
  <path d="M17 0h290l120 132v426c0 10-8 19-17 19H17c-9 0-17-9-17-19V19C0 8 8 0 17 0z" fill="#e5e5e5" stroke="#888888" stroke-width="7"/>
  <path d="M427 132H324c-9 0-17-9-17-19V0l120 132z" fill="#ccc"/>
</svg>
)svgdata";

    const juce::Drawable* iconFor (std::unique_ptr<juce::Drawable>& icon, const char* data)
    {
        // A failed parse leaves the icon empty, so the next request tries again.
        if (icon == nullptr)
            icon = loadDrawableFromData (data, std::strlen (data));

        return icon.get();
    }
}

const juce::Drawable* LookAndFeel::getDefaultFolderImage()
{
    return iconFor (folderIcon, folderIconData);
}

const juce::Drawable* LookAndFeel::getDefaultDocumentFileImage()
{
    return iconFor (documentIcon, documentIconData);
}

juce::AttributedString LookAndFeel::createFileChooserHeaderText (const juce::String& title,
                                                                 const juce::String& instructions)
{
    return juce::LookAndFeel_V2::createFileChooserHeaderText (title, instructions);
}

void LookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File& file,
                                      const juce::String& filename, juce::Image* icon,
                                      const juce::String& fileSizeDescription,
                                      const juce::String& fileTimeDescription, bool isDirectory,
                                      bool isItemSelected, int itemIndex,
                                      juce::DirectoryContentsDisplayComponent& display)
{
    juce::LookAndFeel_V4::drawFileBrowserRow (g, width, height, file, filename, icon, fileSizeDescription,
                                              fileTimeDescription, isDirectory, isItemSelected, itemIndex, display);
}

juce::Button* LookAndFeel::createFileBrowserGoUpButton()
{
    return juce::LookAndFeel_V4::createFileBrowserGoUpButton();
}

void LookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                              juce::DirectoryContentsDisplayComponent* display,
                                              juce::FilePreviewComponent* preview, juce::ComboBox* currentPathBox,
                                              juce::TextEditor* filenameBox, juce::Button* goUpButton)
{
    juce::LookAndFeel_V4::layoutFileBrowserComponent (browser, display, preview, currentPathBox, filenameBox,
                                                      goUpButton);
}

} // namespace UI
