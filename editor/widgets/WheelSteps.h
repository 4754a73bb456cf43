#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::fs::ui
{

// Turns wheel events into whole value steps, the same way for every control.
// A wheel with notches (an event not marked smooth) moves one step per notch
// whatever size the platform gives a notch (Linux 0.195, Windows 0.234, a Mac
// mouse a tenth of that), and as many as a coalesced event holds. Smooth
// deltas (a trackpad, a free-spinning wheel) add up, one step per `smoothStep`
// of travel, the remainder kept for the next event; turning back drops the
// remainder, so the first step back takes a whole step of travel. A reversed
// (natural) scroll steps the other way. Only vertical travel counts: a
// sideways scroll (or a Shift-scroll the system turned sideways) moves nothing.
class WheelSteps
{
public:
    // The platform's notch on Linux; coalesced notches are counted in it.
    static constexpr float notch = 50.0f / 256.0f;
    static constexpr float smoothStep = 0.125f;

    // Signed steps this event is worth (positive: up, raise the value).
    int take (const juce::MouseWheelDetails& wheel);

private:
    float remainder = 0.0f;
};

// Where steps of the wheel take a host parameter, as a normalised value: as
// many units of its value text away from the unit it shows now (a notch on
// Volume at 76 reads 77, on Output at -3.0 dB reads -2.9 dB), within its
// range.
float steppedByText (const juce::RangedAudioParameter& param, int steps);

} // namespace qx::fs::ui
