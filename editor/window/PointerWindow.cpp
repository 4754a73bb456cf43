#include "HostWindowOrder.h"

#if JUCE_LINUX || JUCE_BSD

#include "XConnection.h"

#include <X11/Xlib.h>

bool pointerIsOverNativeWindow (void* nativeWindow)
{
    auto* d = qx::fs::ui::ownXDisplay();
    if (d == nullptr || nativeWindow == nullptr)
        return false;
    const auto target = (::Window) (juce::pointer_sized_uint) nativeWindow;

    // From the root down through the windows that contain the pointer, the
    // topmost at each level: the deepest is the one the pointer is over.
    ::Window window = DefaultRootWindow (d), root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    for (int depth = 0; depth < 64; ++depth)
    {
        if (window == target)
            return true;
        if (! XQueryPointer (d, window, &root, &child, &rootX, &rootY, &x, &y, &mask) || child == 0)
            return false;
        window = child;
    }
    return false;
}

#else

bool pointerIsOverNativeWindow (void*)
{
    return false;
}

#endif
