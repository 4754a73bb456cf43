#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qx::fs::ui
{

// The plot of the two spectrum views: inside a view of w x h, from x = 16
// and y = 30, with room for the title above and the frequency labels below;
// frequencies on a logarithmic axis from f0 to f1.
struct SpectrumPlot
{
    SpectrumPlot (float w, float h, float f0, float f1);

    static constexpr float left = 16.0f, top = 30.0f;

    float x (float hz) const;
    // top for fraction 0, bottom for 1; the fraction is clamped to 0..1.
    float y (float fraction) const;

    float width, height, bottom;
    float f0, octaves;
};

// The frequency grid (100 Hz to 10 kHz) as faint lines across the plot and
// labels below it.
void drawFrequencyGrid (juce::Graphics& g, const SpectrumPlot& plot, juce::Colour grid, juce::Colour label);

} // namespace qx::fs::ui
