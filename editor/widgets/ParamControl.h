#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ParamGesture.h"
#include "WheelSteps.h"

#include <memory>

class VORELProcessor;

namespace qx::fs::ui
{

// What the box and the knob share: the host parameter found by id, the
// gestures through which every change reaches the host, the help text, the
// LCD flash, and the timer that repaints the control when the parameter moved
// elsewhere (automation, presets, controllers, the panel). The timer is the
// only way news of a change arrives: nothing listens to the parameter, so a
// change on the audio thread never reaches the editor's code there.
// An id the processor does not know leaves the control unbound: it draws
// nothing and ignores the mouse, but still shows its help.
class ParamControl : public juce::Component, public juce::Timer
{
public:
    ParamControl (VORELProcessor& processor, const juce::String& paramId, const juce::String& label,
                  const juce::String& help, int timerHz);
    ~ParamControl() override;

    void mouseExit (const juce::MouseEvent&) override;
    // Each notch moves the value by one unit of its text, one gesture each.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void timerCallback() override;

    // A hundredth of the range for a continuous parameter, else one value:
    // what a drag counts its pixels in.
    static float fineStep (int numSteps);
    // A control whose value plays no part for now only shows it: it takes
    // no edit from the mouse and draws its value dimmed.
    virtual bool isReadOnly() const { return false; }

    juce::String label;
    juce::String help;
    juce::RangedAudioParameter* param = nullptr;
    std::unique_ptr<ParamGesture> attachment;
    float dragStartValue = 0.0f;
    float lastPaintedValue = -1.0f;
    WheelSteps wheelSteps;

protected:
    void showHelpWith (const juce::String& suffix) const;
    float normalised() const;
    // The parameter's value text; a control may show its value otherwise.
    virtual juce::String valueText() const;
    // label and the value text on the LCD.
    void flash() const;

    // A change that is a gesture of its own (a click, a menu choice, a wheel
    // step); nothing reaches the host when the value stays the same.
    void setAsCompleteGesture (float normalisedValue);
    // A drag: one gesture from the mouse-down to the mouse-up.
    void beginDrag();
    void dragTo (float normalisedValue);
    void endDrag();
    // The parameter's default: inside a drag still open (the press of a
    // double-click) as part of it, so gestures never nest, else on its own.
    void resetToDefault();

private:
    bool gestureOpen = false;
};

} // namespace qx::fs::ui
