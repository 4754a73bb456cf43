#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx::fs::ui
{

// A list whose keyboard selection is a choice: every key that moves the
// highlight (arrows, page keys, Home, End) reports the row it landed on and
// the way it moved (+1 down, -1 up), so the list never highlights what is
// not in use. Return reaches the model's returnKeyPressed as in any list.
class KeyLoadingList : public juce::ListBox
{
public:
    bool keyPressed (const juce::KeyPress& key) override
    {
        const int before = getSelectedRow();
        if (! juce::ListBox::keyPressed (key))
            return false;
        if (const int row = getSelectedRow(); row >= 0 && row != before && onKeySelect)
            onKeySelect (row, row > before ? 1 : -1);
        return true;
    }

    std::function<void (int row, int direction)> onKeySelect;
};

} // namespace qx::fs::ui
