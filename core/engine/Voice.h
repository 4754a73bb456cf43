#pragma once

#include "core/dsp/Envelopes.h"
#include "core/dsp/FormOperator.h"
#include "core/dsp/Lfo.h"
#include "core/dsp/NoiseOperator.h"

#include <array>
#include <cstdint>

namespace qx::fs
{

inline constexpr int kMaxVoices = 32;

// One of the engine's voices: its key and pitch, its sixteen operators with
// their envelopes and gains, the voice-wide envelopes, LFOs and filter, and
// its own Formant Sequence playhead. Index k of the per-operator arrays is
// voiced operator k for 0..7 and unvoiced operator k - 8 for 8..15.
struct Voice
{
    bool active = false;    // sounding
    bool gate = false;      // key held
    bool sustained = false; // released while the sustain pedal was down
    int note = 60;
    int targetNote = 60;    // the note the pitch glides to
    float velocity = 1.0f;  // 0..1, after the velocity curve
    std::uint32_t serial = 0; // age: the engine's voiceSerial at the last start
    float pitch = 60.0f;    // current pitch in note numbers
    float glideRate = 0.0f; // semitones per second toward targetNote; 0 = no glide

    std::array<FormOperator, 8> ops {};
    std::array<NoiseOperator, 8> nops {};

    std::array<AmpEg, 16> ampEg {};
    std::array<FreqEg, 16> freqEg {};

    std::array<float, 16> gain {};      // linear gain of each operator
    std::array<float, 16> gainInc {};   // its per-sample ramp
    std::array<float, 16> fseqLevel {}; // smoothed sequence level

    PitchEg pitchEg {};
    FilterEg filterEg {};

    Lfo lfo1 {};
    Lfo lfo2 {};

    std::array<float, 5> filterState {};
    std::array<float, 7> filterCoef {};

    float fseqPos = 0.0f;  // frames
    int fseqDir = 1;
    bool fseqRunning = false;
    bool fseqLoopHeld = false; // looping allowed; cleared at release
    float fseqDelay = 0.0f;    // seconds still to wait
    float fseqSpeed = 1.0f;    // velocity speed factor

    std::array<float, 2> fbHist {}; // last two outputs of the feedback source

    std::array<float, 8> opFreq {}; // voiced frequencies of the last control block

    float cutoffHz = 0.0f;
    int filterRes = 0;
    float panL = 0.0f;
    float panR = 0.0f;

    std::uint8_t silentVoiced = 0;   // operators below 0.00003 over the whole block
    std::uint8_t silentUnvoiced = 0;

    // All Sound Off fades the voice's output to silence in a few
    // milliseconds instead of cutting it, which would click: how far the
    // fade has come (0 to 1) and how far it moves per sample (0: no fade).
    float fadePos = 0.0f;
    float fadeStep = 0.0f;

    bool fading() const noexcept { return fadeStep > 0.0f; }
};

} // namespace qx::fs
