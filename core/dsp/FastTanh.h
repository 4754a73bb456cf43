#pragma once

// tanh by its [7/6] Pade approximant on an argument clamped to +-4.97, where
// the approximant reaches 1: no transcendental call on the audio path, and the
// result never leaves [-1, 1] for any finite input.

namespace qx::fs
{

inline float fastTanh (float x) noexcept
{
    x = x < -4.97f ? -4.97f : (x > 4.97f ? 4.97f : x);
    const float x2 = x * x;
    return x * (135135.0f + x2 * (17325.0f + x2 * (378.0f + x2)))
         / (135135.0f + x2 * (62370.0f + x2 * (3150.0f + 28.0f * x2)));
}

} // namespace qx::fs
