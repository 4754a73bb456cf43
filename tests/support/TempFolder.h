#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qx::fs::test
{

// A fresh temporary folder, removed with everything in it when it goes.
class TempFolder
{
public:
    TempFolder()
        : dir (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorel-test", "", false))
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
