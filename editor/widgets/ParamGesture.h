#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qx::fs::ui
{

// The host's begin, value and end gestures on one parameter, for a control
// that changes it. Unlike the framework's attachment it does not listen to
// the parameter: a listener runs on whatever thread sets the value, so the
// audio thread (host automation, mapped controllers) would post a message
// and take the message queue's lock for every editor that is open. The
// controls read the value themselves on their timers instead.
// Values are given in the parameter's own units; a value whose normalised
// form equals the current one is not sent.
class ParamGesture
{
public:
    explicit ParamGesture (juce::RangedAudioParameter& parameter);

    void beginGesture();
    void setValueAsPartOfGesture (float value);
    void endGesture();
    // Begin, value and end, when the value differs.
    void setValueAsCompleteGesture (float value);

private:
    bool differs (float normalised) const;

    juce::RangedAudioParameter& param;
};

} // namespace qx::fs::ui
