// User preset folders of 2,000 presets, each with its own 512-frame
// sequence (about 33 kB, 67 MB in all), and of 20,000 presets with 256-frame
// sequences (about 16 kB, 314 MB): what they add to the start of every
// instance (against startWithEmptyFolder), in time and in heap held
// afterwards; how long "Save as..." keeps the message thread, the Play
// page's refresh that follows it included; and how long a save made by
// another instance keeps the message thread of an open editor whose Play
// page follows the folder. Targets: 2,000 presets add at most 50 ms to the
// start, 20,000 at most 500 ms; Save as and the other instance's save stay
// under 50 ms of the message thread with 20,000. The files are just written,
// so they are in the page cache, as they are for every instance a host
// creates after the first.
//   bench_presets --benchmark_repetitions=3
// Counters: heapMB = heap the instance (or the listing) holds afterwards.
// For comparison, readEveryPresetWhole lists the folder as it was listed
// once: every file parsed whole and kept. otherInstanceSave: the time is
// the longest single stall of the open editor's message thread (a tick of
// its Play page's timer) that one save of the other instance caused, on
// average; worstMs the longest of all, worstCpuMs the most processor time
// one tick took, totalMs what all ticks took together until the list showed
// the new preset, shownAfterMs how long that was (the folder is read
// meanwhile on the preset folder thread). The CPU column of the Save as
// rows is the message thread's own processor time.

#include "core/model/HostParams.h"
#include "core/model/JsonParse.h"
#include "core/preset/PresetFile.h"
#include "editor/pages/PlayPage.h"
#include "editor/pages/PresetSave.h"
#include "processor/VORELProcessor.h"
#include "tests/support/TestSequences.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A config folder whose user preset folder holds `count` presets, each with
// its own sequence of `frames` frames.
juce::File makeConfig (const juce::File& config, int count, int frames)
{
    const auto folder = config.getChildFile ("Quenloft/VOREL/Presets");
    folder.createDirectory();
    std::vector<float> values;
    for (const auto& row : qx::fs::hostParams())
        values.push_back (row.def);
    // One preset's text, written again and again under other names.
    const auto seq = vorel::test::testSequence ("Spoken", frames, 0, frames - 1);
    const auto text = qx::fs::presetFileText (
        qx::fs::makeUserPreset ("Bench preset NAME", qx::fs::VoiceData(), values.data(), {}, seq));
    for (int i = 0; i < count; ++i)
    {
        const auto name = "Bench preset " + juce::String (i).paddedLeft ('0', 5);
        folder.getChildFile (name + ".json").replaceWithText (text.replace ("Bench preset NAME", name));
    }
    return config;
}

struct Folders
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("vorel-bench-presets", "", false);
    juce::File empty = root.getChildFile ("empty");

    Folders() { empty.createDirectory(); }
    ~Folders() { root.deleteRecursively(); }

    // Made on first use: the large folder takes a while to write.
    juce::File full() const
    {
        static const auto config = makeConfig (root.getChildFile ("full"), 2000, 512);
        return config;
    }
    juce::File huge() const
    {
        static const auto config = makeConfig (root.getChildFile ("huge"), 20000, 256);
        return config;
    }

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
    startInstance (state, Folders::get().full());
}

void startWith20000Presets (benchmark::State& state)
{
    startInstance (state, Folders::get().huge());
}

void startWithEmptyFolder (benchmark::State& state)
{
    startInstance (state, Folders::get().empty);
}

void listNames (benchmark::State& state)
{
    const auto folder = Folders::get().full().getChildFile ("Quenloft/VOREL/Presets");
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
    const auto folder = Folders::get().full().getChildFile ("Quenloft/VOREL/Presets");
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

// The calling thread's processor time: on a busy machine the wall time of
// a tick holds the time others ran too.
double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return 1.0e3 * (double) t.tv_sec + 1.0e-6 * (double) t.tv_nsec;
}

// An instance with its editor's Play page on screen, as far as the preset
// list goes: a loaded preset refreshes the page, as the editor does.
struct OpenEditor
{
    VORELProcessor p;
    qx::fs::ui::PlayPage page { p };

    OpenEditor()
    {
        page.setBounds (0, 0, 1600, 720);
        page.setVisible (true);
        p.onPresetLoaded = [this] { page.refresh(); };
    }
    ~OpenEditor() { p.onPresetLoaded = nullptr; }

    bool lists (const juce::String& name)
    {
        for (const auto& e : p.copyPrograms())
            if (e.name == name)
                return true;
        return false;
    }
};

void saveAs (benchmark::State& state, const juce::File& config)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    useConfig (config);
    OpenEditor editor;
    int k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (qx::fs::ui::saveUserPreset (editor.p, "Saved " + juce::String (k++ % 4)));
    for (int i = 0; i < 4; ++i)
        qx::fs::userPresetFolder().getChildFile ("Saved " + juce::String (i) + ".json").deleteFile();
}

void saveAsWith2000Presets (benchmark::State& state)
{
    saveAs (state, Folders::get().full());
}

void saveAsWith20000Presets (benchmark::State& state)
{
    saveAs (state, Folders::get().huge());
}

// Another instance saves a new preset; the open editor's Play page, on
// screen, ticks as its timer would (faster, to keep the run short) until
// its list shows it.
void otherInstanceSave (benchmark::State& state, const juce::File& config)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    useConfig (config);
    OpenEditor open;
    VORELProcessor other;
    using Clock = std::chrono::steady_clock;
    const auto ms = [] (Clock::duration d) { return std::chrono::duration<double, std::milli> (d).count(); };
    int k = 0;
    double total = 0.0, shownAfter = 0.0, worst = 0.0, longestCpu = 0.0;
    for (auto _ : state)
    {
        const auto name = "Other " + juce::String (k++).paddedLeft ('0', 3);
        qx::fs::ui::saveUserPreset (other, name);
        const auto saved = Clock::now();
        double longest = 0.0;
        while (! open.lists (name))
        {
            const auto start = Clock::now();
            const double startCpu = threadCpuMs();
            open.page.timerCallback();
            const auto took = ms (Clock::now() - start);
            longestCpu = std::max (longestCpu, threadCpuMs() - startCpu);
            longest = std::max (longest, took);
            total += took;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        shownAfter += ms (Clock::now() - saved);
        worst = std::max (worst, longest);
        state.SetIterationTime (longest / 1000.0);
    }
    state.counters["totalMs"] = total / (double) k;
    state.counters["shownAfterMs"] = shownAfter / (double) k;
    state.counters["worstMs"] = worst;
    state.counters["worstCpuMs"] = longestCpu;
    for (int i = 0; i < k; ++i)
        qx::fs::userPresetFolder().getChildFile ("Other " + juce::String (i).paddedLeft ('0', 3) + ".json").deleteFile();
}

void otherInstanceSaveWith2000Presets (benchmark::State& state)
{
    otherInstanceSave (state, Folders::get().full());
}

void otherInstanceSaveWith20000Presets (benchmark::State& state)
{
    otherInstanceSave (state, Folders::get().huge());
}

// The machine the figures come from, beside the benchmark library's own
// count of cores and caches.
std::string processorModel()
{
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/cpuinfo").loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith ("model name"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().toStdString();
    return juce::SystemStats::getCpuModel().toStdString();
}

} // namespace

BENCHMARK (startWithEmptyFolder)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (startWith2000Presets)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (startWith20000Presets)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (listNames)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (readEveryPresetWhole)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (saveAsWith2000Presets)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (saveAsWith20000Presets)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (otherInstanceSaveWith2000Presets)->Unit (benchmark::kMillisecond)->Iterations (5)->UseManualTime();
BENCHMARK (otherInstanceSaveWith20000Presets)->Unit (benchmark::kMillisecond)->Iterations (5)->UseManualTime();

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::AddCustomContext ("cpu_model", processorModel());
    benchmark::AddCustomContext ("cores", std::to_string (juce::SystemStats::getNumCpus()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
