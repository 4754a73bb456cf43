/*
 * Turns wheel events into signed steps and works out where they take a host parameter. take
 * carries unused smooth travel between events, so its object must outlive a single event;
 * steppedByText only returns the new normalised value, and setting it is up to the caller.
 */
#include "WheelSteps.h"

#include "core/model/HostParams.h"
#include "core/model/IntConvert.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::ui
{

int WheelSteps::take (const juce::MouseWheelDetails& wheel)
{
    const float dy = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    if (! std::isfinite (dy) || dy == 0.0f)
        return 0;

    if (! wheel.isSmooth)
    {
        remainder = 0.0f;
        // Bounded before rounding to keep the cast in range; a delta of 0.02 rounds to 0 but still
        // counts as one notch.
        const int notches = std::max (1, (int) std::lround (std::min (std::abs (dy), 1000.0f) / notch));
        return dy > 0.0f ? notches : -notches;
    }

    if ((dy > 0.0f) != (remainder > 0.0f) && remainder != 0.0f)
        remainder = 0.0f;
    remainder += std::max (-1000.0f, std::min (dy, 1000.0f));
    // A hair of slack: 0.05 three times must make one step of 0.125 and more.
    const int steps = (int) std::trunc (remainder / smoothStep * 1.0001f);
    // Travel of 0.15 makes one step and leaves 0.025.
    remainder -= (float) steps * smoothStep;
    if (std::abs (remainder) < 1.0e-6f)
        remainder = 0.0f;
    return steps;
}

float steppedByText (const juce::RangedAudioParameter& param, int steps)
{
    const int row = qx::fs::hostParamIndex (param.getParameterID());
    const float scale = row >= 0 ? qx::fs::textScale (qx::fs::hostParams()[(size_t) row]) : 1.0f;
    const auto& range = param.getNormalisableRange();
    // Rounded to the shown unit first: at scale 10, 0.26 shows as 3, and one step up gives 4, so
    // 0.4.
    const double shown = qx::fs::roundToIntAway ((double) param.convertFrom0to1 (param.getValue()) * scale);
    const double target = (shown + (double) steps) / (double) scale;
    return param.convertTo0to1 ((float) std::clamp (target, (double) range.start, (double) range.end));
}

} // namespace qx::fs::ui
