#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qx::fs
{

// One file of a folder as the folder's own listing gives it, without a look
// at the file itself: a folder of 20,000 presets lists in a few
// milliseconds, where a look at each file costs a system call.
struct ListedFile
{
    juce::String name;    // the file name, as the folder holds it
    juce::File file;
    bool regular = false; // a regular file by the listing, not a link to one
};

// The files of a folder (not its subfolders, not recursively, followed links
// to folders left out too) whose names end in `extension` in any case, in
// the folder's own order. Hidden files, whose names begin with a dot, are
// left out. Empty when the folder cannot be read.
std::vector<ListedFile> listFolder (const juce::File& folder, const juce::String& extension);

} // namespace qx::fs
