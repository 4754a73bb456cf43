/*
 * Draws a grid of miniature algorithm graphs and turns mouse positions into algorithm numbers.
 * cellAt and cellBounds are inverse mappings between points and cells, and hovering, picking and
 * painting all go through them. Moving the mouse updates hover and invalidates the affected cells,
 * which paint then redraws by skipping those outside the clip.
 */
#include "AlgoPicker.h"

#include "core/dsp/Algorithm.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "DrawAlgorithm.h"
#include "editor/pages/LcdGlass.h"

#include <cmath>

namespace qx::fs::ui
{

int AlgoPicker::cellAt (juce::Point<float> p)
{
    // Written as a negated test so that a NaN coordinate is rejected along with negative ones.
    if (! (p.x >= 0.0f && p.y >= 0.0f))
        return -1;
    const int column = (int) std::floor (p.x / (float) cellW);
    const int row = (int) std::floor (p.y / (float) cellH);
    if (column >= columns || row >= 8)
        return -1;
    // Cells count row by row: the point (100, 75) lies in column 1 of row 1, so it gives cell 12.
    const int cell = row * columns + column;
    return cell < kNumAlgorithms ? cell : -1;
}

juce::Rectangle<int> AlgoPicker::cellBounds (int cell)
{
    return { (cell % columns) * cellW, (cell / columns) * cellH, cellW, cellH };
}

void AlgoPicker::mouseMove (const juce::MouseEvent& e)
{
    const int now = cellAt (e.position);
    if (now == hover)
        return;
    // Only the two cells whose frame changes are drawn again.
    if (hover >= 0)
        repaint (cellBounds (hover));
    if (now >= 0)
        repaint (cellBounds (now));
    hover = now;
}

void AlgoPicker::mouseUp (const juce::MouseEvent& e)
{
    // The position of the release counts, not that of the press, so dragging off the grid before
    // letting go picks nothing.
    const int cell = cellAt (e.position);
    if (cell >= 0 && onPick)
        onPick (cell);
}

void AlgoPicker::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff11161cu));
    const auto ink = juce::Colour (col::ink);
    for (int i = 0; i < kNumAlgorithms; ++i)
    {
        const auto cell = cellBounds (i);
        if (! g.clipRegionIntersects (cell))
            continue;
        drawLcdGlass (g, cell.reduced (3), 1.5f);
        const float x = (float) cell.getX() + 3.0f, y = (float) cell.getY() + 3.0f;
        // The current cell keeps its full ink frame even while hovered.
        if (i == current || i == hover)
        {
            g.setColour (i == current ? ink : juce::Colour (0x661c290bu));
            g.drawRect (juce::Rectangle<float> (x + 2.0f, y + 2.0f, 76.0f, 60.0f), 2.0f);
        }
        drawAlgorithm (g, { x + 5.0f, y + 14.0f, 70.0f, 40.0f }, i, -1, nullptr, true);
        g.setColour (ink);
        g.setFont (font (9.5f, true));
        g.drawText (juce::String (i + 1), juce::Rectangle<float> (x + 4.0f, y + 2.0f, 72.0f, 60.0f),
                    juce::Justification::topLeft, true);
    }
}

} // namespace qx::fs::ui
