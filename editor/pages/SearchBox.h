#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx::fs::ui
{

// A one-line search field over a list: Down goes on into the list (a
// one-line field would only move its caret to the end), and Return reaches
// onReturnKey as in any field.
class SearchBox : public juce::TextEditor
{
public:
    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key.getKeyCode() == juce::KeyPress::downKey && ! key.getModifiers().isAnyModifierKeyDown() && onDownKey)
        {
            onDownKey();
            return true;
        }
        return juce::TextEditor::keyPressed (key);
    }

    std::function<void()> onDownKey;
};

} // namespace qx::fs::ui
