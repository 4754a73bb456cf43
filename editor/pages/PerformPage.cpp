/*
 * Lays out the part's performance parameters as titled groups of knobs and boxes in three columns.
 * A static table names each control, the constructor turns its entries into widgets in the same
 * order, and resized() hands each group a rectangle. layOut stores that rectangle for paint to
 * frame and arranges the widgets inside it. The enum that picks groups must match the table's
 * order.
 */
#include "PerformPage.h"

#include "editor/widgets/LookAndFeelFs.h"
#include "editor/widgets/ParamBox.h"
#include "editor/widgets/ParamKnob.h"

#include <algorithm>

namespace qx::fs::ui
{

namespace
{
    struct Control
    {
        // True makes a ParamKnob, false a ParamBox; this also decides where layOut puts the
        // control.
        bool knob;
        const char* id;
        const char* label;
        const char* help;
    };

    struct GroupTable
    {
        const char* title;
        std::vector<Control> controls;
    };

    // Short names keep the first column of the table narrow.
    constexpr bool K = true, B = false;

    const std::vector<GroupTable>& performGroups()
    {
        // The table is built on the first call and then shared, so the returned reference stays
        // valid for later pages.
        static const std::vector<GroupTable> table {
            { "Part",
              { { K, "volume", "Volume", "" },
                { K, "pan", "Pan", "" },
                { K, "vn_balance", "V/N balance", "voiced against unvoiced operators" },
                { K, "note_shift", "Note shift", "" },
                { K, "detune", "Detune", "" } } },
            { "Envelope offsets",
              { { K, "attack", "Attack", "added to every operator's T1" },
                { K, "decay", "Decay", "added to T2 and T3" },
                { K, "release", "Release", "added to T4" },
                { K, "formant", "Formant", "the voice's Formant knob matrix" },
                { K, "fm", "FM", "the voice's FM knob matrix" } } },
            { "Filter and LFO offsets",
              { { K, "cutoff", "Cutoff", "" },
                { K, "resonance", "Resonance", "" },
                { K, "feg_depth", "Filter EG", "" },
                { K, "lfo1_rate", "LFO1 rate", "" },
                { K, "lfo1_pmd", "LFO1 pitch", "" },
                { K, "lfo1_delay", "LFO1 delay", "" },
                { K, "lfo2_rate", "LFO2 rate", "" },
                { K, "lfo2_depth", "LFO2 depth", "" } } },
            { "Pitch EG offsets",
              { { K, "peg_init", "Initial", "" },
                { K, "peg_attack", "Attack time", "" },
                { K, "peg_rel_level", "Release level", "" },
                { K, "peg_rel_time", "Release time", "" } } },
            { "Voice",
              { { B, "filter", "Filter", "" },
                { B, "mono", "Mono/Poly", "" },
                { B, "voices", "Voices", "" },
                { B, "porta", "Portamento", "" },
                { B, "porta_mode", "Porta mode", "" },
                { K, "porta_time", "Porta time", "" },
                { B, "bend_up", "Bend up", "" },
                { B, "bend_down", "Bend down", "" } } },
            { "Velocity and controllers",
              { { K, "vel_depth", "Vel depth", "" },
                { K, "vel_offset", "Vel offset", "" },
                { B, "mw_dest", "Mod wheel", "" },
                { K, "mw_depth", "MW depth", "" },
                { B, "at_dest", "Aftertouch", "" },
                { K, "at_depth", "AT depth", "" } } },
        };
        return table;
    }

    // Group indices in the table above.
    enum
    {
        // These names index groups, which the constructor fills in table order. A group inserted
        // in the table needs its name at the same place here, or resized() would put the wrong
        // group in a slot.
        part,
        envelope,
        filterLfo,
        pitchEg,
        voice,
        velocity
    };
}

PerformPage::PerformPage (VORELProcessor& processor) : Page (processor)
{
    for (const auto& table : performGroups())
    {
        // The bounds start out empty and are set by the first layOut.
        Group group { table.title, {}, {} };
        for (const auto& c : table.controls)
        {
            if (c.knob)
                group.widgets.push_back (make<ParamKnob> (processor, c.id, c.label, c.help));
            else
                group.widgets.push_back (make<ParamBox> (processor, c.id, c.label, c.help));
        }
        groups.push_back (std::move (group));
    }
}

void PerformPage::paint (juce::Graphics& g)
{
    for (const auto& group : groups)
        section (g, group.bounds, group.title);
}

void PerformPage::resized()
{
    auto content = getLocalBounds().reduced (12);
    // The 24 is the two gaps of 12. The third column takes what is left, including the rounding
    // remainder: a content width of 1000 gives 325, 325 and 326.
    const int column = std::max (0, (content.getWidth() - 24) / 3);

    auto a = content.removeFromLeft (column);
    content.removeFromLeft (12);
    auto b = content.removeFromLeft (column);
    content.removeFromLeft (12);
    const auto c = content;

    // A height of 246 holds two rows of knobs: they start 34 down and end at 34 + 98 + 92 = 224.
    layOut (groups[part], a.removeFromTop (246));
    a.removeFromTop (12);
    layOut (groups[envelope], a.removeFromTop (246));
    a.removeFromTop (12);
    // The last group of a column takes the height that remains, so it grows and shrinks with the
    // page.
    layOut (groups[pitchEg], a);

    layOut (groups[filterLfo], b.removeFromTop (246));
    b.removeFromTop (12);
    layOut (groups[velocity], b);

    layOut (groups[voice], c);
}

void PerformPage::layOut (Group& group, juce::Rectangle<int> r)
{
    group.bounds = r;
    const int left = r.getX() + 10, width = std::max (0, r.getWidth() - 20);
    const int top = r.getY() + 34, height = std::max (0, r.getHeight() - 40);

    std::vector<juce::Component*> knobs, boxes;
    // Knobs and boxes are separated here, so their mixing in the table does not affect the layout;
    // only the order within each kind counts.
    for (auto* widget : group.widgets)
        (dynamic_cast<ParamKnob*> (widget) != nullptr ? knobs : boxes).push_back (widget);

    int knobTop = top;
    if (! boxes.empty())
    {
        const int n = (int) boxes.size();
        // Voice has 7 boxes and gets two rows of up to four, while the 2 boxes of the velocity
        // group share one row at about half the width each.
        const int perRow = n >= 3 ? 4 : 2;
        const int rowsUsed = (n + perRow - 1) / perRow;
        const int boxWidth = (width - (perRow - 1) * 8) / perRow;
        for (int i = 0; i < n; ++i)
            boxes[(size_t) i]->setBounds (left + (i % perRow) * (boxWidth + 8), top + (i / perRow) * 48, boxWidth, 40);
        // The boxes and the gap below them take what the inner height has.
        const int boxesHeight = std::min (48 * rowsUsed, height);
        // Knobs start below the boxes: 96 + 6 = 102 under top for Voice and 48 + 6 = 54 for the
        // velocity group. In a group too low for that, the offset stops at the inner height.
        knobTop = top + boxesHeight + std::min (6, height - boxesHeight);
    }

    // The 18 is three gaps of 6 between four knobs. Groups without boxes use the same grid,
    // starting at top.
    const int knobWidth = (width - 18) / 4;
    for (int i = 0; i < (int) knobs.size(); ++i)
        knobs[(size_t) i]->setBounds (left + (i % 4) * (knobWidth + 6), knobTop + (i / 4) * 98, knobWidth, 92);
}

} // namespace qx::fs::ui
