// Cost of the effects chain per second of 48 kHz stereo audio, with every
// stage on: an insertion, a variation, the reverb, the high-pass, the shelves
// (away from 0 dB) and the limiter (driven). Run by hand on a Release build.

#include "core/effects/Effects.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace
{

constexpr float sampleRate = 48000.0f;
constexpr int seconds = 10;

const char* const insertionNames[] { "Thru", "Distortion", "Overdrive", "Amp Sim", "Auto Wah",
                                     "Phaser", "Rotary Sp", "Lo-Fi", "Compressor" };
const char* const variationNames[] { "No Effect", "Chorus", "Celeste", "Flanger", "Symphonic", "Ens Detune",
                                     "Tremolo", "Auto Pan", "Delay L,R", "Echo", "Cross Delay" };

// Milliseconds of processing per second of audio; the best of three runs.
double costPerSecond (const qx::fs::FxParams& fx, const std::vector<float>& source)
{
    qx::fs::Effects effects;
    effects.prepare (sampleRate);
    std::vector<float> l (qx::fs::Effects::maxBlock), r (qx::fs::Effects::maxBlock);
    const int total = seconds * (int) sampleRate;

    double best = 1e30;
    for (int run = 0; run < 3; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int at = 0; at < total; at += qx::fs::Effects::maxBlock)
        {
            const int n = std::min (qx::fs::Effects::maxBlock, total - at);
            const auto from = source.begin() + (at % (int) sampleRate);
            std::copy (from, from + n, l.begin());
            std::copy (from, from + n, r.begin());
            effects.process (l.data(), r.data(), n, fx);
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min (best, took.count() / seconds);
    }
    return best;
}

qx::fs::FxParams allOn (int insertion, int variation)
{
    qx::fs::FxParams fx;
    fx.ins_type = insertion;
    fx.ins_amount = 0.7f;
    fx.ins_mix = 0.8f;
    fx.var_type = variation;
    fx.var_depth = 0.6f;
    fx.var_send = 0.5f;
    fx.var_to_rev = 0.3f;
    fx.rev_type = 1;
    fx.rev_send = 0.4f;
    fx.eq_low = 3.0f;
    fx.eq_high = -2.0f;
    return fx;
}

} // namespace

int main()
{
    // One second of loud noise (plus room for a chunk), looped: the limiter
    // and every envelope stay busy.
    std::vector<float> source ((size_t) sampleRate + qx::fs::Effects::maxBlock);
    std::minstd_rand rng (1);
    std::uniform_real_distribution<float> noise (-0.9f, 0.9f);
    for (auto& s : source)
        s = noise (rng);

    std::printf ("Effects chain, 48 kHz stereo, 256-sample chunks: ms of CPU per second of audio\n");
    std::printf ("(every row also runs the Hall1 reverb, high-pass, shelves and limiter)\n\n");

    double worst = 0.0;
    for (int i = 1; i <= 8; ++i)
    {
        const double ms = costPerSecond (allOn (i, 1), source);
        worst = std::max (worst, ms);
        std::printf ("  insertion %-11s + Chorus     %7.3f ms/s\n", insertionNames[i], ms);
    }
    for (int v = 1; v <= 10; ++v)
    {
        const double ms = costPerSecond (allOn (1, v), source);
        worst = std::max (worst, ms);
        std::printf ("  Distortion + variation %-11s %7.3f ms/s\n", variationNames[v], ms);
    }
    const double base = costPerSecond (allOn (0, 0), source);
    std::printf ("\n  reverb, DC, shelves, limiter only  %7.3f ms/s\n", base);
    std::printf ("  worst full chain                   %7.3f ms/s  (%.2f %% of one core)\n", worst, worst / 10.0);
    return 0;
}
