#pragma once

#include "Layer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class VORELProcessor;

namespace qx::fs::ui
{

struct AlgoGeometry;

// The edit voice's algorithm drawn as a green LCD: the graph with the forms
// of its operators, the feedback path and its amount, and a level bar in
// every box that follows the sounding operators. A click on a box selects
// that operator. The graph and texts are buffered in the static layer and
// redrawn only when the owner repaints it (a voice change, a selection);
// the timer repaints only the strip of a bar that moved by a pixel or
// emptied, by the rule of every level meter (MeterScale.h).
class AlgoView : public juce::Component, public juce::Timer
{
public:
    AlgoView (VORELProcessor& proc, bool live);

    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void timerCallback() override;

    std::function<void (int op)> onSelect;
    int selectedOp = 0;
    VORELProcessor& proc;
    bool live;
    Layer staticLayer;
    Layer liveLayer;
    std::array<float, 8> levels {}; // linear gain, as last drawn

private:
    juce::Rectangle<float> graphArea() const;
    AlgoGeometry geometry() const;
    int editAlgorithm() const;
    void paintStatic (juce::Graphics& g);
    void paintLive (juce::Graphics& g);
};

} // namespace qx::fs::ui
