#include "ClickAway.h"

namespace qx::fs::ui
{
namespace
{

// The framework names the windows of its popup menus "menu"; a text entry's
// own menu (cut, copy, paste) is one of them.
bool inMenu (const juce::Component* c)
{
    for (; c != nullptr; c = c->getParentComponent())
        if (c->getName() == "menu")
            return true;
    return false;
}

} // namespace

ClickAwayEndsTyping::ClickAwayEndsTyping (juce::Component& typingArea) : area (typingArea)
{
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

ClickAwayEndsTyping::~ClickAwayEndsTyping()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void ClickAwayEndsTyping::mouseDown (const juce::MouseEvent& e)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* entry = dynamic_cast<juce::TextEditor*> (focused);
    if (entry == nullptr || ! area.isParentOf (entry))
        return;
    const auto* pressed = e.eventComponent;
    if (pressed == entry || entry->isParentOf (pressed) || inMenu (pressed))
        return;
    entry->giveAwayKeyboardFocus();
}

} // namespace qx::fs::ui
