#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::fs::ui
{

// The front panel's LCD imitated by the page views: a dark bezel filling
// bounds (corner 4), the green glass inset by glassInset (corner 2, a radial
// gradient from the light green at its centre to the darker green at its
// top-left corner) and a faint edge half a pixel inside the glass.
// The views use an inset of 3; the small cells of the algorithm picker 1.5.
void drawLcdGlass (juce::Graphics& g, juce::Rectangle<float> bounds, float glassInset = 3.0f);

} // namespace qx::fs::ui
