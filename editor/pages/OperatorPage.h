#pragma once

#include "editor/widgets/Page.h"
#include "EgView.h"
#include "editor/pages/views/SpectrumView.h"

#include <vector>

namespace qx::fs::ui
{

// The Operator page: every value of one operator, voiced or unvoiced. A row
// of buttons picks the operator and its side and copies and pastes it; the
// left panel holds its value fields, the right side its spectrum sounding
// alone and its amplitude and frequency envelopes, which are edited there by
// dragging their points.
class OperatorPage : public Page
{
public:
    explicit OperatorPage (VORELProcessor& processor);

    void paint (juce::Graphics&) override;
    void resized() override;
    void refresh() override;
    // Makes op (clamped to 0 to 7) the operator shown and rebuilds the fields.
    void selectOp (int op) override;

    // Builds the fields and envelope models of selectedOp on the side
    // showUnvoiced names; the editor calls it after writing either.
    void rebuildFields();
    // Places the fields and the two group headings inside panel.
    void layoutFields();

    // "Copy": keeps both the voiced and the unvoiced operator of the number
    // shown in the page's clipboard.
    void copy();
    // "Paste": the clipboard's operator of the side shown over the operator
    // shown; the other side of that number keeps its values.
    void paste();

    SpectrumView spectrum;
    EgView ampEg;
    EgView freqEg;
    std::vector<juce::TextButton*> opButtons;
    juce::TextButton* voicedButton = nullptr;
    juce::TextButton* unvoicedButton = nullptr;
    juce::TextButton* copyButton = nullptr;
    juce::TextButton* pasteButton = nullptr;

    int selectedOp = 0;        // 0 to 7
    bool showUnvoiced = false; // the unvoiced side is shown

    // Lives as long as the editor, across presets, so operators travel
    // between voices.
    bool hasClip = false;
    qx::fs::VoicedOp clipVoiced;
    qx::fs::UnvoicedOp clipUnvoiced;

    juce::Rectangle<int> panel;
    juce::Rectangle<int> oscHeading;   // "Oscillator and shape" (voiced side)
    juce::Rectangle<int> levelHeading; // "Level, scaling and sensitivity" (voiced side)
    int oscCount = 0;                  // fields of the first group
};

} // namespace qx::fs::ui
