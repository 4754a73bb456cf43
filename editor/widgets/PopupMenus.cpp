#include "PopupMenus.h"

namespace qx::fs::ui
{

void showMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> chosen)
{
    // Menus otherwise take the framework's default look, not the editor's.
    menu.setLookAndFeel (&target.getLookAndFeel());
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&target)
                             .withParentComponent (target.getTopLevelComponent());
    menu.showMenuAsync (options, [safe = juce::Component::SafePointer<juce::Component> (&target),
                                  chosen = std::move (chosen)] (int result) {
        if (result != 0 && safe != nullptr && chosen)
            chosen (result);
    });
}

} // namespace qx::fs::ui
