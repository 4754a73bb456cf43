#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <unistd.h>
#include <vector>

namespace qx::fs::test
{

// A temporary folder no one uses yet, not yet made. Its name carries the
// process id: test programs run side by side, and a name that is merely
// unused now could be taken by another program at once.
inline juce::File unusedTempFolder (const juce::String& prefix)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getNonexistentChildFile (prefix + "-" + juce::String ((int) ::getpid()) + "-", "", false);
}

// A fresh temporary folder, removed with everything in it when it goes.
class TempFolder
{
public:
    TempFolder()
        : dir (unusedTempFolder ("vorel-test"))
    {
        dir.createDirectory();
    }
    ~TempFolder() { dir.deleteRecursively(); }

    juce::File write (const juce::String& name, const std::vector<std::uint8_t>& bytes) const
    {
        const auto file = dir.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size())) << name;
        return file;
    }

    const juce::File dir;
};

} // namespace qx::fs::test
