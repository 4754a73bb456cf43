/*
 * Checks the way of a user preset from the plug-in's values to a file and back. makeUserPreset
 * picks what is worth saving from a voice, a parameter array in table order and a sequence;
 * presetToJson and writePresetFile put it out, and presetFromJson reads it again. The first tests
 * cover the reader alone, the next the choice of what is written, and the last the file itself:
 * its bytes, folder, name and behaviour when a write fails. Some of these tests change
 * process-wide state, the environment or a resource limit, and put it back before they end.
 */
#include "core/fs1r/FseqCodec.h"
#include "core/model/HostParams.h"
#include "core/model/ParamsTestSupport.h"
#include "core/preset/PresetFile.h"
#include "core/model/VoiceJson.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__linux__)
 #include <csignal>
 #include <sys/resource.h>
#endif

using namespace qx::fs;
using qx::fs::test::keysOf;
using qx::fs::test::tableDefaults;

namespace
{

Preset fromText (const char* text)
{
    return presetFromJson (juce::JSON::parse (juce::String::fromUTF8 (text)));
}

// The values differ from the defaults of a sequence, such as pitch 220 instead of 110 and note 64
// instead of 60, so a lost field is noticed. The levels 100, 101 and 102 tell the frames apart,
// and loopEnd 2 is the index of the last one.
FseqData threeFrameSequence()
{
    FseqData s;
    s.name = "Own|Seq";
    s.frames.resize (3);
    for (size_t i = 0; i < s.frames.size(); ++i)
    {
        s.frames[i].pitch = 220.0f;
        s.frames[i].vFreq[0] = 800.0f;
        s.frames[i].vLevel[0] = (std::uint8_t) (100 + i);
    }
    s.loopEnd = 2;
    s.noteAssign = 64;
    return s;
}

// The id must be one from the parameter table: the result of the lookup is used as an index
// without a check.
void setValue (std::vector<float>& values, const char* id, float value)
{
    values[(size_t) hostParamIndex (id)] = value;
}

// For expected texts with umlauts, which juce::String would not decode correctly from a plain char
// pointer.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

} // namespace

TEST (PresetJson, AnythingButAnObjectGivesTheInitPreset)
{
    for (const char* text : { "[]", "[{\"name\": \"X\"}]", "\"preset\"", "null", "3" })
    {
        const auto p = fromText (text);
        SCOPED_TRACE (text);
        EXPECT_EQ (p.name, "Init");
        EXPECT_TRUE (p.category.isEmpty());
        EXPECT_TRUE (p.params.isEmpty());
        EXPECT_TRUE (p.fseq.isEmpty());
        EXPECT_EQ (p.fseqData, FseqData());
        // The expected voice is not quite VoiceData(): with no name of its own it is called after
        // the preset, here "Init" instead of "Init Voice".
        VoiceData initVoice;
        initVoice.name = "Init";
        EXPECT_EQ (p.voice, initVoice);
    }
}

// A voice counts as unnamed when the name is missing or is still the default "Init Voice"; "Init"
// is a name like any other and stays. The voice gets the preset's name cut to 10 characters,
// "Seventeen " for "Seventeen letters", while the preset keeps the full one. A null name is
// present but empty, so both end up empty and not "Init".
TEST (PresetJson, ReaderNamesTheVoiceAfterThePresetOnlyWhenItHasNoNameOfItsOwn)
{
    struct Case { const char* json; const char* presetName; const char* voiceName; };
    const Case cases[] = {
        { R"({"name": "Seventeen letters"})", "Seventeen letters", "Seventeen " },
        { R"({"name": "Pad", "voice": {"name": "Init Voice", "algorithm": 4}})", "Pad", "Pad" },
        { R"({"name": "Pad", "voice": {"algorithm": 4}})", "Pad", "Pad" },
        { R"({"name": "Pad", "voice": {"name": "Init"}})", "Pad", "Init" },
        { R"({"name": "Pad", "voice": {"name": "Choir"}})", "Pad", "Choir" },
        { R"({"name": "Pad", "voice": [1, 2]})", "Pad", "Pad" },
        { R"({"name": 42})", "42", "42" },
        { R"({"name": null})", "", "" },
        { R"({"voice": {}})", "Init", "Init" },
    };
    for (const auto& c : cases)
    {
        const auto p = fromText (c.json);
        EXPECT_EQ (p.name, juce::String (c.presetName)) << c.json;
        EXPECT_EQ (p.voice.name, std::string (c.voiceName)) << c.json;
    }
    // Naming the voice after the preset must not replace the rest of what was read for it.
    EXPECT_EQ (fromText (R"({"voice": {"algorithm": 4}})").voice.algorithm, 4);
}

// The reader does not look the ids up or convert the values: an unknown id stays in the set, and 1
// stays an int next to the double 0.5. Whoever applies the parameters has to deal with both.
TEST (PresetJson, ReaderKeepsParamsAsParsedAndReadsBothSequenceKeys)
{
    const auto p = fromText (R"({"category": 7, "params": {"volume": 0.5, "mono": 1, "no_such_id": "x"},
                                 "fseq": "Choir Ah", "demoNotes": "60:1"})");
    EXPECT_EQ (p.category, "7");
    ASSERT_EQ (p.params.size(), 3);
    EXPECT_TRUE (p.params["volume"].isDouble());
    EXPECT_EQ ((double) p.params["volume"], 0.5);
    EXPECT_TRUE (p.params["mono"].isInt());
    EXPECT_EQ (p.params["no_such_id"], juce::var ("x"));
    EXPECT_EQ (p.params.getName (0), juce::Identifier ("volume"));
    EXPECT_EQ (p.fseq, "Choir Ah");
    EXPECT_EQ (p.fseqData, FseqData());

    // Params that are no object give an empty set, and the rest of the preset is still read.
    EXPECT_TRUE (fromText (R"({"params": [1, 2]})").params.isEmpty());
    EXPECT_TRUE (fromText (R"({"params": 5})").params.isEmpty());

    // Sequence data that is null, empty or cannot be decoded gives the default sequence, not a
    // failed read.
    for (const char* text : { R"({"fseqData": null})", R"({"fseqData": ""})", R"({"fseqData": "x|!!!"})" })
        EXPECT_EQ (fromText (text).fseqData, FseqData()) << text;

    const auto seq = threeFrameSequence();
    auto* obj = new juce::DynamicObject();
    juce::var json (obj);
    obj->setProperty ("fseq", "Quenloft");
    obj->setProperty ("fseqData", fseqToBase64 (seq));
    const auto both = presetFromJson (json);
    EXPECT_EQ (both.fseq, "Quenloft");
    EXPECT_EQ (both.fseqData.frames.size(), 3u);
    // Compared with the sequence after its own trip through the codec, not with seq itself, so
    // that the test does not depend on the codec keeping every value exactly.
    EXPECT_EQ (both.fseqData, fseqFromBase64 (fseqToBase64 (seq)));
}

TEST (UserPreset, KeepsOnlyNonGlobalValuesThatDifferFromTheirDefaults)
{
    auto values = tableDefaults();
    struct Case { const char* id; float value; bool written; };
    const Case cases[] = {
        { "volume", 0.7f, true },        { "attack", -5.0f, true },     { "mono", 1.0f, true },
        { "pan", 0.0001f, false },       { "eq_low", -0.0001f, false }, { "detune", 0.00011f, true },
        { "rev_send", 0.25f, false },    { "var_type", 1.0f, false },   { "fseq_speed", 100.00005f, false },
        { "authentic", 1.0f, false },    { "output", -6.0f, false },
    };
    for (const auto& c : cases)
        setValue (values, c.id, c.value);

    // The raw pointer carries no length, so the array must hold one value for each table entry, in
    // table order. The name comes back trimmed and is given to the voice as well.
    const auto p = makeUserPreset ("  Warm Pad  ", VoiceData(), values.data(), {}, FseqData());
    EXPECT_EQ (p.name, "Warm Pad");
    EXPECT_EQ (p.category, "User");
    EXPECT_EQ (p.voice.name, "Warm Pad");
    for (const auto& c : cases)
        EXPECT_EQ (p.params.contains (c.id), c.written) << c.id;
    // Four, as in the table above: volume, attack, mono and detune. The count also rules out
    // parameters that no case mentions.
    EXPECT_EQ (p.params.size(), 4);

    // The file lists them in table order, each as the float's own double.
    const auto json = presetToJson (p);
    // mono comes last here although it was set before detune: the order follows the parameter
    // table, not the order of the changes.
    EXPECT_EQ (keysOf (json["params"]), juce::StringArray ("volume", "attack", "detune", "mono"));
    // The nearest float to 0.7 is about 0.69999999 as a double. That very number is written, so
    // the cast back to float gives the same value again.
    EXPECT_EQ ((double) json["params"]["volume"], (double) 0.7f);
}

// The same sequence is passed in the first two cases. With a factory name only the name is written
// and the sequence is dropped; without one the data is written; without a name and frames neither
// key appears.
TEST (UserPreset, WritesTheFactorySequenceByNameOrItsOwnSequenceOrNeither)
{
    const auto values = tableDefaults();
    const auto seq = threeFrameSequence();

    const auto factory = presetToJson (makeUserPreset ("A", VoiceData(), values.data(), "Choir Ah", seq));
    EXPECT_EQ (keysOf (factory), juce::StringArray ("name", "category", "voice", "params", "fseq"));
    EXPECT_EQ (factory["fseq"], juce::var ("Choir Ah"));
    // With all values at their defaults, params is still written, as an empty object.
    EXPECT_EQ (factory["params"].getDynamicObject()->getProperties().size(), 0);

    const auto own = presetToJson (makeUserPreset ("A", VoiceData(), values.data(), {}, seq));
    EXPECT_EQ (keysOf (own), juce::StringArray ("name", "category", "voice", "params", "fseqData"));
    EXPECT_EQ (own["fseqData"], juce::var (fseqToBase64 (seq)));

    const auto none = presetToJson (makeUserPreset ("A", VoiceData(), values.data(), {}, FseqData()));
    EXPECT_EQ (keysOf (none), juce::StringArray ("name", "category", "voice", "params"));
}

// What a save writes after a factory preset was loaded: the values that the
// factory file happened to list at their defaults are not written again.
TEST (UserPreset, SavingALoadedPresetWritesOnlyRealDifferences)
{
    const auto factory = fromText (R"({"name": "Vowel Choir", "category": "Vo", "fseq": "Choir Ah",
        "params": {"volume": 0.75, "fseq": 1, "fseq_speed": 80, "rev_send": 0.25},
        "voice": {"algorithm": 12, "ops": [{"form": 7}]}, "demoNotes": "60:2"})");

    auto values = tableDefaults();
    // Stands in for loading the preset: each listed value goes into the array by its id, and
    // parameters not listed stay at their defaults.
    for (const auto& nv : factory.params)
        setValue (values, nv.name.toString().toRawUTF8(), (float) (double) nv.value);

    const auto saved = presetFromJson (presetToJson (makeUserPreset ("Mine", factory.voice, values.data(), factory.fseq, factory.fseqData)));
    EXPECT_EQ (saved.name, "Mine");
    EXPECT_EQ (saved.category, "User");
    // Four values were listed, but volume 0.75 and rev_send 0.25 equal their defaults, which
    // leaves fseq and fseq_speed.
    ASSERT_EQ (saved.params.size(), 2);
    EXPECT_EQ ((double) saved.params["fseq"], 1.0);
    EXPECT_EQ ((double) saved.params["fseq_speed"], 80.0);
    EXPECT_EQ (saved.fseq, "Choir Ah");
    EXPECT_EQ (saved.fseqData, FseqData());
    EXPECT_EQ (saved.voice.algorithm, 12);
    EXPECT_EQ (saved.voice.ops[0].form, 7);
    // On loading, the voice was named after the factory preset, "Vowel Choi" after the cut to 10
    // characters. Saving must replace that with the new name.
    EXPECT_EQ (saved.voice.name, "Mine");
}

TEST (UserPresetFile, TextIsCrLfUtf8WithoutBomAndReadsBack)
{
    auto values = tableDefaults();
    setValue (values, "volume", 0.7f);
    VoiceData voice;
    voice.algorithm = 33;
    const auto preset = makeUserPreset (utf8 ("Größe und Klang"), voice, values.data(), {}, threeFrameSequence());

    // Used just for its unique path: nothing exists there yet, so the write below has to create it
    // as a folder.
    juce::TemporaryFile folder;
    const auto target = userPresetFile (folder.getFile(), preset.name);
    EXPECT_EQ (target.getFileName(), utf8 ("Größe und Klang.json"));
    ASSERT_TRUE (writePresetFile (target, preset)); // creates the folder too

    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    const auto* b = static_cast<const unsigned char*> (bytes.getData());
    // Makes sure that there is something to look at before the first byte is read through the raw
    // pointer.
    ASSERT_GT (bytes.getSize(), 3u);
    EXPECT_EQ (b[0], '{') << "no byte-order mark";
    int lineBreaks = 0;
    // Checks both directions, as one alone would miss half of the errors: a line feed needs a
    // carriage return before it, and a carriage return needs a line feed after it. The index tests
    // come first in each condition, so no byte outside the block is read.
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        if (b[i] == '\n')
        {
            ++lineBreaks;
            ASSERT_TRUE (i > 0 && b[i - 1] == '\r') << "bare LF at byte " << i;
        }
        if (b[i] == '\r')
        {
            ASSERT_TRUE (i + 1 < bytes.getSize() && b[i + 1] == '\n') << "bare CR at byte " << i;
        }
    }
    EXPECT_GT (lineBreaks, 100) << "multi-line layout";

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    EXPECT_EQ (text, presetFileText (preset));
    const auto read = presetFromJson (juce::JSON::parse (text));
    EXPECT_EQ (read.name, utf8 ("Größe und Klang"));
    // Ten characters including the blank at the end, but 12 bytes: the cut must not fall into the
    // middle of an umlaut.
    EXPECT_EQ (read.voice.name, "Größe und ");
    EXPECT_EQ (read.voice.algorithm, 33);
    EXPECT_EQ ((float) (double) read.params["volume"], 0.7f);
    EXPECT_EQ (read.fseqData, fseqFromBase64 (fseqToBase64 (threeFrameSequence())));

    // Saving again under the same name replaces the file and leaves nothing else behind.
    auto second = preset;
    second.voice.algorithm = 5;
    ASSERT_TRUE (writePresetFile (target, second));
    EXPECT_EQ (fromText (target.loadFileAsString().toRawUTF8()).voice.algorithm, 5);
    // Counted without and with hidden files: the second count would also find a temporary file
    // whose name starts with a dot.
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (UserPresetFile, FolderAndFileNames)
{
   #if JUCE_LINUX
    const auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // The JUCE call above gives an empty string both for an unset and for an empty variable. This
    // keeps the two apart, so that an unset one is not put back as empty.
    const bool wasSet = std::getenv ("XDG_CONFIG_HOME") != nullptr;

    ::setenv ("XDG_CONFIG_HOME", "/tmp/vorel-xdg", 1);
    EXPECT_EQ (userPresetFolder().getFullPathName(), "/tmp/vorel-xdg/Quenloft/VOREL/Presets");
    ::setenv ("XDG_CONFIG_HOME", "relative/path", 1); // not absolute: ignored, as XDG says
    // juce::File expands the leading ~ to the home folder, so the comparison is between full
    // paths.
    EXPECT_EQ (userPresetFolder(), juce::File ("~/.config/Quenloft/VOREL/Presets"));
    ::unsetenv ("XDG_CONFIG_HOME");
    EXPECT_EQ (userPresetFolder(), juce::File ("~/.config/Quenloft/VOREL/Presets"));

    // If the variable was not set before, the unsetenv above has already restored that state.
    if (wasSet)
        ::setenv ("XDG_CONFIG_HOME", saved.toRawUTF8(), 1);
   #else
    EXPECT_TRUE (userPresetFolder().getFullPathName().endsWith ("Application Support/Quenloft/VOREL/Presets"));
    EXPECT_TRUE (userPresetFolder().isAChildOf (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)));
   #endif

    const juce::File folder ("/tmp/presets");
    // Characters that are not allowed in file names are removed, not replaced: the colon, slash
    // and question mark vanish, so the name cannot lead into a subfolder. ".." leaves no usable
    // name and gives an empty File, which callers have to check for.
    EXPECT_EQ (userPresetFile (folder, "Pad: A/B?").getFileName(), "Pad AB.json");
    EXPECT_EQ (userPresetFile (folder, ".."), juce::File());
}

TEST (UserPresetFile, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    // The temporary array lives until the end of this statement, so the pointer is valid just for
    // the duration of the call.
    const auto preset = makeUserPreset ("P", VoiceData(), tableDefaults().data(), {}, FseqData());
    juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory().wasOk());

    // The folder cannot be created: a file stands where it should be.
    const auto blocker = folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // The folder above the target is missing too, yet the message names the file that is in the
    // way, which is what a user has to move.
    EXPECT_EQ (writePresetFile (blocker.getChildFile ("Presets/P.json"), preset).getErrorMessage(),
               blocker.getFullPathName() + " is a file, not a folder");

    // The target cannot be replaced: a folder stands in its place.
    const auto occupied = folder.getChildFile ("P.json");
    // create() also makes the missing parent, which turns P.json into a folder. The file inside
    // shows below that the failed write did not clear it away.
    ASSERT_TRUE (occupied.getChildFile ("inner").create().wasOk());
    EXPECT_EQ (writePresetFile (occupied, preset).getErrorMessage(), occupied.getFullPathName() + " is a folder");
    EXPECT_TRUE (occupied.getChildFile ("inner").existsAsFile());

#if defined(__linux__)
    // The disk fills up part-way: writes beyond a small size limit fail.
    const auto existing = folder.getChildFile ("Old.json");
    ASSERT_TRUE (existing.replaceWithText ("old content"));
    rlimit saved {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise it again. 512
    // bytes are far less than the preset's text, so the write starts and then fails part-way.
    small.rlim_cur = 512;
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // returns an error instead, so this has to come before the limit is set.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    const bool written = writePresetFile (existing, preset);
    // Limit and handler are restored before anything is checked: the limit holds for the whole
    // process, and test output going to a file could run into it as well.
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, oldHandler);
    EXPECT_FALSE (written);
    // The old content must survive in full, which would not be so if the target were opened and
    // overwritten directly.
    EXPECT_EQ (existing.loadFileAsString(), "old content");
#endif

    // No temporary file is left behind by any of the failures.
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
        EXPECT_TRUE (f == blocker || f == folder.getChildFile ("Old.json")) << f.getFullPathName();
}
