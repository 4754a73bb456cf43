/*
 * Sends one parameter's changes to the host, turning each value into its normalised form first and
 * dropping it when that equals the current one. A drag calls beginGesture, then
 * setValueAsPartOfGesture for its moves, then endGesture.
 */
#include "ParamGesture.h"

namespace qx::fs::ui
{

ParamGesture::ParamGesture (juce::RangedAudioParameter& parameter) : param (parameter)
{
}

bool ParamGesture::differs (float normalised) const
{
    return param.getValue() != normalised;
}

void ParamGesture::beginGesture()
{
    param.beginChangeGesture();
}

void ParamGesture::setValueAsPartOfGesture (float value)
{
    const float normalised = param.convertTo0to1 (value);
    if (differs (normalised))
        param.setValueNotifyingHost (normalised);
}

void ParamGesture::endGesture()
{
    param.endChangeGesture();
}

void ParamGesture::setValueAsCompleteGesture (float value)
{
    const float normalised = param.convertTo0to1 (value);
    // Leaving before the begin spares the host an empty gesture.
    if (! differs (normalised))
        return;
    param.beginChangeGesture();
    param.setValueNotifyingHost (normalised);
    param.endChangeGesture();
}

} // namespace qx::fs::ui
