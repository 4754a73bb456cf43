#pragma once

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

} // namespace qx::fs::ui
