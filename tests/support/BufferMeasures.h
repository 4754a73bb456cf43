#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

// Level measures over a range of samples of every channel of a buffer.

namespace vorel::test
{

inline double rms (const juce::AudioBuffer<float>& b, int start = 0, int end = -1)
{
    if (end < 0)
        end = b.getNumSamples();
    double sum = 0.0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = start; i < end; ++i)
            sum += (double) b.getSample (ch, i) * b.getSample (ch, i);
    const int count = b.getNumChannels() * (end - start);
    return count > 0 ? std::sqrt (sum / count) : 0.0;
}

inline float peak (const juce::AudioBuffer<float>& b, int start = 0, int end = -1)
{
    if (end < 0)
        end = b.getNumSamples();
    float m = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = start; i < end; ++i)
            m = std::max (m, std::abs (b.getSample (ch, i)));
    return m;
}

// The largest change from one sample to the next: large for a sounding note,
// tiny for a slow swing below the audio band.
inline float largestStep (const juce::AudioBuffer<float>& b, int start = 0, int end = -1)
{
    if (end < 0)
        end = b.getNumSamples();
    float m = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = std::max (start, 0) + 1; i < end; ++i)
            m = std::max (m, std::abs (b.getSample (ch, i) - b.getSample (ch, i - 1)));
    return m;
}

inline bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

} // namespace vorel::test
