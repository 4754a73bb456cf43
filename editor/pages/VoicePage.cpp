/*
 * Shows the edit voice as a name, an algorithm graph, four common values and two operator tables.
 * The constructor appends the cells to fields in a fixed order, and the layout finds them again by
 * index alone, so the column arrays, the constructor's loops and layoutTable have to agree. The
 * graph's selectedOp is the one record of the highlighted operator, and both tables paint from it.
 * Edits go through the processor's editVoiceWith; refresh brings the name and the graph back in
 * line with the voice.
 */
#include "VoicePage.h"

#include "editor/widgets/Channels.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "editor/widgets/PopupMenus.h"
#include "FieldRow.h"
#include "OperatorFields.h"
#include "VoiceName.h"
#include "editor/pages/views/AlgoPicker.h"
#include "processor/VORELProcessor.h"

#include <algorithm>

namespace qx::fs::ui
{
namespace
{

// One column of an operator table: its header and the operator row it shows,
// by position in the operator field tables.
struct Column
{
    const char* header;
    bool levelTable; // voicedLevelFields, else voicedOscFields (voiced side)
    int position;
};

// The order here is the order on screen and in fields. The length also fixes the size of
// voicedCols in the header, and each position counts on the order of the operator field tables.
const std::array<Column, 11> voicedColumns { {
    { "Form", false, 0 },   { "Mode", false, 1 },  { "Coarse", false, 2 }, { "Fine", false, 3 },
    { "Detune", false, 4 }, { "Transp", false, 5 }, { "Skirt", false, 8 }, { "BW/Res", false, 9 },
    { "Level", true, 0 },   { "Fseq", false, 11 }, { "Track", false, 12 },
} };

// These all come from the one table unvoicedFields returns, so only the position picks the field
// here.
const std::array<Column, 9> unvoicedColumns { {
    { "Mode", false, 0 }, { "Freq", false, 1 },  { "Fine", false, 2 }, { "Transp", false, 3 }, { "Band", false, 5 },
    { "Reso", false, 7 }, { "Skirt", false, 8 }, { "Level", false, 9 }, { "Fseq", false, 16 },
} };

// The four values of the voice itself under the graph.
std::vector<VField> commonFields()
{
    // The constructor adds these before any operator cell, and resized places them as fields 0 to
    // 3, so their number and order count.
    std::vector<VField> rows;
    rows.push_back (fieldRow ("Algorithm", 0, 87, 0, [] (auto& v) -> auto& { return v.algorithm; },
                              "one of the 88 ways the 8 voiced operators modulate each other (the unvoiced ones always "
                              "go straight to the output)"));
    // Stored from 0, shown from 1: algorithm 87 reads "88".
    rows.back().format = [] (int x, const qx::fs::VoiceData&) { return juce::String (x + 1); };
    rows.push_back (fieldRow ("Feedback", 0, 7, 0, [] (auto& v) -> auto& { return v.feedback; },
                              "the algorithm's feedback loop, 0.5 x 2^(fb - 7) of the output back into the phase"));
    rows.push_back (fieldRow ("Note shift", -24, 24, 0, [] (auto& v) -> auto& { return v.noteShift; }, "semitones"));
    rows.push_back (fieldRow ("Category", 0, 22, 0, [] (auto& v) -> auto& { return v.category; }));
    rows.back().valueNames = categories();
    return rows;
}

// Lays out one operator table in area: the columns after the number cell,
// the header row, the eight operator rows and their cells from first on in
// fields.
template <size_t N>
void layoutTable (juce::Rectangle<int> area, std::array<juce::Rectangle<int>, N>& cols, int& headY,
                  std::array<juce::Rectangle<int>, 8>& rows, const std::vector<std::unique_ptr<NumField>>& fields,
                  int first)
{
    constexpr int gap = 4, numberW = 30, margin = 10;
    // The margins, the number cell and the gaps go off first. An area 700 wide with 11 columns
    // leaves 610, so 55 each; the 5 pixels lost in the division stay free at the right.
    const int cw = std::max ((area.getWidth() - 2 * margin - numberW - gap * ((int) N - 1)) / (int) N, 0);
    for (size_t c = 0; c < N; ++c)
        cols[c] = { area.getX() + margin + numberW + (int) c * (cw + gap), 0, cw, 0 };
    headY = area.getY() + 30;

    // The 71 is 48 above the first row, seven gaps of 3 and 2 below the last. A height of 471
    // gives rows of 50, the last from 419 to 469.
    const int rh = std::max ((area.getHeight() - 71) / 8, 0);
    for (size_t r = 0; r < 8; ++r)
    {
        const int y = area.getY() + 48 + (int) r * (rh + 3);
        rows[r] = { area.getX() + margin, y, numberW, rh };
        // Cells lie row by row, as the constructor added them: with first at 4 and 11 columns, row
        // 2, column 4 is field 4 + 22 + 4 = 30.
        for (size_t c = 0; c < N; ++c)
            fields[(size_t) first + r * N + c]->setBounds (cols[c].getX(), y, cw, rh);
    }
}

// Draws only the headers and operator numbers, at the places layoutTable worked out; the cells are
// components of their own.
template <size_t N>
void paintTable (juce::Graphics& g, const std::array<Column, N>& columns, const std::array<juce::Rectangle<int>, N>& cols,
                 int headY, const std::array<juce::Rectangle<int>, 8>& rows, int selected)
{
    g.setFont (font (11.5f, false));
    g.setColour (juce::Colour (col::dim));
    for (size_t c = 0; c < N; ++c)
        g.drawText (columns[c].header, cols[c].getX(), headY, cols[c].getWidth(), 16, juce::Justification::centred, true);

    g.setFont (font (14.0f, true));
    for (int r = 0; r < 8; ++r)
    {
        g.setColour (juce::Colour (r == selected ? col::green : col::text));
        g.drawText (juce::String (r + 1), rows[(size_t) r], juce::Justification::centred, true);
    }
}

} // namespace

// The load counter starts at its present value, so voices loaded before the page existed do not
// count as new at the first refresh.
VoicePage::VoicePage (VORELProcessor& processor)
    : Page (processor), algoView (processor, true), seenVoiceLoads (processor.voiceLoads.load())
{
    addAndMakeVisible (algoView);
    addAndMakeVisible (chooseButton);
    addAndMakeVisible (nameEditor);

    algoView.onSelect = [this] (int op) { selectOp (op); };
    chooseButton.onClick = [this] { pick(); };
    nameEditor.onTextChange = [this] {
        // The filter has already made the text what the bulk will hold. A
        // refused keystroke still reports a change, but is no edit.
        const auto name = nameEditor.getText().toStdString();
        proc.editVoiceWith ([&name] (qx::fs::VoiceData& v) {
            if (v.name == name)
                return false;
            v.name = name;
            return true;
        });
    };
    // The true hands the filter over to the editor, which deletes it.
    nameEditor.setInputFilter (new VoiceNameFilter(), true);

    for (auto& row : commonFields())
        addField (std::move (row), false);

    // Taken before the cells are added: 4 here, after the common fields, and 92 for the unvoiced
    // side, after eight rows of eleven.
    voicedStart = (int) fields.size();
    for (int op = 0; op < 8; ++op)
    {
        const auto osc = voicedOscFields (op), level = voicedLevelFields (op);
        for (const auto& c : voicedColumns)
            addField ((c.levelTable ? level : osc)[(size_t) c.position], true);
    }

    unvoicedStart = (int) fields.size();
    for (int op = 0; op < 8; ++op)
    {
        const auto rows = unvoicedFields (op);
        for (const auto& c : unvoicedColumns)
            addField (rows[(size_t) c.position], true);
    }
}

void VoicePage::resized()
{
    const int w = getWidth(), h = getHeight();
    // The voice panel stops growing at 520 and the tables take the rest. At 1200 by 700 the right
    // column starts at 544 and is 644 wide; the voiced table gets 52 % of 676, so 351, and the
    // unvoiced one 313 from 375 down, ending 12 above the edge.
    voiceArea = { 12, 12, std::clamp (w - 24, 0, 520), std::max (h - 24, 0) };

    const int rightX = 24 + voiceArea.getWidth();
    const int rightW = std::max (w - 36 - voiceArea.getWidth(), 0);
    const int voicedH = std::max (h - 24, 0) * 52 / 100;
    voicedArea = { rightX, 12, rightW, voicedH };
    unvoicedArea = { rightX, 12 + voicedH + 12, rightW, std::max (h - 36 - voicedH, 0) };

    // Inside the voice panel, below its title band.
    auto inner = voiceArea.withTrimmedLeft (10).withTrimmedRight (10).withTrimmedTop (44).withTrimmedBottom (6);
    const int iw = inner.getWidth();
    // The name row and the common fields are cut off first, so the graph is what shrinks on a low
    // page.
    auto top = inner.removeFromTop (30);
    inner.removeFromTop (8);
    auto bottom = inner.removeFromBottom (40);
    inner.removeFromBottom (10);

    const int nameW = std::min (iw, 180);
    nameEditor.setBounds (top.getX(), top.getY() + 2, nameW, std::min (28, top.getHeight()));
    // What the name leaves, up to 150: an inner width of 500 gives the full 150, one of 250 only
    // 60.
    const int buttonW = std::clamp (iw - nameW - 10, 0, 150);
    chooseButton.setBounds (voiceArea.getRight() - 10 - buttonW, top.getY(), buttonW, top.getHeight());
    algoView.setBounds (inner);

    // The 44 is a margin of 10 on each side and three gaps of 8; a panel of 520 gives 119 a field.
    const int fieldW = std::max ((voiceArea.getWidth() - 44) / 4, 0);
    for (int i = 0; i < 4; ++i)
        fields[(size_t) i]->setBounds (bottom.getX() + i * (fieldW + 8), bottom.getY(), fieldW, bottom.getHeight());

    layoutTable (voicedArea, voicedCols, voicedHeadY, voicedRows, fields, voicedStart);
    layoutTable (unvoicedArea, unvoicedCols, unvoicedHeadY, unvoicedRows, fields, unvoicedStart);
}

void VoicePage::paint (juce::Graphics& g)
{
    section (g, voiceArea, "Voice");
    section (g, voicedArea, "Voiced operators");
    section (g, unvoicedArea, "Unvoiced operators (noise formants)");
    paintTable (g, voicedColumns, voicedCols, voicedHeadY, voicedRows, algoView.selectedOp);
    paintTable (g, unvoicedColumns, unvoicedCols, unvoicedHeadY, unvoicedRows, algoView.selectedOp);
}

void VoicePage::refresh()
{
    Page::refresh();
    algoView.staticLayer.repaint();
    algoView.liveLayer.repaint();
    // A voice put in place whole ends the typing: what was typed belonged
    // to the voice that went, and is dropped. Otherwise, never under the
    // caret of someone typing.
    if (const auto loads = proc.voiceLoads.load(); loads != seenVoiceLoads)
    {
        seenVoiceLoads = loads;
        if (nameEditor.hasKeyboardFocus (true))
            nameEditor.giveAwayKeyboardFocus();
    }
    // A second test, not an else: when the focus was just given up above, the new voice's name
    // appears in this same refresh.
    if (! nameEditor.hasKeyboardFocus (true))
    {
        const auto name = proc.readEditVoice ([] (const qx::fs::VoiceData& v) { return v.name; });
        // setText does not pass through the input filter, so the name is converted here. The false
        // keeps onTextChange quiet: showing a name is no edit of the voice.
        nameEditor.setText (bulkVoiceName (juce::String::fromUTF8 (name.c_str())), false);
    }
}

void VoicePage::selectOp (int op)
{
    algoView.selectedOp = op;
    // Redraws the operator numbers of both tables; the graph's two layers are asked separately.
    repaint();
    algoView.staticLayer.repaint();
    algoView.liveLayer.repaint();
}

void VoicePage::mouseUp (const juce::MouseEvent& e)
{
    if (! onOperator)
        return;
    // Relative to the page, like the row rectangles. Those cover just the number cells, so a click
    // on a header or a gap finds no row.
    const auto at = e.getPosition();
    for (int i = 0; i < 8; ++i)
    {
        if (voicedRows[(size_t) i].contains (at))
            return onOperator (i, false);
        if (unvoicedRows[(size_t) i].contains (at))
            return onOperator (i, true);
    }
}

void VoicePage::pick()
{
    auto picker = std::make_unique<AlgoPicker>();
    picker->current = proc.readEditVoice ([] (const qx::fs::VoiceData& v) { return v.algorithm; });
    picker->hover = -1;
    picker->setSize (AlgoPicker::width, AlgoPicker::height);
    // Taken before the move: the box then owns the picker, but the object stays where it is, so
    // the reference remains good.
    auto& shown = *picker;

    // The box lives on the desktop; the editor closes it before it goes, and
    // a pick on its way then finds no page to write to.
    auto& box = launchCallOut (std::move (picker), chooseButton);
    // Set after the launch because it needs the box. Page and box can each go before a pick
    // arrives, so each is tested by itself, and the box closes even without a page.
    shown.onPick = [page = SafePointer<VoicePage> (this), box = SafePointer<juce::CallOutBox> (&box)] (int v) {
        if (page != nullptr)
        {
            // Also the algorithm already set: a pick is an edit.
            page->proc.editVoiceWith ([v] (qx::fs::VoiceData& voice) {
                voice.algorithm = v;
                return true;
            });
            showLcd (*page, "Algorithm", juce::String (v + 1));
        }
        if (box != nullptr)
            box->dismiss();
    };
}

} // namespace qx::fs::ui
