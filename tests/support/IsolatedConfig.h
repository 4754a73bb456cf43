#pragma once

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

// Points XDG_CONFIG_HOME at an empty folder of its own for the whole test
// program, so no processor built by a test lists the user's own presets, and
// removes it at the end. Set up before main in every program that includes
// this header.

namespace vorel::test
{

class IsolatedConfig : public testing::Environment
{
public:
    IsolatedConfig()
    {
        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override { folder.deleteRecursively(); }

    // The folder user presets are read from while the variable points here.
    juce::File presetFolder() const { return folder.getChildFile ("Quenloft/VOREL/Presets"); }

    static IsolatedConfig& get()
    {
        static auto* instance = static_cast<IsolatedConfig*> (testing::AddGlobalTestEnvironment (new IsolatedConfig));
        return *instance;
    }

private:
    juce::File folder = qx::fs::test::unusedTempFolder ("vorel-config");
};

inline IsolatedConfig& isolatedConfig = IsolatedConfig::get();

} // namespace vorel::test
