#pragma once

#include "editor/widgets/Page.h"
#include "EgView.h"

#include <array>
#include <vector>

namespace qx::fs::ui
{

// The Common page: what the whole voice shares. The pitch envelope, both
// LFOs, the filter with its envelope, the Formant and FM knob matrices and
// the carrier level corrections, in four titled panels. Its 75 fields never
// change; they and the two envelope views read the edit voice when they
// paint.
class CommonPage : public Page
{
public:
    explicit CommonPage (VORELProcessor& processor);

    void paint (juce::Graphics&) override;
    void resized() override;
    void refresh() override;

    // fields[first] .. fields[last - 1], not owned.
    std::vector<NumField*> sub (int first, int last) const;

    EgView pitchEg;
    EgView filterEg;

    // Where each group of fields begins in fields.
    int lfo1Start = 0, lfo2Start = 0, filterStart = 0, knobStart = 0, carrierStart = 0;

    juce::Rectangle<int> pitchBox, lfoBox, filterBox, knobBox;
    juce::Rectangle<int> lfo2Title, formantTitle, fmTitle, carrierTitle;
    juce::Rectangle<int> formantHeads, fmHeads; // the column names under each matrix's title
    std::array<juce::Rectangle<int>, 5> formantRows, fmRows; // the slot-number cells
};

} // namespace qx::fs::ui
