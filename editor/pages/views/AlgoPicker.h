#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qx::fs::ui
{

// All 88 algorithms in the compact style, 11 columns by 8 rows of small LCD
// cells; the current one framed, the one under the mouse framed faintly.
// Releasing the mouse over a cell picks it. The creator sets current, the
// size (946 x 560) and onPick, and closes whatever holds the picker.
class AlgoPicker : public juce::Component
{
public:
    static constexpr int columns = 11, cellW = 86, cellH = 70;
    static constexpr int width = columns * cellW, height = 8 * cellH;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void (int algorithm)> onPick;
    int current = 0;
    int hover = -1;

    // The cell (0..87) that contains a point, or -1.
    static int cellAt (juce::Point<float> p);
    static juce::Rectangle<int> cellBounds (int cell);
};

} // namespace qx::fs::ui
