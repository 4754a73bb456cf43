/*
 * Holds one X connection in a function-local static; the deleter closes it at exit, unless opening
 * failed.
 */
#include "XConnection.h"

#include <X11/Xlib.h>

#include <memory>

namespace qx::fs::ui
{

_XDisplay* ownXDisplay()
{
    struct Close
    {
        void operator() (Display* d) const { XCloseDisplay (d); }
    };
    static const std::unique_ptr<Display, Close> connection { XOpenDisplay (nullptr) };
    return connection.get();
}

} // namespace qx::fs::ui
