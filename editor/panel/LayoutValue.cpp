/*
 * Looks a number up by key and tests for absence before converting, because a void value would
 * convert to 0 and hide the fallback.
 */
#include "LayoutValue.h"

#include <cmath>

namespace qx::fs::ui
{

double layoutNumber (const juce::var& object, const juce::Identifier& key, double fallback)
{
    constexpr double largest = 1.0e5;
    const auto value = object.getProperty (key, juce::var());
    if (value.isVoid() || value.isUndefined())
        return fallback;
    const auto v = static_cast<double> (value);
    return std::isfinite (v) && std::abs (v) <= largest ? v : fallback;
}

} // namespace qx::fs::ui
