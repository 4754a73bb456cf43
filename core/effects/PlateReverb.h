#pragma once

#include "core/dsp/DelayLine.h"

// Dattorro's plate reverberator: predelay, bandwidth low-pass, four input
// diffusers and a figure-eight tank of two cross-fed halves, read through
// fourteen output taps. The published line lengths are for 29761 Hz and are
// scaled to the running sample rate, so the room sounds the same at any rate.

namespace qx
{

class PlateReverb
{
public:
    // Sizes every line for the rate and clears the tank. Allocates.
    void prepare (float sampleRate);

    // Silences the tank at once; the modulation keeps its phase.
    void reset() noexcept;

    // Silent, with every write position and the modulation back at the start,
    // as prepare leaves it. Allocates nothing.
    void restart() noexcept;

    // Adds the stereo reverberation of the mono sum of left and right to both.
    // decay and damping run from 0 to 1 and are clamped.
    void process (float* left, float* right, int n, float decay, float damping) noexcept;

    // Scaled length of line k: diffusers 1 to 4, then modulated allpass A,
    // delay A1, allpass A, delay A2, modulated allpass B, delay B1, allpass B,
    // delay B2.
    int lineLength (int k) const noexcept { return lengths[k]; }

private:
    using Line = qx::fs::DelayLine;

    Line diffuser[4];
    Line predelay;
    Line tank[8];
    int lengths[12] {};
    int taps[14] {};
    float sampleRate = 0.0f;
    float excursion = 0.0f;
    float lfoPhase = 0.0f;
    float lfoInc = 0.0f;
    float tankOutA = 0.0f;
    float tankOutB = 0.0f;
    float dampA = 0.0f;
    float dampB = 0.0f;
    float bandState = 0.0f;
    int predelayTap = 0;
};

} // namespace qx
