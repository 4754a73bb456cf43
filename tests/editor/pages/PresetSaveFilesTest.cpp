#include "PresetRig.h"
#include "editor/pages/PresetSave.h"
#include "support/TempFolder.h"
#include "support/UserPresetFiles.h"

#include <gtest/gtest.h>

// "Save as..." among the files a user preset folder really holds: names that
// differ only in case, presets that are links, another instance saving
// into the same folder. After every save the list shows the files as they
// are and the preset just written is the one selected.

using namespace vorel::test;
using qx::fs::ui::saveUserPreset;

namespace
{

juce::String currentFile (VORELProcessor& p)
{
    return p.copyPrograms()[(size_t) p.getCurrentProgram()].file;
}

int firstUserProgram (VORELProcessor& p)
{
    const auto programs = p.copyPrograms();
    for (size_t i = 0; i < programs.size(); ++i)
        if (! programs[i].factory)
            return (int) i;
    return -1;
}

float volume (VORELProcessor& p)
{
    return p.apvts.getRawParameterValue ("volume")->load();
}

juce::Array<juce::File> hiddenFiles (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, ".*");
}

} // namespace

TEST (PresetSaveFiles, CaseTwinsAreTwoPresetsAndTheOneJustSavedIsSelected)
{
    PlayPageRig rig ([] (const UserPresetFolder& files) {
        files.write ("Lead.json", R"({"name": "Lead", "params": {"volume": 0.3}})");
    });
    const auto folder = rig.files.folder;
    rig.p().setValue ("volume", 0.6f);

    ASSERT_TRUE (saveUserPreset (rig.p(), "lead"));
    EXPECT_EQ (userNames (rig.p()).joinIntoString (","), "Lead,lead");
    EXPECT_EQ (currentFile (rig.p()), folder.getChildFile ("lead.json").getFullPathName());
    EXPECT_EQ (rig.listed()[rig.page->presetList.getSelectedRow()], "lead");

    // Each row loads its own file.
    const int first = firstUserProgram (rig.p());
    rig.clickRow (first);
    EXPECT_FLOAT_EQ (volume (rig.p()), 0.3f);
    EXPECT_EQ (rig.p().getPresetName(), "Lead");
    rig.clickRow (first + 1);
    EXPECT_FLOAT_EQ (volume (rig.p()), 0.6f);
    EXPECT_EQ (rig.p().getPresetName(), "lead");

    // Where the file system ignores case, "pad.json" is the file of "Pad":
    // saving "pad" replaces it rather than writing "pad (2).json".
    rig.files.write ("pad.json", R"({"name": "Pad"})");
    ASSERT_TRUE (saveUserPreset (rig.p(), "pad"));
    EXPECT_FALSE (folder.getChildFile ("pad (2).json").exists());
    EXPECT_EQ (userNames (rig.p()).joinIntoString (","), "Lead,lead,pad");
    EXPECT_EQ (currentFile (rig.p()), folder.getChildFile ("pad.json").getFullPathName());
}

TEST (PresetSaveFiles, SavingOverALinkedPresetReplacesTheFileItLeadsTo)
{
    qx::fs::test::TempFolder shared;
    const auto original = shared.dir.getChildFile ("Lead.json");
    ASSERT_TRUE (original.replaceWithText (R"({"name": "Lead", "params": {"volume": 0.3}})"));
    PlayPageRig rig ([&] (const UserPresetFolder& files) {
        files.folder.createDirectory();
        ASSERT_TRUE (original.createSymbolicLink (files.folder.getChildFile ("Lead.json"), false));
        // A link that leads nowhere is not written through.
        ASSERT_TRUE (shared.dir.getChildFile ("gone.json").createSymbolicLink (files.folder.getChildFile ("Pad.json"), false));
    });
    const auto folder = rig.files.folder;
    const auto link = folder.getChildFile ("Lead.json");

    rig.p().setValue ("volume", 0.6f);
    ASSERT_TRUE (saveUserPreset (rig.p(), "Lead"));
    EXPECT_TRUE (link.isSymbolicLink()) << "the link stays";
    EXPECT_EQ (link.getLinkedTarget(), original);
    EXPECT_TRUE (original.loadFileAsString().contains ("\"volume\": 0.6")) << original.loadFileAsString();
    EXPECT_TRUE (hiddenFiles (folder).isEmpty());
    EXPECT_TRUE (hiddenFiles (shared.dir).isEmpty());
    EXPECT_EQ (currentFile (rig.p()), link.getFullPathName());
    rig.clickRow (0);
    rig.clickRow (firstUserProgram (rig.p()));
    EXPECT_FLOAT_EQ (volume (rig.p()), 0.6f);

    ASSERT_TRUE (saveUserPreset (rig.p(), "Pad"));
    EXPECT_TRUE (folder.getChildFile ("Pad (2).json").existsAsFile());
    EXPECT_FALSE (shared.dir.getChildFile ("gone.json").exists());
    EXPECT_TRUE (folder.getChildFile ("Pad.json").isSymbolicLink());
}

// A saves, then B: each sees the other's preset, B's own at once and A's
// once B's folder read is in place; A while its list is on screen, or when
// it is shown again. The folder is read on the preset folder thread.
TEST (PresetSaveFiles, TwoInstancesSeeEachOthersSaves)
{
    PlayPageRig a;
    VORELProcessor b;
    const int first = firstUserProgram (a.p()) < 0 ? a.p().getNumPrograms() : firstUserProgram (a.p());
    // As A's timer ticks while its list is on screen.
    const auto aLists = [&] (const char* name) {
        return waitUntil ([&] {
            a.page->timerCallback();
            return a.listed().contains (name);
        });
    };

    ASSERT_TRUE (saveUserPreset (a.p(), "Beta"));
    EXPECT_EQ (a.p().getCurrentProgram(), first);

    ASSERT_TRUE (saveUserPreset (b, "Alpha"));
    EXPECT_EQ (userNames (b).joinIntoString (","), "Alpha");
    EXPECT_TRUE (followFolder (b));
    EXPECT_EQ (userNames (b).joinIntoString (","), "Alpha,Beta");
    EXPECT_EQ (b.getCurrentProgram(), first);
    EXPECT_EQ (b.getPresetName(), "Alpha");

    // A's list is on screen: its timer finds the folder changed. Its sound
    // is still Beta, which moved down a row.
    ASSERT_TRUE (aLists ("Alpha"));
    EXPECT_EQ (a.listed().joinIntoString ("|").fromFirstOccurrenceOf ("Init Formant|", false, false), "Alpha|Beta");
    EXPECT_EQ (a.p().getCurrentProgram(), first + 1);
    EXPECT_EQ (a.listed()[a.page->presetList.getSelectedRow()], "Beta");

    // Hidden, it looks again when it is shown.
    a.page->setVisible (false);
    ASSERT_TRUE (saveUserPreset (b, "Gamma"));
    a.page->timerCallback();
    EXPECT_FALSE (a.listed().contains ("Gamma"));
    a.page->setVisible (true);
    a.page->refresh();
    EXPECT_TRUE (aLists ("Gamma"));
    EXPECT_EQ (a.listed()[a.page->presetList.getSelectedRow()], "Beta");
}
