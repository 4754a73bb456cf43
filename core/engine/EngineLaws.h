#pragma once

#include "core/dsp/FastMath.h"

#include <cmath>
#include <cstdint>

// The small conversions the engine's control step shares between its files.

namespace qx::fs::laws
{

inline constexpr float kLog2Of10Over20 = 0.166096404744368f; // 10^(x/20) = 2^(x * this)
inline constexpr float kSilentGain = 0.00003f;
inline constexpr float kMaxLevelDb = 24.0f;

// Semitones above A4 to hertz.
inline float semitonesHz (float semitonesFromA4) noexcept
{
    return 440.0f * fastExp2 (semitonesFromA4 * (1.0f / 12.0f));
}

// A factor of 2^(semitones / 12), exact 1 for 0 (the common case costs nothing).
inline float semitoneFactor (float semitones) noexcept
{
    return semitones == 0.0f ? 1.0f : fastExp2 (semitones * (1.0f / 12.0f));
}

// Linear gain of a level in dB; -95 dB or below is silence. The cap keeps
// stacked knob, bias and controller offsets from driving an operator to
// absurd levels.
inline float levelGain (float db) noexcept
{
    if (! (db > -95.0f)) // also NaN
        return 0.0f;
    return fastExp2 ((db < kMaxLevelDb ? db : kMaxLevelDb) * kLog2Of10Over20);
}

// A sequence frame level 0..127: 0.75 dB a step below 127, 0 is silence.
inline float frameLevelGain (std::uint8_t t) noexcept
{
    struct Table
    {
        float gain[256];
        Table() noexcept
        {
            gain[0] = 0.0f;
            for (int i = 1; i < 256; ++i)
                gain[i] = (float) std::pow (10.0, (i - 127) * 0.75 / 20.0);
        }
    };
    static const Table table;
    return table.gain[t];
}

// f limited to lim; a NaN from settings far out of range reads as lim.
inline float limitHz (float f, float lim) noexcept
{
    return f < lim ? f : lim;
}

// The formant width in Hz that a frmt operator's bandwidth code (0..99, bias
// and knobs already added) gives its window: it doubles every 8 steps from
// 3.1 Hz. The spectrum view and the field texts use the same width.
inline float formantBandwidthHz (float code) noexcept
{
    return 3.1f * fastExp2 (code / 8.0f);
}

inline bool isFrmt (int form) noexcept
{
    return form >= 7;
}

// An LFO speed 0..fullScale (99 for LFO 1, 127 for LFO 2) in hertz: both
// scales span 0.0645 Hz to 51.5 Hz.
inline float lfoRateHz (int speed, float fullScale) noexcept
{
    return 0.0645f * std::exp (6.6825f * (float) speed / fullScale);
}

// The semitones above A4 of an octave code (fixed voiced frequencies, noise
// centres): 440 Hz x 2^(coarse + fine / 128 - 16).
inline float octaveCodeSemitones (int coarse, int fine) noexcept
{
    return 12.0f * ((float) coarse + (float) fine / 128.0f - 16.0f);
}

// The level correction of a carrier, 1.5 dB down per step.
inline float carrierCorrectionDb (int steps) noexcept
{
    return -1.5f * (float) steps;
}

} // namespace qx::fs::laws
