#pragma once

#include <juce_core/juce_core.h>

namespace qx::fs
{

// Why a file could not be written, as the end of a status message ("Could
// not save <name>: <cause>"): the file name is longer than the file system
// takes, a file stands where a folder should be, the target is a folder, no
// permission, the disk is full, or else the system's own error text. Every
// save and export asks this after a failed write, so the user always learns
// the cause. `reported` is the error the failed operation gave, used when
// nothing on disk explains the failure; `bytes` is what was to be written.
juce::String writeFailureCause (const juce::File& target, juce::int64 bytes = 0,
                                const juce::String& reported = {});

// The longest file name, in UTF-8 bytes, that the common file systems take.
inline constexpr int maxFileNameBytes = 255;

} // namespace qx::fs
