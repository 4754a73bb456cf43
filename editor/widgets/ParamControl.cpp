/*
 * Carries a control's edits to its host parameter and watches that parameter for changes. Edits
 * arrive as normalised values, are converted to the parameter's own units and go to the
 * attachment, as a whole gesture or as part of a drag. The drag methods share gestureOpen, which
 * keeps each begin paired with one end, while the timer compares the value with the last one it
 * saw.
 */
#include "ParamControl.h"

#include "Channels.h"
#include "processor/VORELProcessor.h"

#include <cmath>

namespace qx::fs::ui
{

ParamControl::ParamControl (VORELProcessor& processor, const juce::String& paramId, const juce::String& labelText,
                            const juce::String& helpText, int timerHz)
    : label (labelText), help (helpText), param (processor.apvts.getParameter (paramId))
{
    if (param != nullptr)
        attachment = std::make_unique<ParamGesture> (*param);
    setRepaintsOnMouseActivity (true);
    startTimerHz (timerHz);
}

ParamControl::~ParamControl()
{
    stopTimer();
    // A control deleted in the middle of a drag still ends its gesture, or the host would be left
    // with one open. This has to come before the attachment is released.
    if (gestureOpen)
        attachment->endGesture();
    attachment.reset();
}

void ParamControl::mouseExit (const juce::MouseEvent&)
{
    showHelp (*this, {});
}

void ParamControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (param == nullptr || isReadOnly())
        return;
    const int steps = wheelSteps.take (wheel);
    if (steps == 0)
        return;
    setAsCompleteGesture (steppedByText (*param, steps));
    flash();
}

void ParamControl::showHelpWith (const juce::String& suffix) const
{
    auto text = label;
    if (help.isNotEmpty())
        text << ": " << help;
    showHelp (*this, text + suffix);
}

void ParamControl::timerCallback()
{
    if (param == nullptr)
        return;
    const float v = normalised();
    // lastPaintedValue starts at -1, outside the normalised range, so the first tick repaints.
    if (std::abs (v - lastPaintedValue) > 0.00001f)
    {
        lastPaintedValue = v;
        repaint();
    }
}

float ParamControl::fineStep (int numSteps)
{
    // 101 values give a step of 1/100. Fewer than 2, or 400 and more, fall back to 0.01, which
    // also avoids a division by zero at 1.
    return numSteps >= 2 && numSteps <= 399 ? 1.0f / (float) (numSteps - 1) : 0.01f;
}

float ParamControl::normalised() const
{
    return param->getValue();
}

juce::String ParamControl::valueText() const
{
    return param->getCurrentValueAsText();
}

void ParamControl::flash() const
{
    showLcd (*this, label, valueText());
}

void ParamControl::setAsCompleteGesture (float normalisedValue)
{
    attachment->setValueAsCompleteGesture (param->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue)));
    repaint();
}

void ParamControl::beginDrag()
{
    dragStartValue = normalised();
    // A press while a gesture is still open only takes a new start value; a second begin would
    // nest.
    if (! gestureOpen)
        attachment->beginGesture();
    gestureOpen = true;
}

void ParamControl::dragTo (float normalisedValue)
{
    if (! gestureOpen)
        return;
    attachment->setValueAsPartOfGesture (param->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue)));
    repaint();
    flash();
}

void ParamControl::endDrag()
{
    if (! gestureOpen)
        return;
    gestureOpen = false;
    attachment->endGesture();
}

void ParamControl::resetToDefault()
{
    const float def = param->getDefaultValue();
    if (! gestureOpen)
    {
        setAsCompleteGesture (def);
        return;
    }
    attachment->setValueAsPartOfGesture (param->convertFrom0to1 (def));
    repaint();
    // A move before the release goes on from the default, not from the
    // value the press found.
    dragStartValue = def;
}

} // namespace qx::fs::ui
