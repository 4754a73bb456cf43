/*
 * Turns the mouse on a captioned box into changes of one host parameter, and paints its caption
 * and value. The press picks the path by the kind of parameter: a choice is set at once or from a
 * menu, while a number opens a drag that the moves feed and the release closes. Clamping, gestures
 * and the repaint timer come from ParamControl.
 */
#include "ParamBox.h"

#include "LookAndFeelFs.h"
#include "PopupMenus.h"

#include <algorithm>

namespace qx::fs::ui
{

ParamBox::ParamBox (VORELProcessor& processor, const juce::String& paramId, const juce::String& labelText,
                    const juce::String& helpText)
    : ParamControl (processor, paramId, labelText, helpText, 10)
{
    // A null param casts to null, so an unbound box counts as no choice and numChoices returns 0
    // without touching param.
    isChoice = dynamic_cast<juce::AudioParameterChoice*> (param) != nullptr;
}

int ParamBox::numChoices() const
{
    return isChoice ? static_cast<juce::AudioParameterChoice*> (param)->choices.size() : 0;
}

float ParamBox::step() const
{
    // A continuous parameter counts its steps in the billions: a value
    // apart would be no movement at all.
    const int n = param->getNumSteps();
    if (n == juce::AudioProcessor::getDefaultNumParameterSteps())
        return fineStep (n);
    // n values have n - 1 gaps between them: 5 values give a step of 0.25. The max keeps the
    // divisor at 1 or more when n is below 2.
    return 1.0f / (float) (std::max (n, 2) - 1);
}

void ParamBox::mouseEnter (const juce::MouseEvent&)
{
    showHelpWith ({});
}

void ParamBox::mouseDown (const juce::MouseEvent&)
{
    if (param == nullptr || isReadOnly())
        return;
    if (! isChoice)
    {
        beginDrag();
        return;
    }
    if (numChoices() == 2)
    {
        setAsCompleteGesture (normalised() > 0.5f ? 0.0f : 1.0f);
        flash();
        return;
    }

    auto* choice = static_cast<juce::AudioParameterChoice*> (param);
    juce::PopupMenu menu;
    // Item ids start at 1 because a JUCE menu reports 0 when it is dismissed; the callback
    // subtracts the 1 again to get the choice's index.
    for (int i = 0; i < choice->choices.size(); ++i)
        menu.addItem (i + 1, choice->choices[i], true, i == choice->getIndex());
    showMenu (std::move (menu), *this, [this] (int r) {
        attachment->setValueAsCompleteGesture ((float) (r - 1));
        flash();
    });
}

void ParamBox::mouseDrag (const juce::MouseEvent& e)
{
    if (param == nullptr || isChoice)
        return;
    const float pixelsPerStep = e.mods.isShiftDown() ? 16.0f : 4.0f;
    // Measured from the start of the drag, so small moves add up rather than being rounded away.
    // Upward distance is negative, so moving up raises the value: with 5 values, 8 pixels up at 4
    // per step add 2 * 0.25 = 0.5.
    dragTo (dragStartValue - (float) e.getDistanceFromDragStartY() / pixelsPerStep * step());
}

void ParamBox::mouseUp (const juce::MouseEvent&)
{
    if (param != nullptr && ! isChoice)
        endDrag();
}

void ParamBox::mouseDoubleClick (const juce::MouseEvent&)
{
    if (param != nullptr && ! isChoice && ! isReadOnly())
        resetToDefault();
}

void ParamBox::paint (juce::Graphics& g)
{
    if (param == nullptr)
        return;
    const auto w = (float) getWidth(), h = (float) getHeight();
    const float labelH = std::min (h, 16.0f);
    // A box 40 high leaves 40 - 16 - 2 = 22 for the value; at 18 or less nothing is left, and the
    // max keeps the height from going negative.
    const float bh = std::max (h - labelH - 2.0f, 0.0f);

    g.setFont (font (12.0f, false));
    g.setColour (juce::Colour (col::dim));
    g.drawText (label, juce::Rectangle<float> (0.0f, 0.0f, w, labelH), juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (col::well));
    g.fillRoundedRectangle (0.0f, labelH + 1.0f, std::max (w, 0.0f), bh, 4.0f);
    g.setColour (juce::Colour (isMouseOverOrDragging() && ! isReadOnly() ? col::dim : col::border));
    // The half-pixel inset centres the one-pixel outline within whole pixels, so it stays inside
    // the filled well.
    g.drawRoundedRectangle (0.5f, labelH + 1.5f, std::max (w - 1.0f, 0.0f), std::max (bh - 1.0f, 0.0f), 4.0f, 1.0f);

    // A switch reads lit when on and dim when off.
    const bool dimmed = (numChoices() == 2 && normalised() <= 0.5f) || isReadOnly();
    g.setFont (font (14.0f, true));
    g.setColour (juce::Colour (dimmed ? col::dim : col::green));
    g.drawText (valueText(), juce::Rectangle<float> (8.0f, labelH + 1.0f, std::max (w - 16.0f, 0.0f), bh),
                juce::Justification::centredLeft, true);

    if (isChoice && numChoices() != 2)
    {
        const float cx = w - 12.0f, cy = labelH + 1.0f + bh / 2.0f;
        juce::Path triangle;
        triangle.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);
        g.setColour (juce::Colour (col::dim));
        g.fillPath (triangle);
    }
}

} // namespace qx::fs::ui
