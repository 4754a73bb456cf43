#pragma once

#include "editor/widgets/Page.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qx::fs::ui
{

// The Perform page: the part's offsets to the voice, its voice mode and
// portamento, and its velocity and controller routing, every value a host
// parameter behind a knob or a box, in six titled groups.
class PerformPage : public Page
{
public:
    // One titled group; its widgets belong to the page.
    struct Group
    {
        juce::String title;
        std::vector<juce::Component*> widgets; // in creation order
        juce::Rectangle<int> bounds;
    };

    explicit PerformPage (VORELProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::vector<Group> groups;

private:
    // Boxes in rows of four (of two when there are fewer than three), the
    // knobs in rows of four below them.
    static void layOut (Group& group, juce::Rectangle<int> bounds);
};

} // namespace qx::fs::ui
