#pragma once

#include "core/effects/Effects.h"
#include "core/engine/Engine.h"
#include "core/model/PartParams.h"
#include "core/model/VoiceData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace qx::fs
{

// The processor's synthesiser: the engine, its effects, the per-block part
// and effect values and the render chunk. Audio thread only after prepare.
struct Synth
{
    static constexpr int kChunk = 256; // the processor renders at most this many samples at once

    Engine engine;
    Effects effects;
    PartParams part;
    FxParams fx;
    float outputGain = 1.0f;
    float sampleRate = 48000.0f;
    int blockSize = 512;
    std::vector<float> bufL, bufR;

    // Sizes every buffer, builds the shared tables and restarts. Allocates:
    // call it before any block, never from one.
    void prepare (double sampleRate, int blockSize);

    // Back to the state prepare leaves: every voice, noise generator, LFO,
    // sequence playhead, controller, the allocation order and the effects as
    // in a freshly prepared synthesiser, so the same input renders the same
    // samples. Allocates nothing; never while a block renders.
    void restart() noexcept;

    // Whether prepare has given the render buffers their size.
    bool isPrepared() const noexcept { return bufL.size() == (size_t) kChunk; }

    // One MIDI message on any channel, with the voice that is current for the block.
    void handleMidi (const juce::MidiMessage& m, const VoiceData& voice) noexcept;

    // The part parameter a controller drives instead of reaching the engine, or null.
    static const char* ccToParam (int cc) noexcept;
};

} // namespace qx::fs
