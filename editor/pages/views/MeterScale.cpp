/*
 * Turns a gain into a share of a meter and decides whether a change in it shows.
 */
#include "MeterScale.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::ui
{

float meterFill (float gain)
{
    // A gain of 0.1 is -20 dB and fills two thirds; zero is raised to 1e-6 to keep the logarithm
    // finite.
    const float fill = 20.0f * std::log10 (std::max (gain, 1.0e-6f)) / 60.0f + 1.0f;
    return std::isnan (fill) ? 0.0f : std::clamp (fill, 0.0f, 1.0f);
}

bool meterMoves (float drawnFill, float nowFill, float pixels)
{
    return std::abs (nowFill - drawnFill) * pixels >= 1.0f || (nowFill <= 0.0f && drawnFill > 0.0f);
}

} // namespace qx::fs::ui
