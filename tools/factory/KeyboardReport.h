#pragma once

#include <juce_core/juce_core.h>

#include "tests/support/KeyboardTakes.h"

#include <array>
#include <vector>

// A preset away from its demo: the peaks of chords struck hard, the loudness of single
// notes across the keyboard, what the highest of them leaves below 20 Hz and
// how much louder the demo's first notes sound struck hard than softly.

namespace qx::fs::factory
{

struct KeyboardReport
{
    std::vector<vorel::test::ChordTake> chords; // before the limiter
    std::array<double, 3> noteLufs {}; // at the notes of vorel::test::keyboardNotes
    double subsonicDb = 0;             // below 20 Hz on the highest of them, under its level
    double velocitySpanDb = 0;         // velocity 127 against 30
};

KeyboardReport measureKeyboard (const juce::File& presetFile);
juce::String keyboardLine (const KeyboardReport& report, double demoLufs);

} // namespace qx::fs::factory
