/*
 * Paints the LCD background in three layers, each over the last: dark bezel, radially shaded
 * glass, thin translucent edge. Sizes stop at zero when the inset exceeds the bounds.
 */
#include "LcdGlass.h"

#include "editor/widgets/LookAndFeelFs.h"

#include <algorithm>

namespace qx::fs::ui
{

void drawLcdGlass (juce::Graphics& g, juce::Rectangle<int> bounds, float glassInset)
{
    const auto b = bounds.toFloat();
    g.setColour (juce::Colour (0xff07090bu));
    g.fillRoundedRectangle (b, 4.0f);

    const juce::Rectangle<float> glass (b.getX() + glassInset, b.getY() + glassInset,
                                        std::max (b.getWidth() - 2.0f * glassInset, 0.0f),
                                        std::max (b.getHeight() - 2.0f * glassInset, 0.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (col::lcdHi), glass.getCentre(), juce::Colour (0xff94ae2cu),
                                             glass.getTopLeft(), true));
    g.fillRoundedRectangle (glass, 2.0f);

    g.setColour (juce::Colour (0x2e000000u));
    // The half pixel inset centres the one pixel line inside the glass, so the edge does not spill
    // onto the bezel.
    g.drawRoundedRectangle (glass.getX() + 0.5f, glass.getY() + 0.5f, std::max (glass.getWidth() - 1.0f, 0.0f),
                            std::max (glass.getHeight() - 1.0f, 0.0f), 2.0f, 1.0f);
}

} // namespace qx::fs::ui
