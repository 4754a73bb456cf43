/*
 * Paints the LCD look in three layers, bezel, glass and edge, each drawn over the one before, so
 * their order matters.
 */
#include "pages/views/LcdGlass.h"

#include "editor/LookAndFeelFs.h"

namespace qx::fs::ui
{

namespace
{
    constexpr juce::uint32 bezel = 0xff07090b;
    constexpr juce::uint32 glassCorner = 0xff94ae2c;
    constexpr juce::uint32 glassEdge = 0x2e000000;

    // A rectangle of the same centre, smaller by d on every side, never of
    // negative size.
    juce::Rectangle<float> inset (juce::Rectangle<float> r, float d)
    {
        // A width of 20 with d = 3 gives 14; a width of 5 gives 0 instead of -1.
        return { r.getX() + d, r.getY() + d, std::max (r.getWidth() - 2.0f * d, 0.0f),
                 std::max (r.getHeight() - 2.0f * d, 0.0f) };
    }
}

void drawLcdGlass (juce::Graphics& g, juce::Rectangle<float> bounds, float glassInset)
{
    g.setColour (juce::Colour (bezel));
    g.fillRoundedRectangle (bounds, 4.0f);

    const auto glass = inset (bounds, glassInset);
    g.setGradientFill (juce::ColourGradient (juce::Colour (col::lcdHi), glass.getCentre(), juce::Colour (glassCorner),
                                             glass.getTopLeft(), true));
    g.fillRoundedRectangle (glass, 2.0f);

    g.setColour (juce::Colour (glassEdge));
    // The one-pixel stroke is centred on its path, so the extra half pixel keeps its outer side on
    // the glass's border.
    g.drawRoundedRectangle (inset (bounds, glassInset + 0.5f), 2.0f, 1.0f);
}

} // namespace qx::fs::ui
