#pragma once

#include "editor/widgets/Page.h"
#include "EffectDiagram.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qx::fs::ui
{

// The Effects page: the chain's flow diagram across the top, and a column
// of controls for each stage below it (insertion, variation, reverb, EQ and
// output), every value a host parameter behind a knob or a box.
class EffectsPage : public Page
{
public:
    // One titled column; its widgets belong to the page.
    struct Col
    {
        juce::String title;
        juce::Component* type = nullptr; // the effect-type box; none for the last column
        std::vector<juce::Component*> knobs;
        juce::Rectangle<int> bounds;
    };

    explicit EffectsPage (VORELProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Rectangle<int> diagram;
    std::vector<Col> cols;

private:
    // Redraws the diagram whenever an effect type changes, from anywhere.
    EffectTypeWatch typeWatch;
};

} // namespace qx::fs::ui
