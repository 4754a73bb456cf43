/*
 * Fills the sine and window tables in the constructor, then derives from them the value-and-step
 * pairs the lookups read, so the plain tables must be complete first.
 */
#include "core/dsp/Tables.h"

#include <algorithm>
#include <cmath>

namespace qx::fs
{

Tables::Tables() noexcept
{
    constexpr double twoPi = 6.28318530717958;
    // Slightly below true pi, so the sine at x = 1 stays positive; a negative base with a
    // fractional power would give NaN.
    constexpr double pi = 3.14159265358979;

    for (int i = 0; i <= sineSize; ++i)
        sine[i] = static_cast<float> (std::sin (static_cast<double> (i) * twoPi / sineSize));

    for (int k = 0; k < numWindows; ++k)
    {
        const double p = k < 8 ? 2.0 * std::pow (std::sqrt (2.0), k) : 2.0 * std::pow (2.0, k - 8);
        power[k] = static_cast<float> (p);
        for (int j = 0; j < windowSize + 2; ++j)
        {
            const double x = std::min (static_cast<double> (j) / windowSize, 1.0);
            window[k][j] = static_cast<float> (std::pow (std::sin (pi * x), p));
        }
    }

    for (int i = 0; i < sineSize; ++i)
        sinePoints[i] = { sine[i], sine[i + 1] - sine[i] };
    for (int k = 0; k < numWindows; ++k)
        for (int j = 0; j <= windowSize; ++j)
            windowPoints[k][j] = { window[k][j], window[k][j + 1] - window[k][j] };
}

} // namespace qx::fs
