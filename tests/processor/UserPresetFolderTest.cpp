#include "processor/VORELProcessor.h"
#include "support/HostileFiles.h"
#include "support/InChild.h"
#include "support/IsolatedConfig.h"
#include "support/UserPresetFiles.h"

#include <gtest/gtest.h>

// The user preset folder as users fill it: any kind of file under a preset's
// name, names of any type, files added while the instrument runs.

using namespace vorel::test;

TEST (UserPresetFolder, AnInstanceStartsBesideAFifoAndDeviceLinksAndNamesWhyEachFileIsNotListed)
{
    UserPresetFiles files { false };
    const auto special = makeSpecialPresetFiles (files.folder);
    files.write ("fine.json", R"({"name": "Fine"})");
    // A link to a preset elsewhere is a preset like any other.
    files.write ("elsewhere/real.json", R"({"name": "Linked"})");
    ASSERT_TRUE (files.folder.getChildFile ("elsewhere/real.json").createSymbolicLink (files.folder.getChildFile ("linked.json"), false));

    // In a child: should the listing ever open the FIFO blocking, or read
    // /dev/zero to its end, the child is killed and the test fails.
    const auto child = runInChild (
        [] {
            giveUpRoot();
            VORELProcessor p;
            return (userNames (p).joinIntoString (",") + "\n" + p.copyUnreadablePresets().joinIntoString ("\n")).toStdString();
        },
        std::chrono::seconds (60));
    ASSERT_TRUE (child.finished) << "the instance did not start: " << child.output;

    juce::StringArray expected { "Fine,Linked" };
    for (const auto& f : special)
        expected.add (juce::String (f.fileName) + ": " + f.reason);
    EXPECT_EQ (juce::String (child.output), expected.joinIntoString ("\n"));
}

TEST (UserPresetFolder, APresetsPathThatIsNoFolderIsNamedAtStart)
{
    UserPresetFiles files { false };
    files.folder.getParentDirectory().createDirectory();
    ASSERT_TRUE (files.folder.replaceWithText ("a file where the folder should be"));
    VORELProcessor p;
    EXPECT_EQ (p.copyUnreadablePresets(), juce::StringArray (files.folder.getFullPathName() + ": a file, not a folder"));
    EXPECT_EQ (p.getNumPrograms(), factoryCount (p));
}

// Whatever "name" holds, one name stands for the preset in the list, for the
// host, on the LCD (the preset name) and in Save as (which offers it).
TEST (UserPresetFolder, APresetHasOneNameEverywhereAndItIsAlwaysText)
{
    struct Case
    {
        const char* file;
        juce::String text;
        const char* name;
    };
    const Case cases[] {
        { "a-string.json", R"({"name": "Pad One"})", "Pad One" },
        { "b-blank.json", R"({"name": "  \t "})", "b-blank" },
        { "c-number.json", R"({"name": 42})", "c-number" },
        { "d-object.json", R"({"name": {"first": "Pad"}})", "d-object" },
        { "e-array.json", R"({"name": [1, 2]})", "e-array" },
        { "f-null.json", R"({"name": null})", "f-null" },
        { "g-absent.json", R"({"category": "Pd"})", "g-absent" },
        // Listing reads up to the first "name"; the preset loads under it too.
        { "h-twice.json", R"({"name": "First", "params": {"volume": 0.5}, "name": "Last"})", "First" },
        // A name beyond the first page of the file is still found.
        { "i-late.json", "{\"pad\": \"" + juce::String::repeatedString ("x", 9000) + "\", \"name\": \"Late\"}", "Late" },
        // The head the list reads ends inside a character: the name before it stays whole.
        { "j-cut.json", juce::String::fromUTF8 ("{\"name\": \"Gr\xc3\xb6\xc3\x9f" "e\", \"pad\": \"x")
                            + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 3000) + "\"}",
          "Größe" },
    };
    UserPresetFiles files { false };
    for (const auto& c : cases)
        files.write (c.file, c.text);

    VORELProcessor p;
    const int factory = factoryCount (p);
    ASSERT_EQ (p.getNumPrograms(), factory + (int) std::size (cases));
    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto name = juce::String::fromUTF8 (cases[i].name);
        SCOPED_TRACE (cases[i].file);
        EXPECT_EQ (p.getProgramName (factory + i), name);
        p.setCurrentProgram (factory + i);
        EXPECT_EQ (p.getCurrentProgram(), factory + i) << p.getStatusMessage();
        EXPECT_EQ (p.getPresetName(), name);
        EXPECT_EQ (juce::String::fromUTF8 (p.copyEditVoice().name.c_str()), name.substring (0, 10)) << "the voice is named after it";
    }
}

// Another instance saves, or a file is copied in by hand: the next look at
// the folder lists it, and this instance's current program stays on its file.
TEST (UserPresetFolder, TheListFollowsTheFolderAndTheCurrentProgramKeepsItsFile)
{
    UserPresetFiles files { false };
    VORELProcessor p;
    const int factory = factoryCount (p);
    EXPECT_FALSE (p.rescanUserPresetsIfChanged()) << "no folder, no change";

    // The first save anywhere makes the folder.
    files.write ("m.json", R"({"name": "Mid", "params": {"volume": 0.3}})");
    EXPECT_TRUE (p.rescanUserPresetsIfChanged());
    EXPECT_EQ (userNames (p), juce::StringArray ("Mid"));
    p.setCurrentProgram (factory);
    EXPECT_FALSE (p.rescanUserPresetsIfChanged()) << "nothing changed since";

    // A preset that sorts before it moves it down one place: the program
    // number follows the file.
    files.write ("a.json", R"({"name": "Ahead"})");
    EXPECT_TRUE (p.rescanUserPresetsIfChanged());
    EXPECT_EQ (userNames (p).joinIntoString (","), "Ahead,Mid");
    EXPECT_EQ (p.getCurrentProgram(), factory + 1);

    // A file replaced under the same name (a save elsewhere) is read again.
    files.write ("a.json", R"({"name": "Ahead again"})");
    EXPECT_TRUE (p.rescanUserPresetsIfChanged());
    EXPECT_EQ (userNames (p).joinIntoString (","), "Ahead again,Mid");
    EXPECT_EQ (p.getCurrentProgram(), factory + 1);
}
