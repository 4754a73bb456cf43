/*
 * Opens a connection to the default X server and closes it again.
 */
#include "Display.h"

#include <X11/Xlib.h>

namespace vorel
{

bool canOpenDisplay()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay (display);
    return true;
}

} // namespace vorel
