#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qx::fs::ui
{

// Shows a menu asynchronously under target, in target's look and feel and
// inside target's top-level component (a plugin window keeps its menus), and
// hands the chosen item id to chosen; a dismissed menu (0) and a target gone
// before the choice call nothing.
void showMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> chosen);

// Shows content in a call-out box pointing at target, on the desktop; the
// editor target sits in closes the box before it goes.
juce::CallOutBox& launchCallOut (std::unique_ptr<juce::Component> content, juce::Component& target);

} // namespace qx::fs::ui
