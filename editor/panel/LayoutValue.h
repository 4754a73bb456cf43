#pragma once

#include <juce_core/juce_core.h>

namespace qx::fs::ui
{

// A number of the front-panel layout resource: the value under key in
// object, converted as the framework converts a var (a string reads as its
// numeric value or 0). The fallback stands in for a missing key and for a
// value that no panel can mean: not finite, or beyond a hundred thousand
// (millimetres or pixels), so that no NaN reaches a transform and no size
// reaches an allocation.
double layoutNumber (const juce::var& object, const juce::Identifier& key, double fallback);

} // namespace qx::fs::ui
