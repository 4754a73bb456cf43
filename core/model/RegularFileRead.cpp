#include "core/model/RegularFileRead.h"

#include "core/model/PathFailure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::fs
{
namespace
{

juce::String megabytes (juce::int64 bytes)
{
    return juce::String ((double) bytes / (1024.0 * 1024.0), 1) + " MB";
}

juce::String tooLarge (const juce::String& size, juce::int64 maxBytes)
{
    return "too large (" + size + "; at most " + juce::String (maxBytes >> 20) + " MB)";
}

juce::String notRegular (mode_t mode)
{
    return "not a regular file (" + kindOfPath (mode) + ")";
}

class ScopedDescriptor
{
public:
    explicit ScopedDescriptor (int descriptor) : fd (descriptor) {}
    ~ScopedDescriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    const int fd;

    JUCE_DECLARE_NON_COPYABLE (ScopedDescriptor)
};

} // namespace

RegularFileRead readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::int64 wanted,
                                 bool listedAsRegular, const std::function<bool()>& stopped)
{
    RegularFileRead result;
    const auto fullPath = file.getFullPathName();
    const auto* path = fullPath.toRawUTF8();

    // Looked at before it is opened: opening a device can do things of its
    // own (a terminal, a tape, a serial line).
    struct stat info {};
    if (! listedAsRegular && ::stat (path, &info) != 0)
    {
        result.problem = failureOf (path, errno);
        return result;
    }
    if (! listedAsRegular && ! S_ISREG (info.st_mode))
    {
        result.problem = notRegular (info.st_mode);
        return result;
    }

    // Without O_NONBLOCK a FIFO put in the file's place since the look above
    // would still block the opening; the descriptor is checked once more.
    const ScopedDescriptor descriptor (::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (descriptor.fd < 0)
    {
        result.problem = failureOf (path, errno);
        return result;
    }
    if (::fstat (descriptor.fd, &info) != 0)
    {
        result.problem = std::strerror (errno);
        return result;
    }
    if (! S_ISREG (info.st_mode))
    {
        result.problem = notRegular (info.st_mode);
        return result;
    }
    if (info.st_size > maxBytes)
    {
        result.problem = tooLarge (megabytes (info.st_size), maxBytes);
        result.tooLarge = true;
        return result;
    }

    // The buffer starts at the size the file reports and grows should the
    // file grow meanwhile: a large cap costs no memory for a small file.
    // Read in slices, so that a caller going away need not wait for the rest.
    const auto limit = (size_t) std::clamp<juce::int64> (wanted, 0, maxBytes + 1);
    size_t capacity = std::min (limit, (size_t) info.st_size + 1);
    result.bytes.setSize (capacity);
    size_t got = 0;
    while (got < limit)
    {
        if (stopped && stopped())
        {
            result.problem = "stopped";
            result.bytes.reset();
            return result;
        }
        if (got == capacity)
        {
            capacity = std::min (limit, std::max (2 * capacity, (size_t) 65536));
            result.bytes.setSize (capacity);
        }
        constexpr size_t slice = 4 << 20;
        auto* data = static_cast<char*> (result.bytes.getData());
        const auto n = ::read (descriptor.fd, data + got, std::min (capacity - got, slice));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            result.problem = std::strerror (errno);
            result.bytes.reset();
            return result;
        }
        if (n == 0)
        {
            result.whole = true;
            break;
        }
        got += (size_t) n;
    }
    if ((juce::int64) got > maxBytes)
    {
        result.problem = tooLarge ("more than " + megabytes (maxBytes), maxBytes);
        result.tooLarge = true;
        result.bytes.reset();
        return result;
    }
    result.bytes.setSize (got);
    return result;
}

} // namespace qx::fs
