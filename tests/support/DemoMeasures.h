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

// The peak the output would have had without the limiter, in dBFS: what the
// limiter took off is read back from what came out.
inline double peakBeforeLimiterDb (const juce::AudioBuffer<float>& audio)
{
    return juce::Decibels::gainToDecibels ((double) peak (audio), -200.0) + limiterReductionDb (audio);
}

// A note starts cleanly when, in its first millisecond, it moves the output
// no faster from one sample to the next than a smooth attack would: the step
// is read from what the note changed (the take with it less the take
// without it), so a bright or noisy sound that already plays is not taken
// for a click. As a share of the peak of the take with the note.
inline constexpr double noteStartSeconds = 0.001;

inline double noteStartStep (const juce::AudioBuffer<float>& with, const juce::AudioBuffer<float>& without, int start,
                             double sampleRate)
{
    const int end = std::min ({ start + std::max (1, juce::roundToInt (noteStartSeconds * sampleRate)),
                                with.getNumSamples(), without.getNumSamples() });
    const auto change = [&] (int ch, int i) { return (double) with.getSample (ch, i) - without.getSample (ch, i); };
    double step = 0.0;
    for (int ch = 0; ch < std::min (with.getNumChannels(), without.getNumChannels()); ++ch)
        for (int i = std::max (start, 1); i < end; ++i)
            step = std::max (step, std::abs (change (ch, i) - change (ch, i - 1)));
    const double top = peak (with);
    return top > 0.0 ? step / top : 0.0;
}

// The largest step over all note starts of a take of the demo: each start
// is heard against a take that leaves that one note start out. The take is
// renderDemo's of this demo on this processor and preset, at this velocity.
inline double largestNoteStartStep (VORELProcessor& p, const Demo& demo, const DemoTake& take, double sampleRate,
                                    int velocity)
{
    const int window = juce::roundToInt (noteStartSeconds * sampleRate) + 1;
    double worst = 0.0;
    for (int item = 0; item < (int) take.noteStarts.size(); ++item)
    {
        const int start = take.noteStarts[(size_t) item];
        const auto without = renderDemo (p, demo, sampleRate, velocity, { item, start + window });
        worst = std::max (worst, noteStartStep (take.audio, without.audio, start, sampleRate));
    }
    return worst;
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
