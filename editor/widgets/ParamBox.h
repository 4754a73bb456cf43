#pragma once

#include "ParamControl.h"

namespace qx::fs::ui
{

// A value box bound to a host parameter, its caption above it: a click
// toggles a choice of two, opens a menu for a choice of more, and starts a
// drag for a number; the wheel steps any of them; a double-click resets a
// number to its default.
class ParamBox : public ParamControl
{
public:
    ParamBox (VORELProcessor& processor, const juce::String& paramId, const juce::String& label,
              const juce::String& help = {});

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isChoice = false;

private:
    int numChoices() const;
    // One value in normalised units: a value of an int or choice parameter,
    // a hundredth of the range of a continuous one.
    float step() const;
};

} // namespace qx::fs::ui
