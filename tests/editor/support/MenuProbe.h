#pragma once

#include "editor/widgets/LookAndFeelFs.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The popup menus the widgets open inside their top-level component, seen
// from a test: the editor's look and feel, which also notes every item the
// menu draws, a way to read an open menu's items and to choose one with the
// keyboard as a user would, and the message loop turned until the choice
// arrives.

namespace vorel::test
{

// A menu measures the screen it opens on: with no display at all (a run
// outside xvfb-run) the framework has none, so the tests that open menus skip.
inline bool canShowMenus()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

#define SKIP_UNLESS_MENUS_CAN_SHOW()                                                                                  \
    if (! vorel::test::canShowMenus())                                                                                 \
    GTEST_SKIP() << "no display for menus: run under xvfb-run"

// Turns the message loop for at least `milliseconds`, and until everything
// posted so far has been delivered (a deferred removal, a menu's choice), as
// long as that takes on a busy machine. What a timer or the window system
// brings needs waitUntil.
inline void pumpMessages (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    deliverPosted();
}

struct MenuItemSeen
{
    juce::String text;
    bool ticked;
    bool operator== (const MenuItemSeen&) const = default;
};

inline std::ostream& operator<< (std::ostream& os, const MenuItemSeen& item)
{
    return os << item.text << (item.ticked ? " (ticked)" : "");
}

class MenuProbe : public qx::fs::ui::LookAndFeelFs
{
public:
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override
    {
        drawn.push_back ({ text, isTicked });
        LookAndFeelFs::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                          shortcutKeyText, icon, textColour);
    }

    // The menu window open inside host, or null.
    static juce::Component* openMenu (juce::Component& host)
    {
        for (auto* child : host.getChildren())
            if (child->getName() == "menu")
                return child;
        return nullptr;
    }

    // The items of the menu open in host, as it draws them; the picture of
    // the menu is kept in `picture`.
    std::vector<MenuItemSeen> items (juce::Component& host)
    {
        drawn.clear();
        auto* menu = openMenu (host);
        if (menu == nullptr)
            return {};
        picture = menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f);
        return drawn;
    }

    // Chooses item `index` (0-based) of the open menu with the arrow keys and
    // Return, then lets the choice arrive.
    static void choose (juce::Component& host, int index)
    {
        auto* menu = openMenu (host);
        ASSERT_NE (menu, nullptr) << "no menu open";
        for (int i = 0; i <= index; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages();
    }

    static void dismiss()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages();
    }

    std::vector<MenuItemSeen> drawn;
    juce::Image picture;
};

} // namespace vorel::test
