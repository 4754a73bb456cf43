#pragma once

#include "editor/widgets/Page.h"
#include "editor/pages/views/AlgoView.h"

#include <array>
#include <functional>

namespace qx::fs::ui
{

// The Voice page: the whole voice on one screen. Left, the name, the
// algorithm graph with its picker and the four common values; right, the
// main values of the eight voiced and the eight unvoiced operators, one row
// each. A click on a box of the graph highlights that operator; a click on
// an operator's number at the start of its row opens it on the Operator page.
class VoicePage : public Page
{
public:
    explicit VoicePage (VORELProcessor& processor);

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void refresh() override;
    // Highlights op in the graph and in both tables.
    void selectOp (int op) override;

    // "Choose algorithm...": all 88 in a call-out box; a pick sets the voice's.
    void pick();

    // Called with the operator (0 to 7) and its side when one of its rows is
    // clicked; the editor jumps to that operator's page.
    std::function<void (int op, bool unvoiced)> onOperator;

    AlgoView algoView;
    juce::TextButton chooseButton { "Choose algorithm..." };
    juce::TextEditor nameEditor;

    // Where the table cells begin in fields: after the four common fields
    // come eight rows of voiced cells, then eight rows of unvoiced ones.
    int voicedStart = 0;
    int unvoicedStart = 0;

    int voicedHeadY = 0, unvoicedHeadY = 0;
    juce::Rectangle<int> voiceArea, voicedArea, unvoicedArea;
    std::array<juce::Rectangle<int>, 11> voicedCols;  // x and width only
    std::array<juce::Rectangle<int>, 9> unvoicedCols; // x and width only
    std::array<juce::Rectangle<int>, 8> voicedRows, unvoicedRows; // the operator-number cells
    unsigned seenVoiceLoads = 0; // the processor's voiceLoads at the last refresh
};

} // namespace qx::fs::ui
