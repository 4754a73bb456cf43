#pragma once

// A connection of our own to the X display the framework draws on: the
// framework's is not reachable from here, and reading the pointer or a root
// window property needs no more. Opened at first use and kept until the
// process ends; nullptr without a display. Message thread only.
//
// Xlib's own header stays out of here: its macros (None, Status, Bool...)
// would collide with the framework's names in any file that includes both.
struct _XDisplay;

namespace qx::fs::ui
{

_XDisplay* ownXDisplay();

} // namespace qx::fs::ui
