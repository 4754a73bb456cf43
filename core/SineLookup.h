#pragma once

#include <cmath>

// Interim sine lookup for the effects' LFOs until the shared wave tables land:
// one turn in 2048 steps with linear interpolation; a non-finite or huge
// phase reads as 0.

namespace qx::fs
{

inline float sineLookup (float x) noexcept
{
    struct Table
    {
        float v[2049];
        Table()
        {
            for (int i = 0; i <= 2048; ++i)
                v[i] = (float) std::sin (i * 6.28318530717958 / 2048);
        }
    };
    static const Table table;

    if (! std::isfinite (x) || std::abs (x) > 1000000.0f)
        x = 0.0f;
    float f = x - std::trunc (x);
    if (f < 0.0f)
        f += 1.0f;
    const float u = f * 2048.0f;
    int i = (int) u;
    float frac = u - (float) i;
    if (i >= 2048)
    {
        i = 0;
        frac = 0.0f;
    }
    return table.v[i] + (table.v[i + 1] - table.v[i]) * frac;
}

} // namespace qx::fs
