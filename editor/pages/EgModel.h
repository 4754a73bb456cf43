#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

#include <functional>

// What one envelope of a voice looks like to its editor view: how many
// segments, the level range, where it holds, and how to read and write its
// points in a voice. Point 0 is the start; point k (1..segments) is the end
// of segment k - 1, with that segment's time and level.

namespace qx::fs::ui
{

struct EgModel
{
    juce::String title;
    int segments = 4;
    bool bipolar = false; // levels -50..50, else 0..99
    int sustainIndex = 3; // holds at the end of this segment; -1 none
    std::function<int (const qx::fs::VoiceData&)> getStart;
    std::function<void (qx::fs::VoiceData&, int)> setStart;           // empty: the start is fixed
    std::function<int (const qx::fs::VoiceData&, int)> getLevel;
    std::function<int (const qx::fs::VoiceData&, int)> getTime;
    std::function<void (qx::fs::VoiceData&, int, int)> setLevel;      // empty: levels are fixed
    std::function<void (qx::fs::VoiceData&, int, int)> setTime;

    // The level range the setters are handed; times are always 0..99.
    int levelMin() const { return bipolar ? -50 : 0; }
    int levelMax() const { return bipolar ? 50 : 99; }
};

// The amplitude envelope of voiced or unvoiced operator op (0..7): it starts
// from and returns to L4, and holds at L3.
EgModel ampEgModel (int op, bool unvoiced);

// The frequency envelope of voiced or unvoiced operator op: from the initial
// level to the attack level, then back to 0 (which cannot be moved).
EgModel freqEgModel (int op, bool unvoiced);

// The voice's pitch envelope: L0, then L1..L4, holding at L3.
EgModel pitchEgModel();

// The voice's filter envelope: from 0 (fixed) to L1..L4, holding at L3.
EgModel filterEgModel();

} // namespace qx::fs::ui
