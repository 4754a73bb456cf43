#pragma once

#include "BufferMeasures.h"
#include "DemoRender.h"

#include <algorithm>
#include <cmath>

// What a listener notices first in a played preset besides its loudness: the
// output limiter at work, a click where a note starts, and words whose pauses
// are filled.

namespace vorel::test
{

// The most the output limiter took off any sample, in dB; 0 when it never
// acted. The limiter leaves magnitudes up to 0.8 alone and bends those above
// onto 0.8 + 0.2 tanh (5 (x - 0.8)), so an output sample above 0.8 tells what
// came in.
inline double limiterReductionDb (const juce::AudioBuffer<float>& audio)
{
    constexpr double knee = 0.8, range = 0.2, slope = 5.0;
    const double out = std::min ((double) peak (audio), knee + range * 0.999999);
    if (out <= knee)
        return 0.0;
    const double in = knee + std::atanh ((out - knee) / range) / slope;
    return juce::Decibels::gainToDecibels (in / out);
}

// A note starts cleanly when its first millisecond moves no faster from one
// sample to the next than the sound already did before it. The largest such
// excess step over all note starts, as a share of the take's peak.
inline constexpr double noteStartSeconds = 0.001;

inline double largestNoteStartStep (const DemoTake& take, double sampleRate)
{
    const auto& audio = take.audio;
    const int window = std::max (1, juce::roundToInt (noteStartSeconds * sampleRate));
    const auto largestStep = [&audio] (int from, int to) {
        double step = 0.0;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = std::max (from, 1); i < std::min (to, audio.getNumSamples()); ++i)
                step = std::max (step, (double) std::abs (audio.getSample (ch, i) - audio.getSample (ch, i - 1)));
        return step;
    };
    double worst = 0.0;
    for (auto start : take.noteStarts)
        worst = std::max (worst, largestStep (start, start + window) - largestStep (start - window, start));
    const double top = peak (audio);
    return top > 0.0 ? worst / top : 0.0;
}

// The level of the quietest 50 ms between the first and the last moment
// within 20 dB of the loudest, in dB below full scale: for a talking preset,
// how far its pauses between words fall. -200 when it falls silent there.
inline double pauseFloorDb (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const int window = juce::roundToInt (levelWindowSeconds * sampleRate);
    std::vector<double> levels;
    for (int start = 0; start + window <= audio.getNumSamples(); start += window)
        levels.push_back (rms (audio, start, start + window));
    if (levels.empty())
        return -200.0;
    const double loud = *std::max_element (levels.begin(), levels.end()) * 0.1;
    const auto isLoud = [loud] (double level) { return level >= loud; };
    const auto first = std::find_if (levels.begin(), levels.end(), isLoud);
    const auto last = std::find_if (levels.rbegin(), levels.rend(), isLoud).base();
    return first < last ? juce::Decibels::gainToDecibels (*std::min_element (first, last), -200.0) : -200.0;
}

} // namespace vorel::test
