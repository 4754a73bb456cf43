#pragma once

#include "editor/widgets/ParamGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace qx::fs::ui
{

// A host parameter that a view reads and changes with the mouse. Writes
// made while the mouse is held form one gesture, which the host hears begin
// at the first write and end at the release; a value that does not change
// is not sent. An id that names no parameter reads 0 and ignores writes.
class GestureParam
{
public:
    GestureParam (juce::AudioProcessorValueTreeState& state, const juce::String& id);
    ~GestureParam();

    // The value in the parameter's own units, cut to an integer.
    int value() const;

    // One value inside the current press's gesture.
    void write (float value);
    // One value as a gesture of its own.
    void writeAlone (float value);
    // Ends the gesture the press began, if any.
    void release();

private:
    std::atomic<float>* raw = nullptr;
    std::unique_ptr<ParamGesture> attachment;
    bool touching = false;
};

} // namespace qx::fs::ui
