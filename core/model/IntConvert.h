#pragma once

#include <climits>
#include <cmath>

// Conversions to int that are defined for every double. A plain cast of a
// value outside int's range (a JSON 1e20, an automation glitch) is undefined
// behaviour; these saturate at the ends of the range instead.

namespace qx::fs
{

// Truncates toward zero; NaN gives the fallback.
inline int truncToInt (double v, int fallback) noexcept
{
    if (std::isnan (v))
        return fallback;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int> (v);
}

// Rounds to the nearest integer, halves away from zero; NaN gives 0.
inline int roundToIntAway (double v) noexcept
{
    return truncToInt (std::round (v), 0);
}

} // namespace qx::fs
