#pragma once

#include <optional>

// The desktop's work area as the window manager publishes it: the screen
// less its panels and docks, in the display's own pixels. The framework's
// displays leave it out on Linux (their free area is the whole screen), so a
// window as tall as the screen would reach under a panel or past the
// screen's bottom edge.

namespace qx::fs::ui
{

struct WorkArea
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The current desktop's work area; none without a display, or without a
// window manager that publishes one.
std::optional<WorkArea> desktopWorkArea();

} // namespace qx::fs::ui
