#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::fs::ui
{

// The editor's sizes: between its smallest and largest, in the canvas's
// proportion. In the standalone application a drag of the editor's own
// resize corner also stops where the window would leave the display's free
// area, wherever the window stands; a window partly off the area already
// can shrink but not grow further out. The window's border and title bar
// are the window's own (StandaloneWindowLimits).
class EditorSizeLimits : public juce::ComponentBoundsConstrainer
{
public:
    explicit EditorSizeLimits (juce::Component& editor);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;
    void resizeStart() override;
    void resizeEnd() override;

private:
    juce::Component& editor;
    bool cornerHeld = false;
};

} // namespace qx::fs::ui
