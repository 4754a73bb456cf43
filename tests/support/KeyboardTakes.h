#pragma once

#include "DemoMeasures.h"
#include "DemoRender.h"
#include "Loudness.h"
#include "SpectrumMeasures.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <vector>

// A preset away from its demo, as a musician meets it: chords struck hard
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

// The chords struck as hard as MIDI goes: the loudest a preset gets under a
// player's hands, which must stay below the output limiter.
inline constexpr int chordVelocity = 127;

enum class ChordShape
{
    close,   // root, third, fifth, octave: C E G C
    seventh, // root, third, fifth, seventh, octave: the dominant seventh a player reads from "C7", C E G Bb C
    // Six notes over three octaves with the root in all four, a chord spread
    // low by both hands: the octaves' waves line up once every period of the
    // lowest note, so their peaks add as a close chord's never do.
    spread,    // root, octave, the fifth and the octave above, the third and the octave above that: C1 C2 G2 C3 E3 C4
    openFifths // the same with the fifth doubled instead of the third: C1 C2 G2 C3 G3 C4
};

inline std::vector<int> chordIntervals (ChordShape shape)
{
    switch (shape)
    {
        case ChordShape::close: return { 0, 4, 7, 12 };
        case ChordShape::seventh: return { 0, 4, 7, 10, 12 };
        case ChordShape::spread: return { 0, 12, 19, 24, 28, 36 };
        case ChordShape::openFifths: return { 0, 12, 19, 24, 31, 36 };
    }
    return {};
}

// The close and seventh chords low, in the middle and high on the keyboard
// (C2, C4, C6 with middle C as C4); the wide ones low (on C1, C2 and A1),
// where a preset's bass boost adds to their octaves.
struct StruckChord
{
    ChordShape shape;
    int root;
};

inline constexpr std::array<StruckChord, 9> struckChords { {
    { ChordShape::close, 36 },
    { ChordShape::close, 60 },
    { ChordShape::close, 84 },
    { ChordShape::seventh, 36 },
    { ChordShape::seventh, 60 },
    { ChordShape::seventh, 84 },
    { ChordShape::spread, 24 },
    { ChordShape::spread, 36 },
    { ChordShape::openFifths, 33 },
} };

inline Demo heldChord (ChordShape shape, int root)
{
    std::vector<int> notes;
    for (const int interval : chordIntervals (shape))
        notes.push_back (root + interval);
    return { { { notes, chordHeldMs } }, {} };
}

inline juce::String chordName (ChordShape shape, int root)
{
    const char* names[] = { "close chord", "seventh chord", "spread chord", "open-fifth chord" };
    return juce::String (names[(size_t) shape]) + " on " + juce::MidiMessage::getMidiNoteName (root, true, true, 4);
}

inline constexpr std::array<int, 3> keyboardNotes { 36, 60, 84 };

inline Demo singleNote (int note)
{
    return { { { { note }, heldMs } }, {} };
}

// The demo played and cut ringMs after its last release.
inline DemoTake renderShort (VORELProcessor& p, const Demo& demo, double sampleRate, int velocity = demoVelocity,
                             TakeStart start = TakeStart::fresh)
{
    int ms = ringMs;
    for (const auto& item : demo.items)
        ms += item.heldMs;
    return renderDemo (p, demo, sampleRate, velocity, { -1, juce::roundToInt (ms * sampleRate / 1000.0) }, start);
}

// Every chord of struckChords, struck at chordVelocity and held: its peak
// before the output limiter, and whether it stayed finite. The chords follow
// one another as takes in a host do, each after a program change: the first
// in step as in a fresh instance, every later one on voices whose
// oscillators and LFOs run on from the chord before. Where they stand when a
// chord is struck moves its peak by several dB, and a session strikes chords
// from anywhere.
struct ChordTake
{
    ChordShape shape;
    int root;
    double peakDb;
    bool finite;
};

inline std::vector<ChordTake> hardChords (VORELProcessor& p, double sampleRate)
{
    std::vector<ChordTake> takes;
    for (const auto& chord : struckChords)
    {
        const auto take = renderShort (p, heldChord (chord.shape, chord.root), sampleRate, chordVelocity,
                                       takes.empty() ? TakeStart::fresh : TakeStart::afterProgramChange);
        takes.push_back ({ chord.shape, chord.root, peakBeforeLimiterDb (take.audio), allFinite (take.audio) });
    }
    return takes;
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
