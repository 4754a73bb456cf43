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
// left out. Empty when the folder cannot be read; problem, when given, then
// says why ("no permission to read it", any reason of failureOf).
std::vector<ListedFile> listFolder (const juce::File& folder, const juce::String& extension,
                                    juce::String* problem = nullptr);

// What keeps a folder's files from being listed when something other than a
// folder stands under its name: "a file, not a folder", "a FIFO, not a
// folder", "a device, not a folder" (a link to /dev/zero), "a link that
// leads round in a loop", "a link to a folder that does not exist", "a part
// of its path is a file, not a folder", "no permission to read it". Empty for a folder, and when nothing at all is
// there (no folder yet is no fault).
juce::String folderProblem (const juce::File& folder);

} // namespace qx::fs
