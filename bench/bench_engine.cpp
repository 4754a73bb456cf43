// Realtime factor of the engine: seconds of audio rendered per second of CPU
// on one core, at 48 kHz in 256-sample blocks, for one voice and for 32
// voices with every operator busy. Run by hand on a Release build.

#include "core/engine/Synth.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
double cpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1e-9;
}

struct Scenario
{
    const char* name;
    int voices;
};

qx::fs::VoiceData busyVoice()
{
    qx::fs::VoiceData v;
    v.algorithm = 21; // modulators and carriers, a feedback path
    v.feedback = 5;
    v.lfo1Pmd = 20;
    v.lfo1Amd = 20;
    v.lfo1FilterDepth = 30;
    v.lfo2FilterDepth = 30;
    v.cutoff = 100;
    v.resonance = 30;
    for (int k = 0; k < 8; ++k)
    {
        auto& o = v.ops[(std::size_t) k];
        o.level = 99;
        o.form = k;           // every form once
        o.fseq = k % 2 == 0;  // half of them from the sequence
        o.fseqTrack = k;
        o.pitchMod = 3;
        o.ampMod = 2;
        o.bwRes = 40;
        o.skirt = k % 8;
        auto& n = v.nops[(std::size_t) k];
        n.level = 99;
        n.fseq = k % 2 == 1;
        n.mode = k % 3;
        n.resonance = k;
        n.coarse = 14 + k;
    }
    return v;
}

qx::fs::FseqData busySequence()
{
    qx::fs::FseqData s;
    s.name = "Bench";
    s.frames.resize (256);
    for (std::size_t i = 0; i < s.frames.size(); ++i)
    {
        auto& f = s.frames[i];
        f.pitch = 110.0f + (float) (i % 40);
        for (std::size_t t = 0; t < 8; ++t)
        {
            f.vFreq[t] = 300.0f * (float) (t + 1) + (float) i;
            f.nFreq[t] = 900.0f * (float) (t + 1) - (float) i;
            f.vLevel[t] = (std::uint8_t) (100 + (i + t) % 27);
            f.nLevel[t] = (std::uint8_t) (90 + (i * 3 + t) % 37);
        }
    }
    s.loopStart = 40;
    s.loopEnd = 200;
    return s;
}

double realtimeFactor (int voices, double audioSeconds)
{
    constexpr double fs = 48000.0;
    constexpr int block = 256;
    const juce::ScopedNoDenormals noDenormals; // as the processor renders
    qx::fs::Synth synth;
    synth.prepare (fs, block);
    synth.part.voices = 32;
    synth.part.fseq = true;
    synth.part.fseq_smooth = true;
    const auto voice = busyVoice();
    const auto seq = busySequence();
    for (int i = 0; i < voices; ++i)
        synth.engine.noteOn (36 + i, 100, voice, synth.part);

    float* l = synth.bufL.data();
    float* r = synth.bufR.data();
    const int blocks = (int) (audioSeconds * fs / block);
    // Warm up (tables, caches, the attack).
    for (int b = 0; b < 50; ++b)
        synth.engine.process (l, r, block, voice, &seq, synth.part);

    const double start = cpuSeconds();
    float sink = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        synth.engine.process (l, r, block, voice, &seq, synth.part);
        sink += l[0];
    }
    const double cpu = cpuSeconds() - start;

    int sounding = 0;
    for (const auto& v : synth.engine.voices)
        sounding += v.active ? 1 : 0;
    if (sounding != voices)
        std::printf ("  (warning: %d voices sounding, expected %d)\n", sounding, voices);
    if (sink != sink)
        std::printf ("  (warning: output not finite)\n");
    return (double) blocks * block / fs / cpu;
}
} // namespace

int main()
{
    // The machine is shared: the best of several runs is the engine's own
    // speed, the median shows how much the others got in the way.
    constexpr int runs = 7;
    const Scenario scenarios[] = { { "1 voice", 1 }, { "32 voices, all operators", 32 } };
    for (const auto& s : scenarios)
    {
        std::vector<double> factors;
        for (int i = 0; i < runs; ++i)
            factors.push_back (realtimeFactor (s.voices, s.voices == 1 ? 20.0 : 4.0));
        std::sort (factors.begin(), factors.end());
        std::printf ("%-28s realtime factor: best %8.2f x, median %8.2f x\n", s.name, factors.back(),
                     factors[factors.size() / 2]);
    }
    return 0;
}
