// Time to analyse the longest excerpt the instrument reads (4.2 s at
// 44.1 kHz) into a Formant Sequence. Target: at most 50 ms on one core.
//   bench_analysis --benchmark_repetitions=5   (report best and median)

#include "processor/analysis/Analysis.h"
#include "tests/support/SyntheticVoice.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 44100;
constexpr double seconds = 4.2;

// Two vowels at two wavering, jittered pitches with breath noise, then a
// pause: voiced, noisy and silent frames as in a spoken phrase.
std::vector<float> phrase()
{
    auto a = testsignal::voice ({ .sampleRate = sampleRate, .seconds = 1.6, .pitch = 130, .drift = 0.03, .jitter = 0.01,
                                  .formants = { { 730, 90 }, { 1090, 110 }, { 2440, 170 }, { 3400, 250 } } });
    const auto i = testsignal::voice ({ .sampleRate = sampleRate, .seconds = 1.6, .pitch = 180, .drift = 0.03, .jitter = 0.01,
                                        .formants = { { 270, 60 }, { 2290, 100 }, { 3010, 170 }, { 3700, 250 } } });
    a.insert (a.end(), i.begin(), i.end());
    a.resize ((size_t) (sampleRate * seconds), 0.0f);
    const auto breath = testsignal::noise (a.size(), 0.02f);
    for (size_t k = 0; k < a.size(); ++k)
        a[k] += breath[k];
    return a;
}

void analysePhrase (benchmark::State& state)
{
    const auto samples = phrase();
    for (auto _ : state)
        benchmark::DoNotOptimize (qx::fs::analyze (samples, (float) sampleRate, "phrase"));
}

// Digital silence: nothing to find, so every frame costs the searches alone.
void analyseSilence (benchmark::State& state)
{
    const std::vector<float> samples ((size_t) (sampleRate * seconds), 0.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize (qx::fs::analyze (samples, (float) sampleRate, "silence"));
}
} // namespace

BENCHMARK (analysePhrase)->Unit (benchmark::kMillisecond);
BENCHMARK (analyseSilence)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
