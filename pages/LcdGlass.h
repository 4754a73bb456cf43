#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The glass every page view that imitates the front panel's LCD is drawn on:
// a black bezel, the green glass with its light centre, and a faint edge.

namespace qx::fs::ui
{

// Fills bounds (the view's local bounds) with the bezel and the glass.
void drawLcdGlass (juce::Graphics& g, juce::Rectangle<int> bounds);

} // namespace qx::fs::ui
