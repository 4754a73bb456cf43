#pragma once

#include "core/dsp/DelayLine.h"
#include "core/model/PartParams.h"
#include "core/effects/PlateReverb.h"

#include <vector>

// The part's effects chain, run in place on each rendered chunk: an insertion
// in series, a variation on a send added back, the plate reverb on its own
// send (which also hears the variation), then a high-pass below the audio
// band, a two-band shelf and a soft limiter that keeps the output within +-1.

namespace qx::fs
{

class Effects
{
public:
    // The most samples one call to process handles.
    static constexpr int maxBlock = 256;

    // Sizes every line and buffer for the rate, computes the filter
    // coefficients and clears all state. Allocates.
    void prepare (float sampleRate);

    // Silences every line, filter, envelope and phaser state. Write positions,
    // LFO phases and coefficients stay.
    void reset() noexcept;

    // Everything as prepare leaves it: silent, every write position and LFO
    // phase back at the start, so what follows renders exactly as it would
    // in a freshly prepared chain. Allocates nothing.
    void restart() noexcept;

    // Transforms n samples in place (0 < n <= maxBlock; any other n, or a call
    // before prepare, leaves the buffers alone).
    void process (float* left, float* right, int n, const FxParams& fx) noexcept;

private:
    void insertion (float* left, float* right, int n, const FxParams& fx) noexcept;
    void distortion (float* left, float* right, int n, int type, float amount, float mix) noexcept;
    void autoWah (float* left, float* right, int n, float amount, float mix) noexcept;
    void phaser (float* left, float* right, int n, float amount, float mix) noexcept;
    void rotary (float* left, float* right, int n, float amount, float mix) noexcept;
    void loFi (float* left, float* right, int n, float amount, float mix) noexcept;
    void compressor (float* left, float* right, int n, float amount, float mix) noexcept;

    void variation (int n, const FxParams& fx) noexcept;
    void modulatedDelays (int n, int type, float rate, float depth) noexcept;
    void tremolo (int n, int type, float rate, float depth) noexcept;
    void delays (int n, int type, float rate, float depth) noexcept;

    void output (float* left, float* right, int n, const FxParams& fx) noexcept;

    float sampleRate = 0.0f;
    DelayLine chorusL, chorusR;
    DelayLine rotorL, rotorR;
    DelayLine delayL, delayR;
    qx::PlateReverb reverb;
    std::vector<float> varL, varR, revL, revR, revOutL, revOutR;

    float lowState[2] {}, lowCoef[2] {};
    float highState[2] {}, highCoef[2] {};
    // Fourth-order Butterworth high-pass at 25 Hz: two state-variable
    // sections per channel. Formants below a high note's pitch leave each
    // grain a mean, a 0 Hz line that rises and falls with the note's level
    // and the sequence's syllables; a plain DC blocker lets those swells
    // through as subsonic thumps.
    struct SubsonicSection
    {
        float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, k = 0.0f;
    };
    SubsonicSection subsonic[2];
    float subsonicState[2][2][2] {}; // channel, section, integrator

    float modPhase[2] {};
    float rotorPhase = 0.0f, rotorLow = 0.0f;
    float phaserPhase = 0.0f;

    float apState[2][5] {};
    float phaserFb[2] {};

    float wahLow = 0.0f, wahBand = 0.0f, wahEnv = 0.0f;
    float compEnv = 0.0f;
    float heldL = 0.0f, heldR = 0.0f;
    float holdClock = 0.0f; // time since the Lo-Fi last took a value, in 48 kHz periods
    float toneState[2] {};
};

} // namespace qx::fs
