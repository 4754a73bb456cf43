/*
 * Tests the hook that lets environment variables set up a newly opened editor and write a picture
 * of it to a PNG file. HookEnvironment sets the variables around the opening of an editor, which
 * then acts on them later from the message loop, so the tests wait with waitForHook for visible
 * effects or files. StderrCapture collects the messages about pictures that could not be written.
 * The environment, standard error and the working directory belong to the whole process, so each
 * is changed by an object that undoes or clears it in its destructor.
 */
#include "editor/support/EditorUnderTest.h"
#include "editor/support/Pictures.h"
#include "editor/window/SnapshotHook.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <fcntl.h>
#include <unistd.h>

using vorel::test::EditorUnderTest;
using vorel::test::pumpMessages;

namespace
{
using Values = std::map<std::string, std::string>;

// Both ends of HookEnvironment clear exactly these names; a variable missing here could reach the
// editors from the shell that started the tests.
const char* const hookVariables[] { "VOREL_SNAPSHOT", "VOREL_MANUAL", "VOREL_PRESET", "VOREL_PAGE",
                                    "VOREL_OP",       "VOREL_UNVOICED", "VOREL_KEYS" };

// Sets the hook's variables for the editors opened while it lives (the
// others unset) and unsets them all when it goes.
struct HookEnvironment
{
    explicit HookEnvironment (const std::map<std::string, std::string>& values)
    {
        for (const char* name : hookVariables)
            ::unsetenv (name);
        for (const auto& [name, value] : values)
            ::setenv (name.c_str(), value.c_str(), 1);
    }
    ~HookEnvironment()
    {
        // Clears and does not bring back earlier values, so two of these must not be nested: the
        // inner one would take away the outer one's variables.
        for (const char* name : hookVariables)
            ::unsetenv (name);
    }
};

// What the process writes to standard error while it lives.
struct StderrCapture
{
    StderrCapture()
    {
        // Text still buffered belongs to the time before the capture, so it is flushed while
        // descriptor 2 leads to the old place.
        std::fflush (stderr);
        saved = ::dup (2);
        const int fd = ::open (file.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE (fd, 0);
        ::dup2 (fd, 2);
        ::close (fd);
    }
    ~StderrCapture() { restore(); }

    // What was written so far.
    juce::String sofar()
    {
        std::fflush (stderr);
        return file.getFile().loadFileAsString();
    }

    // Puts standard error back first, which also flushes the last text into the file, then reads
    // it. The destructor's own restore() then finds nothing to do.
    juce::String finish()
    {
        restore();
        return file.getFile().loadFileAsString();
    }

    void restore()
    {
        if (saved < 0)
            return;
        std::fflush (stderr);
        ::dup2 (saved, 2);
        ::close (saved);
        // Marks the descriptor as given back; a second call would otherwise close a number that
        // may meanwhile belong to another open file.
        saved = -1;
    }

    // Deleted with this object, but only after the destructor's body has pointed standard error
    // away from it.
    juce::TemporaryFile file { ".txt" };
    int saved = -1;
};

// A file that is absent or cannot be decoded gives a null image of width 0, so the size checks
// fail cleanly.
juce::Image readPng (const juce::File& file)
{
    return juce::ImageFileFormat::loadFrom (file);
}

// Turns the message loop until the hook's actions, due 0.7 s and 3.2 s
// after their editors opened (later on a busy machine), have done what
// `done` looks for.
template <typename Condition>
bool waitForHook (Condition&& done)
{
    return vorel::test::waitUntil (done, 60000);
}

// Keeps the working directory for the life of a test.
struct WorkingDirectory
{
    explicit WorkingDirectory (const juce::File& folder) { folder.setAsCurrentWorkingDirectory(); }
    ~WorkingDirectory() { before.setAsCurrentWorkingDirectory(); }
    // Initialised before the constructor's body runs, so it holds the old directory and not the
    // new one. Declare the object after its TempFolder, so that the process leaves the folder
    // before the folder's destructor runs.
    juce::File before = juce::File::getCurrentWorkingDirectory();
};
} // namespace

TEST (Snapshot, RequestReadsTheVariablesAsTheCLibraryDoes)
{
    {
        HookEnvironment env (Values { { "VOREL_KEYS", "1" } });
        EXPECT_FALSE (qx::fs::ui::snapshotRequest().has_value());
    }
    {
        HookEnvironment env (Values { { "VOREL_SNAPSHOT", "" }, { "VOREL_KEYS", "1" } });
        EXPECT_FALSE (qx::fs::ui::snapshotRequest().has_value());
    }
    {
        HookEnvironment env (Values { { "VOREL_SNAPSHOT", "a.png" } });
        const auto r = qx::fs::ui::snapshotRequest();
        ASSERT_TRUE (r.has_value());
        EXPECT_EQ (r->path, "a.png");
        EXPECT_EQ (std::make_tuple (r->manual, r->preset, r->page, r->op, r->unvoiced, r->keys),
                   std::make_tuple (false, -1, 0, 1, false, false));
    }
    {
        // Numbers are read as atoi does, skipping a leading space and stopping at the first
        // non-digit: " -4" gives -4 and "+3rd" gives 3. As a flag "yes" therefore counts as 0 and
        // stays off, while "2" is on. Operator 12 passes through unchanged, so limits are not
        // applied at this stage.
        HookEnvironment env (Values { { "VOREL_SNAPSHOT", "/tmp/b c.png" }, { "VOREL_MANUAL", "yes" }, { "VOREL_PRESET", " -4" },
                                      { "VOREL_PAGE", "+3rd" }, { "VOREL_OP", "12" }, { "VOREL_UNVOICED", "2" },
                                      { "VOREL_KEYS", "0" } });
        const auto r = qx::fs::ui::snapshotRequest();
        ASSERT_TRUE (r.has_value());
        EXPECT_EQ (r->path, "/tmp/b c.png");
        EXPECT_EQ (std::make_tuple (r->manual, r->preset, r->page, r->op, r->unvoiced, r->keys),
                   std::make_tuple (false, -4, 3, 12, true, false));
    }
}

TEST (Snapshot, WritesOnlyPngFilesAndNeverHalfOfOne)
{
    qx::fs::test::TempFolder folder;
    WorkingDirectory cwd (folder.dir);
    juce::Image picture (juce::Image::ARGB, 40, 20, true);
    picture.clear (picture.getBounds(), juce::Colours::orange);

    // A relative path lands in the working directory.
    EXPECT_EQ (qx::fs::ui::writeSnapshot (picture, "shot.png"), "");
    EXPECT_EQ (readPng (folder.dir.getChildFile ("shot.png")).getWidth(), 40);

    // An existing picture is replaced.
    juce::Image wider (juce::Image::ARGB, 64, 20, true);
    // The new width of 64 tells this picture from the first one, which was 40 wide.
    EXPECT_EQ (qx::fs::ui::writeSnapshot (wider, folder.dir.getChildFile ("shot.png").getFullPathName()), "");
    EXPECT_EQ (readPng (folder.dir.getChildFile ("shot.png")).getWidth(), 64);

    struct Refused
    {
        juce::String path, errorPart;
    };
    const Refused refused[] {
        { "missing/shot.png", "folder does not exist" },
        { "shot.jpg", "does not end in .png" },
        { "shot", "does not end in .png" },
        { "folder.png", "is a folder" },
    };
    folder.dir.getChildFile ("folder.png").createDirectory();
    for (const auto& r : refused)
    {
        const auto error = qx::fs::ui::writeSnapshot (picture, r.path);
        EXPECT_TRUE (error.contains (r.errorPart)) << error;
        // The message names the full path even though the path passed in was relative.
        EXPECT_TRUE (error.contains (folder.dir.getChildFile (r.path).getFullPathName())) << error;
        EXPECT_FALSE (error.containsChar ('\n'));
    }

    // Nothing else was left behind: no temporary files, no refused names.
    juce::StringArray names;
    // Lists folders as well as files, so a "missing" folder created along the way would show up
    // too.
    for (const auto& entry : juce::RangedDirectoryIterator (folder.dir, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "folder.png", "shot.png" }));
}

TEST (Snapshot, HookSetsTheEditorUpAndWritesItsPictureLater)
{
    qx::fs::test::TempFolder folder;
    WorkingDirectory cwd (folder.dir);
    // From the start: a slow machine may reach the pictures while the later
    // editors are still being built.
    StderrCapture errors;

    // Closed after 500 ms: neither action may touch it or write anything.
    {
        // Declared before the editor, so the variables are still set while the editor opens and
        // closes.
        HookEnvironment env (Values { { "VOREL_SNAPSHOT", "closed.png" }, { "VOREL_PAGE", "5" } });
        EditorUnderTest early;
        pumpMessages (500);
    }

    // Declared outside the blocks below, so the editors outlive their variables. The hook must
    // therefore have read its request while the editor opened, not when its actions fall due.
    std::unique_ptr<EditorUnderTest> operatorPage, clamped, manual, badName, noFolder;
    {
        HookEnvironment env (Values { { "VOREL_SNAPSHOT", "op.png" }, { "VOREL_PAGE", "2" }, { "VOREL_OP", "6" },
                               { "VOREL_UNVOICED", "1" }, { "VOREL_PRESET", "3" }, { "VOREL_KEYS", "1" } });
        operatorPage = std::make_unique<EditorUnderTest>();
        // Audio runs when the hook plays its chord, as in the standalone:
        // keys clicked before the device starts never sound.
        operatorPage->p().prepareToPlay (48000.0, 512);
    }
    {
        // Values out of range: page 9 becomes the last page, 7, operator 0 becomes the first, and
        // preset 999 leaves the program as it was.
        HookEnvironment env (Values { { "VOREL_SNAPSHOT", folder.dir.getChildFile ("clamped.png").getFullPathName().toStdString() },
                               { "VOREL_PAGE", "9" }, { "VOREL_OP", "0" }, { "VOREL_PRESET", "999" } });
        clamped = std::make_unique<EditorUnderTest>();
    }
    {
        HookEnvironment env (Values { { "VOREL_SNAPSHOT", "manual.png" }, { "VOREL_MANUAL", "1" } });
        manual = std::make_unique<EditorUnderTest>();
    }
    {
        HookEnvironment env (Values { { "VOREL_SNAPSHOT", "picture.jpg" } });
        badName = std::make_unique<EditorUnderTest>();
    }
    {
        HookEnvironment env (Values { { "VOREL_SNAPSHOT", "missing/picture.png" } });
        noFolder = std::make_unique<EditorUnderTest>();
    }
    const int program = clamped->p().getCurrentProgram();
    const auto firstProgramName = operatorPage->p().getPresetName();

    auto& op = operatorPage->e();
    // Waits for the set-up only, the pictures come later. The checks below repeat the conditions
    // so that a failure shows which one did not hold.
    EXPECT_TRUE (waitForHook ([&] {
        return op.currentPage == 2 && clamped->e().currentPage == 7 && manual->e().manual.view != nullptr;
    }));
    EXPECT_EQ (op.currentPage, 2);
    // The variable counts operators from 1 and selectedOp from 0, so 6 becomes 5.
    EXPECT_EQ (op.operatorPage.selectedOp, 5);
    EXPECT_TRUE (op.operatorPage.showUnvoiced);
    EXPECT_EQ (operatorPage->p().getCurrentProgram(), 3);
    EXPECT_NE (operatorPage->p().getPresetName(), firstProgramName);
    EXPECT_EQ (clamped->e().currentPage, 7);
    EXPECT_EQ (clamped->e().operatorPage.selectedOp, 0);
    EXPECT_EQ (clamped->p().getCurrentProgram(), program);
    EXPECT_NE (manual->e().manual.view, nullptr);

    // The chord is held until something releases it.
    auto& p = operatorPage->p();
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer none;
    // The MIDI buffer is empty, so the notes found down after this block can only be the hook's
    // chord: 48, 55 and 64, a C, a G and an E.
    p.processBlock (block, none);
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ (p.keysDown[(size_t) note].load(), note == 48 || note == 55 || note == 64) << note;
    p.releaseResources();

    const auto missing = "VOREL_SNAPSHOT: cannot write " + folder.dir.getChildFile ("missing/picture.png").getFullPathName()
                         + ": its folder does not exist\n";
    // The pictures come in the order their editors opened: the last one's
    // message says they all came.
    EXPECT_TRUE (waitForHook ([&] { return errors.sofar().contains (missing); }));
    const auto messages = errors.finish();

    // Twice the canvas of 1600 by 990, and not the size of the window, which opens at 1280 by 792.
    EXPECT_EQ (readPng (folder.dir.getChildFile ("op.png")).getBounds(), juce::Rectangle<int> (3200, 1980));
    EXPECT_EQ (readPng (folder.dir.getChildFile ("clamped.png")).getBounds(), juce::Rectangle<int> (3200, 1980));
    EXPECT_EQ (readPng (folder.dir.getChildFile ("manual.png")).getWidth(), 3200);
    // Its editor opened before all the others, so with their pictures done its own time has long
    // passed.
    EXPECT_FALSE (folder.dir.getChildFile ("closed.png").exists());
    EXPECT_FALSE (folder.dir.getChildFile ("picture.jpg").exists());
    EXPECT_TRUE (messages.contains ("VOREL_SNAPSHOT: not written: " + folder.dir.getChildFile ("picture.jpg").getFullPathName()
                                    + " does not end in .png\n"))
        << messages;
    EXPECT_TRUE (messages.contains (missing)) << messages;
}

TEST (Snapshot, PicturesOfEveryPageAndThePanel)
{
    const auto out = juce::File (VOREL_TEST_OUTPUT_DIR).getChildFile ("editor");
    out.createDirectory();
    std::vector<std::unique_ptr<EditorUnderTest>> editors;
    for (int page = 0; page < 8; ++page)
    {
        const auto file = out.getChildFile ("hook-page-" + juce::String (page) + ".png");
        // The output folder outlives a run, and a picture left from an earlier one would end the
        // wait below at once.
        file.deleteFile();
        HookEnvironment env (Values { { "VOREL_SNAPSHOT", file.getFullPathName().toStdString() },
                               { "VOREL_PAGE", std::to_string (page) }, { "VOREL_PRESET", "4" } });
        editors.push_back (std::make_unique<EditorUnderTest>());
        editors.back()->e().setSize (1600, 990);
        editors.back()->p().setStatus ("Imported 3 voices from bank.syx");
    }

    // Page 7's editor opened last and the pictures come in that order, so this one file stands for
    // all eight.
    EXPECT_TRUE (waitForHook ([&] { return out.getChildFile ("hook-page-7.png").existsAsFile(); }));

    for (int page = 0; page < 8; ++page)
    {
        SCOPED_TRACE (page);
        const auto picture = readPng (out.getChildFile ("hook-page-" + juce::String (page) + ".png"));
        ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (3200, 1980));
        // The toggled tab is lit in the accent colour (left of its caption),
        // at twice the canvas size.
        const auto tab = picture.getPixelAt (2 * (16 + 108 * page + 8), 2 * (editors[0]->e().tabTop + 20));
        EXPECT_TRUE (vorel::test::near (tab, juce::Colour (qx::fs::ui::col::accent), 24)) << vorel::test::argb (tab);
    }
}
