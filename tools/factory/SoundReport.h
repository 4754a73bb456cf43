#pragma once

#include "tests/support/DemoRender.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// Measures of a played preset for judging it without listening: how loud it
// sounds and how near full scale it comes, whether the output limiter or a
// clicking attack spoils it, how far its pauses fall, where its energy lies
// in frequency and the outline of its level over time.

namespace qx::fs::factory
{

struct SoundReport
{
    double loudnessLufs = 0;   // K-weighted (ITU-R BS.1770)
    double peakDb = 0;
    double limiterDb = 0;      // the most the output limiter took off
    double noteStepShare = 0;  // largest excess step at a note start, share of the peak
    double pauseFloorDb = 0;   // quietest 50 ms between the first and last loud moment
    double tailSeconds = 0;    // after the last release, until 60 dB down
    bool finite = true;
    double centroidHz = 0;
    std::array<double, 4> bandShare {}; // energy below 200 Hz, 200 Hz..1 kHz, 1..4 kHz, above 4 kHz
    std::vector<int> outlineDb;         // RMS of every quarter second
};

SoundReport describeSound (const vorel::test::DemoTake& take, double sampleRate);
juce::String reportLine (const SoundReport& report);

} // namespace qx::fs::factory
