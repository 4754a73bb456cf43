#pragma once

#include "EgModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class VORELProcessor;

namespace qx::fs::ui
{

// One envelope of the edit voice drawn as a curve on LCD glass. Dragging a
// point sideways changes its segment's time, up and down its level; every
// step is clamped into the value's range and committed to the edit voice
// (published to the audio thread, the preset marked modified) and flashed
// on the LCD. The view keeps no copy of the envelope: it reads the edit
// voice whenever it paints or is touched.
class EgView : public juce::Component
{
public:
    EgView (VORELProcessor& processor, EgModel model);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Where the model's points lie for the view's size and the edit voice:
    // the start, then the end of each segment. None while the view is too
    // small to hold a plot.
    std::vector<juce::Point<float>> points() const;

    VORELProcessor& proc;
    EgModel model; // the owner may replace it by another of the same kind
    int dragPoint = -1;
    int hoverPoint = -1;
    int dragStartTime = 0;  // the dragged segment's time at the mouse-down
    int dragStartLevel = 0; // the dragged point's level at the mouse-down

private:
    struct Plot
    {
        float width, height; // of the plot area, inside the margins and below the title
        float sustain;       // the flat stretch after the sustain point
        float segment;       // what a segment of time 99 takes
        bool empty() const { return width <= 0.0f || height <= 0.0f; }
    };

    Plot plot() const;
    std::vector<juce::Point<float>> pointsOf (const qx::fs::VoiceData& voice, const Plot& area) const;
    int pointAt (juce::Point<float> position) const;
    juce::String readout (const qx::fs::VoiceData& voice, int point) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EgView)
};

} // namespace qx::fs::ui
