/*
 * Renders each scene once on the scalar path and once on every vector path the processor offers,
 * then compares the runs as lists of 32-bit words. A run starts from a shared patch, lets the
 * scene change it and perhaps play on it, then plays a fixed score in calls of uneven length. Its
 * words are the left channel, the right channel and the engine's final state, in that order. Every
 * run builds its own rig, so nothing carries over from one to the next. A separate test checks
 * which path a freshly prepared engine picks.
 */
#include "EngineRig.h"
#include "support/TestSequences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace vorel::test;
using qx::fs::SimdLevel;

// Voices rendered side by side in SIMD groups must sound exactly as each
// voice rendered alone: every sample and every bit of the state they leave.
// Feedback patches diverge chaotically from the smallest difference, so
// anything short of bit for bit shows up as a different sound later on.

namespace
{
struct Scene
{
    const char* name;
    // Runs after the shared patch is in place, so it can override any of it, and may play and
    // render before the common score begins.
    std::function<void (EngineRig&)> setUp;
    // Number of notes in the common score, not the part's voice limit; scenes that leave it out
    // get 32.
    int voices = 32;
};

// Keeps the bit pattern instead of the value: as words 0.0f and -0.0f differ, and a NaN equals an
// identical NaN, neither of which holds when floats are compared.
void append (std::vector<std::uint32_t>& bits, float x)
{
    std::uint32_t u;
    std::memcpy (&u, &x, sizeof u);
    bits.push_back (u);
}

// The running state the render touches, of every voice.
void appendState (std::vector<std::uint32_t>& bits, const qx::fs::Engine& engine)
{
    for (float x : engine.liveLevel)
        append (bits, x);
    // Runs through the voices first and then the tails, where voices that are still fading can
    // live. Inactive ones are written too, which keeps the number of words the same for every run
    // and catches a path that disturbs a voice it should leave alone.
    for (int i = 0; i < 2 * qx::fs::kMaxVoices; ++i)
    {
        const auto& v = i < qx::fs::kMaxVoices ? engine.voices[(size_t) i] : engine.tails[(size_t) (i - qx::fs::kMaxVoices)];
        bits.push_back (v.active ? 1u : 0u);
        for (size_t k = 0; k < 16; ++k)
        {
            append (bits, v.gain[k]);
            append (bits, v.fseqLevel[k]);
        }
        for (const auto& op : v.ops)
        {
            for (const auto& g : op.grains)
            {
                bits.push_back (g.active ? 1u : 0u);
                append (bits, g.time);
                append (bits, g.rate);
                append (bits, g.phase);
            }
            bits.push_back ((std::uint32_t) op.nextGrain);
            bits.push_back ((std::uint32_t) op.oddToggle);
            append (bits, op.clock);
            append (bits, op.phase);
            append (bits, op.out);
        }
        for (const auto& n : v.nops)
        {
            bits.push_back (n.seed);
            for (float x : { n.lp1, n.lp2, n.phase, n.prev, n.out })
                append (bits, x);
        }
        for (float x : v.fbHist)
            append (bits, x);
        for (float x : v.filterState)
            append (bits, x);
        append (bits, v.fadePos);
    }
}

// Blocks of every awkward length: one sample, a partial control block, a
// whole chunk.
void renderUneven (EngineRig& rig, int blocks)
{
    // With control blocks of 16 samples, 100 is six blocks and 4 samples over, 255 is fifteen and
    // 15 over, and 7 and 1 do not fill one. Every call of this function starts again at 256.
    static constexpr int lengths[] = { 256, 7, 100, 16, 1, 255, 33, 64 };
    for (int b = 0; b < blocks; ++b)
        rig.render (lengths[b % 8]);
}

// Notes spread over the keyboard and the velocities, held, then every other
// one released, one after another, so voices end in the middle of calls.
void play (EngineRig& rig, int voices)
{
    // 19 shares no factor with 64, so up to 64 voices get different notes, and a later note-off
    // means exactly one of them. Velocities stay within 20 to 127, never 0, which MIDI reads as a
    // note-off.
    for (int i = 0; i < voices; ++i)
        rig.noteOn (30 + (i * 19) % 64, 20 + (i * 37) % 108);
    renderUneven (rig, 24);
    rig.controller (1, 100);
    rig.midi (juce::MidiMessage::pitchWheel (1, 11000));
    for (int i = 0; i < voices; i += 2)
    {
        rig.noteOff (30 + (i * 19) % 64);
        // The gap between releases varies from 1 to 5 blocks: 256 samples after the first, 256 + 7
        // + 100 = 363 after the second.
        renderUneven (rig, 1 + i % 5);
    }
    renderUneven (rig, 24);
}

std::vector<std::uint32_t> render (const Scene& scene, SimdLevel level)
{
    EngineRig rig;
    // Must come after the constructor, whose prepare chooses a path itself.
    rig.engine().simd = level;
    rig.part().voices = 32;
    rig.fseq = makeSequence (40);
    rig.part().fseq = true;
    rig.part().fseq_smooth = true;
    rig.voice.lfo1Pmd = 30;
    rig.voice.lfo1Amd = 40;
    rig.voice.lfo1Fmd = 30;
    rig.voice.lfo1FilterDepth = 40;
    rig.voice.resonance = 60;
    // Spreads the parameters so that neighbouring operators differ in nearly everything: form
    // takes each value from 0 to 7 once, and so does skirt, but in the order 0, 3, 6, 1, 4, 7, 2,
    // 5. The noise levels are left to the scenes.
    for (int k = 0; k < 8; ++k)
    {
        auto& o = rig.voice.ops[(size_t) k];
        o.level = 78 + 3 * k;
        o.form = k;
        o.coarse = 1 + k % 3;
        o.skirt = (3 * k) % 8;
        o.bwRes = 5 * k;
        o.pitchMod = k % 8;
        o.ampMod = k % 4;
        o.fseqTrack = 7 - k;
        o.detune = k - 3;
        o.fixed = k == 4 || k == 7; // the formant keeps its vibrato, the other does not
        o.noteScale = 10 * k;
        o.freqMod = k % 5;
        o.freqVel = k % 3 - 1;
        o.ampVel = k % 4 - 1;
        o.rightDepth = 20 * k;
        o.rightCurve = k % 4;
        o.eg.time[3] = 5 + 2 * k; // releases of 10 to 50 ms
        auto& n = rig.voice.nops[(size_t) k];
        n.coarse = 14 + k;
        n.bandwidth = 12 * k;
        n.resonance = k;
        n.mode = k % 3;
        n.noteScale = 5 * k;
        n.freqMod = k % 4;
        n.levelKeyScale = k - 4;
        n.eg.time[3] = 10;
    }
    scene.setUp (rig);
    play (rig, scene.voices);
    // Guards the scene itself: if no voice ended, the case of a group losing voices would go
    // untested. With 32 voices fewer than 24 may remain, with 5 fewer than 4, with 2 fewer than 2.
    // A fatal assertion cannot be used in a function that returns a value.
    EXPECT_LT (rig.activeVoices(), scene.voices - scene.voices / 4) << scene.name << ": voices end on the way";

    std::vector<std::uint32_t> bits;
    for (float x : rig.left)
        append (bits, x);
    for (float x : rig.right)
        append (bits, x);
    appendState (bits, rig.engine());
    return bits;
}

std::vector<SimdLevel> vectorLevels()
{
    // SSE2 belongs to every x86-64 processor and needs no check, while AVX2 code would crash on
    // one that lacks it.
    std::vector<SimdLevel> levels { SimdLevel::sse2 };
    if (__builtin_cpu_supports ("avx2"))
        levels.push_back (SimdLevel::avx2);
    return levels;
}

const char* levelName (SimdLevel level)
{
    return level == SimdLevel::avx2 ? "AVX2" : "SSE2";
}
} // namespace

TEST (EngineVoiceGroups, SoundBitForBitAsEveryVoiceAlone)
{
    const auto unvoicedOnly = [] (EngineRig& r)
    {
        for (auto& o : r.voice.ops)
            o.level = 0;
        // Levels run from 70 to 98, and operators 0, 3 and 6 follow the sequence, so both kinds of
        // noise operator occur in one voice.
        for (int k = 0; k < 8; ++k)
        {
            r.voice.nops[(size_t) k].level = 70 + 4 * k;
            r.voice.nops[(size_t) k].fseq = k % 3 == 0;
        }
        r.voice.filterType = 4;
    };

    // Scene names count operators from 1, the arrays from 0: ops[2] is operator 3. The algorithm
    // number is zero-based as well.
    const Scene scenes[] = {
        { "every form, feedback into itself, 24 dB low-pass", [] (EngineRig& r)
          {
              r.voice.algorithm = 0; // all eight heard, 1 feeds back into 1
              r.voice.feedback = 7;
              r.voice.ops[2].fseq = r.voice.ops[5].fseq = true;
              r.voice.nops[1].level = 90;
          } },
        { "operator 5 feeds back into 3, 18 dB low-pass, driven", [] (EngineRig& r)
          {
              r.voice.algorithm = 11;
              r.voice.feedback = 6;
              r.voice.filterType = 1;
              r.voice.inputGain = 9;
              r.voice.ops[3].keySync = true;
          } },
        { "operator 4 feeds back into 3, high-pass", [] (EngineRig& r)
          {
              r.voice.algorithm = 13;
              r.voice.feedback = 4;
              r.voice.filterType = 3;
              r.voice.ops[6].fixed = true;
          } },
        { "a chain of eight, band-reject", [] (EngineRig& r)
          {
              r.voice.algorithm = 65;
              r.voice.feedback = 7;
              r.voice.filterType = 5;
              r.voice.nops[4].level = 80;
          } },
        { "seven into one, no filter", [] (EngineRig& r)
          {
              r.voice.algorithm = 67;
              r.part().filter = false;
              r.voice.ops[1].level = 0; // one silent modulator
          } },
        { "feedback into 3, 12 dB low-pass, linked noise", [] (EngineRig& r)
          {
              r.voice.algorithm = 8;
              r.voice.feedback = 3;
              r.voice.filterType = 2;
              for (auto& n : r.voice.nops)
              {
                  n.level = 75;
                  n.mode = 2;
              }
          } },
        { "unvoiced only", unvoicedOnly },
        { "two voices, a group of mostly idle lanes", [] (EngineRig& r) { r.voice.feedback = 5; }, 2 },
        { "five voices: a group and a voice alone", [] (EngineRig& r) { r.voice.algorithm = 20; }, 5 },
        { "All Sound Off in the middle of a call, new notes on fading voices", [] (EngineRig& r)
          {
              r.voice.algorithm = 40;
              r.voice.feedback = 5;
              // Fewer voices than the 20 notes played next, so notes have to steal voices even
              // before the panic.
              r.part().voices = 12;
              play (r, 20);
              r.render (100);
              r.controller (120, 0);
              r.render (77);
              for (int i = 0; i < 6; ++i)
                  r.noteOn (40 + 5 * i, 60 + 9 * i);
              r.render (33);
              r.controller (120, 0);
              r.render (250); // the fades end within this call
          } },
        { "All Sound Off twice within the fade, each time followed by a note on every voice", [] (EngineRig& r)
          {
              r.voice.algorithm = 52;
              r.voice.feedback = 3;
              play (r, 32);
              // The second panic comes 41 + 19 = 60 samples after the first, 1.25 ms at 48 kHz, so
              // it meets both the new notes and the older fades still running beside them.
              for (int round = 0; round < 2; ++round)
              {
                  r.controller (120, 0);
                  r.render (41);
                  for (int i = 0; i < 32; ++i)
                      r.noteOn (33 + 2 * i, 50 + i);
                  r.render (19);
              }
              r.render (300);
          } },
        { "mono: All Sound Off and a note in the middle of calls", [] (EngineRig& r)
          {
              r.part().mono = true;
              play (r, 4);
              r.controller (120, 0);
              r.render (55);
              r.noteOn (62, 90);
              r.render (100);
          } },
        { "again after a restart and after a new prepare", [] (EngineRig& r)
          {
              r.voice.algorithm = 30;
              r.voice.feedback = 6;
              // The second prepare picks a path by itself. Without putting this one back, the rest
              // of the scalar run and of the vector runs would all use the same path, and
              // comparing them would prove nothing.
              const auto level = r.engine().simd;
              play (r, 32);
              r.synth.restart();
              play (r, 20);
              r.synth.prepare (44100.0, 512);
              r.engine().simd = level;
          } },
    };

    for (const auto& scene : scenes)
    {
        const auto expected = render (scene, SimdLevel::scalar);
        for (auto level : vectorLevels())
        {
            const auto actual = render (scene, level);
            // Has to be fatal: the mismatch below walks the expected words for the full length of
            // the actual ones and would read past the end of a shorter list.
            ASSERT_EQ (actual.size(), expected.size()) << scene.name << ", " << levelName (level);
            const auto diff = std::mismatch (actual.begin(), actual.end(), expected.begin());
            // The reported word tells where to look: with n samples per channel, words below n are
            // left samples, n + 5 is right sample 5, and from 2n on it is engine state.
            EXPECT_EQ (diff.first, actual.end()) << scene.name << ", " << levelName (level) << ": first difference at word "
                                                 << (diff.first - actual.begin()) << " of " << actual.size();
        }
    }
}

// The scalar path is chosen where no vector path is wanted, and every
// prepared engine renders with a vector path on any x86-64 processor.
TEST (EngineVoiceGroups, PrepareChoosesTheWidestPathTheEnvironmentAllows)
{
    EngineRig rig;
    const char* cap = std::getenv ("VOREL_SIMD");
    const auto widest = __builtin_cpu_supports ("avx2") ? SimdLevel::avx2 : SimdLevel::sse2;
    auto expected = widest;
    // The variable can only lower the choice. With "avx2", or another value not named here, the
    // widest supported path is still expected.
    if (cap != nullptr && std::strcmp (cap, "sse2") == 0)
        expected = SimdLevel::sse2;
    else if (cap != nullptr && std::strcmp (cap, "scalar") == 0)
        expected = SimdLevel::scalar;
    EXPECT_EQ (rig.engine().simd, expected);
}
