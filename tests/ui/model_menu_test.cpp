// The model chooser's menu as the framework opens it: a real window on a display, so this
// program runs under Xvfb.
#include "support/editor_rig.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{

// A bare X server has no window manager, and so none of the atoms one defines; the framework
// looks some of those up without creating them and then hands the server a null atom. Defining
// them first, on a connection kept open so the server does not reset, stands in for the manager.
struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        if ((display = XOpenDisplay (nullptr)) == nullptr)
            return;
        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                            "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                            "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_MOTIF_WM_HINTS" })
            XInternAtom (display, name, False);
        XSync (display, False);
    }
    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
    Display* display = nullptr;
};

const WindowManagerAtoms atoms;

juce::Component* openMenuWindow (juce::Component& besides)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &besides && c->isShowing())
            return c;
    return nullptr;
}

// The chooser opens its menu asynchronously, and the menu's window shows once the X server has
// mapped it: on a loaded machine, later than the first moment the message queue runs dry. A
// menu also closes itself when its process is not yet the focused one (focus arrives from the
// server too), so the chooser is asked again until a menu stays open.
juce::Component* openMenu (juce::ComboBox& chooser, juce::Component& besides)
{
    const auto start = juce::Time::getMillisecondCounter();
    auto asked = start;
    chooser.showPopup();
    for (;;)
    {
        ui_test::pumpMessages();
        if (auto* menu = openMenuWindow (besides))
            return menu;
        const auto now = juce::Time::getMillisecondCounter();
        if (now > start + 20000)
            return nullptr;
        if (now > asked + 500 && ! chooser.isPopupActive())
        {
            chooser.showPopup();
            asked = now;
        }
        juce::Thread::sleep (5);
    }
}

TEST (ModelMenu, OpensWithOneRowPerModelDrawnByTheLookAndFeel)
{
    ui_test::EditorRig rig;
    rig.processor.speakerModel = SpeakerModel::QX8;
    auto& editor = rig.open();
    PluginEditorInspector in (editor);

    editor.setTopLeftPosition (40, 40);
    editor.addToDesktop (0);
    editor.setVisible (true);
    ui_test::pumpMessages();

    auto* menu = openMenu (in.combo(), editor);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (&menu->getLookAndFeel(), &*rig.lookAndFeel);

    // Every row is 24 px high, whatever the chooser's own height.
    const int border = rig.lookAndFeel->getPopupMenuBorderSize();
    EXPECT_EQ (menu->getHeight(), 4 * 24 + 2 * border);

    const auto menuImage = menu->createComponentSnapshot (menu->getLocalBounds());
    EXPECT_EQ (menuImage.getPixelAt (3, menu->getHeight() / 2).withAlpha (1.0f), juce::Colour (0xffb3b3b3));

    // The editor with its menu open, as a user sees it.
    auto shot = ui_test::render (editor);
    {
        juce::Graphics g (shot);
        const auto at = menu->getScreenPosition() - editor.getScreenPosition();
        g.drawImageAt (menuImage, at.x, at.y);
    }
    ui_test::writeSnapshot (shot, "editor-model-menu.png");

    juce::PopupMenu::dismissAllActiveMenus();
    ui_test::pumpMessages();
    editor.removeFromDesktop();
}

} // namespace
