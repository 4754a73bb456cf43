#pragma once

#include <cmath>

// Phase helpers shared by the LFOs of the insertion and variation effects.
// Phases are in cycles, 0 <= phase < 1.

namespace qx::fs::lfo
{

// A rate so large that the phase is no longer finite restarts the cycle
// instead of leaving the LFO stuck on NaN.
inline float advance (float phase, float inc) noexcept
{
    phase += inc;
    if (phase >= 1.0f)
        phase -= std::floor (phase);
    return phase >= 0.0f && phase < 1.0f ? phase : 0.0f;
}

// Triangle from -1 up to 1 and back over one cycle.
inline float triangle (float p) noexcept { return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p; }

} // namespace qx::fs::lfo
