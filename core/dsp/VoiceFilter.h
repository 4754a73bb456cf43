#pragma once

#include "core/dsp/FastMath.h"
#include "core/model/PartParams.h"
#include "core/model/VoiceData.h"

#include <span>

// The resonant multimode filter every voice runs after its operator mix: a
// trapezoidal state-variable filter (24 dB low-pass by a second stage, 18 dB
// by a one-pole stage) behind an optional soft-clipping input stage. The
// voice keeps the five integrator states and seven coefficients; these
// functions compute and run them.

namespace qx::fs
{

enum FilterType : int
{
    filterLpf24 = 0,
    filterLpf18,
    filterLpf12,
    filterHpf,
    filterBpf,
    filterBef
};

// Modulation sources of the cutoff for one control block.
struct FilterMod
{
    float envelope = 0.0f;     // the filter envelope's output, -50..50
    float lfo1 = 0.0f;         // LFO outputs of the block
    float lfo2 = 0.0f;
    float lfo1FilterMod = 0.0f; // controller amount c(4), LFO1 Filter Mod
    float cutoffMod = 0.0f;     // controller amount c(5), Cutoff
};

// The cutoff in Hz of a cutoff step 0..127: 17.4 Hz x 2^(step / 12), up to
// about 26.7 kHz.
inline float cutoffStepHz (float step) noexcept
{
    return 17.4f * fastExp2 (step / 12.0f);
}

// The cutoff in Hz (17.4 Hz to about 26.7 kHz) of a voice for one block.
float filterCutoffHz (const VoiceData& voice, const PartParams& part, const FilterMod& mod, float velocity, int note) noexcept;

// The effective resonance, -16..100.
int filterResonance (const VoiceData& voice, const PartParams& part, float velocity) noexcept;

// Coefficients {g, r1, h1, g2, r2, h2, one-pole} for one block.
void filterCoefficients (int type, float cutoffHz, int resonance, float sampleRate, std::span<float, 7> coef) noexcept;

// The input stage of a voice's input gain in dB: the gain into the filter,
// the gain after it (a driven filter keeps its level) and whether the input
// is soft-clipped. Worked out once per render call, not per block.
struct FilterDrive
{
    float gainIn = 1.0f;
    float gainOut = 1.0f;
    bool saturate = false;
};
FilterDrive filterDrive (int inputGain) noexcept;

// Filters n samples in place with the block's coefficients and the voice's
// states {s1, s2, s3, s4, s5}; inputGain is the voice's, in dB. States that
// became non-finite are cleared after the block.
void filterBlock (float* samples, int n, int type, int inputGain, std::span<const float, 7> coef, std::span<float, 5> state) noexcept;
void filterBlock (float* samples, int n, int type, const FilterDrive& drive, std::span<const float, 7> coef,
                  std::span<float, 5> state) noexcept;

} // namespace qx::fs
