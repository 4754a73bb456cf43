#include "WorkArea.h"
#include "XConnection.h"

// Xlib's macros (None, Status, Bool...) would collide with the framework's
// names: its headers go in source files of their own, never in a header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qx::fs::ui
{
namespace
{

// Up to count 32-bit values of a property of the root window, as Xlib hands
// them over (in longs); the number read, 0 when there is no such property.
int rootCardinals (Display* display, const char* name, long* values, int count)
{
    const Atom atom = XInternAtom (display, name, True);
    if (atom == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty (display, DefaultRootWindow (display), atom, 0, 1024, False, XA_CARDINAL,
                                          &type, &format, &items, &after, &data)
                      == Success;
    int n = 0;
    if (read && data != nullptr && type == XA_CARDINAL && format == 32)
    {
        // Whatever the format says, Xlib returns 32-bit items as longs.
        const auto* longs = reinterpret_cast<const long*> (data);
        for (; n < count && (unsigned long) n < items; ++n)
            values[n] = longs[n];
    }
    if (data != nullptr)
        XFree (data);
    return n;
}

} // namespace

std::optional<WorkArea> desktopWorkArea()
{
    Display* display = ownXDisplay();
    if (display == nullptr)
        return std::nullopt;

    long desktop = 0;
    rootCardinals (display, "_NET_CURRENT_DESKTOP", &desktop, 1);
    long areas[4 * 64] = {};
    const int n = rootCardinals (display, "_NET_WORKAREA", areas, 4 * 64);

    const long first = 4 * (desktop >= 0 && desktop < n / 4 ? desktop : 0);
    if (n < first + 4 || areas[first + 2] <= 0 || areas[first + 3] <= 0)
        return std::nullopt;
    return WorkArea { (int) areas[first], (int) areas[first + 1], (int) areas[first + 2], (int) areas[first + 3] };
}

} // namespace qx::fs::ui
