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
// fading it takes one of them and starts from silence. Sustain, the held
// notes and Reset All Controllers keep their meaning after the panic.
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
        { "every voice fading", [] (EngineRig& r) { r.part().voices = 4; }, 40, { 50, 57, 62, 65 }, 0 },
        { "mono", [] (EngineRig& r)
          {
              r.part().mono = true;
              r.render (16);
          },
          40, { 67 }, 0 },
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
        EXPECT_EQ ((int) std::count_if (rig.engine().voices.begin(), rig.engine().voices.end(),
                                        [] (const auto& v) { return v.active && v.fading(); }),
                   c.stillFading);
        rig.renderSeconds (0.01);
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
