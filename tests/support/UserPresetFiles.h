#pragma once

#include "core/model/FolderStamp.h"
#include "core/preset/PresetFile.h"
#include "processor/VORELProcessor.h"
#include "support/IsolatedConfig.h"

#include <gtest/gtest.h>

#include <functional>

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
    for (const auto& e : p.copyPrograms())
        n += e.factory ? 1 : 0;
    return n;
}

// Asks until condition holds, at most a minute (the folder is read on the
// preset folder thread, however busy the machine). Whether it held.
inline bool waitUntil (const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}

// Looks at the folder as the Play page's timer does, until the list stands
// as the folder stands now. Returns whether the list changed meanwhile.
inline bool followFolder (VORELProcessor& p)
{
    bool changed = false;
    EXPECT_TRUE (waitUntil ([&] {
        changed = p.rescanUserPresetsIfChanged() || changed;
        const auto now = qx::fs::stampOf (qx::fs::userPresetFolder());
        const juce::ScopedLock lock (p.messageDataLock);
        return p.userPresetFolderStamp == now;
    })) << "the list never followed the folder";
    return changed;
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
