#pragma once

#include "VField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class VORELProcessor;

namespace qx::fs::ui
{

// The widget of one VField over the processor's edit voice: a dark box with a
// green value that is dragged (Shift finer), scrolled, typed into after a
// double-click, picked from a menu of its value names, or reset from a
// right-click menu. It keeps no copy of the value: every paint and event
// reads the edit voice, and every change goes through apply.
class NumField : public juce::Component
{
public:
    NumField (VORELProcessor& processor, VField field, bool compact);
    ~NumField() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    // The text of the current value: the formatter's, the value's name, or
    // the number ("+" in front of positive values of a signed range).
    juce::String valueText() const;
    // The one way a value reaches the voice: clamped into the range; a value
    // equal to the current one changes nothing; otherwise written, committed
    // (published, marked modified, announced), flashed on the LCD, repainted.
    void apply (int v);
    // The menu of the value names, the current one ticked.
    void namesMenu();
    // Closes the inline text entry, once its own callback has returned.
    void removeEditor();
    // Whether the field's value is read by the voice as it is now.
    bool isActive() const;
    int value() const;

    // The number a typed text stands for: optional white space and sign,
    // then digits up to the first other character ("12abc" is 12). Without
    // any digit there is none; a number too large for an int saturates (apply
    // then clamps it).
    static std::optional<int> parseTyped (const juce::String& text);

    bool cursorMark = false; // the front panel's data-entry cursor stands here
    VORELProcessor& proc;
    VField field;
    bool compact;
    int dragStart = 0;
    float wheelAccum = 0.0f;
    std::unique_ptr<juce::TextEditor> textEditor;

private:
    bool dragsOnPlainClick (const juce::ModifierKeys&) const;
    void commitTyped();
    void discardEditor();

    // A drag began at the last mouse-down (and not a menu).
    bool dragging = false;
    // Set once the inline entry has been committed or cancelled, so a focus
    // loss on its way out applies nothing more.
    bool editorClosing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumField)
};

} // namespace qx::fs::ui
