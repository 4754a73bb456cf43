#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace qx::fs
{

// What a folder's entry on disk says of its contents: the system sets the
// folder's modification time whenever a file in it is made, removed or
// renamed onto (every save goes through a rename), to the nanosecond where
// the file system keeps it. Two stamps that differ tell that the folder
// changed, or was made, removed or replaced, in between.
struct FolderStamp
{
    bool exists = false;
    std::uint64_t device = 0, inode = 0;
    std::int64_t seconds = 0, nanoseconds = 0;

    bool operator== (const FolderStamp&) const = default;
};

FolderStamp stampOf (const juce::File& folder);

} // namespace qx::fs
