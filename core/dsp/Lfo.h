#pragma once

#include <cstdint>

namespace qx::fs
{

// One low-frequency oscillator of a voice: triangle, saw down, saw up,
// square, sine or sample-and-hold, with a linear fade-in after the note
// starts. It runs only while its voice renders.
struct Lfo
{
    float phase = 0.0f;   // cycles, 0 <= phase < 1
    float value = 0.0f;   // the last wave value before the fade
    float held = 0.0f;    // the current sample-and-hold value
    float fade = 1.0f;    // 0..1
    float fadeRate = 0.0f; // fade units per second
    std::uint32_t seed = 2463534242u; // xorshift32 state, never 0 (reseeded per voice)

    // Advances by dt seconds at rateHz and returns the wave times the fade.
    float process (float rateHz, int wave, float dt) noexcept;
};

} // namespace qx::fs
