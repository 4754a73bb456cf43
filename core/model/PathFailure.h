#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// Why what stands under a path is not what a reader wanted, in words a user
// can act on: the file readers and the folder listing name the same thing
// the same way.

namespace qx::fs
{

// What kind of thing a file mode is: "a file" (a regular one), "a folder",
// "a FIFO", "a device", "a socket", else "not a file".
juce::String kindOfPath (mode_t mode);

// Why a path could not be looked at or opened, from the system's error:
// "no permission to read it", "a link that leads round in a loop", "a link
// to a file that does not exist", "the file is gone", else the system's own
// error text.
juce::String failureOf (const char* path, int error);

// Whether the path itself (not what it leads to) is a symbolic link.
bool isLink (const char* path);

} // namespace qx::fs
