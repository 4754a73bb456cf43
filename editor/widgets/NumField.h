#pragma once

#include "PopupMenus.h"
#include "VField.h"
#include "WheelSteps.h"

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
// reads the voice, and every change goes through apply. What it shows and
// starts an edit from is the value the engine plays (a value stored out of
// range reads as the end of the range it sounds as).
class NumField : public juce::Component
{
public:
    NumField (VORELProcessor& processor, VField field, bool compact);
    ~NumField() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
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
    // apply (value() + delta), without an overflow whatever delta is.
    void stepBy (int delta);
    // The menu of the value names, the current one ticked, and an item that
    // opens the text entry.
    void namesMenu();
    // The menu of the right button: the names, or the reset of a number.
    void openMenu();
    // The inline text entry, holding the current number or name.
    void openEditor();
    // Commits text still being typed (the page is about to let this field
    // go): to this field's own value, as Return would.
    void commitPendingText();
    // Closes the inline text entry, once its own callback has returned.
    void removeEditor();
    // Whether the field's value is read by the voice as it is now.
    bool isActive() const;
    // The value as played, within min..max.
    int value() const;

    bool cursorMark = false; // the front panel's data-entry cursor stands here
    VORELProcessor& proc;
    VField field;
    bool compact;
    int dragStart = 0;
    WheelSteps wheelSteps;
    std::unique_ptr<juce::TextEditor> textEditor;

private:
    bool dragsOnPlainClick (const juce::ModifierKeys&) const;
    void commitTyped();
    void discardEditor();

    LongPress longPress { [this] {
        dragging = false;
        openMenu();
    } };
    // A drag began at the last mouse-down (and not a menu).
    bool dragging = false;
    // Set once the inline entry has been committed or cancelled, so a focus
    // loss on its way out applies nothing more.
    bool editorClosing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumField)
};

} // namespace qx::fs::ui
