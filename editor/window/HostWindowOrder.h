#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the editor the pointer is over first among the framework's windows
// when several editors sit in windows of a host.
//
// On Linux the framework places every window embedded in a host's window by
// one screen position, that of the host window it saw last, so it takes two
// editors open in two host windows to be at the same place; and it sends the
// pointer to the window it believes on top. Hovering editor A then lit the
// control under the same spot in editor B and showed its help in B's status
// row, until a click raised A. The real X pointer says which window it is
// over: that editor is moved to the front of the framework's list (nothing
// is raised on the screen), so the next mouse event reaches it.
//
// A menu, tooltip or dialog open above the editors is left where it is, and
// nothing moves while a mouse button is held. Message thread only.
class HostWindowOrder : private juce::Timer
{
public:
    explicit HostWindowOrder (juce::Component& editor);
    ~HostWindowOrder() override;

private:
    void timerCallback() override;

    juce::Component& editor;
};

// Whether the X pointer is over this native window and not over a window
// stacked above it; always false off Linux or without a display.
bool pointerIsOverNativeWindow (void* nativeWindow);
