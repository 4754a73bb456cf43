#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

// The average spectrum of a render and where its weight lies.

namespace vorel::test
{

inline constexpr int spectrumOrder = 12;
inline constexpr int spectrumSize = 1 << spectrumOrder;

// Power per bin (spectrumSize / 2 bins) of the first two channels summed,
// over Hann-windowed frames at half overlap.
inline std::vector<double> averagePowerSpectrum (const juce::AudioBuffer<float>& audio)
{
    juce::dsp::FFT fft (spectrumOrder);
    juce::dsp::WindowingFunction<float> hann (spectrumSize, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<double> power (spectrumSize / 2, 0.0);
    std::vector<float> frame (2 * spectrumSize);
    const int right = audio.getNumChannels() > 1 ? 1 : 0;
    for (int start = 0; start + spectrumSize <= audio.getNumSamples(); start += spectrumSize / 2)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < spectrumSize; ++i)
            frame[(size_t) i] = audio.getSample (0, start + i) + audio.getSample (right, start + i);
        hann.multiplyWithWindowingTable (frame.data(), spectrumSize);
        fft.performFrequencyOnlyForwardTransform (frame.data());
        for (int k = 0; k < spectrumSize / 2; ++k)
            power[(size_t) k] += (double) frame[(size_t) k] * frame[(size_t) k];
    }
    return power;
}

// Frequency of a bin of that spectrum.
inline double binHz (int bin, double sampleRate)
{
    return bin * sampleRate / spectrumSize;
}

// Power-weighted mean frequency above DC, 0 for silence.
inline double spectralCentroidHz (const std::vector<double>& power, double sampleRate)
{
    double total = 0.0, weighted = 0.0;
    for (int k = 1; k < (int) power.size(); ++k)
    {
        total += power[(size_t) k];
        weighted += power[(size_t) k] * binHz (k, sampleRate);
    }
    return total > 0.0 ? weighted / total : 0.0;
}

} // namespace vorel::test
