/*
 * Fills the page with value fields in one fixed order and lays them out by their position in that
 * list. The constructor appends the groups to fields and notes the index at which each begins;
 * resized slices the list at those indices, places each slice as a grid and stores the panel and
 * title rectangles; paint then draws the captions into those rectangles. A change to a group's
 * size or place therefore needs a matching change in the layout.
 */
#include "CommonPage.h"

#include "editor/widgets/LookAndFeelFs.h"
#include "CommonFields.h"

#include <algorithm>

namespace qx::fs::ui
{
namespace
{

constexpr int headingHeight = 14; // the column names over a knob matrix

// Fields in rows of `columns`, each `pitch` below the last, `gap` apart
// across the width of area; the first row at top.
void grid (const std::vector<NumField*>& cells, juce::Rectangle<int> area, int top, int columns, int gap, int pitch,
           int height)
{
    // The gaps come off first, then integer division leaves any remainder at the right. With a
    // width of 300, 3 columns and a gap of 10, w is 93, and cell 4 lands in column 1 of row 1, at
    // x + 103 and top + pitch.
    const int w = (area.getWidth() - gap * (columns - 1)) / columns;
    for (int i = 0; i < (int) cells.size(); ++i)
        cells[(size_t) i]->setBounds (area.getX() + (i % columns) * (w + gap), top + (i / columns) * pitch, w, height);
}

} // namespace

CommonPage::CommonPage (VORELProcessor& processor)
    : Page (processor), pitchEg (processor, pitchEgModel()), filterEg (processor, filterEgModel())
{
    addAndMakeVisible (pitchEg);
    addAndMakeVisible (filterEg);

    const auto addAll = [this] (std::vector<VField> rows, bool compact) {
        for (auto& row : rows)
            addField (std::move (row), compact);
    };
    addAll (pitchEgFields(), false);
    // The start indices are read off the list's size, so each must be taken before its group is
    // added. The three pitch fields put lfo1Start at 3.
    lfo1Start = (int) fields.size();
    addAll (lfo1Fields(), false);
    lfo2Start = (int) fields.size();
    addAll (lfo2Fields(), false);
    filterStart = (int) fields.size();
    addAll (filterFields(), false);

    knobStart = (int) fields.size();
    // Formant comes first, then FM, four fields a slot: slot s of Formant begins at knobStart + 4
    // * s, and FM at knobStart + 20. Both resized and paint count on this order.
    for (const bool fm : { false, true })
        for (int slot = 0; slot < 5; ++slot)
            addAll (knobSlotFields (fm, slot), true);

    // With their labels: eight bare numbers would not say which operator
    // each one lowers.
    carrierStart = (int) fields.size();
    addAll (carrierFields(), false);
}

std::vector<NumField*> CommonPage::sub (int first, int last) const
{
    std::vector<NumField*> out;
    for (int i = first; i < last; ++i)
        out.push_back (fields[(size_t) i].get());
    return out;
}

void CommonPage::resized()
{
    auto r = getLocalBounds().reduced (12);
    auto c1 = r.removeFromLeft (r.getWidth() * 36 / 100);
    r.removeFromLeft (12);
    // Half of the rest is taken before the last gap, so the third column is 12 px narrower than
    // the second: a page 1024 wide gives 360, 314 and 302.
    auto c2 = r.removeFromLeft (r.getWidth() / 2);
    r.removeFromLeft (12);
    pitchBox = c1.removeFromTop (c1.getHeight() * 46 / 100);
    c1.removeFromTop (12);
    lfoBox = c1;
    filterBox = c2;
    knobBox = r;

    {
        auto a = sectionContent (pitchBox);
        // The field row is cut off the bottom first, so the envelope view takes whatever height
        // remains.
        const auto row = a.removeFromBottom (40);
        a.removeFromBottom (8);
        pitchEg.setBounds (a);
        grid (sub (0, lfo1Start), a, row.getY(), 3, 10, 50, 40);
    }
    {
        auto a = sectionContent (lfoBox);
        const auto top = a.removeFromTop (96);
        grid (sub (lfo1Start, lfo2Start), a, top.getY(), 4, 8, 48, 40);
        a.removeFromTop (6);
        lfo2Title = a.removeFromTop (18);
        grid (sub (lfo2Start, filterStart), a, lfo2Title.getBottom(), 4, 8, 48, 40);
    }
    {
        auto a = sectionContent (filterBox);
        // Eleven fields in four columns need three rows of 50 px; the envelope gets the rest.
        const auto top = a.removeFromTop (150);
        grid (sub (filterStart, knobStart), a, top.getY(), 4, 10, 50, 40);
        a.removeFromTop (6);
        filterEg.setBounds (a);
    }

    auto k = sectionContent (knobBox);
    // k is captured by reference and each call cuts its strip from the top, so the second matrix
    // starts 190 px below the first (18 + 14 + 5 * 30 + 8).
    const auto matrix = [this, &k] (int first, juce::Rectangle<int>& title, juce::Rectangle<int>& heads,
                                    std::array<juce::Rectangle<int>, 5>& cells) {
        title = k.removeFromTop (18);
        heads = k.removeFromTop (headingHeight);
        for (int s = 0; s < 5; ++s)
        {
            auto row = k.removeFromTop (26);
            k.removeFromTop (4);
            cells[(size_t) s] = row.removeFromLeft (18);
            const int first4 = first + 4 * s;
            grid (sub (first4, first4 + 4), row, row.getY(), 4, 4, 0, 26);
        }
        k.removeFromTop (8);
    };
    matrix (knobStart, formantTitle, formantHeads, formantRows);
    matrix (knobStart + 20, fmTitle, fmHeads, fmRows);

    carrierTitle = k.removeFromTop (18);
    const auto area = k.removeFromTop (90);
    grid (sub (carrierStart, (int) fields.size()), area, area.getY(), 4, 4, 46, 40);
}

void CommonPage::paint (juce::Graphics& g)
{
    section (g, pitchBox, "Pitch envelope");
    section (g, lfoBox, "LFO 1 and LFO 2");
    section (g, filterBox, "Filter (switch it on in Perform)");
    section (g, knobBox, "Formant and FM knobs");

    g.setColour (juce::Colour (col::dim));
    g.setFont (font (12.0f, true));
    g.drawText ("LFO 2", lfo2Title, juce::Justification::centredLeft, true);
    g.drawText ("Formant knob", formantTitle, juce::Justification::centredLeft, true);
    g.drawText ("FM knob", fmTitle, juce::Justification::centredLeft, true);
    g.drawText ("Carrier level correction", carrierTitle, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (col::faint));
    g.setFont (font (11.0f, false));
    for (size_t s = 0; s < 5; ++s)
    {
        g.drawText (juce::String (s + 1), formantRows[s], juce::Justification::centred, true);
        g.drawText (juce::String (s + 1), fmRows[s], juce::Justification::centred, true);
    }

    // The columns of both matrices, named as the fields' own labels name them.
    for (const auto& [heads, first] : { std::pair (formantHeads, knobStart), std::pair (fmHeads, knobStart + 20) })
        for (int j = 0; j < 4 && first + j < (int) fields.size(); ++j)
        {
            // Label, x and width come from the first slot's fields; the other four rows share its
            // columns, so one heading fits them.
            const auto& cell = *fields[(size_t) (first + j)];
            g.drawText (cell.field.label, cell.getX(), heads.getY(), cell.getWidth(), heads.getHeight(),
                        juce::Justification::centred, true);
        }
}

void CommonPage::refresh()
{
    Page::refresh();
    pitchEg.repaint();
    filterEg.repaint();
}

} // namespace qx::fs::ui
