// A user preset folder of 2,000 presets, each with its own 512-frame
// sequence (about 33 kB, 67 MB in all): what it adds to the start of every
// instance, in time and in heap held afterwards, and how long "Save as..."
// keeps the editor waiting with that folder.
//   bench_presets --benchmark_repetitions=3
// Counters: heapMB = heap the instance (or the listing) holds afterwards.
// For comparison, readEveryPresetWhole lists the folder as it was listed
// before: every file parsed whole and kept.

#include "core/model/HostParams.h"
#include "core/model/JsonParse.h"
#include "core/preset/PresetFile.h"
#include "editor/pages/PresetSave.h"
#include "processor/VORELProcessor.h"
#include "tests/support/TestSequences.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <memory>
#include <vector>

namespace
{
constexpr int presetCount = 2000;

struct Folders
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("vorel-bench-presets", "", false);
    juce::File full = root.getChildFile ("full");
    juce::File empty = root.getChildFile ("empty");

    Folders()
    {
        const auto folder = full.getChildFile ("Quenloft/VOREL/Presets");
        folder.createDirectory();
        empty.createDirectory();
        std::vector<float> values;
        for (const auto& row : qx::fs::hostParams())
            values.push_back (row.def);
        // One preset's text, written 2,000 times under other names.
        const auto seq = vorel::test::testSequence ("Spoken", 512, 0, 511);
        const auto text = qx::fs::presetFileText (
            qx::fs::makeUserPreset ("Bench preset NAME", qx::fs::VoiceData(), values.data(), {}, seq));
        for (int i = 0; i < presetCount; ++i)
        {
            const auto name = "Bench preset " + juce::String (i).paddedLeft ('0', 4);
            folder.getChildFile (name + ".json").replaceWithText (text.replace ("Bench preset NAME", name));
        }
    }
    ~Folders() { root.deleteRecursively(); }

    static Folders& get()
    {
        static Folders folders;
        return folders;
    }
};

void useConfig (const juce::File& config)
{
    ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
}

// Live heap bytes: the sanitizer's allocator keeps its own count (glibc's
// would stay at zero under it).
double heapInUse()
{
   #if defined(__SANITIZE_ADDRESS__)
    return (double) __sanitizer_get_current_allocated_bytes();
   #else
    return (double) mallinfo2().uordblks;
   #endif
}

void startInstance (benchmark::State& state, const juce::File& config)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    useConfig (config);
    double held = 0.0;
    for (auto _ : state)
    {
        const double before = heapInUse();
        auto p = std::make_unique<VORELProcessor>();
        held = heapInUse() - before;
        benchmark::DoNotOptimize (p->getNumPrograms());
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
    state.counters["heapMB"] = held / (1024.0 * 1024.0);
}

void startWith2000Presets (benchmark::State& state)
{
    startInstance (state, Folders::get().full);
}

void startWithEmptyFolder (benchmark::State& state)
{
    startInstance (state, Folders::get().empty);
}

void listNames (benchmark::State& state)
{
    const auto folder = Folders::get().full.getChildFile ("Quenloft/VOREL/Presets");
    double held = 0.0;
    for (auto _ : state)
    {
        const double before = heapInUse();
        auto entries = VORELProcessor::readUserPresets (folder);
        held = heapInUse() - before;
        benchmark::DoNotOptimize (entries.size());
    }
    state.counters["heapMB"] = held / (1024.0 * 1024.0);
}

void readEveryPresetWhole (benchmark::State& state)
{
    const auto folder = Folders::get().full.getChildFile ("Quenloft/VOREL/Presets");
    double held = 0.0;
    for (auto _ : state)
    {
        const double before = heapInUse();
        std::vector<juce::var> kept;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.json"))
            kept.push_back (qx::fs::json::parse (file.loadFileAsString()));
        held = heapInUse() - before;
        benchmark::DoNotOptimize (kept.size());
    }
    state.counters["heapMB"] = held / (1024.0 * 1024.0);
}

void saveAsWith2000Presets (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    useConfig (Folders::get().full);
    VORELProcessor p;
    int k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (qx::fs::ui::saveUserPreset (p, "Saved " + juce::String (k++ % 4)));
    for (int i = 0; i < 4; ++i)
        qx::fs::userPresetFolder().getChildFile ("Saved " + juce::String (i) + ".json").deleteFile();
}

} // namespace

BENCHMARK (startWithEmptyFolder)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (startWith2000Presets)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (listNames)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (readEveryPresetWhole)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (saveAsWith2000Presets)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK_MAIN();
