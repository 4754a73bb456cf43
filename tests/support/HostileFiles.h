#pragma once

#include "support/InChild.h"

#include <juce_core/juce_core.h>

#include <functional>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// User preset files as a damaged disk, a truncated copy or a forged download
// leaves them: each once took the instrument (or its host) down, or hid a
// preset. The tests put them in a user preset folder and start the
// instrument over them.

namespace vorel::test
{

struct HostileFile
{
    const char* fileName;
    juce::MemoryBlock bytes;
    const char* reason; // how the listing names it; empty when it is listed as a preset
};

inline juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

inline std::vector<HostileFile> hostilePresetFiles()
{
    const auto quotedBrackets = "'" + juce::String::repeatedString ("[", 60000) + "'";
    return {
        // About 120 kB: the framework's parser recursed once per bracket
        // inside single quotes until the stack ran out.
        { "quoted-nesting.json", bytesOf ("{\"pad\": " + quotedBrackets + "}"), "single-quoted strings are not JSON" },
        // A truncated file: the framework's parser read past its end.
        { "trailing-minus.json", bytesOf ("{\"a\":[-"), "the text ends inside a number" },
        { "deep.json", bytesOf ("{\"pad\": " + juce::String::repeatedString ("[", 200000)), "nested deeper than 64 levels" },
        { "huge.json", bytesOf ("{\"name\": \"Huge\", \"pad\": \"" + juce::String::repeatedString ("x", 2 << 20) + "\"}"),
          "too large (2.0 MB; at most 1 MB)" },
        { "empty.json", {}, "the file is empty" },
        // A damaged disk or a copy that never finished: not empty, and said so.
        { "zeros.json", juce::MemoryBlock (1000, true), "the file holds only zero bytes" },
        { "blank.json", bytesOf (" \r\n\t \r\n"), "the file holds only blank space" },
        // Listed by their names, which break only further on: a load says so.
        { "named-then-broken.json", bytesOf ("{\"name\": \"Broken later\", \"voice\": " + quotedBrackets + "}"), "" },
        // Names that showed blank or reversed.
        { "zero-width.json", bytesOf (juce::String::fromUTF8 ("{\"name\": \"\xe2\x80\x8b\xe2\x80\x8b\"}")), "" },
        { "override.json", bytesOf (juce::String::fromUTF8 ("{\"name\": \"\xe2\x80\xae" "Lead\"}")), "" },
    };
}

inline void writeHostilePresets (const juce::File& folder)
{
    folder.createDirectory();
    for (const auto& f : hostilePresetFiles())
    {
        const auto file = folder.getChildFile (f.fileName);
        file.create(); // an empty file stays (writing no data would delete it)
        if (f.bytes.getSize() > 0)
            file.replaceWithData (f.bytes.getData(), f.bytes.getSize());
    }
}

// What else can stand under a file's name, a preset's, a dump's or a
// recording's: a FIFO (opening it blocked every instance's start), links to
// devices (/dev/zero never ends), links that lead nowhere or round in a loop,
// and a file its user may not read (as root only in a process that gave up
// root: root reads anything). Named with the ending given, in name order.
struct SpecialFile
{
    juce::String fileName;
    const char* reason;
};

inline std::vector<SpecialFile> makeSpecialFiles (const juce::File& folder, const juce::String& ending)
{
    folder.createDirectory();
    const auto path = [&] (const char* stem) { return folder.getChildFile (stem + ending).getFullPathName().toStdString(); };
    ::mkfifo (path ("fifo").c_str(), 0644);
    ::symlink ("/dev/zero", path ("zero").c_str());
    ::symlink ("/dev/null", path ("null").c_str());
    ::symlink ("no-such-file.txt", path ("dangling").c_str());
    ::symlink (("loop-b" + ending).toRawUTF8(), path ("loop-a").c_str());
    ::symlink (("loop-a" + ending).toRawUTF8(), path ("loop-b").c_str());
    juce::File (path ("locked")).replaceWithText (R"({"name": "Locked"})");
    ::chmod (path ("locked").c_str(), 0);
    return {
        { "dangling" + ending, "a link to a file that does not exist" },
        { "fifo" + ending, "not a regular file (a FIFO)" },
        { "locked" + ending, "no permission to read it" },
        { "loop-a" + ending, "a link that leads round in a loop" },
        { "loop-b" + ending, "a link that leads round in a loop" },
        { "null" + ending, "not a regular file (a device)" },
        { "zero" + ending, "not a regular file (a device)" },
    };
}

inline std::vector<SpecialFile> makeSpecialPresetFiles (const juce::File& folder)
{
    return makeSpecialFiles (folder, ".json");
}

// In a test's child process: gives up root for "nobody", so that file
// permissions apply as they do to a user.
inline void giveUpRoot()
{
    if (::geteuid() == 0)
    {
        [[maybe_unused]] const int group = ::setgid (65534);
        [[maybe_unused]] const int user = ::setuid (65534);
    }
}

// Hands each special file to a reader, in a child that gave up root, and
// expects every one refused at once with "Could not read <name>: <reason>",
// as statusOf tells it. Should the reader ever open one of them as a file,
// the child is killed and the test fails instead of hanging.
inline void expectEachRefusedWithItsReason (const juce::File& folder, const std::vector<SpecialFile>& special,
                                            const std::function<juce::String (const juce::File&)>& statusOf)
{
    const auto child = runInChild (
        [&] {
            giveUpRoot();
            juce::StringArray lines;
            for (const auto& f : special)
                lines.add (statusOf (folder.getChildFile (f.fileName)));
            return lines.joinIntoString ("\n").toStdString();
        },
        std::chrono::seconds (20));
    ASSERT_TRUE (child.finished) << "the reader did not come back: " << child.output;
    juce::StringArray expected;
    for (const auto& f : special)
        expected.add ("Could not read " + f.fileName + ": " + f.reason);
    EXPECT_EQ (juce::String (child.output), expected.joinIntoString ("\n"));
}

} // namespace vorel::test
