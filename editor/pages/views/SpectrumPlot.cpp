/*
 * Maps frequencies and levels to pixels within a view and draws the frequency grid through the
 * same mapping, so the grid agrees with whatever is plotted over it.
 */
#include "SpectrumPlot.h"

#include "editor/widgets/LookAndFeelFs.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::ui
{

// A view 200 high leaves 200 - 24 - 18 - 14 = 144 for the plot; one too small gives 0, not a
// negative size.
SpectrumPlot::SpectrumPlot (float w, float h, float lowest, float highest)
    : width (std::max (w - 32.0f, 0.0f)),
      // The title band above (24), the label row below (18) and the bezel (14).
      height (std::max (std::max (std::max (h - 24.0f, 0.0f) - 18.0f, 0.0f) - 14.0f, 0.0f)),
      bottom (top + height),
      f0 (lowest),
      octaves (std::log2 (highest / lowest))
{
}

float SpectrumPlot::x (float hz) const
{
    // Equal frequency ratios take equal widths. The result is not clamped: a frequency below f0
    // lands left of the plot, so callers must skip it.
    return left + std::log2 (hz / f0) * width / octaves;
}

float SpectrumPlot::y (float fraction) const
{
    // A NaN level reads as the floor.
    const float f = std::isnan (fraction) ? 1.0f : std::clamp (fraction, 0.0f, 1.0f);
    return top + f * height;
}

void drawFrequencyGrid (juce::Graphics& g, const SpectrumPlot& plot, juce::Colour grid, juce::Colour label)
{
    g.setFont (font (9.5f, false));
    for (const int hz : { 100, 200, 500, 1000, 2000, 5000, 10000 })
    {
        const float x = plot.x ((float) hz);
        if (plot.bottom > SpectrumPlot::top)
        {
            g.setColour (grid);
            // Cut to a whole pixel so that the line stays sharp.
            g.fillRect (juce::Rectangle<float> ((float) (int) x, SpectrumPlot::top, 1.0f, plot.height));
        }
        g.setColour (label);
        g.drawText (hz >= 1000 ? juce::String (hz / 1000) + "k" : juce::String (hz),
                    juce::Rectangle<float> (x - 14.0f, plot.bottom + 1.0f, 28.0f, 12.0f), juce::Justification::centred,
                    false);
    }
}

} // namespace qx::fs::ui
