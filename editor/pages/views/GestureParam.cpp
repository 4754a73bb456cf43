/*
 * Pairs a parameter's atomic value for reading with an attachment for writing, and tracks whether
 * a gesture is open so that begins and ends stay matched.
 */
#include "GestureParam.h"

namespace qx::fs::ui
{

GestureParam::GestureParam (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : raw (state.getRawParameterValue (id))
{
    if (auto* param = state.getParameter (id))
        // The view reads the value itself whenever it draws; it needs no
        // word of changes.
        attachment = std::make_unique<ParamGesture> (*param);
}

GestureParam::~GestureParam()
{
    // A view destroyed in mid-drag must still end the gesture the host has heard begin.
    release();
}

int GestureParam::value() const
{
    return raw != nullptr ? (int) raw->load() : 0;
}

void GestureParam::write (float v)
{
    if (attachment == nullptr)
        return;
    // Only the first write of a press begins the gesture; later ones join it until release.
    if (! touching)
    {
        attachment->beginGesture();
        touching = true;
    }
    attachment->setValueAsPartOfGesture (v);
}

void GestureParam::writeAlone (float v)
{
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture (v);
}

void GestureParam::release()
{
    if (attachment != nullptr && touching)
        attachment->endGesture();
    touching = false;
}

} // namespace qx::fs::ui
