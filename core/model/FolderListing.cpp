/*
 * Lists a folder's files by extension and puts into words why a path cannot serve as a folder. The
 * listing relies on the kind readdir reports and calls stat just where that leaves the question
 * open. System errors become text through failureOf.
 */
#include "core/model/FolderListing.h"

#include "core/model/PathFailure.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace qx::fs
{

std::vector<ListedFile> listFolder (const juce::File& folder, const juce::String& extension, juce::String* problem)
{
    std::vector<ListedFile> files;
    const auto path = folder.getFullPathName();
    DIR* dir = ::opendir (path.toRawUTF8());
    if (dir == nullptr)
    {
        if (problem != nullptr)
            *problem = failureOf (path.toRawUTF8(), errno);
        return files;
    }

    const auto prefix = folder.getFullPathName() + "/";
    while (const auto* entry = ::readdir (dir))
    {
        // This also drops the "." and ".." entries.
        if (entry->d_name[0] == '.')
            continue;
        const auto name = juce::String::fromUTF8 (entry->d_name);
        if (! name.endsWithIgnoreCase (extension))
            continue;
        auto file = juce::File::createFileWithoutCheckingPath (prefix + name);
        // Only a link, or a file system that does not tell the kind in its
        // listing, needs a look to know whether the name stands for a folder.
        if (entry->d_type == DT_DIR)
            continue;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        {
            struct stat info {};
            // stat follows the link. One whose target is gone fails here and so stays in the list,
            // with `regular` false.
            if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode))
                continue;
        }
        files.push_back ({ name, std::move (file), entry->d_type == DT_REG });
    }
    ::closedir (dir);
    return files;
}

juce::String folderProblem (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    const auto* raw = path.toRawUTF8();
    struct stat info {};
    if (::stat (raw, &info) == 0)
        return S_ISDIR (info.st_mode) ? juce::String() : kindOfPath (info.st_mode) + ", not a folder";
    // Kept at once, since later calls may overwrite errno.
    const int error = errno;
    if (error == ENOTDIR)
        return "a part of its path is a file, not a folder";
    if (error != ENOENT)
        return failureOf (raw, error);
    // ENOENT means either that nothing is there, which is no problem, or that a link points
    // nowhere.
    return isLink (raw) ? "a link to a folder that does not exist" : juce::String();
}

} // namespace qx::fs
