/*
 * Turns mouse events into knob, button and power actions, after converting each position to
 * millimetres. A press tries the knobs, then the buttons, then the power area. A drag acts on the
 * knob that was pressed, wherever the pointer goes, and the release ends the gesture and sends the
 * button's id. Knobs move host parameters through their gesture objects, or in data-entry mode
 * send steps to onDataStep. activeKnob, gestureOpen, dragStartValue and dataSteps carry a drag
 * from press to release, so they must be set up together in mouseDown.
 */
#include "RackView.h"

#include "editor/widgets/Channels.h"

#include <algorithm>
#include <cmath>

// The panel under the mouse: hit tests in millimetres, hover help, knob
// drags and wheel turns, button presses and the power switch.

namespace qx::fs::ui
{
namespace
{

// Both the texts and the empty fallback are static, so the returned reference stays valid after
// the call.
const juce::String& buttonHelp (const juce::String& id)
{
    static const std::pair<const char*, juce::String> texts[] = {
        { "play", "PLAY: presets and the live view" },
        { "perform", "EDIT PERFORM: part offsets, voice mode, controllers" },
        { "effect", "EDIT EFFECT: insertion, variation, reverb and EQ" },
        { "voice", "EDIT VOICE: algorithm and operators (press again for common, then operator detail)" },
        { "util", "UTIL: import and export FS1R sysex, polyphony, output" },
        { "search", "SEARCH: the Formant Sequence page" },
        { "mute", "MUTE/SOLO: all operators, voiced only, unvoiced only" },
        { "part_dn", "PART -/+: previous/next preset (operator on operator pages)" },
        { "part_up", "PART -/+: previous/next preset (operator on operator pages)" },
        { "cur_dn", "CURSOR -/+: move the cursor over the fields of the page" },
        { "cur_up", "CURSOR -/+: move the cursor over the fields of the page" },
        { "val_dn", "VALUE -/+: change the field under the cursor" },
        { "val_up", "VALUE -/+: change the field under the cursor" },
        { "enter", "ENTER: open the field under the cursor" },
        { "exit", "EXIT: back to PLAY" },
        { "knob_mode", "Knob mode: perform (attack, release, formant, FM) or data entry (operator, page, cursor, value)" },
    };
    static const juce::String none;
    for (const auto& [key, text] : texts)
        if (id == key)
            return text;
    return none;
}

bool hits (const RackView::Knob& k, juce::Point<float> mm)
{
    return mm.getDistanceFrom ({ k.x, k.y }) < (k.big ? 8.5f : 5.5f);
}

bool hits (const RackView::Button& b, juce::Point<float> mm)
{
    // Small caps get a minimum reach of 3.2 mm: a diameter of 4 gives 2.8 and is raised to 3.2,
    // while 8 gives 4.8.
    return mm.getDistanceFrom ({ b.x, b.y }) < std::max (b.d / 2.0f + 0.8f, 3.2f);
}

} // namespace

// Where two knobs overlap, the first in layout order wins. The pointer leads into knobs, and
// mouseDown keeps it for the whole drag, so the vector must not change meanwhile.
const RackView::Knob* RackView::knobAt (juce::Point<float> mm) const
{
    for (const auto& k : knobs)
        if (hits (k, mm))
            return &k;
    return nullptr;
}

const RackView::Button* RackView::buttonAt (juce::Point<float> mm) const
{
    for (const auto& b : buttons)
        if (hits (b, mm))
            return &b;
    return nullptr;
}

// The last element hit names the help: knobs, then buttons, then the power
// switch.
juce::String RackView::helpAt (juce::Point<float> mm) const
{
    juce::String help;
    for (const auto& k : knobs)
    {
        if (! hits (k, mm))
            continue;
        if (isDataKnob (k))
            help = "Data knob: " + juce::String (k.id == "k1" ? "operator" : k.id == "k2" ? "page" : k.id == "k3" ? "cursor" : "value");
        else
            help = "Knob: " + k.param + " (drag; double-click resets)";
    }
    for (const auto& b : buttons)
        if (hits (b, mm))
            help = buttonHelp (b.id);
    if (powerArea.contains (mm))
        help = "Power: mutes the output and resets all voices";
    return help;
}

void RackView::mouseMove (const juce::MouseEvent& e)
{
    const auto help = helpAt (toMm (e.position));
    if (help != hoverHelp)
    {
        hoverHelp = help;
        showHelp (*this, help);
    }
    // A button whose id has no help text leaves the normal cursor, although it can still be
    // pressed.
    setMouseCursor (help.isNotEmpty() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void RackView::mouseExit (const juce::MouseEvent&)
{
    // Forgetting the text lets mouseMove show it again when the pointer comes back over the same
    // element.
    hoverHelp = {};
    showHelp (*this, {});
}

void RackView::mouseDown (const juce::MouseEvent& e)
{
    const auto p = toMm (e.position);
    if (const auto* k = knobAt (p))
    {
        endGesture(); // a press never opens a second gesture over one still open
        activeKnob = k;
        dragStartValue = 0.0f;
        dataSteps = 0;
        if (auto* param = parameterOf (*k))
        {
            dragStartValue = param->getValue();
            // A data knob changes no parameter, so it opens no gesture and the host sees nothing
            // of its drag.
            if (! isDataKnob (*k))
            {
                attachmentOf (*k)->beginGesture();
                gestureOpen = true;
            }
        }
    }
    else if (const auto* b = buttonAt (p))
    {
        // Only remembered and drawn as pressed here; mouseUp sends the id.
        pressedButton = b->id;
        repaint();
    }
    else if (powerArea.contains (p))
    {
        // Power acts on the press, unlike the buttons. instrumentPower is left alone, so the next
        // timer tick can still notice that the instrument's own state has changed.
        panelPower = ! panelPower;
        if (onButton)
            onButton (panelPower ? "power_on" : "power_off");
        repaint();
    }
}

void RackView::mouseDrag (const juce::MouseEvent& e)
{
    if (activeKnob == nullptr)
        return;
    const int dy = e.getDistanceFromDragStartY();

    if (isDataKnob (*activeKnob))
    {
        const int i = dataIndex (*activeKnob);
        const int steps = -dy / 10; // 10 units up is a step up, truncated toward zero
        // An index of -1 must leave here, before it reaches dataAngle.
        if (i < 0 || steps == dataSteps)
            return;
        // Only the difference is reported: with 1 step already sent, a dy of -25 makes 2 steps and
        // sends 1 more.
        if (onDataStep)
            onDataStep (i, steps - dataSteps);
        dataAngle[i] += steps - dataSteps;
        dataSteps = steps;
        repaint();
        return;
    }

    auto* param = parameterOf (*activeKnob);
    // If the mode left data entry after the press, no gesture is open and the parameter stays
    // untouched.
    if (param == nullptr || ! gestureOpen)
        return;
    const float travel = e.mods.isShiftDown() ? 900.0f : 220.0f;
    // Measured from the value at the press, not the last one. From 0.5, moving up 55 units gives
    // 0.5 + 55 / 220 = 0.75, or about 0.56 with shift held.
    const float v = juce::jlimit (0.0f, 1.0f, dragStartValue - static_cast<float> (dy) / travel);
    attachmentOf (*activeKnob)->setValueAsPartOfGesture (param->convertFrom0to1 (v));
    flash (param->getName (20), param->getCurrentValueAsText());
    repaint();
}

void RackView::mouseUp (const juce::MouseEvent&)
{
    // The gesture must end before activeKnob is cleared, because endGesture() finds the attachment
    // through it.
    endGesture();
    activeKnob = nullptr;

    if (pressedButton.isEmpty())
        return;
    // The id is copied and the member cleared before the callback runs, so onButton finds the
    // button already released.
    const auto id = pressedButton;
    pressedButton = {};
    repaint();
    if (id == "knob_mode")
    {
        // Toggled before onButton is called with the same id, so the listener already sees the new
        // mode.
        knobMode = ! knobMode;
        flash ("Knobs", knobMode ? "DATA" : "PERFORM");
    }
    if (onButton)
        onButton (id);
}

void RackView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = toMm (e.position);
    for (const auto& k : knobs)
    {
        auto* param = parameterOf (k);
        if (param == nullptr || isDataKnob (k) || ! hits (k, p))
            continue;
        // The default is normalised, as dragStartValue is; the attachment takes the parameter's
        // own range, hence the conversion.
        const float def = param->getDefaultValue();
        auto* attachment = attachmentOf (k);
        // The press of a double-click opened this knob's drag: the reset
        // belongs to that gesture, and a move before the release goes on
        // from the default. Otherwise the reset is a gesture of its own.
        if (gestureOpen && activeKnob == &k)
        {
            attachment->setValueAsPartOfGesture (param->convertFrom0to1 (def));
            dragStartValue = def;
        }
        else
        {
            attachment->setValueAsCompleteGesture (param->convertFrom0to1 (def));
        }
        flash (param->getName (20), param->getCurrentValueAsText());
    }
}

void RackView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto* k = knobAt (toMm (e.position));
    if (k == nullptr)
        return;
    // Reached only over a knob, so wheel turns elsewhere on the panel never go into the step
    // count.
    const int steps = wheelSteps.take (wheel);
    if (steps == 0)
        return;

    if (isDataKnob (*k))
    {
        const int i = dataIndex (*k);
        if (i < 0)
            return;
        if (onDataStep)
            onDataStep (i, steps);
        dataAngle[i] += steps;
        repaint();
        return;
    }

    auto* param = parameterOf (*k);
    if (param == nullptr)
        return;
    // A wheel turn has no release that could end a gesture, so each change is sent as a complete
    // one.
    attachmentOf (*k)->setValueAsCompleteGesture (param->convertFrom0to1 (steppedByText (*param, steps)));
    flash (param->getName (20), param->getCurrentValueAsText());
    repaint();
}

} // namespace qx::fs::ui
