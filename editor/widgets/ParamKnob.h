#pragma once

#include "ParamControl.h"
#include "PopupMenus.h"

namespace qx::fs::ui
{

// A rotary knob bound to a host parameter, with its value arc, its caption
// and its value below it: dragged up or right, stepped by the wheel, reset by
// a double-click or its right-click menu. The arc of a parameter whose range
// goes below zero grows from the top.
class ParamKnob : public ParamControl
{
public:
    ParamKnob (VORELProcessor& processor, const juce::String& paramId, const juce::String& label,
               const juce::String& help = {});

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The right-click menu: "Reset to default".
    void menu();

    VORELProcessor* proc;
    juce::String paramId;
    // A finger or a pen held still opens the same menu as the right button.
    LongPress longPress { [this] {
        endDrag();
        menu();
    } };
};

} // namespace qx::fs::ui
