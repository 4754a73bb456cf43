#include "EditorSizeLimits.h"

#include "StandaloneSize.h"

#include <algorithm>

namespace qx::fs::ui
{
namespace
{

// How far an edge pair may reach along one axis of room: from the edge that
// stays put to the room's far side, or, when the proportion moves both
// edges about the centre (the other axis is dragged), twice the nearer side.
int reach (bool lowMoves, bool highMoves, int oldLow, int oldHigh, int roomLow, int roomHigh)
{
    if (lowMoves && ! highMoves)
        return oldHigh - roomLow;
    if (highMoves && ! lowMoves)
        return roomHigh - oldLow;
    if (! lowMoves && ! highMoves)
    {
        const int centre = (oldLow + oldHigh) / 2;
        return 2 * std::min (centre - roomLow, roomHigh - centre);
    }
    return roomHigh - roomLow;
}

} // namespace

EditorSizeLimits::EditorSizeLimits (juce::Component& e) : editor (e)
{
}

void EditorSizeLimits::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                    const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right)
{
    const int widest = getMaximumWidth(), tallest = getMaximumHeight();
    const bool resizing = top || left || bottom || right;
    if (const auto room = resizing ? standaloneEditorRoom (editor) : std::nullopt)
    {
        // previous is the editor where it is now, in the caller's coordinates
        // (the window's parent, or the screen for the window's own edges).
        const auto area = *room - (editor.getScreenPosition() - previous.getPosition());
        int w = reach (left, right, previous.getX(), previous.getRight(), area.getX(), area.getRight());
        int h = reach (top, bottom, previous.getY(), previous.getBottom(), area.getY(), area.getBottom());
        if (const double ratio = getFixedAspectRatio(); ratio > 0.0)
        {
            w = std::min (w, (int) (h * ratio));
            h = (int) (w / ratio);
        }
        // Never below the smallest size, even where the window stands partly
        // off the area already: it cannot grow further out, but it can shrink.
        setMaximumSize (std::clamp (w, getMinimumWidth(), widest), std::clamp (h, getMinimumHeight(), tallest));
    }
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);
    setMaximumSize (widest, tallest);
}

} // namespace qx::fs::ui
