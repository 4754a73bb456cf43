#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The glass every page view that imitates the front panel's LCD is drawn on:
// a black bezel, the green glass with its light centre, and a faint edge.

namespace qx::fs::ui
{

// Fills bounds (the view's local bounds) with the bezel and the glass; the
// glass lies glassInset inside the bezel (the small cells of the algorithm
// picker use 1.5).
void drawLcdGlass (juce::Graphics& g, juce::Rectangle<int> bounds, float glassInset = 3.0f);

} // namespace qx::fs::ui
