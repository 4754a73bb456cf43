#pragma once

#include "DemoRender.h"
#include "Loudness.h"
#include "SpectrumMeasures.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <vector>

// A preset away from its demo, as a musician meets it: a close chord struck
// and held on any preset (headroom), single notes low, in the middle and high
// on the keyboard (level across five octaves, and what a high note leaves
// below the audio band), and the demo's first notes struck softly and hard
// (how it answers to touch). Short takes, so that every preset can be heard
// this way.

namespace vorel::test
{

inline constexpr int heldMs = 1000;
inline constexpr int ringMs = 200; // of the release, heard after the keys are let go

// A chord held as long as a musician holds one: pads and choirs build up
// over seconds (slow attacks, rising sequences, the reverb filling).
inline constexpr int chordHeldMs = 3000;

// C3 E3 G3 C4.
inline Demo closeChord()
{
    return { { { { 48, 52, 55, 60 }, chordHeldMs } }, {} };
}

inline constexpr std::array<int, 3> keyboardNotes { 36, 60, 84 };

inline Demo singleNote (int note)
{
    return { { { { note }, heldMs } }, {} };
}

// The demo played and cut ringMs after its last release.
inline DemoTake renderShort (VORELProcessor& p, const Demo& demo, double sampleRate, int velocity = demoVelocity)
{
    int ms = ringMs;
    for (const auto& item : demo.items)
        ms += item.heldMs;
    return renderDemo (p, demo, sampleRate, velocity, { -1, juce::roundToInt (ms * sampleRate / 1000.0) });
}

// Touch: the demo's first notes (a chord or one note, as the preset is
// played) struck softly and hard, each held heldMs.
inline constexpr int softVelocity = 30;
inline constexpr int hardVelocity = 127;

// How much louder the hard take sounds than the soft one, in LU (dB of
// loudness).
inline double velocitySpanDb (VORELProcessor& p, const Demo& demo, double sampleRate)
{
    if (demo.items.empty())
        return 0.0;
    const Demo first { { { demo.items.front().notes, heldMs } }, {} };
    const auto loudnessAt = [&] (int velocity) {
        return integratedLoudness (renderShort (p, first, sampleRate, velocity).audio, sampleRate);
    };
    return loudnessAt (hardVelocity) - loudnessAt (softVelocity);
}

// The share of a take's energy that lies below 20 Hz, in dB: both channels
// summed, in spectra fine enough (1.5 Hz a bin) that a strong tone higher up
// leaks nothing down there.
inline double subsonicDb (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    constexpr int order = 15, size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> hann (size, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<float> frame (2 * size);
    const int right = audio.getNumChannels() > 1 ? 1 : 0;
    double below = 0.0, all = 0.0;
    const int frames = std::max (1, 1 + (audio.getNumSamples() - size) / (size / 2));
    for (int f = 0; f < frames; ++f)
    {
        const int start = f * size / 2;
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < size && start + i < audio.getNumSamples(); ++i)
            frame[(size_t) i] = audio.getSample (0, start + i) + audio.getSample (right, start + i);
        hann.multiplyWithWindowingTable (frame.data(), size);
        fft.performFrequencyOnlyForwardTransform (frame.data());
        for (int k = 0; k < size / 2; ++k)
        {
            const double power = (double) frame[(size_t) k] * frame[(size_t) k];
            all += power;
            if (k * sampleRate < 20.0 * size)
                below += power;
        }
    }
    return all > 0.0 && below > 0.0 ? 10.0 * std::log10 (below / all) : -200.0;
}

} // namespace vorel::test
