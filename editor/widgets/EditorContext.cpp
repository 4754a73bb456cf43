/*
 * Finds the editor context above a component and closes that editor's pop-ups before its look and
 * feel is destroyed. Adopted pop-ups are remembered by weak pointers, while open menus are
 * searched for at closing time by window name and look and feel.
 */
#include "EditorContext.h"

#include <algorithm>

namespace qx::fs::ui
{
namespace
{

void dismiss (juce::Component& popup)
{
    popup.setLookAndFeel (nullptr);
    // Passing false also counts a pop-up that is modal beneath another one, so a whole stack can
    // be dismissed.
    if (popup.isCurrentlyModal (false))
        popup.exitModalState (0);
    else
        popup.setVisible (false);
}

// The framework names its menu windows "menu" and gives each the look and
// feel of the menu; they sit on the desktop or inside the component the menu
// was shown in.
void collectMenus (juce::Component& parent, const juce::LookAndFeel& lookAndFeel,
                   juce::Array<juce::Component*>& found)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == "menu" && &child->getLookAndFeel() == &lookAndFeel)
            found.addIfNotAlreadyThere (child);
}

} // namespace

EditorContext* EditorContext::of (const juce::Component& from)
{
    // The cast goes sideways, from a component to a context that the same object also inherits.
    for (auto* c = &from; c != nullptr; c = c->getParentComponent())
        if (auto* context = dynamic_cast<const EditorContext*> (c))
            return const_cast<EditorContext*> (context);
    return nullptr;
}

void EditorContext::adoptPopup (juce::Component& popup)
{
    // Weak pointers turn null when a pop-up is deleted; dropping those here keeps the list from
    // growing.
    popups.erase (std::remove_if (popups.begin(), popups.end(), [] (const auto& p) { return p.getComponent() == nullptr; }),
                  popups.end());
    popups.emplace_back (&popup);
}

void EditorContext::dismissPopups (juce::LookAndFeel& lookAndFeel)
{
    juce::Array<juce::Component*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* top = desktop.getComponent (i))
        {
            if (top->getName() == "menu" && &top->getLookAndFeel() == &lookAndFeel)
                found.add (top);
            collectMenus (*top, lookAndFeel, found);
        }
    if (auto* self = dynamic_cast<juce::Component*> (this))
        collectMenus (*self->getTopLevelComponent(), lookAndFeel, found);

    for (auto& popup : popups)
        if (popup != nullptr)
            found.addIfNotAlreadyThere (popup.getComponent());
    popups.clear();

    // Closing waits until the search is over, since it can change the child lists being walked.
    for (auto* popup : found)
        dismiss (*popup);
}

} // namespace qx::fs::ui
