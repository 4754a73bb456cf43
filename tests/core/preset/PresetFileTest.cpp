#include "core/model/RegularFileRead.h"
#include "core/preset/PresetFile.h"
#include "support/HostileFiles.h"
#include "support/InChild.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

// A user preset file is read only when it is a regular file, never past a
// byte cap, and written through the links that lead to it.

using namespace qx::fs;
using vorel::test::runInChild;

// Every reader of a preset file refuses what is no regular file with the
// same reason, and a save of that name goes to another file. In a child:
// should a reader ever block on the FIFO or read /dev/zero to its end, the
// child is killed and the test fails instead of hanging.
TEST (PresetFile, SpecialFilesAreRefusedWithTheirReasonByEveryReaderAndNeverSavedOver)
{
    test::TempFolder folder;
    const auto special = vorel::test::makeSpecialPresetFiles (folder.dir);
    const auto child = runInChild (
        [&] {
            vorel::test::giveUpRoot();
            std::string out;
            for (const auto& f : special)
            {
                const auto file = folder.dir.getChildFile (f.fileName);
                juce::var data;
                const auto head = readPresetHead (file);
                const auto whole = readPresetFile (file, data);
                const auto saved = userPresetFile (folder.dir, file.getFileNameWithoutExtension());
                out += (juce::String (f.fileName) + ": " + head.problem + " | " + whole.getErrorMessage() + " | "
                        + saved.getFileName() + "\n")
                           .toStdString();
            }
            return out;
        },
        std::chrono::seconds (30));
    ASSERT_TRUE (child.finished) << child.output;

    std::string expected;
    for (const auto& f : special)
    {
        const auto stem = juce::File (folder.dir.getChildFile (f.fileName)).getFileNameWithoutExtension();
        expected += (juce::String (f.fileName) + ": " + f.reason + " | " + f.reason + " | " + stem + " (2).json\n").toStdString();
    }
    EXPECT_EQ (child.output, expected);
}

// The size a file system reports is not trusted: procfs reports 0 bytes for
// files that hold many.
TEST (PresetFile, NoMoreThanTheCapIsReadWhateverSizeIsReported)
{
    const juce::File maps ("/proc/self/maps");
    if (! maps.existsAsFile() || maps.getSize() != 0)
        GTEST_SKIP() << "no procfs file that reports 0 bytes";

    const auto capped = readRegularFile (maps, 64, 1 << 20);
    EXPECT_TRUE (capped.problem.startsWith ("too large (more than")) << capped.problem;
    EXPECT_EQ (capped.bytes.getSize(), 0u);

    const auto head = readRegularFile (maps, 1 << 20, 16);
    EXPECT_TRUE (head.problem.isEmpty()) << head.problem;
    EXPECT_EQ (head.bytes.getSize(), 16u);
    EXPECT_FALSE (head.whole);

    // Read as a preset: it is no preset object, not "empty".
    test::TempFolder folder;
    const auto link = folder.dir.getChildFile ("maps.json");
    ASSERT_TRUE (maps.createSymbolicLink (link, false));
    EXPECT_EQ (readPresetHead (link).problem, "not a preset object");
}

TEST (PresetFile, ASaveThroughLinksReplacesTheLinkedFileInItsOwnFolder)
{
    test::TempFolder root;
    const auto presets = root.dir.getChildFile ("Presets");
    const auto shared = root.dir.getChildFile ("Shared");
    presets.createDirectory();
    shared.createDirectory();
    const auto original = shared.getChildFile ("Lead.json");
    ASSERT_TRUE (original.replaceWithText (R"({"name": "Lead"})"));
    // A relative link to a relative link to the preset.
    ASSERT_EQ (::symlink ("../Shared/Lead.json", presets.getChildFile ("step.json").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("step.json", presets.getChildFile ("Lead.json").getFullPathName().toRawUTF8()), 0);

    Preset preset;
    preset.name = "Lead";
    preset.params.set ("volume", 0.25);
    const auto target = userPresetFile (presets, "Lead");
    ASSERT_EQ (target, presets.getChildFile ("Lead.json"));
    ASSERT_TRUE (writePresetFile (target, preset).wasOk());

    EXPECT_EQ (original.loadFileAsString(), presetFileText (preset));
    EXPECT_TRUE (presets.getChildFile ("Lead.json").isSymbolicLink());
    EXPECT_TRUE (presets.getChildFile ("step.json").isSymbolicLink());
    EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, false, "*").size(), 2) << "no temporary file left";
    EXPECT_EQ (shared.findChildFiles (juce::File::findFiles, false, "*").size(), 1) << "no temporary file left";

    // Through a link that leads nowhere nothing is written, and it says so.
    const auto dangling = presets.getChildFile ("Gone.json");
    ASSERT_TRUE (shared.getChildFile ("gone.json").createSymbolicLink (dangling, false));
    const auto written = writePresetFile (dangling, preset);
    EXPECT_EQ (written.getErrorMessage(), "it is a link to a file that does not exist");
    EXPECT_FALSE (shared.getChildFile ("gone.json").exists());
}
