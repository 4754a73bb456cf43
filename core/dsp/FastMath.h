#pragma once

#include "core/dsp/FastTanh.h"

#include <bit>
#include <cmath>
#include <cstdint>

// Cheap replacements for the transcendental functions the audio code needs
// once per control block (and tanh, from FastTanh.h, once per sample). NaN
// and out-of-range arguments are clamped before any float-to-int conversion,
// so none of them can produce undefined behaviour.

namespace qx::fs
{

// 2^e with the exponent clamped to [-126, 126]: a quintic on the fractional
// part, scaled by a power of two written straight into the exponent field.
inline float fastExp2 (float e) noexcept
{
    if (! (e >= -126.0f)) e = -126.0f; // also catches NaN
    if (e > 126.0f) e = 126.0f;
    // floor without a library call (one through the PLT per exponential on
    // the control path): exact, as e is within +-126 here.
    int ki = static_cast<int> (e);
    if (static_cast<float> (ki) > e)
        --ki;
    const float t = e - static_cast<float> (ki);
    const float p = ((((0.00189439f * t + 0.00894063f) * t + 0.05587644f) * t + 0.24013177f) * t + 0.6931568f) * t
                    + 0.99999976f;
    const auto bits = static_cast<std::uint32_t> (ki + 127) << 23;
    return p * std::bit_cast<float> (bits);
}

// e^x through fastExp2.
inline float fastExp (float x) noexcept
{
    return fastExp2 (x * 1.44269504088896f);
}

// tan x for 0 <= x <= 0.45 pi (a filter's prewarped cutoff).
inline float fastTan (float x) noexcept
{
    const float x2 = x * x;
    return x * (135135.0f - x2 * (17325.0f - x2 * (378.0f - x2)))
           / (135135.0f - x2 * (62370.0f - x2 * (3150.0f - x2 * 28.0f)));
}

} // namespace qx::fs
