// Time to refuse each hostile plugin state a damaged or forged project may
// hand back (tests/support/HostileStates.h; the tests check that each is
// refused and changes nothing). A host restores on its own thread while it
// opens a project, and waits for it. Target: each at most 100 ms on one core.
//   bench_state --benchmark_repetitions=3

#include "processor/VORELProcessor.h"
#include "tests/support/HostileStates.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

void restoreHostile (benchmark::State& state, const juce::MemoryBlock& blob)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    VORELProcessor p;
    for (auto _ : state)
        p.setStateInformation (blob.getData(), (int) blob.getSize());
}

} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    std::vector<std::pair<const char*, juce::MemoryBlock>> states;
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        VORELProcessor source;
        juce::MemoryBlock good;
        source.getStateInformation (good);
        states = vorel::test::hostileStates (good);
    }
    for (const auto& [what, blob] : states)
        benchmark::RegisterBenchmark ((std::string ("restore/") + what).c_str(), restoreHostile, blob)
            ->Unit (benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
