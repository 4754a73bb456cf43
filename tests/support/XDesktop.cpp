#include "support/XDesktop.h"

// Xlib only here: its macros (None, Status, Bool...) would collide with the
// framework's names in any file that includes both.
#include <X11/Xlib.h>

#include <initializer_list>

namespace vorel::test
{

bool prepareXDesktop()
{
    static const bool ready = [] {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return false;
        for (const char* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                  "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_FRAME_EXTENTS" })
            XInternAtom (display, atom, False);
        XSync (display, False);
        XCloseDisplay (display);
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        return true;
    }();
    return ready;
}

} // namespace vorel::test
