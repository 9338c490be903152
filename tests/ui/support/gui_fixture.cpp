#include "support/gui_fixture.h"

#include <gtest/gtest.h>

namespace juce
{
// The framework's own "run one message" step; the public dispatch loops either never return or
// need modal loops, which the plug-in's build does not enable.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace ui_test
{
namespace
{
    struct GuiEnvironment : ::testing::Environment
    {
        void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { gui.reset(); }
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    };

    [[maybe_unused]] const auto* environment = ::testing::AddGlobalTestEnvironment (new GuiEnvironment);
}

void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

Canvas::Canvas (int w, int h, juce::Colour background)
    : image (juce::Image::ARGB, w, h, true), g (image)
{
    g.fillAll (background);
}

std::string writeSnapshot (const juce::Image& image, const std::string& fileName)
{
    const juce::File dir (VELMORA_TEST_OUTPUT_DIR);
    dir.createDirectory();
    const auto file = dir.getChildFile (fileName);
    file.deleteFile();

    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    EXPECT_TRUE (out.openedOk() && png.writeImageToStream (image, out)) << file.getFullPathName();
    return file.getFullPathName().toStdString();
}

juce::MemoryBlock sourceFile (const std::string& relativePath)
{
    juce::MemoryBlock block;
    juce::File (VELMORA_SOURCE_DIR).getChildFile (relativePath).loadFileAsData (block);
    return block;
}

} // namespace ui_test
