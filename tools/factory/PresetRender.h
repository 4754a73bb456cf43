#pragma once

#include "tests/support/DemoRender.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// Hearing a preset file as the instrument plays it: the preset is loaded into
// a processor the way a program is, and its demo is played at a velocity
// until its tail has died away.

namespace qx::fs::factory
{

inline constexpr double renderRate = 48000.0;

struct PresetTake
{
    vorel::test::DemoTake take;
    double noteStepShare = 0; // largest step a note start made, share of the peak
};

// findClicks: also measure the largest note-start step (one more take per
// note start).
PresetTake renderPresetFile (const juce::File& presetFile, int velocity, bool findClicks = true);

// A talking preset saying its sequence's words: one note on the sequence's
// own note, held for the whole sequence, at the demo velocity (where the
// wheel scrubs the sequence, the wheel moving through it at its own speed);
// with dry true the insertion, variation and reverb are off. Empty when the
// preset has no sequence.
vorel::test::DemoTake renderSpokenPhrase (const juce::File& presetFile, bool dry);
bool writeWav (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file);

} // namespace qx::fs::factory
