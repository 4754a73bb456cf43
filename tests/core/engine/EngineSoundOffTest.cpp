#include "EngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace vorel::test;

// All Sound Off (controller 120) is a panic: every voice is silent a few
// milliseconds later, whatever its envelopes would do, yet without the click
// of a cut. Notes played right after it sound as usual.

namespace
{
// The largest change from one sample to the next in [from, to) of the left
// channel, the sample before `from` included.
float largestStep (const EngineRig& rig, std::size_t from, std::size_t to)
{
    float m = 0.0f;
    for (std::size_t i = std::max<std::size_t> (from, 1); i < std::min (to, rig.length()); ++i)
        m = std::max (m, std::abs (rig.left[i] - rig.left[i - 1]));
    return m;
}

int voicesHolding (EngineRig& rig, int note)
{
    int count = 0;
    for (int i = 0; i < qx::fs::kMaxVoices; ++i)
        if (rig.voiceAt (i).active && rig.voiceAt (i).gate && rig.voiceAt (i).note == note)
            ++count;
    return count;
}

// Voices still fading out, wherever the engine keeps them.
int fadingVoices (EngineRig& rig)
{
    const auto fading = [] (const qx::fs::Voice& v) { return v.active && v.fading(); };
    const auto& e = rig.engine();
    return (int) (std::count_if (e.voices.begin(), e.voices.end(), fading) + std::count_if (e.tails.begin(), e.tails.end(), fading));
}

// A loud, bright chord whose voices never end by themselves (their release
// level is above 0), so only All Sound Off can stop them.
void holdEndlessChord (EngineRig& rig)
{
    rig.voice.ops[0].eg.level[3] = 80;
    rig.voice.ops[0].form = 1; // a group of harmonics
    for (int note : { 48, 55, 60, 64 })
        rig.noteOn (note, 127);
    rig.renderSeconds (0.3);
}
} // namespace

// All Notes Off only releases such a voice; All Sound Off fades it out in at
// most 5 ms, with no step larger than the chord itself makes, and ends it.
TEST (EngineSoundOff, FadesEveryVoiceOutWithinFiveMillisecondsWithoutAStep)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        EngineRig rig (rate);
        holdEndlessChord (rig);

        rig.controller (123, 0);
        rig.renderSeconds (0.5);
        EXPECT_EQ (rig.activeVoices(), 4);
        const auto steadyFrom = rig.length() - (std::size_t) (0.1 * rate);
        const float steadyStep = largestStep (rig, steadyFrom, rig.length());
        const double steadyRms = rms (rig.slice (steadyFrom, rig.length() - steadyFrom));
        ASSERT_GT (steadyRms, 0.05);

        rig.controller (120, 0);
        const auto at = rig.length();
        const auto fiveMs = (std::size_t) std::lround (0.005 * rate);
        rig.render ((int) fiveMs);
        EXPECT_EQ (rig.activeVoices(), 0);
        EXPECT_LT (largestStep (rig, at, rig.length()), steadyStep);
        // Not a cut: the first millisecond still sounds.
        EXPECT_GT (rms (rig.slice (at, (std::size_t) (0.001 * rate))), 0.3 * steadyRms);
        EXPECT_EQ (peak (rig.next (0.1)), 0.0f);
    }
}

// A note played while the voices still fade sounds: it takes a free voice
// when there is one and never brings a fading one back, and with every voice
// fading it takes one of them while that fade goes on beside it. Sustain,
// the held notes and Reset All Controllers keep their meaning after the panic.
TEST (EngineSoundOff, NotesPlayedRightAfterItSound)
{
    struct Case
    {
        const char* name;
        std::function<void (EngineRig&)> setUp;
        int waitSamples; // from the panic to the new notes
        std::vector<int> notes;
        int stillFading; // voices of the chord fading on beside the new notes
    };
    const Case cases[] = {
        // The chord takes voices 0 to 3, its 60 voice 2; the new 60 takes voice 4.
        { "free voices left", [] (EngineRig& r) { r.part().voices = 8; }, 0, { 60 }, 4 },
        { "every voice fading", [] (EngineRig& r) { r.part().voices = 4; }, 40, { 50, 57, 62, 65 }, 4 },
        { "mono", [] (EngineRig& r)
          {
              r.part().mono = true;
              r.render (16);
          },
          40, { 67 }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EngineRig rig;
        c.setUp (rig);
        holdEndlessChord (rig);
        rig.controller (120, 0);
        rig.render (c.waitSamples);
        for (int note : c.notes)
            rig.noteOn (note);
        for (int note : c.notes)
            EXPECT_EQ (voicesHolding (rig, note), 1) << note;
        EXPECT_EQ (fadingVoices (rig), c.stillFading);
        rig.renderSeconds (0.01);
        EXPECT_EQ (fadingVoices (rig), 0);
        EXPECT_EQ (rig.activeVoices(), (int) c.notes.size());
        EXPECT_GT (rms (rig.next (0.1)), 0.05);
        // The held notes were forgotten: releasing the new ones leaves no key held.
        for (int note : c.notes)
            rig.noteOff (note);
        EXPECT_TRUE (std::none_of (rig.engine().voices.begin(), rig.engine().voices.end(), [] (const auto& v) { return v.gate; }));
    }
    {
        SCOPED_TRACE ("sustain and Reset All Controllers");
        EngineRig rig;
        rig.controller (64, 127);
        holdEndlessChord (rig);
        rig.controller (120, 0);
        EXPECT_TRUE (rig.engine().sustain) << "the pedal is still down";
        rig.renderSeconds (0.01);
        rig.noteOn (72);
        rig.noteOff (72);
        rig.renderSeconds (0.05);
        EXPECT_EQ (voicesHolding (rig, 72), 1) << "the pedal still holds a released key";
        rig.controller (1, 90);
        rig.controller (121, 0);
        EXPECT_EQ (rig.engine().modWheel, 0.0f);
        EXPECT_EQ (voicesHolding (rig, 72), 0);
    }
}

// Whatever a note played during the fade takes, the fade goes on exactly as
// without the note, and the note sounds exactly as it does started from
// silence on the same voice: the output is the sum of the two. Taking the
// fading voice and restarting it cut the fade.
TEST (EngineSoundOff, ANotePlayedDuringTheFadeLetsItFinish)
{
    const auto none = [] (EngineRig&) {};
    struct Case
    {
        const char* name;
        std::function<void (EngineRig&)> setUp;       // before the chord
        std::function<void (EngineRig&)> beforeNotes; // between the panic and the new notes
        std::vector<int> notes;
    };
    const Case cases[] = {
        { "mono", [] (EngineRig& r) { r.part().mono = true; }, none, { 67 } },
        { "poly, every voice fading", [] (EngineRig& r) { r.part().voices = 4; }, none, { 50, 57, 62, 65 } },
        // The third note steals the first and switches off the fading voices 2 and 3.
        { "poly, the limit lowered below the fading voices", [] (EngineRig& r) { r.part().voices = 8; },
          [] (EngineRig& r) { r.part().voices = 2; }, { 50, 57, 62 } },
        { "poly, then mono", [] (EngineRig& r) { r.part().voices = 8; }, [] (EngineRig& r) { r.part().mono = true; }, { 67 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        constexpr int wait = 24; // half a millisecond into the fade
        constexpr int after = 480;
        // With a panic and the notes, the panic alone, or the voices cleared where the notes come.
        const auto take = [&] (bool panic, bool notes)
        {
            EngineRig rig;
            c.setUp (rig);
            rig.voice.nops[0].level = 70; // noise too: the fade takes its generator along
            holdEndlessChord (rig);
            if (panic)
                rig.controller (120, 0);
            rig.render (wait);
            c.beforeNotes (rig);
            if (! panic)
                rig.engine().reset();
            if (notes)
                for (int note : c.notes)
                    rig.noteOn (note, 127);
            rig.render (after);
            return rig.slice (rig.length() - (std::size_t) (wait + after), (std::size_t) (wait + after));
        };
        const auto both = take (true, true);
        const auto fade = take (true, false);
        const auto note = take (false, true);
        ASSERT_GT (peak (note), 0.1f);
        float worst = 0.0f;
        for (std::size_t i = (std::size_t) wait; i < both.size(); ++i)
            worst = std::max (worst, std::abs (both[i] - (fade[i] + note[i])));
        EXPECT_LT (worst, 1.0e-5f);
    }
}
