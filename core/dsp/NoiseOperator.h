#pragma once

#include "core/dsp/Tables.h"

#include <algorithm>
#include <cstdint>

// An unvoiced operator: white noise, low-pass filtered twice and ring-
// modulated onto a sine at the centre frequency, gives a band around the
// centre; resonance 5..7 adds a pure tone at the centre.

namespace qx::fs
{

struct NoiseOperator
{
    std::uint32_t seed = 659918; // xorshift32 state, never 0 (the engine reseeds per voice)
    float lp1 = 0.0f;
    float lp2 = 0.0f;
    float phase = 0.0f; // centre carrier phase in cycles
    float prev = 0.0f;  // previous ring-modulated value
    float out = 0.0f;   // last output sample

    // Shape, from setup().
    float coef = 0.0f;      // one-pole coefficient of both low-passes
    float noiseGain = 0.0f;
    float tone = 0.0f;      // amount of pure tone at the centre
    float phaseInc = 0.0f;  // centre cycles per sample

    // centreHz (the caller limits it to 0.45 fs), band code 0..99, skirt
    // 0..7, resonance 0..7. Leaves the running state untouched.
    void setup (float centreHz, int band, int skirt, int resonance, float sampleRate) noexcept;

    // setup() in two parts: the band's shape, which costs exponentials and a
    // square root and is the same for every voice of a patch, and the centre.
    struct Band
    {
        float coef = 0.0f;
        float noiseGain = 0.0f;
        float tone = 0.0f;
    };
    static Band bandShape (int band, int skirt, int resonance, float sampleRate) noexcept;
    void setup (const Band& b, float centreHz, float sampleRate) noexcept
    {
        coef = b.coef;
        noiseGain = b.noiseGain;
        tone = b.tone;
        phaseInc = std::min (centreHz, sampleRate * 0.5f) / sampleRate;
    }

    float tick() noexcept { return tick (Tables::get()); }

    // The same with the tables at hand, for loops that fetch them once.
    float tick (const Tables& t) noexcept
    {
        std::uint32_t x = seed;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        seed = x;
        const float n = static_cast<float> (static_cast<std::int32_t> (x)) * 4.656612873077393e-10f; // 2^-31

        lp1 += (n - lp1) * coef;
        lp2 += (lp1 - lp2) * coef;

        phase += phaseInc;
        if (phase >= 1.0f)
            phase -= 1.0f;
        const float v = (lp2 * noiseGain + tone) * t.sineAt (phase);

        out = (prev + v) * 0.5f;
        prev = v;
        return out;
    }
};

} // namespace qx::fs
