#include "FactorySequences.h"
#include "KeyboardReport.h"
#include "PresetRender.h"
#include "SequenceResource.h"
#include "SoundReport.h"
#include "TrackReport.h"
#include "core/model/JsonParse.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <iostream>

// vorel_factory: makes the factory resources (tools/make-factory.sh runs it).
//   sequences <recordings folder> <output folder>   writes fNN_*.json
//   tracks <resource.json> [every nth frame]        prints a sequence's tracks
//   render <output folder> <preset.json>...          plays each preset's demo
//                                                    into a WAV and prints
//                                                    its measures
//   speak <output folder> [--dry] <preset.json>...   each talking preset says
//                                                    its sequence's words on
//                                                    the sequence's own note
//   keyboard <preset.json>...                        the demo's loudness, the
//                                                    peaks of chords struck
//                                                    hard and single notes'
//                                                    levels

namespace
{
using namespace qx::fs::factory;

int makeSequences (const juce::File& recordings, const juce::File& out)
{
    out.createDirectory();
    int failures = 0;
    for (const auto& item : sequenceItems())
    {
        const auto built = buildSequence (item, recordings);
        std::cout << item.resource << ": " << built.note << "\n";
        if (built.problem.isNotEmpty())
        {
            std::cerr << "  " << built.problem << "\n";
            ++failures;
            continue;
        }
        out.getChildFile (juce::String (item.resource) + ".json").replaceWithText (sequenceResourceText (built.seq));
        std::cout << "  " << sequenceSummary (built.seq) << "\n";
    }
    return failures == 0 ? 0 : 1;
}

int printTracks (const juce::File& file, int everyNth)
{
    const auto seq = readSequenceResource (file);
    std::cout << sequenceSummary (seq) << "\n" << trackTable (seq, everyNth);
    return seq.frames.empty() ? 1 : 0;
}

int renderPresets (const juce::File& out, const juce::Array<juce::File>& presets)
{
    out.createDirectory();
    int failures = 0;
    std::vector<std::pair<double, juce::String>> loudness;
    for (const auto& preset : presets)
    {
        const auto name = preset.getFileNameWithoutExtension();
        const auto sequence = qx::fs::json::parse (preset.loadFileAsString()).getProperty ("fseq", {}).toString();
        const auto played = renderPresetFile (preset, vorel::test::demoVelocity);
        const auto report = describeSound (played.take, played.noteStepShare, renderRate);
        const auto loud = renderPresetFile (preset, 127);
        const auto hard = describeSound (loud.take, loud.noteStepShare, renderRate);
        std::cout << name << " (" << (sequence.isEmpty() ? juce::String ("no sequence") : sequence) << "): "
                  << reportLine (report) << "\n    at velocity 127: peak " << juce::String (hard.peakDb, 1)
                  << " dBFS, limiter " << juce::String (hard.limiterDb, 1) << " dB, note-start step "
                  << juce::String (100.0 * hard.noteStepShare, 1) << " %\n    "
                  << keyboardLine (measureKeyboard (preset), report.loudnessLufs) << "\n";
        loudness.emplace_back (report.loudnessLufs, name);
        if (! writeWav (played.take.audio, renderRate, out.getChildFile (name + ".wav")))
            ++failures;
    }
    if (! loudness.empty())
    {
        const auto [quietest, loudest] = std::minmax_element (loudness.begin(), loudness.end());
        std::cout << "loudness window " << juce::String (loudest->first - quietest->first, 1) << " dB: "
                  << quietest->second << " " << juce::String (quietest->first, 1) << " LUFS to " << loudest->second
                  << " " << juce::String (loudest->first, 1) << " LUFS\n";
    }
    return failures == 0 ? 0 : 1;
}

int speakPresets (const juce::File& out, bool dry, const juce::Array<juce::File>& presets)
{
    out.createDirectory();
    int failures = 0;
    for (const auto& preset : presets)
    {
        const auto take = renderSpokenPhrase (preset, dry);
        if (take.audio.getNumSamples() == 0)
        {
            std::cerr << preset.getFileName() << ": no sequence\n";
            ++failures;
            continue;
        }
        if (! writeWav (take.audio, renderRate, out.getChildFile (preset.getFileNameWithoutExtension() + ".wav")))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// The quick look while voicing: the demo's loudness and peak and the preset
// away from its demo, without the velocity-127 take and the click search.
int checkKeyboard (const juce::Array<juce::File>& presets)
{
    for (const auto& preset : presets)
    {
        const auto played = renderPresetFile (preset, vorel::test::demoVelocity, false);
        const auto report = describeSound (played.take, 0.0, renderRate);
        std::cout << preset.getFileNameWithoutExtension() << ": demo " << juce::String (report.loudnessLufs, 1)
                  << " LUFS, peak " << juce::String (report.peakDb, 1) << " dBFS\n    "
                  << keyboardLine (measureKeyboard (preset), report.loudnessLufs) << "\n";
    }
    return 0;
}

int usage()
{
    std::cerr << "usage: vorel_factory sequences <recordings> <out> | tracks <resource.json> [every]\n"
                 "       vorel_factory render <out> <preset.json>... | keyboard <preset.json>...\n"
                 "       vorel_factory speak <out> [--dry] <preset.json>...\n";
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const juce::StringArray args (argv + 1, argc - 1);
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (args.size() == 3 && args[0] == "sequences")
        return makeSequences (cwd.getChildFile (args[1]), cwd.getChildFile (args[2]));
    if ((args.size() == 2 || args.size() == 3) && args[0] == "tracks")
        return printTracks (cwd.getChildFile (args[1]), args.size() == 3 ? args[2].getIntValue() : 6);
    if (args.size() >= 3 && args[0] == "render")
    {
        juce::Array<juce::File> presets;
        for (int i = 2; i < args.size(); ++i)
            presets.add (cwd.getChildFile (args[i]));
        return renderPresets (cwd.getChildFile (args[1]), presets);
    }
    if (args.size() >= 3 && args[0] == "speak")
    {
        const bool dry = args[2] == "--dry";
        juce::Array<juce::File> presets;
        for (int i = dry ? 3 : 2; i < args.size(); ++i)
            presets.add (cwd.getChildFile (args[i]));
        return speakPresets (cwd.getChildFile (args[1]), dry, presets);
    }
    if (args.size() >= 2 && args[0] == "keyboard")
    {
        juce::Array<juce::File> presets;
        for (int i = 1; i < args.size(); ++i)
            presets.add (cwd.getChildFile (args[i]));
        return checkKeyboard (presets);
    }
    return usage();
}
