#pragma once

#include "MenuProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Presses as the window system hands them to a window on the desktop: the
// framework finds the component under the point, gives it the focus, tells
// the listeners of its parents, and keeps the press's time and source, a
// mouse's or a finger's. Points are the centre of a component, or a point
// in its own coordinates.

namespace vorel::test
{

struct WindowMouse
{
    explicit WindowMouse (juce::Component& window,
                          juce::MouseInputSource::InputSourceType kind = juce::MouseInputSource::InputSourceType::mouse)
        : top (window), type (kind)
    {
    }

    juce::Point<float> inWindow (juce::Component& c, juce::Point<float> at) const
    {
        return top.getLocalPoint (&c, at);
    }
    juce::Point<float> centreOf (juce::Component& c) const { return inWindow (c, c.getLocalBounds().getCentre().toFloat()); }

    void send (juce::Point<float> at, int mods)
    {
        auto* peer = top.getPeer();
        if (peer == nullptr)
            return;
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (mods);
        peer->handleMouseEvent (type, at, juce::ModifierKeys (mods), juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis(), {}, 0);
    }

    void down (juce::Point<float> at)
    {
        last = at;
        send (at, juce::ModifierKeys::leftButtonModifier);
    }
    void moveTo (juce::Point<float> at)
    {
        last = at;
        send (at, juce::ModifierKeys::leftButtonModifier);
    }
    void up() { send (last, 0); }
    void click (juce::Point<float> at)
    {
        down (at);
        up();
        pumpMessages (20);
    }

    juce::Component& top;
    juce::MouseInputSource::InputSourceType type;
    juce::Point<float> last;
};

// Gives c, in a window on the display, the keyboard focus: the framework
// hands it over once the window system has given the window the focus,
// which a busy machine may take a while to do. Whether c has it.
inline bool takeFocus (juce::Component& c)
{
    return waitUntil ([&c] {
        c.grabKeyboardFocus();
        return c.hasKeyboardFocus (true);
    }, 10000);
}

} // namespace vorel::test
