#pragma once

#include "editor/widgets/PopupMenus.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VORELProcessor;

// The user preset files the list leaves out (unreadable, empty, a FIFO, a
// link to nothing...), each with its reason. They are many lines, so they
// stay one request away rather than squeezed into the status row: a right-
// click (or a long touch) on the "User" filter of the Play page lists them,
// and its hover help says so while there are any.

namespace qx::fs::ui
{

// What the status row says when the editor opens over left-out files: how
// many, and where the whole list is.
juce::String unlistedPresetsNote (int count);

// The menu of the left-out files, one line each with its reason, under
// target; nothing when every file is listed.
void showUnlistedPresets (const VORELProcessor& proc, juce::Component& target);

// The "User" filter button: a click filters as any filter button does; the
// menu press opens the list of the files left out.
class UserFilterButton : public juce::TextButton
{
public:
    UserFilterButton (const VORELProcessor& processor, const juce::String& caption);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    const VORELProcessor& proc;
    // The press opened the menu: it is no click of the button.
    bool menuPress = false;
    LongPress longPress { [this] {
        menuPress = true;
        setState (buttonNormal);
        showUnlistedPresets (proc, *this);
    } };
};

} // namespace qx::fs::ui
