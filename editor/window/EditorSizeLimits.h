#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::fs::ui
{

// The editor's sizes: between its smallest and largest, in the canvas's
// proportion. In the standalone application its window also stays inside
// the display's free area wherever it stands: a drag of the resize corner,
// or of the window's edge, stops where the window would leave it, with or
// without a window manager. A move keeps the size it has.
class EditorSizeLimits : public juce::ComponentBoundsConstrainer
{
public:
    explicit EditorSizeLimits (juce::Component& editor);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    juce::Component& editor;
};

} // namespace qx::fs::ui
