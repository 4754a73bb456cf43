/*
 * Takes a folder's identity and modification time from a single stat call, so that two results can
 * be compared.
 */
#include "core/model/FolderStamp.h"

#include <sys/stat.h>

namespace qx::fs
{

FolderStamp stampOf (const juce::File& folder)
{
    FolderStamp stamp;
    struct stat info {};
    // A failed stat gives the default stamp, so two failures in a row compare equal.
    if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = (std::uint64_t) info.st_dev;
    stamp.inode = (std::uint64_t) info.st_ino;
   #if JUCE_MAC
    stamp.seconds = (std::int64_t) info.st_mtimespec.tv_sec;
    stamp.nanoseconds = (std::int64_t) info.st_mtimespec.tv_nsec;
   #else
    stamp.seconds = (std::int64_t) info.st_mtim.tv_sec;
    stamp.nanoseconds = (std::int64_t) info.st_mtim.tv_nsec;
   #endif
    return stamp;
}

} // namespace qx::fs
