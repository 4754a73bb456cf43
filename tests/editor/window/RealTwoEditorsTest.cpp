#include "editor/support/EditorUnderTest.h"
#include "editor/support/KnobOf.h"
#include "editor/support/XDoTool.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

// Two editors as a DAW on Linux shows them: each inside a window of the
// host's, the two windows at different places on the screen, the pointer
// moved by the X server (xdotool). Help, LCD flashes and drags belong to the
// editor under the pointer from the first hover on, whichever opened last.

using namespace vorel::test;

namespace
{

// A host's window: a plain top-level X window the editor is put inside.
struct HostWindow
{
    HostWindow (Display* d, juce::Point<int> at, juce::Point<int> size) : display (d), origin (at)
    {
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), at.x, at.y, (unsigned) size.x,
                                      (unsigned) size.y, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }
    ~HostWindow()
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    Display* display;
    juce::Point<int> origin;
    ::Window window = 0;
};

// Where the middle of a control of an editor lies on the screen: the editor
// fills its host window from the top left.
juce::Point<int> onScreen (const HostWindow& host, VORELEditor& editor, juce::Component& control)
{
    return host.origin + editor.getLocalArea (&control, control.getLocalBounds()).getCentre();
}

// Moves the pointer there as a hand does, in a few steps, and lets the
// events arrive: until `arrived` holds, however slowly the X server and the
// message loop hand them over.
template <typename Condition>
void hover (juce::Point<int> at, Condition&& arrived)
{
    for (const int step : { 24, 8, 0 })
    {
        ASSERT_TRUE (xdotool ("mousemove " + juce::String (at.x - step) + " " + juce::String (at.y + step)));
        pumpMessages (80);
    }
    waitUntil (arrived, 10000);
    pumpMessages (120);
}

} // namespace

TEST (RealWindow, TwoEditorsInHostWindowsKeepTheirOwnHelpFlashesAndDrags)
{
    SKIP_UNLESS_REAL_POINTER();
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    {
        // A opens first, B last and lies above it in the framework's list.
        EditorUnderTest a, b;
        const juce::Point<int> size { 800, 495 };
        HostWindow hostA (display, { 40, 40 }, size), hostB (display, { 1000, 520 }, size);
        for (auto [t, host] : { std::pair { &a, &hostA }, std::pair { &b, &hostB } })
        {
            t->e().setSize (size.x, size.y);
            t->e().addToDesktop (0, (void*) (juce::pointer_sized_uint) host->window);
            t->e().setVisible (true);
        }
        pumpMessages (300);

        auto* cutoffA = knobOf (a.e().playPage, "cutoff");
        auto* cutoffB = knobOf (b.e().playPage, "cutoff");
        ASSERT_NE (cutoffA, nullptr);
        ASSERT_NE (cutoffB, nullptr);

        hover (onScreen (hostA, a.e(), *cutoffA), [&] { return a.e().helpText.startsWith ("Cutoff"); });
        EXPECT_TRUE (a.e().helpText.startsWith ("Cutoff")) << a.e().helpText;
        EXPECT_TRUE (b.e().helpText.isEmpty()) << b.e().helpText;

        hover (onScreen (hostB, b.e(), *cutoffB), [&] { return b.e().helpText.startsWith ("Cutoff"); });
        EXPECT_TRUE (b.e().helpText.startsWith ("Cutoff")) << b.e().helpText;
        EXPECT_TRUE (a.e().helpText.isEmpty()) << a.e().helpText;

        // A drag on A's knob moves A's cutoff by the drag and flashes A's LCD.
        const auto startA = onScreen (hostA, a.e(), *cutoffA);
        hover (startA, [&] { return a.e().helpText.startsWith ("Cutoff"); });
        const float cutoffBefore = a.p().apvts.getRawParameterValue ("cutoff")->load();
        const auto flashBefore = b.e().rack.flashUntil;
        const float cutoffOfB = b.p().apvts.getRawParameterValue ("cutoff")->load();
        ASSERT_TRUE (xdotool ("mousedown 1"));
        pumpMessages (60);
        for (int dy = 4; dy <= 20; dy += 4)
        {
            ASSERT_TRUE (xdotool ("mousemove " + juce::String (startA.x) + " " + juce::String (startA.y - dy)));
            pumpMessages (40);
        }
        ASSERT_TRUE (xdotool ("mouseup 1"));
        const auto released = [] { return ! juce::Desktop::getInstance().getMainMouseSource().isDragging(); };
        const auto cutoffOfA = [&] { return a.p().apvts.getRawParameterValue ("cutoff")->load(); };
        waitUntil ([&] { return released() && cutoffOfA() != cutoffBefore; }, 10000);
        pumpMessages (100);
        const float moved = a.p().apvts.getRawParameterValue ("cutoff")->load() - cutoffBefore;
        EXPECT_GT (moved, 0.0f);
        EXPECT_LT (moved, 40.0f) << "the drag jumped";
        EXPECT_EQ (b.p().apvts.getRawParameterValue ("cutoff")->load(), cutoffOfB);
        EXPECT_TRUE (a.e().rack.flashText.isNotEmpty());
        EXPECT_EQ (b.e().rack.flashUntil, flashBefore);

        for (auto* t : { &a, &b })
            t->e().removeFromDesktop();
        pumpMessages (50);
    }
    XCloseDisplay (display);
}
