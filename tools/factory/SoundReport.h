#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// Measures of a rendered preset for judging it without listening: loudness
// and peak, where its energy lies in frequency, and the outline of its level
// over time.

namespace qx::fs::factory
{

struct SoundReport
{
    double loudnessDb = 0;
    double peak = 0;
    bool finite = true;
    double centroidHz = 0;
    std::array<double, 4> bandShare {}; // energy below 200 Hz, 200 Hz..1 kHz, 1..4 kHz, above 4 kHz
    std::vector<int> outlineDb;         // RMS of every quarter second
};

SoundReport describeSound (const juce::AudioBuffer<float>& audio, double sampleRate);
juce::String reportLine (const SoundReport& report);

} // namespace qx::fs::factory
