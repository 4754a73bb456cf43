/*
 * Builds four columns of controls from a static table and draws the effect chain's diagram above
 * them. The constructor turns each table entry into a Col of widgets, resized places these and
 * records the rectangles, and paint draws the frames and the diagram from them. The type watch
 * asks for a repaint of the diagram area, and paint reports back to it what was drawn.
 */
#include "EffectsPage.h"

#include "editor/widgets/LookAndFeelFs.h"
#include "editor/widgets/ParamBox.h"
#include "editor/widgets/ParamKnob.h"
#include "processor/VORELProcessor.h"

#include <algorithm>

namespace qx::fs::ui
{

namespace
{
    struct Knob
    {
        const char* id;
        const char* label;
        const char* help;
    };

    struct ColumnTable
    {
        const char* title;
        const char* typeId; // null: no type box
        std::vector<Knob> knobs;
    };

    const std::vector<ColumnTable>& effectColumns()
    {
        static const std::vector<ColumnTable> table {
            { "Insertion", "ins_type",
              { { "ins_amount", "Amount", "drive, depth or rate, by type" }, { "ins_mix", "Mix", "" } } },
            { "Variation", "var_type",
              { { "var_rate", "Rate", "speed, or delay time for the delays" },
                { "var_depth", "Depth", "depth, or feedback for the delays" },
                { "var_send", "Send", "" },
                { "var_to_rev", "To reverb", "" } } },
            { "Reverb", "rev_type", { { "rev_time", "Time", "" }, { "rev_send", "Send", "" } } },
            { "EQ and output", nullptr,
              { { "eq_low", "Low", "" }, { "eq_high", "High", "" }, { "volume", "Volume", "" } } },
        };
        return table;
    }
}

// The callback reads diagram when it fires, so it follows later resizes. typeWatch is the class's
// last member and so is destroyed before the rectangle its callback uses.
EffectsPage::EffectsPage (VORELProcessor& processor)
    : Page (processor), typeWatch (processor.apvts, [this] { repaint (diagram); })
{
    for (const auto& table : effectColumns())
    {
        Col col { table.title, nullptr, {}, {} };
        if (table.typeId != nullptr)
            col.type = make<ParamBox> (processor, table.typeId, "Type", "");
        for (const auto& k : table.knobs)
            col.knobs.push_back (make<ParamKnob> (processor, k.id, k.label, k.help));
        cols.push_back (std::move (col));
    }
}

void EffectsPage::paint (juce::Graphics& g)
{
    for (const auto& col : cols)
        section (g, col.bounds, col.title);
    // One reading serves both the watch and the drawing, so the watch remembers exactly the flags
    // that were drawn.
    const auto on = effectsOn (proc.apvts);
    // A repaint of a control below draws the diagram only in part, if at all.
    if (g.getClipBounds().contains (diagram))
        typeWatch.drawn (on);
    drawEffectDiagram (g, diagram, on);
}

void EffectsPage::resized()
{
    auto content = getLocalBounds().reduced (12);
    diagram = content.removeFromTop (200);
    content.removeFromTop (12);

    // 36 is the three 12 px gaps between four columns; a fifth table entry would need both numbers
    // changed.
    const int width = std::max (0, (content.getWidth() - 36) / 4);
    for (auto& col : cols)
    {
        col.bounds = content.removeFromLeft (width);
        content.removeFromLeft (12);

        const auto r = col.bounds;
        const int left = r.getX() + 10, innerWidth = std::max (0, r.getWidth() - 20);
        int knobTop = r.getY() + 34;
        if (col.type != nullptr)
        {
            // The box gives way in a low column: at a height of 60 it gets 20 px and no gap below,
            // at 300 the full 40 and 12.
            const int boxHeight = std::min (std::max (0, r.getHeight() - 40), 40);
            col.type->setBounds (left, knobTop, innerWidth, boxHeight);
            knobTop += boxHeight + std::min (12, std::max (0, r.getHeight() - 40 - boxHeight));
        }
        const int knobWidth = (innerWidth - 10) / 2;
        // Two knobs a row, rows 110 px apart, so the third of three stands alone on the left.
        for (int i = 0; i < (int) col.knobs.size(); ++i)
            col.knobs[(size_t) i]->setBounds (left + (i % 2) * (knobWidth + 10), knobTop + (i / 2) * 110, knobWidth, 100);
    }
}

} // namespace qx::fs::ui
