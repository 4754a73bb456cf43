/*
 * Paints an algorithm from its table row, which says who modulates whom, who is a carrier and
 * where feedback runs, and from an AlgoGeometry, which says where each operator lies.
 * drawAlgorithm fetches both once and hands them to the drawing steps, so lines and boxes share
 * the same numbers. The voice only affects the boxes: their dimming and the form names.
 */
#include "DrawAlgorithm.h"

#include "core/dsp/Algorithm.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "AlgoLayout.h"

#include <algorithm>

namespace qx::fs::ui
{

namespace
{
    void stroke (juce::Graphics& g, const juce::Path& p, float thickness)
    {
        g.strokePath (p, juce::PathStrokeType (thickness));
    }

    juce::Rectangle<float> nonNegative (float x, float y, float w, float h)
    {
        return { x, y, std::max (w, 0.0f), std::max (h, 0.0f) };
    }

    void drawLinks (juce::Graphics& g, const AlgoRow& row, const AlgoGeometry& geo)
    {
        g.setColour (juce::Colour (col::ink));
        for (int k = 0; k < 8; ++k)
            for (int j = 0; j < 8; ++j)
            {
                // Bit j of modulators[k] means that operator j feeds operator k, both counted from
                // 0: a value of 6 at k = 0 links operators 2 and 3 to operator 1.
                if (((row.modulators[(size_t) k] >> j) & 1) == 0)
                    continue;
                const auto from = geo.centre (j).translated (0.0f, geo.boxH / 2.0f);
                const auto to = geo.centre (k);
                const float toTop = to.y - geo.boxH / 2.0f;
                // The elbow turns halfway between the modulator's bottom edge and the target's top
                // edge: edges at 40 and 60 put the horizontal part at 50.
                const float midY = (from.y + toTop) / 2.0f;
                juce::Path p;
                p.startNewSubPath (from);
                p.lineTo (from.x, midY);
                p.lineTo (to.x, midY);
                p.lineTo (to.x, toTop);
                stroke (g, p, geo.line);
            }
    }

    void drawBus (juce::Graphics& g, const AlgoRow& row, const AlgoGeometry& geo)
    {
        // Start values that any carrier replaces; without a carrier left stays above right and no
        // horizontal line is added.
        float left = 1e9f, right = -1e9f;
        juce::Path p;
        for (int i = 0; i < 8; ++i)
        {
            if (! isCarrier (row, i))
                continue;
            const auto c = geo.centre (i);
            p.startNewSubPath (c.x, c.y + geo.boxH / 2.0f);
            p.lineTo (c.x, geo.busY);
            left = std::min (left, c.x);
            right = std::max (right, c.x);
        }
        if (left <= right)
        {
            p.startNewSubPath (left, geo.busY);
            p.lineTo (right, geo.busY);
        }
        stroke (g, p, geo.line);
    }

    void drawFeedback (juce::Graphics& g, const AlgoRow& row, const AlgoGeometry& geo, bool compact)
    {
        if (row.feedbackSrc < 0 || row.feedbackDst < 0)
            return;
        const auto s = geo.centre (row.feedbackSrc);
        const auto d = geo.centre (row.feedbackDst);
        // The path leaves the source's right side, passes right of both boxes, climbs above the
        // destination and enters it from the top. In the large style, centres at x = 100 and boxes
        // 40 wide put the vertical part at 129. With self-feedback the same points form a loop
        // around the box's top right corner.
        const float x = std::max (s.x, d.x) + geo.boxW / 2.0f + (compact ? 3.0f : 9.0f);
        const float y = d.y - geo.boxH / 2.0f - (compact ? 3.0f : 8.0f);
        juce::Path p;
        p.startNewSubPath (s.x + geo.boxW / 2.0f, s.y);
        p.lineTo (x, s.y);
        p.lineTo (x, y);
        p.lineTo (d.x, y);
        p.lineTo (d.x, d.y - geo.boxH / 2.0f);
        stroke (g, p, geo.line);
    }

    void drawBoxes (juce::Graphics& g, const AlgoGeometry& geo, int selected, const qx::fs::VoiceData* voice,
                    bool compact)
    {
        const auto ink = juce::Colour (col::ink);
        const auto light = juce::Colour (col::lcdHi);
        for (int i = 0; i < 8; ++i)
        {
            const auto* op = voice != nullptr ? &voice->ops[(size_t) i] : nullptr;
            // Without a voice no box is dimmed. With one, an operator at level 0 still counts as
            // on while its fseq is set.
            const bool active = op == nullptr || op->level > 0 || op->fseq;
            const bool isSelected = i == selected;
            const auto b = geo.box (i);

            g.setColour (isSelected ? ink : light);
            g.fillRect (b);
            g.setColour (ink.withAlpha (active ? 1.0f : 0.35f));
            g.drawRect (b, geo.line);

            // A selected box swaps ink and light, and its text keeps full strength even when the
            // operator is off.
            g.setColour (isSelected ? light : ink.withAlpha (active ? 1.0f : 0.45f));
            const auto number = juce::String (i + 1);
            if (compact)
            {
                g.setFont (font (9.0f, true));
                g.drawText (number, b, juce::Justification::centred, true);
                continue;
            }
            // Number and form share the box with a slight overlap: in a 50 px high box the number
            // gets 0 to 30 and the form 26 to 50, each centred in its part.
            g.setFont (font (15.0f, true));
            g.drawText (number, nonNegative (b.getX(), b.getY(), geo.boxW, 0.6f * geo.boxH), juce::Justification::centred,
                        true);
            if (op != nullptr)
            {
                g.setFont (font (11.0f, false));
                // The mask keeps the index within 0..7 whatever the voice holds.
                g.drawText (formNames()[op->form & 7],
                            nonNegative (b.getX(), b.getY() + 0.52f * geo.boxH, geo.boxW, 0.48f * geo.boxH),
                            juce::Justification::centred, true);
            }
        }
    }
}

void drawAlgorithm (juce::Graphics& g, juce::Rectangle<float> area, int algorithm, int selected,
                    const qx::fs::VoiceData* voice, bool compact)
{
    const auto& row = qx::fs::algorithm (algorithm);
    const AlgoGeometry geo (area, algorithm, compact);

    // The boxes come last so that they lie over any line that crosses them.
    drawLinks (g, row, geo);
    drawBus (g, row, geo);
    drawFeedback (g, row, geo, compact);
    drawBoxes (g, geo, selected, voice, compact);
}

} // namespace qx::fs::ui
