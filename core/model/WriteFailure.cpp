/*
 * Works out, after a write has failed, why it did, by testing the target and the folders above it.
 * The first test that matches names the cause, so their order counts: name length, a folder in the
 * target's place, the path, permissions, then free space.
 */
#include "core/model/WriteFailure.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qx::fs
{

juce::String writeFailureCause (const juce::File& target, juce::int64 bytes, const juce::String& reported)
{
    if ((int) target.getFileName().getNumBytesAsUTF8() > maxFileNameBytes)
        return "the file name is too long (" + juce::String ((int) target.getFileName().getNumBytesAsUTF8())
               + " bytes; at most " + juce::String (maxFileNameBytes) + ")";
    if (target.isDirectory())
        return target.getFullPathName() + " is a folder";

    // The nearest part of the path that exists must be a folder.
    auto folder = target.getParentDirectory();
    // The root is its own parent, so the second condition ends the climb there even if nothing on
    // the path exists.
    while (! folder.exists() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    if (! folder.isDirectory())
        return folder.getFullPathName() + " is a file, not a folder";
    if (folder != target.getParentDirectory())
        return "the folder " + target.getParentDirectory().getFullPathName() + " does not exist";

    // errno counts only once access has failed, as a successful call may leave an older value in
    // it.
    if (::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0 && errno == EACCES)
        return "no permission to write in " + folder.getFullPathName();
    if (target.exists() && ! target.hasWriteAccess())
        return "no permission to write " + target.getFullPathName();
    if (::access (folder.getFullPathName().toRawUTF8(), W_OK) != 0 && errno == EROFS)
        return "the disk is read-only";

    const auto space = folder.getBytesFreeOnVolume();
    // Even with bytes at 0 the volume must have 4096 free, so 3000 left counts as full.
    if (space >= 0 && space < juce::jmax ((juce::int64) 4096, bytes))
        return "the disk is full";

    return reported.isNotEmpty() ? reported : juce::String ("the system refused the write");
}

} // namespace qx::fs
