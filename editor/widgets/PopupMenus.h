#pragma once

#include "processor/MsClock.h"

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

// The press that opens a control's menu: the right button, or any button
// with Ctrl held, on every system (a one-button mouse or trackpad has no
// right button; on a Mac the framework already counts Ctrl).
bool isMenuClick (const juce::MouseEvent& e);

// A finger or a pen held still opens the same menu as the right button: a
// touch screen has no second button. A mouse has one (or Ctrl), and a player
// who pauses before dragging still drags, so a mouse press never counts.
// start at the mouse-down, moved at each drag (a move of more than a few
// pixels is a drag, not a press), cancel at the mouse-up; onLongPress runs
// once the press has been held for delayMs on the clock of the editor it
// happens in, after which fired() says the rest of the press is not a drag.
class LongPress : private juce::Timer
{
public:
    static constexpr juce::uint32 delayMs = 700;
    static constexpr float slackPixels = 3.0f;

    explicit LongPress (std::function<void()> onLongPress);
    ~LongPress() override;

    void start (const juce::MouseEvent& e);
    void moved (const juce::MouseEvent& e);
    void cancel();
    bool fired() const { return hasFired; }

private:
    void timerCallback() override;

    std::function<void()> onLongPress;
    const MsClock* clock = &MsClock::system();
    juce::uint32 pressedAt = 0;
    bool hasFired = false;
};

// Shows content in a call-out box pointing at target, on the desktop; the
// editor target sits in closes the box before it goes.
juce::CallOutBox& launchCallOut (std::unique_ptr<juce::Component> content, juce::Component& target);

} // namespace qx::fs::ui
