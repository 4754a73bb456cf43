#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx::fs::ui
{

// Shows a menu asynchronously under target, in target's look and feel and
// inside target's top-level component (a plugin window keeps its menus), and
// hands the chosen item id to chosen; a dismissed menu (0) and a target gone
// before the choice call nothing.
void showMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> chosen);

} // namespace qx::fs::ui
