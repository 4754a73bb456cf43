#include "processor/VORELProcessor.h"
#include "support/HostileFiles.h"
#include "support/InChild.h"
#include "support/IsolatedConfig.h"
#include "support/TempFolder.h"
#include "support/UserPresetFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// Whatever stands under the folder's name, the start says what it is in
// words of its own, and opens none of it. In a child that gave up root (root
// reads any folder); should the start ever open the FIFO or read /dev/zero,
// the child is killed and the test fails.
TEST (UserPresetFolder, APresetsPathThatIsNoFolderIsNamedAtStart)
{
    UserPresetFiles files { false };
    const auto folder = files.folder;
    const auto path = folder.getFullPathName().toStdString();
    folder.getParentDirectory().createDirectory();
    struct Case
    {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] {
        { "a file", [&] { folder.replaceWithText ("a file where the folder should be"); }, "a file, not a folder" },
        { "a FIFO", [&] { ::mkfifo (path.c_str(), 0644); }, "a FIFO, not a folder" },
        { "a link to /dev/zero", [&] { ::symlink ("/dev/zero", path.c_str()); }, "a device, not a folder" },
        { "a link to itself", [&] { ::symlink (folder.getFileName().toRawUTF8(), path.c_str()); },
          "a link that leads round in a loop" },
        { "a link to nothing", [&] { ::symlink ("gone", path.c_str()); }, "a link to a folder that does not exist" },
        { "a folder no one may read", [&] { ::mkdir (path.c_str(), 0); }, "no permission to read it" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ::unlink (path.c_str());
        ::rmdir (path.c_str());
        c.make();
        const auto child = runInChild (
            [] {
                giveUpRoot();
                VORELProcessor p;
                const bool onlyFactory = p.getNumPrograms() == factoryCount (p);
                return (p.copyUnreadablePresets().joinIntoString ("\n") + (onlyFactory ? "" : " (and user presets)")).toStdString();
            },
            std::chrono::seconds (60));
        ASSERT_TRUE (child.finished) << "the instance did not start: " << child.output;
        EXPECT_EQ (juce::String (child.output), folder.getFullPathName() + ": " + c.reason);
    }
    ::rmdir (path.c_str());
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

// Another instance saves, or a file is copied in by hand: the folder is
// read again on the preset folder thread, a later look puts what it read in
// place, and this instance's current program stays on its file.
TEST (UserPresetFolder, TheListFollowsTheFolderAndTheCurrentProgramKeepsItsFile)
{
    UserPresetFiles files { false };
    VORELProcessor p;
    const int factory = factoryCount (p);
    EXPECT_FALSE (p.rescanUserPresetsIfChanged()) << "no folder, no change";

    // A host asks for program names on a thread of its own all along.
    std::atomic<bool> hostAsks { true };
    std::thread host ([&] {
        while (hostAsks)
        {
            for (int i = 0; i < p.getNumPrograms(); ++i)
                p.getProgramName (i);
            juce::Thread::sleep (1);
        }
    });
    const juce::ScopeGuard stopHost { [&] {
        hostAsks = false;
        host.join();
    } };

    // The first save anywhere makes the folder. The look that finds it
    // changed only starts the read: the calling thread reads nothing.
    files.write ("m.json", R"({"name": "Mid", "params": {"volume": 0.3}})");
    EXPECT_FALSE (p.rescanUserPresetsIfChanged());
    EXPECT_TRUE (userNames (p).isEmpty());
    EXPECT_TRUE (followFolder (p));
    EXPECT_EQ (userNames (p), juce::StringArray ("Mid"));
    p.setCurrentProgram (factory);
    EXPECT_FALSE (p.rescanUserPresetsIfChanged()) << "nothing changed since";

    // A preset that sorts before it moves it down one place: the program
    // number follows the file.
    files.write ("a.json", R"({"name": "Ahead"})");
    EXPECT_TRUE (followFolder (p));
    EXPECT_EQ (userNames (p).joinIntoString (","), "Ahead,Mid");
    EXPECT_EQ (p.getCurrentProgram(), factory + 1);

    // A file replaced under the same name (a save elsewhere) is read again.
    files.write ("a.json", R"({"name": "Ahead again"})");
    EXPECT_TRUE (followFolder (p));
    EXPECT_EQ (userNames (p).joinIntoString (","), "Ahead again,Mid");
    EXPECT_EQ (p.getCurrentProgram(), factory + 1);

    // Removed, the files before it take it up a place; a folder read that
    // finds what is listed changes nothing.
    files.folder.getChildFile ("a.json").deleteFile();
    EXPECT_TRUE (followFolder (p));
    EXPECT_EQ (p.getCurrentProgram(), factory);
    files.write ("m.json", R"({"name": "Mid", "params": {"volume": 0.4}})");
    EXPECT_FALSE (followFolder (p));
}

// A save lists its file at once, where a read of the folder puts it; the
// read that follows brings what else changed, and the saved preset stays
// the current program.
TEST (UserPresetFolder, ASavedFileIsListedAtOnceInTheFoldersOrder)
{
    UserPresetFiles files;
    files.write ("a.json", R"({"name": "Ahead"})");
    files.write ("Lead.json", R"({"name": "Lead"})");
    files.write ("z.json", R"({"name": "Zed"})");
    VORELProcessor p;
    const int factory = factoryCount (p);

    struct Case
    {
        const char* file;
        const char* name;
        const char* listed;
    };
    const Case cases[] {
        { "b.json", "Bee", "Ahead,Bee,Lead,Zed" },
        { "lead.json", "lead", "Ahead,Bee,Lead,lead,Zed" },                 // case twins: the capital first
        { "Zed.json", "Zed too", "Ahead,Bee,Lead,lead,Zed,Zed too" },       // "z.json" before "Zed.json"
        { "b.json", "Bee again", "Ahead,Bee again,Lead,lead,Zed,Zed too" }, // saved over: renamed in place
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto written = files.write (c.file, "{\"name\": \"" + juce::String (c.name) + "\"}");
        p.selectSavedUserPreset (written, c.name, c.name);
        EXPECT_EQ (userNames (p).joinIntoString (","), c.listed);
        EXPECT_EQ (p.copyPrograms()[(size_t) p.getCurrentProgram()].file, written.getFullPathName());
        EXPECT_FALSE (followFolder (p)) << "the folder read lists the same";
    }

    // Another instance saved before this one did: its preset follows.
    files.write ("c.json", R"({"name": "Cee"})");
    const auto written = files.write ("d.json", R"({"name": "Dee"})");
    p.selectSavedUserPreset (written, "Dee", "Dee");
    EXPECT_EQ (userNames (p).joinIntoString (","), "Ahead,Bee again,Dee,Lead,lead,Zed,Zed too");
    EXPECT_TRUE (followFolder (p));
    EXPECT_EQ (userNames (p).joinIntoString (","), "Ahead,Bee again,Cee,Dee,Lead,lead,Zed,Zed too");
    EXPECT_EQ (p.getCurrentProgram(), factory + 3);
    EXPECT_EQ (p.getPresetName(), "Dee");

    // A file outside the folder is no user preset.
    qx::fs::test::TempFolder elsewhere;
    const auto outside = elsewhere.dir.getChildFile ("x.json");
    ASSERT_TRUE (outside.replaceWithText (R"({"name": "X"})"));
    p.selectSavedUserPreset (outside, "X", "X");
    EXPECT_EQ (p.getCurrentProgram(), factory + 3);
    EXPECT_FALSE (userNames (p).contains ("X"));
}

// Instances close while their folder is read (the read is dropped, the
// thread that reads ends with the last of them) and while a save's read is
// under way; the next instance follows the folder as before.
TEST (UserPresetFolder, InstancesCloseWhileTheirFolderIsRead)
{
    UserPresetFiles files;
    for (int i = 0; i < 1500; ++i)
        files.write ("p" + juce::String (i).paddedLeft ('0', 4) + ".json", "{\"name\": \"P" + juce::String (i) + "\"}");
    for (int round = 0; round < 3; ++round)
    {
        auto first = std::make_unique<VORELProcessor>();
        auto second = std::make_unique<VORELProcessor>();
        files.write ("new" + juce::String (round) + ".json", R"({"name": "New"})");
        EXPECT_FALSE (first->rescanUserPresetsIfChanged());
        EXPECT_FALSE (second->rescanUserPresetsIfChanged());
        second->selectSavedUserPreset (files.write ("saved.json", R"({"name": "Saved"})"), "Saved", "Saved");
        second.reset();
        first.reset();
    }
    VORELProcessor p;
    EXPECT_EQ (p.getNumPrograms(), factoryCount (p) + 1504);
    files.write ("late.json", R"({"name": "Late"})");
    EXPECT_TRUE (followFolder (p));
    EXPECT_TRUE (userNames (p).contains ("Late"));
}
