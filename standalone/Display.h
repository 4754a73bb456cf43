#pragma once

// Whether a graphical display can be opened: the X server that DISPLAY names
// answers. Kept apart from the framework's headers, whose names Xlib's
// macros would clash with.

namespace vorel
{

bool canOpenDisplay();

} // namespace vorel
