#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::fs::ui
{

// Where the standalone's window may go, laid over the framework's own rule
// (which sizes the window to what the editor takes). Without a window
// manager nothing else holds the window, and its title bar is the one handle
// to move it by: the title bar always stays on the display's free area. A
// move stops where the title bar would leave the area; a drag of an edge or
// corner of the window's border stops where the title bar would leave it or
// where the window would reach further off the area than it already does.
class StandaloneWindowLimits : public juce::ComponentBoundsConstrainer
{
public:
    StandaloneWindowLimits (juce::DocumentWindow& window, juce::ComponentBoundsConstrainer& framework);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;
    void resizeStart() override;
    void resizeEnd() override;

private:
    juce::DocumentWindow& window;
    juce::ComponentBoundsConstrainer& framework;
};

// Gives the standalone's window the rule above, once for the window's life
// (an editor made again in the same window finds it there). Outside the
// standalone application it does nothing.
void keepStandaloneTitleBarOnScreen();

} // namespace qx::fs::ui
