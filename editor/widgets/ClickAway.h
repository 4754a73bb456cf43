#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::fs::ui
{

// Typing ends with a press anywhere else, as it does with Return. A press on
// a widget that takes no keyboard focus (a value field, a knob, the page
// around them) would otherwise leave the text entry open with its caret,
// neither confirmed nor cancelled. While a text entry inside area has the
// keyboard focus, a press outside that entry, in this window or another of
// the process, takes the focus from it; the entry's own handling of the lost
// focus follows (a value field commits what was typed, or says why not).
// A press inside the entry, or in a menu it opened, changes nothing.
class ClickAwayEndsTyping : private juce::MouseListener
{
public:
    explicit ClickAwayEndsTyping (juce::Component& area);
    ~ClickAwayEndsTyping() override;

private:
    void mouseDown (const juce::MouseEvent& e) override;

    juce::Component& area;

    JUCE_DECLARE_NON_COPYABLE (ClickAwayEndsTyping)
};

} // namespace qx::fs::ui
