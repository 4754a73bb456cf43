#pragma once

#include "core/engine/Synth.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// A prepared synthesiser with a voice, a part and a sequence, rendered the
// way the processor does it (engine only, chunks of at most 256 samples),
// keeping everything it rendered. Plus the few measurements the engine tests
// read from the audio.

namespace vorel::test
{

struct EngineRig
{
    explicit EngineRig (double sampleRate = 48000.0) { synth.prepare (sampleRate, 512); }

    qx::fs::Synth synth;
    qx::fs::VoiceData voice;
    qx::fs::FseqData fseq;
    std::vector<float> left, right;

    qx::fs::Engine& engine() { return synth.engine; }
    qx::fs::PartParams& part() { return synth.part; }
    qx::fs::Voice& voiceAt (int i) { return synth.engine.voices[(std::size_t) i]; }
    double sampleRate() const { return synth.sampleRate; }
    std::size_t length() const { return left.size(); }

    void midi (const juce::MidiMessage& m) { synth.handleMidi (m, voice); }
    void noteOn (int note, int velocity = 100) { midi (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity)); }
    void noteOff (int note) { midi (juce::MidiMessage::noteOff (1, note)); }
    void controller (int cc, int value) { midi (juce::MidiMessage::controllerEvent (1, cc, value)); }

    void render (int n)
    {
        synth.engine.syncMonoMode (synth.part);
        const qx::fs::FseqData* seq = fseq.frames.empty() ? nullptr : &fseq;
        for (int pos = 0; pos < n;)
        {
            const int len = std::min (qx::fs::Synth::kChunk, n - pos);
            synth.engine.process (synth.bufL.data(), synth.bufR.data(), len, voice, seq, synth.part);
            left.insert (left.end(), synth.bufL.begin(), synth.bufL.begin() + len);
            right.insert (right.end(), synth.bufR.begin(), synth.bufR.begin() + len);
            pos += len;
        }
    }

    void renderSeconds (double seconds) { render ((int) std::lround (seconds * sampleRate())); }

    int activeVoices() const
    {
        return (int) std::count_if (synth.engine.voices.begin(), synth.engine.voices.end(),
                                    [] (const auto& v) { return v.active; });
    }

    // A copy of part of the left channel.
    std::vector<float> slice (std::size_t from, std::size_t count) const
    {
        from = std::min (from, left.size());
        count = std::min (count, left.size() - from);
        return { left.begin() + (std::ptrdiff_t) from, left.begin() + (std::ptrdiff_t) (from + count) };
    }

    // Renders seconds more and returns what they added on the left.
    std::vector<float> next (double seconds)
    {
        const auto from = left.size();
        renderSeconds (seconds);
        return slice (from, left.size() - from);
    }
};

inline double rms (const std::vector<float>& x)
{
    double sum = 0.0;
    for (float s : x)
        sum += (double) s * s;
    return x.empty() ? 0.0 : std::sqrt (sum / (double) x.size());
}

inline float peak (const std::vector<float>& x)
{
    float p = 0.0f;
    for (float s : x)
        p = std::max (p, std::abs (s));
    return p;
}

// Index of the first sample that is not exactly 0, or x.size().
inline std::size_t firstSound (const std::vector<float>& x, std::size_t from = 0)
{
    for (std::size_t i = from; i < x.size(); ++i)
        if (x[i] != 0.0f)
            return i;
    return x.size();
}

// The frequency of a periodic signal from its rising zero crossings
// (interpolated), over whole periods: precise for a steady tone.
inline double zeroCrossingHz (const std::vector<float>& x, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int periods = -1;
    for (std::size_t i = 1; i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + (double) -x[i - 1] / (double) (x[i] - x[i - 1]);
            if (first < 0.0)
                first = t;
            last = t;
            ++periods;
        }
    }
    return periods > 0 ? (double) periods * sampleRate / (last - first) : 0.0;
}

} // namespace vorel::test
