// Realtime factor of the engine: seconds of audio rendered per second of CPU
// on one core, at 48 kHz in 256-sample blocks. Three cases: one voice, the
// worst case of 32 voices with all sixteen operators busy, and every factory
// preset holding an eight-note chord through the whole processor (its
// sequence, filter and effects). Run by hand on a Release build:
//   build/bench/bench_engine
// For instruction counts per operator and sample, one form at a time:
//   valgrind --tool=callgrind --toggle-collect='*countedRender*' build/bench/bench_engine count FORM [VOICES]
// with FORM sine, all1, all2, odd1, odd2, res1, res2, frmt, noise or worst
// and 32 voices unless given; divide the instructions by the
// operator-samples the program prints.

#include "core/engine/Synth.h"
#include "core/model/JsonParse.h"
#include "processor/VORELProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{
constexpr double fs = 48000.0;
constexpr int block = 256;
// The machine is shared: the best of several runs is the engine's own speed,
// the median shows how much the others got in the way.
constexpr int runs = 5;

double cpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1e-9;
}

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

// Eight voiced operators of one form heard side by side (no modulation, no
// sequence), or with form < 0 the eight unvoiced operators alone.
qx::fs::VoiceData oneFormVoice (int form)
{
    qx::fs::VoiceData v;
    v.algorithm = 0; // every operator a carrier
    v.feedback = 0;
    for (int k = 0; k < 8; ++k)
    {
        auto& o = v.ops[(std::size_t) k];
        o.level = form >= 0 ? 99 : 0;
        o.form = std::max (form, 0);
        o.coarse = 1 + k;
        o.bwRes = 20;
        o.skirt = k % 8;
        auto& n = v.nops[(std::size_t) k];
        n.level = form < 0 ? 99 : 0;
        n.coarse = 14 + k;
        n.bandwidth = 10 * k;
        n.resonance = k;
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

struct EngineCase
{
    qx::fs::Synth synth;
    qx::fs::VoiceData voice;
    qx::fs::FseqData seq;

    EngineCase (const qx::fs::VoiceData& v, int voices, bool withSequence) : voice (v)
    {
        synth.prepare (fs, block);
        synth.part.voices = 32;
        if (withSequence)
        {
            seq = busySequence();
            synth.part.fseq = true;
            synth.part.fseq_smooth = true;
        }
        for (int i = 0; i < voices; ++i)
            synth.engine.noteOn (36 + i, 100, voice, synth.part);
    }

    void render (int blocks)
    {
        const qx::fs::FseqData* s = seq.frames.empty() ? nullptr : &seq;
        for (int b = 0; b < blocks; ++b)
            synth.engine.process (synth.bufL.data(), synth.bufR.data(), block, voice, s, synth.part);
    }

    int sounding() const
    {
        return (int) std::count_if (synth.engine.voices.begin(), synth.engine.voices.end(),
                                    [] (const auto& v) { return v.active; });
    }
};

double engineFactor (int voices, double audioSeconds)
{
    const juce::ScopedNoDenormals noDenormals; // as the processor renders
    EngineCase c (busyVoice(), voices, true);
    c.render (50); // warm up: tables, caches, the attack

    const int blocks = (int) (audioSeconds * fs / block);
    const double start = cpuSeconds();
    c.render (blocks);
    const double cpu = cpuSeconds() - start;

    if (c.sounding() != voices)
        std::printf ("  (warning: %d voices sounding, expected %d)\n", c.sounding(), voices);
    if (! std::isfinite (c.synth.bufL[0]))
        std::printf ("  (warning: output not finite)\n");
    return (double) blocks * block / fs / cpu;
}

// A factory preset holding an eight-note chord through the whole processor.
double presetFactor (const juce::File& file, double audioSeconds)
{
    VORELProcessor p;
    p.prepareToPlay (fs, block);
    p.loadPresetData (qx::fs::presetFromJson (qx::fs::json::parse (file.loadFileAsString())));

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer chord, none;
    for (int note : { 48, 52, 55, 59, 60, 64, 67, 71 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    p.processBlock (buffer, chord);
    for (int b = 0; b < 20; ++b)
        p.processBlock (buffer, none);

    const int blocks = (int) (audioSeconds * fs / block);
    const double start = cpuSeconds();
    for (int b = 0; b < blocks; ++b)
        p.processBlock (buffer, none);
    const double cpu = cpuSeconds() - start;
    return (double) blocks * block / fs / cpu;
}

struct Spread
{
    double best, median;
};

template <typename Run>
Spread spread (Run&& run)
{
    std::vector<double> factors;
    for (int i = 0; i < runs; ++i)
        factors.push_back (run());
    std::sort (factors.begin(), factors.end());
    return { factors.back(), factors[factors.size() / 2] };
}

void reportEngine()
{
    for (int voices : { 1, 32 })
    {
        const auto s = spread ([voices] { return engineFactor (voices, voices == 1 ? 20.0 : 4.0); });
        std::printf ("%-34s realtime factor: best %8.2f x, median %8.2f x\n",
                     voices == 1 ? "1 voice" : "32 voices, all operators", s.best, s.median);
    }
}

void reportPresets()
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    const juce::File folder (juce::String (VOREL_SOURCE_DIR) + "/resources/presets");
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.json");
    files.sort();
    double sumBest = 0.0, sumMedian = 0.0, sumCost = 0.0;
    for (const auto& f : files)
    {
        const auto s = spread ([&f] { return presetFactor (f, 2.0); });
        std::printf ("  %-32s best %8.2f x, median %8.2f x\n", f.getFileNameWithoutExtension().toRawUTF8(), s.best,
                     s.median);
        sumBest += s.best;
        sumMedian += s.median;
        sumCost += 1.0 / s.best;
    }
    const auto n = (double) std::max (1, files.size());
    std::printf ("%-34s realtime factor: best %8.2f x, median %8.2f x (mean of %d presets)\n",
                 "factory presets, 8-note chord", sumBest / n, sumMedian / n, files.size());
    // The factor of playing all of them one after another (the slow ones weigh more).
    std::printf ("%-34s realtime factor: best %8.2f x (harmonic mean)\n", "", n / sumCost);
}

// Under callgrind only this function is counted.
__attribute__ ((noinline)) void countedRender (EngineCase& c, int blocks)
{
    c.render (blocks);
}

int count (const char* form, int voices)
{
    static const char* const forms[] = { "sine", "all1", "all2", "odd1", "odd2", "res1", "res2", "frmt" };
    const bool worst = std::strcmp (form, "worst") == 0;
    int f = -1;
    for (int i = 0; i < 8; ++i)
        if (std::strcmp (form, forms[i]) == 0)
            f = i;
    if (! worst && f < 0 && std::strcmp (form, "noise") != 0)
        return 2;

    const juce::ScopedNoDenormals noDenormals;
    EngineCase c (worst ? busyVoice() : oneFormVoice (f), std::clamp (voices, 1, 32), worst);
    c.render (20);
    const int blocks = (int) (fs / block);
    countedRender (c, blocks);
    const int operators = worst ? 16 : 8;
    std::printf ("%s: %d voices sounding, %lld operator-samples\n", form, c.sounding(),
                 (long long) c.sounding() * operators * blocks * block);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp (argv[1], "count") == 0)
        return count (argv[2], argc == 4 ? std::atoi (argv[3]) : 32);
    reportEngine();
    reportPresets();
    return 0;
}
