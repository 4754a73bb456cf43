#include "core/model/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

namespace qx::fs
{

std::vector<ListedFile> listFolder (const juce::File& folder, const juce::String& extension)
{
    std::vector<ListedFile> files;
    DIR* dir = ::opendir (folder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return files;

    const auto prefix = folder.getFullPathName() + "/";
    while (const auto* entry = ::readdir (dir))
    {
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
            if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode))
                continue;
        }
        files.push_back ({ name, std::move (file), entry->d_type == DT_REG });
    }
    ::closedir (dir);
    return files;
}

} // namespace qx::fs
