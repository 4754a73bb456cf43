#include "EngineRig.h"

#include <gtest/gtest.h>

using namespace vorel::test;

// The processor renders up to an event, hands the event over, and renders on.
TEST (EngineTiming, ANoteSoundsFromTheSampleItArrivesAt)
{
    for (int at : { 0, 1, 100, 255, 256, 300 })
    {
        EngineRig rig;
        rig.render (at);
        rig.noteOn (69);
        rig.render (512 - at);

        // The gain ramps up from 0 over the first control block, so the
        // note's own first sample is still 0 and the next one sounds.
        EXPECT_EQ (firstSound (rig.left), (std::size_t) at + 1) << at;
        EXPECT_GT (peak (rig.slice ((std::size_t) at, 16)), 0.01f) << at;
    }
}

TEST (EngineTiming, AfterTheReleaseEndsTheVoiceIsOffAndTheOutputExactlySilent)
{
    EngineRig rig;
    rig.noteOn (60);
    rig.renderSeconds (0.2);
    rig.noteOff (60);

    // Release time 30: 96 dB in about 0.17 s.
    rig.renderSeconds (0.15);
    EXPECT_EQ (rig.activeVoices(), 1);
    rig.renderSeconds (0.05);
    EXPECT_EQ (rig.activeVoices(), 0);
    EXPECT_EQ (peak (rig.next (0.5)), 0.0f);
    for (float level : rig.engine().liveLevel)
        EXPECT_EQ (level, 0.0f);
}

TEST (EngineTiming, AReleaseFollowsTheOperatorReleaseTime)
{
    // Time the fall from the note-off to the end of the voice for two
    // release times: each is the rate law's 96 dB traverse.
    const std::pair<int, double> cases[] = { { 30, 32768.0 / 4 / 48000 }, { 50, 524288.0 / 7 / 48000 } };
    for (const auto& [time, seconds] : cases)
    {
        EngineRig rig;
        rig.voice.ops[0].eg.time[3] = time;
        rig.noteOn (60);
        rig.renderSeconds (0.2);
        rig.noteOff (60);
        int blocks = 0;
        while (rig.activeVoices() > 0 && blocks < 100000)
        {
            rig.render (16);
            ++blocks;
        }
        EXPECT_NEAR (blocks * 16 / 48000.0, seconds * 95.0 / 96.0, 0.002) << time;
    }
}

TEST (EngineTiming, AnEmptyRenderStillReportsTheLiveLevels)
{
    EngineRig rig;
    rig.noteOn (60);
    rig.render (256);
    const float gain = rig.voiceAt (0).gain[0];
    rig.engine().liveLevel = {};

    float l = 1.0f, r = 1.0f;
    rig.engine().process (&l, &r, 0, rig.voice, nullptr, rig.part());
    EXPECT_EQ (rig.engine().liveLevel[0], gain);
    EXPECT_GT (gain, 0.5f);
    EXPECT_EQ (l, 1.0f) << "nothing is written";
}
