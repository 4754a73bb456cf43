/*
 * Checks how the processor lists its presets and sequences and what selecting, loading or setting
 * them changes. The factory readers take a bundle built in memory, while the user reader takes a
 * folder that the tests fill before they construct a processor, because the processor lists it
 * while it is built. Program numbers run over the factory programs first and the user ones after
 * them, so a user entry is addressed as the factory count plus its place in the list. Later tests
 * write the processor's lists and fields directly to set up a case, then go through its methods
 * and read the parameters back.
 */
#include "ProcessorRig.h"
#include "support/TestSequences.h"
#include "core/fs1r/FseqCodec.h"
#include "core/model/HostParams.h"
#include "processor/ResourceBundle.h"
#include "support/HostileFiles.h"
#include "support/IsolatedConfig.h"
#include "support/UserPresetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

using namespace vorel::test;

namespace
{

// The lambda captures the map by value, so the bundle stays usable after the caller's map is gone.
// A name that is in the order but not in the map reads as an empty string.
ResourceBundle bundleOf (const std::map<juce::String, juce::String>& files, const juce::StringArray& order)
{
    ResourceBundle bundle;
    bundle.names = order;
    bundle.text = [files] (const juce::String& name) {
        const auto found = files.find (name);
        return found != files.end() ? found->second : juce::String();
    };
    return bundle;
}

juce::String sequenceResource (const char* name, const qx::fs::FseqData& seq)
{
    // The "|" and what precedes it are dropped, because the resource form carries the frame count
    // in its own "frames" key. With no "|" in the text the payload would be empty.
    const auto payload = qx::fs::fseqToBase64 (seq).fromFirstOccurrenceOf ("|", false, false);
    juce::String text = "{";
    // A null name leaves the key out altogether, which makes the reader fall back to the resource
    // name.
    if (name != nullptr)
        text << "\"name\": \"" << name << "\", ";
    return text << "\"frames\": " << (int) seq.frames.size() << ", \"data\": \"" << payload << "\"}";
}

juce::StringArray namesOf (const std::vector<VORELProcessor::PresetEntry>& entries)
{
    juce::StringArray names;
    for (const auto& e : entries)
        names.add (e.name);
    return names;
}

// The raw value is in the parameter's own units, not the host's 0 to 1. The id must exist, since
// an unknown one yields a null pointer here.
float valueOf (VORELProcessor& p, const char* id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

} // namespace

TEST (FactoryLibrary, ListsPresetsAndSequencesByResourceNameIgnoringCase)
{
    const std::map<juce::String, juce::String> files {
        { "p01_Zeta_json", R"({"name": "Zeta", "category": "Pd"})" },
        { "p01_alpha_json", R"({"name": "Alpha", "category": "Vo", "params": {"volume": 0.5}})" },
        { "p02_broken_json", "{ not json" },
        { "p03_nameless_json", R"({"category": "Ky"})" },
        { "f02_second_json", sequenceResource ("Second", testSequence ("x", 4)) },
        { "f01_first_json", sequenceResource (nullptr, testSequence ("x", 3)) },
        { "f03_empty_json", R"({"name": "Empty one", "data": ""})" },
    };
    // Zeta comes before Alpha here and also in a case-sensitive sort ('Z' is below 'a'), so only a
    // sort ignoring case gives the expected order. The names with letters for digits, one digit,
    // another ending or another first letter must end up in neither list.
    const juce::StringArray order { "bg_jpg", "p01_Zeta_json", "f02_second_json", "p03_nameless_json", "ui_json",
                                    "p02_broken_json", "f01_first_json", "p01_alpha_json", "f03_empty_json",
                                    "pa1_letters_json", "p1_short_json", "p04_not_json_png", "q01_other_json" };
    const auto bundle = bundleOf (files, order);

    const auto presets = VORELProcessor::readFactoryPresets (bundle);
    // A factory preset that does not parse or has no name is still listed, under its resource
    // name. User files that do not parse are skipped instead.
    EXPECT_EQ (namesOf (presets).joinIntoString (","), "Alpha,Zeta,p02_broken_json,p03_nameless_json");
    EXPECT_EQ (presets[0].category, "Vo");
    EXPECT_TRUE (presets[0].factory);
    EXPECT_TRUE (presets[0].file.isEmpty());
    EXPECT_EQ ((double) presets[0].data["params"]["volume"], 0.5);
    EXPECT_TRUE (presets[2].category.isEmpty());

    const auto library = VORELProcessor::readFactorySequences (bundle);
    ASSERT_EQ (library.size(), 2u); // the one without frames is left out
    // The sequences are sorted too: f01 comes first although the bundle offers f02 before it.
    EXPECT_EQ (library[0].name, "f01_first_json");
    EXPECT_EQ (library[0].frames.size(), 3u);
    EXPECT_EQ (library[1].name, "Second");
    EXPECT_EQ (library[1].frames.size(), 4u);
}

TEST (UserPresets, ListedByPathIgnoringCaseSkippingWhatIsNoPreset)
{
    UserPresetFiles files;
    files.write ("b.json", R"({"name": "Bee"})");
    files.write ("A.json", R"({"name": "Ay", "category": "Vo"})");
    files.write ("c.json", "[1, 2]");
    files.write ("noname.json", "{}");
    files.write ("d.json", "42");
    files.write ("e.json", "");
    files.write ("f.json", "not json");
    files.write ("g.txt", R"({"name": "Text"})");
    files.write ("sub/h.json", R"({"name": "Nested folder"})");
    // Neither a file far beyond any preset's size nor a deeply nested one may
    // take the instrument down while it starts.
    files.write ("huge.json", "{\"name\": \"Huge\", \"pad\": \"" + juce::String::repeatedString ("x", 2 << 20) + "\"}");
    // Each bracket is one more level, so a parser that recurses per level would need 200000 nested
    // calls and could exhaust the stack.
    files.write ("deep.json", juce::String::repeatedString ("[", 200000) + juce::String::repeatedString ("]", 200000));

    const auto entries = VORELProcessor::readUserPresets (files.folder);
    // An array is no preset object, whatever the framework's isObject says.
    EXPECT_EQ (namesOf (entries).joinIntoString (","), "Ay,Bee,noname");
    for (const auto& e : entries)
    {
        // A.json says "Vo", but a user preset's category is "User" whatever its file says.
        EXPECT_EQ (e.category, "User");
        EXPECT_FALSE (e.factory);
        EXPECT_EQ (juce::File (e.file).getParentDirectory(), files.folder);
    }
    EXPECT_TRUE (VORELProcessor::readUserPresets (files.folder.getChildFile ("missing")).empty());

    // A processor built now lists them after the factory programs.
    VORELProcessor p;
    const int factory = factoryCount (p);
    EXPECT_EQ (p.getNumPrograms(), factory + 3);
    EXPECT_EQ (p.getProgramName (factory), "Ay");
    EXPECT_EQ (p.getProgramName (factory + 2), "noname");
}

TEST (UserPresets, HostileFilesAreNamedWithTheirReasonAndNeverTakeTheInstrumentDown)
{
    UserPresetFiles files;
    writeHostilePresets (files.folder);
    files.write ("fine.json", R"({"name": "Fine", "params": {"volume": 0.25}})");

    juce::StringArray unreadable;
    const auto entries = VORELProcessor::readUserPresets (files.folder, &unreadable);
    EXPECT_EQ (namesOf (entries).joinIntoString (","), "Fine,Broken later,Lead,zero-width");
    for (const auto& f : hostilePresetFiles())
    {
        // An empty reason marks a file that the listing does not report, so there is no message to
        // look for.
        if (*f.reason == 0)
            continue;
        EXPECT_TRUE (std::any_of (unreadable.begin(), unreadable.end(), [&] (const juce::String& s) {
            return s.startsWith (juce::String (f.fileName) + ": " + f.reason);
        })) << f.fileName << " in " << unreadable.joinIntoString ("; ");
    }
    const auto hostile = hostilePresetFiles();
    // The loop above finds each expected message; the equal count shows that there are no others,
    // such as one for fine.json.
    EXPECT_EQ (unreadable.size(), std::count_if (hostile.begin(), hostile.end(), [] (const HostileFile& f) { return *f.reason != 0; }));
    // Nothing of the presets is held until one is loaded.
    for (const auto& e : entries)
        EXPECT_TRUE (e.data.isVoid());

    // An instrument starts over them, names them, and loading the one that
    // breaks past its name says why and changes nothing.
    VORELProcessor p;
    EXPECT_EQ (p.copyUnreadablePresets(), unreadable);
    const int factory = factoryCount (p);
    p.setCurrentProgram (factory);
    EXPECT_FLOAT_EQ (valueOf (p, "volume"), 0.25f);
    const auto name = p.getPresetName();
    // The entry after Fine is "Broken later", from named-then-broken.json. Listing reads it far
    // enough to get the name, so the damage only shows when the whole file is loaded.
    p.setCurrentProgram (factory + 1);
    EXPECT_EQ (p.getCurrentProgram(), factory);
    EXPECT_EQ (p.getPresetName(), name);
    EXPECT_TRUE (p.getStatusMessage().startsWith ("Could not load named-then-broken.json: single-quoted strings are not JSON"))
        << p.getStatusMessage();
    EXPECT_TRUE (p.isStatusFailure());

    // A file removed after the listing is refused the same way.
    files.folder.getChildFile ("fine.json").deleteFile();
    // This program is already the current one and the list has not been rescanned, yet selecting
    // it goes back to the file and so notices that it is gone.
    p.setCurrentProgram (factory);
    EXPECT_EQ (p.getStatusMessage(), "Could not load fine.json: the file is gone");
}

TEST (Programs, SelectionLoadsValidEntriesAndTheNumberStaysInTheList)
{
    UserPresetFiles files;
    files.write ("1.json", R"({"name": "One", "params": {"volume": 0.3}})");
    files.write ("2.json", R"({"name": "Two", "params": {"volume": 0.4}})");
    files.write ("3.json", R"({"name": "Three", "params": {"volume": 0.5}})");
    VORELProcessor p;
    const int factory = factoryCount (p);

    p.setCurrentProgram (factory + 2);
    EXPECT_EQ (p.getCurrentProgram(), factory + 2);
    EXPECT_FLOAT_EQ (valueOf (p, "volume"), 0.5f);
    {
        // juce::SpinLock is not re-entrant, so the inner scope gives the lock back before the
        // processor is called again.
        const juce::SpinLock::ScopedLockType lock (p.presetNameLock);
        EXPECT_EQ (p.presetName, "Three");
    }

    // These are the nearest numbers outside the list on either side. Both leave the selection
    // alone, and both are named "Init" instead of reading past an end.
    for (int bad : { -1, p.getNumPrograms() })
    {
        p.setCurrentProgram (bad);
        EXPECT_EQ (p.getCurrentProgram(), factory + 2);
        EXPECT_EQ (p.getProgramName (bad), "Init");
    }

    // A rescan keeps the number while it names an entry, even another one...
    p.setCurrentProgram (factory + 1);
    files.folder.getChildFile ("1.json").deleteFile();
    // The user entries go from One, Two, Three to Two, Three. The selected number, factory + 1,
    // named Two before and names Three now.
    p.rescanUserPresets();
    EXPECT_EQ (p.getNumPrograms(), factory + 2);
    EXPECT_EQ (p.getCurrentProgram(), factory + 1);
    EXPECT_EQ (p.getProgramName (factory + 1), "Three");
    // ...but never one past the end of the list.
    files.folder.getChildFile ("3.json").deleteFile();
    // Only Two is left, at number factory, so factory + 1 is past the end and the selection falls
    // back to 0.
    p.rescanUserPresets();
    EXPECT_EQ (p.getNumPrograms(), factory + 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    // The field is written past any check, so the getter itself has to test the number against the
    // list.
    p.currentProgram = 99; // as an editor might leave it
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

TEST (Programs, WithNoPresetsThereIsOneProgramNamedInit)
{
    VORELProcessor p;
    p.programs.clear();
    p.currentProgram = 0;
    // Any value but the default would do: it shows that selecting program 0 of an empty list loads
    // nothing over the current sound.
    p.setValue ("volume", 0.2f);

    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "Init");
    p.setCurrentProgram (0);
    EXPECT_FLOAT_EQ (valueOf (p, "volume"), 0.2f);
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

TEST (LoadPreset, ResetsPartParametersKeepsGlobalOnesAndAnnouncesIt)
{
    ProcessorRig rig;
    auto& p = rig.p();
    // Starting each parameter at its maximum tells the two outcomes apart wherever the default
    // differs: a reset one goes to its default, a global one stays at the maximum.
    for (const auto& row : qx::fs::hostParams())
        p.setValue (row.id, row.max);
    p.modified = true;

    qx::fs::Preset preset;
    preset.name = "Loaded";
    preset.voice.algorithm = 9;
    preset.params.set ("pan", -0.5);
    preset.params.set ("attack", "12");   // converted to a number
    preset.params.set ("cutoff", std::numeric_limits<double>::infinity()); // cannot be held: default
    preset.params.set ("release", 1e300); // beyond a float: default
    preset.params.set ("output", -12.0);  // global: a preset never sets it
    preset.params.set ("nonsense", 3.0);

    std::vector<std::string> calls;
    p.onVoiceChanged = [&] { calls.push_back ("voice"); };
    p.onFseqChanged = [&] { calls.push_back ("fseq"); };
    p.onPresetLoaded = [&] { calls.push_back ("loaded"); };

    // A note has to be sounding before the load, or the silence checked at the end would prove
    // nothing.
    rig.noteOn (60);
    rig.process();
    p.loadPresetData (preset);

    for (const auto& row : qx::fs::hostParams())
    {
        const std::string id = row.id;
        float expected = row.global ? row.max : row.def;
        if (id == "pan")
            expected = -0.5f;
        if (id == "attack")
            expected = 12.0f;
        EXPECT_FLOAT_EQ (valueOf (p, row.id), expected) << id;
    }
    EXPECT_EQ (p.editVoice.algorithm, 9);
    EXPECT_FALSE (p.modified);
    // Comparing the whole list checks the order and that each callback ran once. "loaded" comes
    // last, when the sequence and the voice have both been announced.
    EXPECT_EQ (calls, (std::vector<std::string> { "fseq", "voice", "loaded" }));
    EXPECT_EQ (p.getCurrentProgram(), 0); // loading a preset is not a program change

    // The reset it pushed silences the sounding note at the next block.
    EXPECT_EQ (peak (rig.process()), 0.0f);
    EXPECT_EQ (p.activeVoices.load(), 0);
}

TEST (LoadPreset, SequencesAndTheirLoopPoints)
{
    VORELProcessor p;
    p.fseqLibrary = { testSequence ("Vowels AEIOU", 60, 20, 40) };

    // An own sequence's loop, clamped into its frames, becomes the part's.
    p.setFseq (testSequence ("Own", 100, 10, 300), {});
    // The sequence has 100 frames and asks for a loop from 10 to 300. The end is clamped to the
    // last frame, 99.
    EXPECT_EQ (valueOf (p, "fseq_lp_start"), 10.0f);
    EXPECT_EQ (valueOf (p, "fseq_lp_end"), 99.0f);
    EXPECT_TRUE (p.fseqRef.isEmpty());

    // A library sequence leaves the loop parameters alone.
    p.setFseqFromLibrary (0);
    EXPECT_EQ (p.fseqRef, "Vowels AEIOU");
    EXPECT_EQ (valueOf (p, "fseq_lp_end"), 99.0f);

    // A preset's own loop points win over its sequence's.
    qx::fs::Preset own;
    own.fseqData = testSequence ("Embedded", 80, 10, 50);
    own.params.set ("fseq_lp_start", 5);
    p.loadPresetData (own);
    EXPECT_EQ (p.currentFseq, own.fseqData);
    // Each loop point is decided by itself: the start is the preset's 5, and the end, which the
    // preset does not set, is the sequence's 50.
    EXPECT_EQ (valueOf (p, "fseq_lp_start"), 5.0f);
    EXPECT_EQ (valueOf (p, "fseq_lp_end"), 50.0f);

    // A preset naming a library sequence keeps its own values or the defaults.
    qx::fs::Preset named;
    named.fseq = "Vowels AEIOU";
    named.fseqData = testSequence ("Ignored", 10);
    p.loadPresetData (named);
    // The name wins over the embedded sequence when the library has it. The library sequence's own
    // loop, 20 to 40, is not taken, so both points go back to 0.
    EXPECT_EQ (p.currentFseq, p.fseqLibrary[0]);
    EXPECT_EQ (valueOf (p, "fseq_lp_start"), 0.0f);
    EXPECT_EQ (valueOf (p, "fseq_lp_end"), 0.0f);

    // A name the library lacks falls back to the own sequence, then to none.
    named.fseq = "vowels aeiou"; // names are case-sensitive
    p.loadPresetData (named);
    EXPECT_EQ (p.currentFseq.name, "Ignored");
    named.fseqData = {};
    p.loadPresetData (named);
    EXPECT_EQ (p.currentFseq, qx::fs::FseqData());
    EXPECT_TRUE (p.fseqRef.isEmpty());
}

TEST (LibraryAndValues, LookupsAndOutOfRangeRequestsChangeNothing)
{
    VORELProcessor p;
    p.fseqLibrary = { testSequence ("Vowels AEIOU", 10), testSequence ("Ooh Aah", 12) };
    EXPECT_EQ (p.libraryIndexOf ("Vowels AEIOU"), 0);
    EXPECT_EQ (p.libraryIndexOf ("Ooh Aah"), 1);
    EXPECT_EQ (p.libraryIndexOf ("vowels aeiou"), -1);
    EXPECT_EQ (p.libraryIndexOf (""), -1);

    int announced = 0;
    p.onFseqChanged = [&] { ++announced; };
    const auto current = p.currentFseq;
    // With two sequences the valid indices are 0 and 1, so 2 is the first one past the end.
    p.setFseqFromLibrary (2);
    p.setFseqFromLibrary (-1);
    EXPECT_EQ (announced, 0);
    EXPECT_EQ (p.currentFseq, current);

    const auto before = valueOf (p, "volume");
    p.setValue ("no_such_id", 1.0f);
    EXPECT_EQ (valueOf (p, "volume"), before);

    p.setValue ("voices", 99.0f); // clamped into the range
    EXPECT_EQ (valueOf (p, "voices"), 32.0f);
    // NaN compares false with both ends of a range, so clamping alone cannot be relied on to catch
    // it. The volume reads its default, 0.75.
    p.setValue ("volume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (valueOf (p, "volume"), 0.75f);
}
