#pragma once

#include "processor/VORELProcessor.h"
#include "support/IsolatedConfig.h"

#include <gtest/gtest.h>

// User preset files written into the isolated config folder and removed
// again when the test ends, so other tests keep seeing an empty folder; and
// what an instance lists of them.

namespace vorel::test
{

struct UserPresetFiles
{
    juce::File folder = IsolatedConfig::get().presetFolder();

    // made: the folder is there from the start; else only once something
    // is written into it.
    explicit UserPresetFiles (bool made = true)
    {
        folder.deleteRecursively();
        if (made)
            folder.createDirectory();
    }
    ~UserPresetFiles() { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::String& text) const
    {
        auto file = folder.getChildFile (name);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text)) << name;
        return file;
    }
};

inline int factoryCount (const VORELProcessor& p)
{
    int n = 0;
    for (const auto& e : p.programs)
        n += e.factory ? 1 : 0;
    return n;
}

// The names of the user presets, in list order.
inline juce::StringArray userNames (VORELProcessor& p)
{
    juce::StringArray names;
    for (const auto& e : p.copyPrograms())
        if (! e.factory)
            names.add (e.name);
    return names;
}

} // namespace vorel::test
