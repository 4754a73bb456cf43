#include "EditorSizeLimits.h"

#include "StandaloneSize.h"

#include <algorithm>

namespace qx::fs::ui
{

EditorSizeLimits::EditorSizeLimits (juce::Component& e) : editor (e)
{
}

void EditorSizeLimits::resizeStart()
{
    cornerHeld = true;
}

void EditorSizeLimits::resizeEnd()
{
    cornerHeld = false;
}

void EditorSizeLimits::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                    const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right)
{
    const int widest = getMaximumWidth(), tallest = getMaximumHeight();
    const auto room = standaloneEditorRoom (editor);
    // Only the corner's drag is the user's own. Every other call fits the
    // editor to a window already placed (an edge of the window's border
    // dragged, which the window keeps on the screen itself): held to the
    // room there, a window partly off the screen would drop to its smallest.
    if (room && cornerHeld)
    {
        // previous is the editor where it is now, in its parent's
        // coordinates; the corner moves the right and bottom edges only.
        const auto area = *room - (editor.getScreenPosition() - previous.getPosition());
        int w = std::max (area.getRight() - previous.getX(), previous.getWidth());
        int h = std::max (area.getBottom() - previous.getY(), previous.getHeight());
        if (const double ratio = getFixedAspectRatio(); ratio > 0.0)
        {
            w = std::min (w, (int) (h * ratio));
            h = (int) (w / ratio);
        }
        setMaximumSize (std::clamp (w, getMinimumWidth(), widest), std::clamp (h, getMinimumHeight(), tallest));
    }
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);

    // The framework rounds the proportion one way where the width leads and
    // the other where the height does, and the standalone's window sizes the
    // editor twice for every step of a drag of its border: once for the
    // window, once more for its content. A pixel lost between the two moves
    // the window's edge that should stay put, a little more at every step.
    // Its resizes take only widths that are the height in proportion,
    // rounded, on which both ways agree.
    const double ratio = getFixedAspectRatio();
    if (room && ratio > 0.0 && (top || left || bottom || right) && ! bounds.isEmpty())
    {
        int h = bounds.getHeight();
        int w = juce::roundToInt (h * ratio);
        if (w > getMaximumWidth())
            w = juce::roundToInt (--h * ratio);
        if (left && ! right)
            bounds.setLeft (bounds.getRight() - w);
        else
            bounds.setWidth (w);
        if (top && ! bottom)
            bounds.setTop (bounds.getBottom() - h);
        else
            bounds.setHeight (h);
    }
    setMaximumSize (widest, tallest);
}

} // namespace qx::fs::ui
