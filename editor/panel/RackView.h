#pragma once

#include "editor/widgets/ParamGesture.h"
#include "editor/widgets/WheelSteps.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class VORELProcessor;

namespace qx::fs::ui
{

class Assets;

// The rack front panel at the top of the editor: the photo of the unit with
// its knobs, pressed buttons, lit LED and lamp drawn over it, the two-line
// LCD and the power switch, all placed by the layout resource in panel
// millimetres. The small knob and the big knobs move host parameters (one
// gesture per drag); in data-entry mode the big knobs step endlessly and
// report their steps instead; the wheel turns them too. Buttons report their id on release; the
// knob-mode switch also toggles the mode here. The LCD shows the two lines
// its providers give, a flashed title and value for 1.6 s, and ten legend
// triangles lit from the part's settings. The panel reaches the processor
// only for host parameters and the MIDI-activity flag. Message thread only.
class RackView : public juce::Component, public juce::Timer
{
public:
    struct Knob
    {
        juce::String id, param; // param: the host parameter the knob moves
        float x = 0.0f, y = 0.0f; // centre, mm
        bool big = false;
    };

    struct Button
    {
        juce::String id; // the command the button sends
        float x = 0.0f, y = 0.0f, d = 0.0f; // centre and cap diameter, mm
        juce::String kind; // "grey", "black" or "hidden" (an invisible click area)
    };

    struct Led
    {
        float x = 0.0f, y = 0.0f;
    };

    // The panel of the process's assets, or of any others (a test's).
    explicit RackView (VORELProcessor& processor);
    RackView (VORELProcessor& processor, const Assets& assets);
    ~RackView() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    // Over a knob, a notch turns it as the page knobs turn: a perform knob by
    // one unit of its value text, a data knob by one step.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    // Shows the title (upper case, 14 characters) and the text (right-aligned
    // in 10) on LCD line 2 for 1600 ms.
    void flash (const juce::String& title, const juce::String& text);
    // Shows the first 24 characters of a whole message on LCD line 2 for
    // 1600 ms.
    void flashLine (const juce::String& message);
    // The LCD glass in component units.
    juce::Rectangle<float> lcdBounds() const;
    // A point of the component in panel millimetres.
    juce::Point<float> toMm (juce::Point<float> p) const;

    std::function<void (const juce::String& id)> onButton; // released buttons, "power_on" / "power_off"
    std::function<void (int knob, int delta)> onDataStep;  // data-knob steps, knob 0 to 3
    std::function<juce::String()> lcdLine1, lcdLine2;
    bool knobMode = false;  // false: perform, true: data entry
    bool panelPower = true; // the power switch as the panel shows it; starts as the instrument's
    juce::String litButton; // the mode button whose lamp is lit
    VORELProcessor& proc;
    std::vector<Knob> knobs;
    std::vector<Button> buttons;
    std::vector<Led> leds;
    std::vector<std::pair<juce::String, float>> lcdLabels; // legend text and its centre x, mm
    juce::Rectangle<float> glass, powerArea; // mm
    const Knob* activeKnob = nullptr;
    float dragStartValue = 0.0f;
    int dataSteps = 0;
    int dataAngle[4] = {};
    juce::String pressedButton;
    juce::String flashText;
    juce::String hoverHelp;
    juce::String line1Cache, line2Cache;
    juce::uint32 flashUntil = 0; // on proc.clock; 0 = no flash
    bool midiLed = false;
    std::vector<float> lastKnobValues;
    WheelSteps wheelSteps;

private:
    // Half-size units: a photo pixel times 0.5, the units paint draws in.
    float unitsPerHalfPixel() const;
    juce::Point<float> half (float x, float y, float depth = 0.0f) const;
    juce::Rectangle<float> glassInHalfUnits() const;

    bool isDataKnob (const Knob& k) const { return knobMode && k.big; }
    // The data-knob counter of a big knob, from the last character of its
    // id ("k1" is 0 ... "k4" is 3); -1 for any other id.
    static int dataIndex (const Knob& k);
    juce::RangedAudioParameter* parameterOf (const Knob& k) const;
    ParamGesture* attachmentOf (const Knob& k) const;
    const Knob* knobAt (juce::Point<float> mm) const;
    const Button* buttonAt (juce::Point<float> mm) const;
    juce::String helpAt (juce::Point<float> mm) const;
    float rawValue (const char* paramId) const;
    bool legendLit (const juce::String& text) const;
    void repaintLcd (int margin);
    void endGesture();

    void paintKnobs (juce::Graphics&) const;
    void paintButtonsAndLeds (juce::Graphics&) const;
    void paintLcd (juce::Graphics&) const;

    const Assets& assets;
    // One attachment per knob whose parameter exists, in knob order; through
    // them every change reaches the host inside a gesture.
    std::vector<std::unique_ptr<ParamGesture>> attachments;
    bool gestureOpen = false;
    bool instrumentPower = true; // the instrument's power as last seen
};

} // namespace qx::fs::ui
