#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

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

// The mean power of length samples of one channel from start, in dB; far
// below any sound (-300 dB) for silence.
inline double levelDb (const std::vector<float>& x, std::size_t start, std::size_t length)
{
    double sum = 0.0;
    for (std::size_t i = start; i < start + length; ++i)
        sum += (double) x[i] * x[i];
    return 10.0 * std::log10 (sum / (double) length + 1.0e-30);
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
