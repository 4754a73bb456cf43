#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The average spectrum of a render, where its weight lies and the pitch it
// sounds.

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

// The pitch of a steady tone between two samples (at most 2^16 of them), in
// Hz: the strongest harmonic among the first eight of the fundamental found
// within a musical fourth of nearHz, its frequency read between the bins of
// a fine spectrum and divided by its number. 0 when nothing sounds there.
inline double measuredPitchHz (const juce::AudioBuffer<float>& audio, int start, int end, double sampleRate, double nearHz)
{
    constexpr int order = 16, size = 1 << order;
    const int length = std::min (end - start, size);
    juce::dsp::FFT fft (order);
    std::vector<float> frame (2 * size, 0.0f);
    const int right = audio.getNumChannels() > 1 ? 1 : 0;
    for (int i = 0; i < length; ++i)
        frame[(size_t) i] = (audio.getSample (0, start + i) + audio.getSample (right, start + i))
                            * (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / length));
    fft.performFrequencyOnlyForwardTransform (frame.data());
    const double binHz = sampleRate / size;
    const auto level = [&frame] (int bin) { return std::log ((double) frame[(size_t) bin] + 1e-30); };
    // The strongest bin between two frequencies, and its peak's frequency.
    const auto peakBetween = [&] (double lo, double hi) {
        int best = std::max (1, (int) (lo / binHz));
        for (int k = best; k <= std::min ((int) (hi / binHz), size / 2 - 2); ++k)
            if (frame[(size_t) k] > frame[(size_t) best])
                best = k;
        const double a = level (best - 1), b = level (best), c = level (best + 1);
        const double shift = a - 2.0 * b + c != 0.0 ? 0.5 * (a - c) / (a - 2.0 * b + c) : 0.0;
        return std::pair { (double) frame[(size_t) best], (best + shift) * binHz };
    };
    const double fourth = std::pow (2.0, 5.0 / 12.0);
    const double fundamental = peakBetween (nearHz / fourth, nearHz * fourth).second;
    double strongest = 0.0, pitch = 0.0;
    for (int h = 1; h <= 8 && h * fundamental < sampleRate / 2.0 - fundamental; ++h)
        if (const auto [power, hz] = peakBetween ((h - 0.25) * fundamental, (h + 0.25) * fundamental); power > strongest)
        {
            strongest = power;
            pitch = hz / h;
        }
    return pitch;
}

} // namespace vorel::test
