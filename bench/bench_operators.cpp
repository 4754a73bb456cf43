// Cost of one voiced and one unvoiced operator per sample, driven as the
// engine drives a voice alone: set up once per 16-sample control block (an
// unvoiced operator's band once, its centre per block), ticked every sample
// with the tables fetched once. Three figures per kind: one operator alone with its set-up, its
// ticks alone, and one operator's share when eight run side by side as in a
// voice (where independent operators overlap in the processor).
// Run a Release build: build-rel/bench/bench_operators

#include "core/dsp/FormOperator.h"
#include "core/dsp/NoiseOperator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr float fs = 48000.0f;
constexpr int blockSize = 16;
constexpr int samplesPerRun = 48000 * 5;
constexpr int runs = 7;

volatile float sink = 0.0f;

struct Shape
{
    const char* name;
    int form;
    float f, grainHz;
    int bwRes;
    float bandwidthHz;
    int skirt;
};

struct Band
{
    const char* name;
    float centre;
    int band, skirt, resonance;
    qx::fs::NoiseOperator::Band shape {}; // worked out once, as the engine does per render call
};

// A modulation input that does not depend on the operator's own output, as
// from a modulator earlier in the algorithm.
const std::vector<float>& modulation()
{
    static const std::vector<float> pm = [] {
        std::vector<float> v (blockSize * 64);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = 0.3f * static_cast<float> (static_cast<int> (i % 37) - 18) / 18.0f;
        return v;
    }();
    return pm;
}

// A slow vibrato keeps the set-up honest: its inputs change every block.
float wobble (int block)
{
    return 1.0f + 0.002f * static_cast<float> (block % 64);
}

void setup (qx::fs::FormOperator& op, const Shape& s, int block, int k)
{
    const float w = wobble (block) * (1.0f + 0.13f * static_cast<float> (k));
    op.setup (s.form, s.f * w, s.grainHz * w, s.bwRes, s.bandwidthHz, s.skirt, fs);
}

void setup (qx::fs::NoiseOperator& op, const Band& b, int block, int k)
{
    op.setup (b.shape, b.centre * wobble (block) * (1.0f + 0.13f * static_cast<float> (k)), fs);
}

float tick (const qx::fs::Tables& t, qx::fs::FormOperator& op, float pm) { return op.tick (t, pm); }
float tick (const qx::fs::Tables& t, qx::fs::NoiseOperator& op, float) { return op.tick (t); }

// Median nanoseconds per operator and sample over several runs of `count`
// operators, each set up every block when everyBlock is true.
template <typename Op, typename Settings>
double nsPerSample (const Settings& settings, int count, bool everyBlock)
{
    std::array<Op, 8> ops {};
    for (int k = 0; k < count; ++k)
    {
        if constexpr (requires { ops[0].seed; })
            ops[(size_t) k].seed = 659918u + 7919u * (unsigned) k;
        setup (ops[(size_t) k], settings, 0, k);
    }
    const float* pm = modulation().data();
    const qx::fs::Tables& tables = qx::fs::Tables::get();

    std::vector<double> results;
    for (int r = 0; r < runs; ++r)
    {
        float acc = 0.0f;
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < samplesPerRun / blockSize; ++b)
        {
            if (everyBlock)
                for (int k = 0; k < count; ++k)
                    setup (ops[(size_t) k], settings, b, k);
            const float* in = pm + (b % 64) * blockSize;
            for (int i = 0; i < blockSize; ++i)
                for (int k = 0; k < count; ++k)
                    acc += tick (tables, ops[(size_t) k], in[i]);
        }
        const auto end = std::chrono::steady_clock::now();
        sink = sink + acc;
        results.push_back (std::chrono::duration<double, std::nano> (end - start).count() / samplesPerRun / count);
    }
    std::sort (results.begin(), results.end());
    return results[results.size() / 2];
}

template <typename Op, typename Settings>
void report (const Settings& s)
{
    std::printf ("  %-20s %6.2f %12.2f %14.2f\n", s.name,
                 nsPerSample<Op> (s, 1, true), nsPerSample<Op> (s, 1, false), nsPerSample<Op> (s, 8, true));
}
} // namespace

int main()
{
    std::printf ("Operator cost in ns per sample (median of %d runs of %d samples, set-up every %d samples)\n",
                 runs, samplesPerRun, blockSize);
    std::printf ("  %-20s %6s %12s %14s\n", "", "alone", "ticks alone", "in a voice of 8");
    for (const Shape& s : { Shape { "voiced sine", 0, 440.0f, 0.0f, 0, 0.0f, 0 },
                            Shape { "voiced all1", 1, 220.0f, 0.0f, 0, 0.0f, 3 },
                            Shape { "voiced odd2", 4, 220.0f, 0.0f, 0, 0.0f, 3 },
                            Shape { "voiced res1", 5, 220.0f, 0.0f, 4, 0.0f, 3 },
                            Shape { "voiced frmt", 7, 800.0f, 220.0f, 0, 120.0f, 3 } })
        report<qx::fs::FormOperator> (s);
    for (Band b : { Band { "unvoiced noise", 2000.0f, 30, 0, 0 }, Band { "unvoiced noise+tone", 2000.0f, 30, 2, 6 } })
    {
        b.shape = qx::fs::NoiseOperator::bandShape (b.band, b.skirt, b.resonance, fs);
        report<qx::fs::NoiseOperator> (b);
    }
    return 0;
}
