/*
 * Steps the phase, reads the chosen wave from it, then raises the fade before applying it, so the
 * returned value already carries this call's fade step.
 */
#include "core/dsp/Lfo.h"

#include "core/dsp/Tables.h"

#include <cmath>

namespace qx::fs
{

float Lfo::process (float rateHz, int wave, float dt) noexcept
{
    phase += rateHz * dt;
    if (phase >= 1.0f)
    {
        // Drops every whole cycle, so a step from 0.9 to 2.3 leaves 0.3 and still draws just one
        // random value.
        phase -= std::floor (phase);
        // A new random step at every cycle.
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        held = (float) (std::int32_t) seed * 4.656612873077393e-10f; // 2^-31
    }

    const float p = phase;
    switch (wave)
    {
        case 0: value = p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p; break;
        case 1: value = 1.0f - 2.0f * p; break;
        case 2: value = 2.0f * p - 1.0f; break;
        case 3: value = p < 0.5f ? 1.0f : -1.0f; break;
        case 4: value = Tables::get().sineAt (p); break;
        default: value = held; break;
    }

    if (fade < 1.0f)
        fade = std::fmin (1.0f, fade + dt * fadeRate);

    return value * fade;
}

} // namespace qx::fs
