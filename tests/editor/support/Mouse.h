#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Synthetic mouse events handed straight to one component, as the framework
// would deliver them: positions in the component's own coordinates, the
// mouse-down point carried by every drag and the release.

namespace vorel::test
{

struct Mouse
{
    explicit Mouse (juce::Component& c) : target (c) {}

    static constexpr int left = juce::ModifierKeys::leftButtonModifier;
    static constexpr int right = juce::ModifierKeys::rightButtonModifier;
    static constexpr int shift = juce::ModifierKeys::shiftModifier;
    static constexpr int alt = juce::ModifierKeys::altModifier;
    static constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

    juce::MouseEvent event (juce::Point<float> at, int mods, int clicks = 1, bool dragged = false) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (mods),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &target, &target, now, downAt, now, clicks, dragged);
    }

    void enter() { target.mouseEnter (event ({ 1, 1 }, 0)); }
    void exit() { target.mouseExit (event ({ 1, 1 }, 0)); }

    void down (juce::Point<float> at, int mods = left)
    {
        downAt = at;
        buttons = mods;
        target.mouseDown (event (at, mods));
    }
    // Moves the held mouse to y pixels below (negative: above) the
    // mouse-down point, x as far to the right.
    void dragBy (float dx, float dy, int extraMods = 0)
    {
        target.mouseDrag (event (downAt + juce::Point<float> (dx, dy), buttons | extraMods, 1, true));
    }
    void up() { target.mouseUp (event (downAt, buttons)); }

    void click (juce::Point<float> at, int mods = left)
    {
        down (at, mods);
        up();
    }
    // The framework's order: down, up, down, double-click, up.
    void doubleClick (juce::Point<float> at)
    {
        click (at);
        down (at);
        target.mouseDoubleClick (event (at, left, 2));
        up();
    }

    // A wheel event; smooth as a trackpad sends them, else a notched wheel's.
    void wheel (float deltaY, bool reversed = false, float deltaX = 0.0f, bool smooth = false)
    {
        juce::MouseWheelDetails details;
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = reversed;
        details.isSmooth = smooth;
        details.isInertial = false;
        target.mouseWheelMove (event (downAt, 0), details);
    }

    juce::Component& target;
    juce::Point<float> downAt;
    int buttons = left;
};

} // namespace vorel::test
