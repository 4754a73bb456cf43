/*
 * Turns a file mode, or a path with its errno value, into a short phrase for the user.
 */
#include "core/model/PathFailure.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace qx::fs
{

juce::String kindOfPath (mode_t mode)
{
    if (S_ISREG (mode))
        return "a file";
    if (S_ISDIR (mode))
        return "a folder";
    if (S_ISFIFO (mode))
        return "a FIFO";
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "a device";
    if (S_ISSOCK (mode))
        return "a socket";
    return "not a file";
}

bool isLink (const char* path)
{
    struct stat link {};
    // lstat looks at the link itself, where stat would follow it; a failed look counts as no link.
    return ::lstat (path, &link) == 0 && S_ISLNK (link.st_mode);
}

juce::String failureOf (const char* path, int error)
{
    switch (error)
    {
        case EACCES:
        case EPERM:
            return "no permission to read it";
        case ELOOP:
            return "a link that leads round in a loop";
        case ENOENT:
            // A dangling link gives ENOENT too, so the path is looked at again to tell the two
            // apart.
            return isLink (path) ? "a link to a file that does not exist" : "the file is gone";
        default:
            return std::strerror (error);
    }
}

} // namespace qx::fs
