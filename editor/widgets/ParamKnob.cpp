/*
 * Draws a rotary knob for one host parameter and turns presses on it into a drag, a menu or a
 * reset. A plain press both opens the drag gesture and starts the long press; moves are passed to
 * both, and the release or a double-click cancels the long press. Values change through
 * ParamControl's gesture methods, and the painted angle follows the normalised value.
 */
#include "ParamKnob.h"

#include "LookAndFeelFs.h"
#include "PopupMenus.h"
#include "processor/VORELProcessor.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::ui
{
namespace
{

// The sweep runs from the lower left over the top to the lower right, and the middle value points
// straight up: -2.35 + 4.7 * 0.5 = 0.
constexpr float arcStart = -2.35f; // radians clockwise from 12 o'clock
constexpr float arcSpan = 4.7f;

} // namespace

ParamKnob::ParamKnob (VORELProcessor& processor, const juce::String& id, const juce::String& labelText,
                      const juce::String& helpText)
    : ParamControl (processor, id, labelText, helpText, 15), proc (&processor), paramId (id)
{
}

void ParamKnob::mouseEnter (const juce::MouseEvent&)
{
    showHelpWith ("  (drag; double-click resets)");
}

void ParamKnob::mouseDown (const juce::MouseEvent& e)
{
    longPress.cancel();
    if (param == nullptr)
        return;
    if (isMenuClick (e))
        menu();
    else
    {
        beginDrag();
        longPress.start (e);
    }
}

void ParamKnob::menu()
{
    juce::PopupMenu items;
    items.addItem (1, "Reset to default");
    showMenu (std::move (items), *this, [this] (int) { setAsCompleteGesture (param->getDefaultValue()); });
}

void ParamKnob::mouseDrag (const juce::MouseEvent& e)
{
    longPress.moved (e);
    if (param == nullptr || isMenuClick (e) || longPress.fired())
        return;
    const float travel = e.mods.isShiftDown() ? 1200.0f : 240.0f;
    const auto moved = e.getOffsetFromDragStart().toFloat();
    // The full range takes 240 pixels upwards or 480 to the right, and the two add up: 60 up and
    // 48 right give 0.25 + 0.1 = 0.35. dragTo clamps the sum.
    dragTo (dragStartValue - moved.y / travel + moved.x / (2.0f * travel));
}

void ParamKnob::mouseUp (const juce::MouseEvent&)
{
    longPress.cancel();
    // Harmless after a press that opened the menu: endDrag returns when no gesture is open.
    if (param != nullptr)
        endDrag();
}

void ParamKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    longPress.cancel();
    if (param != nullptr)
        resetToDefault();
}

void ParamKnob::paint (juce::Graphics& g)
{
    if (param == nullptr)
        return;
    const auto W = (float) getWidth(), H = (float) getHeight();
    const float v = normalised();
    const auto* bound = proc->apvts.getParameter (paramId);
    const bool bipolar = bound != nullptr && bound->getNormalisableRange().start < 0.0f;
    const bool hot = isMouseOverOrDragging();

    // The 30 pixels are the 2 above the knob and the two text lines of 14 below it. At 60 by 80, d
    // is 50 and the knob ends at y = 52, where the label begins.
    const float d = std::min (H - 30.0f, W);
    const float r = d / 2.0f;
    const juce::Point<float> centre (W / 2.0f, r + 2.0f);
    const float a = arcStart + arcSpan * v;

    if (r - 2.0f > 0.0f)
    {
        const juce::PathStrokeType stroke (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        juce::Path track;
        track.addCentredArc (centre.x, centre.y, r - 2.0f, r - 2.0f, 0.0f, arcStart, arcStart + arcSpan, true);
        g.setColour (juce::Colour (col::border));
        g.strokePath (track, stroke);

        juce::Path value;
        // A range that starts below zero fills from 12 o'clock in either direction: v = 0.25 runs
        // back to -1.175 radians.
        value.addCentredArc (centre.x, centre.y, r - 2.0f, r - 2.0f, 0.0f, bipolar ? 0.0f : arcStart, a, true);
        g.setColour (juce::Colour (col::green));
        g.strokePath (value, stroke);
    }

    const float kd = std::max (0.6f * d, 0.0f);
    // The body takes the middle 60 percent of the diameter: with d = 50 it is 30 across, 10 in
    // from each side.
    const juce::Rectangle<float> body (W / 2.0f - r + 0.2f * d, 2.0f + 0.2f * d, kd, kd);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a4552), body.getTopLeft(), juce::Colour (0xff161c23),
                                             body.getBottomRight(), false));
    g.fillEllipse (body);
    g.setColour (juce::Colour (hot ? col::dim : col::border));
    g.drawEllipse (body, 1.0f);

    // Angles run clockwise from the top and y grows downwards, hence the sine for x and the
    // negated cosine for y.
    const juce::Point<float> direction (std::sin (a), -std::cos (a));
    g.setColour (juce::Colour (col::text));
    g.drawLine ({ centre + direction * (0.12f * kd), centre + direction * (0.36f * kd) }, 2.0f);

    g.setFont (font (12.0f, false));
    g.setColour (juce::Colour (col::dim));
    g.drawText (label, juce::Rectangle<float> (0.0f, H - 28.0f, W, 14.0f).toNearestInt(), juce::Justification::centred, true);
    g.setColour (juce::Colour (hot ? col::green : col::text));
    g.drawText (valueText(), juce::Rectangle<float> (0.0f, H - 14.0f, W, 14.0f).toNearestInt(), juce::Justification::centred, true);
}

} // namespace qx::fs::ui
