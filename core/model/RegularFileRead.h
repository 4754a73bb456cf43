#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qx::fs
{

// The first bytes of a file that is a regular file once its links are
// followed. Anything else that can stand under a file name is refused
// without being read: a FIFO would block the opening (and with it the
// instrument's start) until some writer came, and a device such as
// /dev/zero never ends. The size the file system reports is not trusted
// either (it is 0 for such files and for many generated ones): no more than
// maxBytes + 1 bytes are ever read.
struct RegularFileRead
{
    juce::MemoryBlock bytes;
    bool whole = false;    // the end of the file was reached
    juce::String problem;  // why the file was not read; empty when it was
    bool tooLarge = false; // the reason is its size
};

// Reads at most `wanted` bytes from the start of the file. A file that
// reports, or turns out to hold, more than maxBytes is refused as too
// large. `listedAsRegular`: the folder's listing named the file a regular
// file (listFolder), so the look before opening it is skipped; the opened
// file is checked all the same, and whatever took its place meanwhile
// cannot block or run past the cap. The reasons name what the user can mend: "no permission to read
// it", "a link that leads round in a loop", "a link to a file that does not
// exist", "not a regular file (a FIFO)", "too large (2.0 MB; at most 1 MB)",
// "the file is gone", else the system's own error text. `stopped`, when
// given, is asked between slices of a few megabytes: once it says yes the
// read ends with the problem "stopped" (a worker whose owner is going).
RegularFileRead readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::int64 wanted,
                                 bool listedAsRegular = false, const std::function<bool()>& stopped = {});

} // namespace qx::fs
