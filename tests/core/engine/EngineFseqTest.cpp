/*
 * Checks frame sequences at two levels. Some tests render whole notes through EngineRig and
 * measure the sound by zero crossings, level or spectrum, while the playhead tests call
 * advanceFseqPlayhead and readFseqFrame on a bare voice without audio. The sequences are
 * synthetic: twoTones places a frequency jump at a known frame and stepTime finds that jump in the
 * samples, which ties frame numbers to time. Settings go into the rig before noteOn, and no voice
 * is carried over from one case to the next.
 */
#include "EngineRig.h"
#include "core/support/Spectrum.h"

#include "core/engine/FseqPlayhead.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorel::test;

namespace
{
// The callback gets the frames in order with their index, and whatever it leaves alone keeps the
// FseqFrame default. The count must not be negative, as the cast to size_t would turn it into a
// huge size.
qx::fs::FseqData sequence (int frames, const std::function<void (qx::fs::FseqFrame&, int)>& fill)
{
    qx::fs::FseqData s;
    s.name = "Test";
    s.frames.resize ((std::size_t) frames);
    for (int i = 0; i < frames; ++i)
        fill (s.frames[(std::size_t) i], i);
    return s;
}

// Operator 1 is a sine on track 1 of the sequence.
void playTrackOne (EngineRig& rig, qx::fs::FseqData seq)
{
    rig.voice.ops[0].fseq = true;
    rig.part().fseq = true;
    rig.fseq = std::move (seq);
}

// Frames whose track 1 sounds at 1000 Hz before frame `change` and 2000 Hz from it on.
qx::fs::FseqData twoTones (int frames, int change)
{
    return sequence (frames, [change] (auto& f, int i)
                     {
                         f.vFreq[0] = i < change ? 1000.0f : 2000.0f;
                         f.vLevel[0] = 127;
                     });
}

// The moment (in samples) at which a tone steps from below to above midHz.
double stepTime (const std::vector<float>& x, double fs, double midHz)
{
    // Minus one means "no crossing yet" here and "no step found" as the final result.
    double previous = -1.0;
    for (std::size_t i = 1; i < x.size(); ++i)
    {
        // Only rising crossings count, so two in a row span one whole period. The strict test on
        // the left sample also keeps the divisor below above zero.
        if (! (x[i - 1] < 0.0f && x[i] >= 0.0f))
            continue;
        // Interpolates between the two samples: with -0.25 at sample 9 and 0.75 at sample 10, the
        // crossing lies at 9.25.
        const double t = (double) (i - 1) + (double) -x[i - 1] / (double) (x[i] - x[i - 1]);
        // At 48 kHz and 1500 Hz the limit is 32 samples: a 1000 Hz period (48) is passed over, a
        // 2000 Hz period (24) ends the search. The start of that first short period is the result,
        // so callers must allow for an error of about a period.
        if (previous >= 0.0 && fs / (t - previous) > midHz)
            return previous;
        previous = t;
    }
    return -1.0;
}
} // namespace

TEST (EngineFseq, PlaysAt126FramesASecondAndHoldsTheLastFrame)
{
    EngineRig rig;
    // The tolerance of 64 samples below has room for one 1000 Hz period (48) and one block (16).
    playTrackOne (rig, twoTones (126, 63));
    rig.noteOn (60);
    rig.renderSeconds (1.5);

    // Frame 63 is 0.5 s in; the playhead moves once per 16-sample block.
    EXPECT_NEAR (stepTime (rig.left, 48000.0, 1500.0), 24000.0, 64.0);
    // Both windows keep clear of the jump near sample 24000; a window across it would average the
    // two tones.
    EXPECT_NEAR (zeroCrossingHz (rig.slice (4800, 14400), 48000.0), 1000.0, 0.5);
    EXPECT_NEAR (zeroCrossingHz (rig.slice (28800, 43200), 48000.0), 2000.0, 0.5);

    const auto& v = rig.voiceAt (0);
    // Exact equality holds only if the playhead is set to the last frame instead of staying where
    // its final step overshot.
    EXPECT_EQ (v.fseqPos, 125.0f);
    EXPECT_FALSE (v.fseqRunning);
}

TEST (EngineFseq, TheReachOfTheLastFrameFollowsTheSpeed)
{
    // From frame 0 to frame 125 there are 125 steps, not 126, hence 125 / (126 * speed) seconds:
    // about 0.496 s at double speed.
    const std::pair<float, double> cases[] = { { 1.0f, 125.0 / 126.0 }, { 2.0f, 125.0 / 252.0 }, { 0.5f, 125.0 / 63.0 } };
    for (const auto& [speed, seconds] : cases)
    {
        EngineRig rig;
        playTrackOne (rig, twoTones (126, 63));
        rig.part().fseqSpeed = speed;
        rig.noteOn (60);
        int blocks = 0;
        // The cap is about 33 s of audio, so a playhead that gets stuck fails the test instead of
        // hanging it.
        while (rig.voiceAt (0).fseqPos < 125.0f && blocks < 100000)
        {
            // One block per call lets the loop see each move of the playhead, which is why one
            // block is tolerance enough.
            rig.render (16);
            ++blocks;
        }
        EXPECT_NEAR (blocks * 16 / 48000.0, seconds, 16 / 48000.0) << speed;
    }
}

TEST (EngineFseq, TheDelayHoldsTheStartFrameBeforeTheSequenceRuns)
{
    EngineRig rig;
    // The jump at frame 20 is ten frames past the start frame set below. Played from frame 0 it
    // would come twenty frames in, so the time of the jump also proves the start.
    playTrackOne (rig, twoTones (126, 20));
    rig.part().fseq_start = 10;
    rig.part().fseq_delay = 25; // 0.5 s
    rig.noteOn (60);

    rig.renderSeconds (0.45);
    EXPECT_EQ (rig.voiceAt (0).fseqPos, 10.0f);
    EXPECT_FALSE (rig.voiceAt (0).fseqRunning);
    EXPECT_NEAR (zeroCrossingHz (rig.slice (4800, 14400), 48000.0), 1000.0, 0.5);

    rig.renderSeconds (0.6);
    // Ten frames after the delay, the tone steps up.
    EXPECT_NEAR (stepTime (rig.left, 48000.0, 1500.0), 24000.0 + 10.0 / 126.0 * 48000.0, 96.0);
}

TEST (EngineFseq, AKeyReleasedDuringTheDelayNeverStartsTheSequence)
{
    EngineRig rig;
    playTrackOne (rig, twoTones (126, 20));
    // If the voice fell silent on release, a playhead still at 0 would prove nothing about the
    // delay.
    rig.voice.ops[0].eg.level[3] = 60; // keeps sounding after release
    // The delay has to outlast the 0.1 s for which the key is held, or the sequence would already
    // be running at noteOff.
    rig.part().fseq_delay = 10;
    rig.noteOn (60);
    rig.renderSeconds (0.1);
    rig.noteOff (60);
    rig.renderSeconds (1.0);
    EXPECT_EQ (rig.voiceAt (0).fseqPos, 0.0f);
    EXPECT_FALSE (rig.voiceAt (0).fseqRunning);
}

TEST (EngineFseq, ALoopRunsWhileHeldAndRunsOutToTheLastFrameAfterRelease)
{
    // Round 0 tests loopMode 1 (jump back to the start) and round 1 tests loopMode 2 (turn round
    // at both ends).
    for (int round : { 0, 1 })
    {
        EngineRig rig;
        // The jump at frame 40 lies beyond the loop end, so 2000 Hz is heard only once the
        // playhead has left the loop.
        playTrackOne (rig, twoTones (64, 40));
        rig.voice.ops[0].eg.time[3] = 80; // a long release to hear the run-out
        rig.part().loopStart = 10;
        rig.part().loopEnd = 20;
        rig.part().loopMode = 1 + round;
        rig.noteOn (60);

        float lowest = 1000.0f, highest = -1.0f;
        for (int i = 0; i < 3000; ++i)
        {
            rig.render (16);
            // The playhead first has to travel from frame 0 into the loop. After 501 blocks it has
            // covered about 21 frames, so the lead-in below frame 10 no longer counts.
            if (i > 500)
            {
                lowest = std::min (lowest, rig.voiceAt (0).fseqPos);
                highest = std::max (highest, rig.voiceAt (0).fseqPos);
            }
        }
        EXPECT_GE (lowest, 10.0f) << round;
        EXPECT_LE (highest, 20.0f) << round;
        // A block moves the playhead by 126 * 16 / 48000 = 0.042 frames, so a loop that uses its
        // full range is seen within 0.1 of both ends.
        EXPECT_LT (lowest, 10.1f) << round;
        EXPECT_GT (highest, 19.9f) << round;
        EXPECT_TRUE (rig.voiceAt (0).fseqRunning);

        rig.noteOff (60);
        // Even from frame 10 the run to frame 63 takes 53 / 126 = 0.42 s, so half a second is
        // enough.
        rig.renderSeconds (0.5);
        EXPECT_EQ (rig.voiceAt (0).fseqPos, 63.0f) << round;
        EXPECT_FALSE (rig.voiceAt (0).fseqRunning) << round;
        EXPECT_NEAR (zeroCrossingHz (rig.next (0.2), 48000.0), 2000.0, 1.0) << round;
    }
}

// One step of the playhead from a given state.
struct StepCase
{
    const char* name;
    float pos;
    // 1 moves forward and -1 backward.
    int dir;
    bool held;
    int loopMode, loopStart, loopEnd; // the part's; mode 0 takes the sequence's own loop
    float frames;                      // how far the step moves
    float expectedPos;
    int expectedDir;
    bool expectedRunning;
};

TEST (EngineFseqPlayhead, OneStepMovesLoopsAndStopsAsStated)
{
    // In the first two cases 19.9 + 0.5 = 20.4 passes the loop end by 0.4. The one-way loop
    // carries this over to 10.4, while the round loop drops it, stops at 20.0 and turns. A
    // released voice moving backward still takes this step backward, to 14.5, and only then points
    // forward.
    const StepCase cases[] = {
        { "one-way keeps the overshoot", 19.9f, 1, true, 1, 10, 20, 0.5f, 10.4f, 1, true },
        { "round turns at the end", 19.9f, 1, true, 2, 10, 20, 0.5f, 20.0f, -1, true },
        { "round turns at the start", 10.2f, -1, true, 2, 10, 20, 0.5f, 10.0f, 1, true },
        { "released backward turns forward", 15.0f, -1, false, 2, 10, 20, 0.5f, 14.5f, 1, true },
        { "released leaves the loop", 19.9f, 1, false, 1, 10, 20, 0.5f, 20.4f, 1, true },
        { "start not below end: no loop", 19.9f, 1, true, 1, 20, 20, 0.5f, 20.4f, 1, true },
        { "loop end clamped to the last frame", 30.8f, 1, true, 2, 10, 200, 0.5f, 31.0f, -1, true },
        { "no loop stops on the last frame", 30.8f, 1, false, 1, 10, 20, 0.5f, 31.0f, 1, false },
        { "the sequence's own loop (4..8, round)", 7.9f, 1, true, 0, 0, 0, 0.5f, 8.0f, -1, true },
        { "own loop ignores the part's points", 7.9f, 1, true, 0, 10, 20, 0.5f, 8.0f, -1, true },
        // Loop points 0 and 0 (most presets) are no loop: never frames 0 to 1.
        { "round over 0..0 runs through", 1.2f, 1, true, 2, 0, 0, 0.5f, 1.7f, 1, true },
        { "one-way over 0..0 runs through", 0.9f, 1, true, 1, 0, 0, 0.5f, 1.4f, 1, true },
        { "0..0 stops on the last frame", 30.8f, 1, true, 2, 0, 0, 0.5f, 31.0f, 1, false },
        { "a loop wholly past the end is none", 30.8f, 1, true, 1, 40, 60, 0.5f, 31.0f, 1, false },
    };

    // With 32 frames the last one is 31. The sequence's own loop of 4 to 8 serves the mode 0
    // cases.
    qx::fs::FseqData seq;
    seq.frames.resize (32);
    seq.loopStart = 4;
    seq.loopEnd = 8;
    seq.loopRound = 1;

    for (const auto& c : cases)
    {
        qx::fs::Voice v;
        v.gate = c.held;
        v.fseqPos = c.pos;
        v.fseqDir = c.dir;
        v.fseqRunning = true;
        v.fseqLoopHeld = c.held;
        qx::fs::PartParams part;
        part.loopMode = c.loopMode;
        part.loopStart = c.loopStart;
        part.loopEnd = c.loopEnd;

        // Dividing by 126 turns frames into seconds, so 0.5 frames are about 4 ms. The expected
        // positions rely on a default part speed of 1 and on empty controller amounts.
        qx::fs::advanceFseqPlayhead (v, seq, part, {}, c.frames / 126.0f);
        EXPECT_NEAR (v.fseqPos, c.expectedPos, 1e-4f) << c.name;
        EXPECT_EQ (v.fseqDir, c.expectedDir) << c.name;
        EXPECT_EQ (v.fseqRunning, c.expectedRunning) << c.name;
    }
}

TEST (EngineFseqPlayhead, FormantScratchPutsThePlayheadWhereTheWheelIs)
{
    // The position is the last frame times wheel times depth / 63: depth 40 gives 100 * 40 / 63 =
    // 63.5. A negative depth would land before the sequence and is held at frame 0.
    const struct
    {
        int depth;
        float wheel;
        float expected;
    } cases[] = { { 63, 0.0f, 0.0f }, { 63, 1.0f, 100.0f }, { 40, 1.0f, 100.0f * 40 / 63 }, { -63, 1.0f, 0.0f } };

    qx::fs::FseqData seq;
    seq.frames.resize (101);
    for (const auto& c : cases)
    {
        qx::fs::Voice v;
        v.gate = true;
        v.fseqLoopHeld = true;
        qx::fs::PartParams part;
        part.mw_dest = qx::fs::destFormantScratch;
        part.mw_depth = c.depth;
        // If the speed did count, 0.01 s would move the playhead 12.6 frames, which the case with
        // the wheel at 0 would show.
        part.fseqSpeed = 10.0f; // the speed does not matter
        const auto amounts = qx::fs::controllerAmounts (part, c.wheel, 0.0f);
        qx::fs::advanceFseqPlayhead (v, seq, part, amounts, 0.01f);
        EXPECT_NEAR (v.fseqPos, c.expected, 1e-3f) << c.depth << " " << c.wheel;
        // This includes the case at frame 100: under the wheel, standing on the last frame does
        // not stop the sequence.
        EXPECT_TRUE (v.fseqRunning);
    }
}

TEST (EngineFseqPlayhead, InterpolationRoundsLevelsAndReadsBeyondTheEndAsTheLastFrame)
{
    qx::fs::FseqData seq;
    seq.frames.resize (2);
    seq.frames[0].vFreq[0] = 1000.0f;
    seq.frames[1].vFreq[0] = 2000.0f;
    seq.frames[1].vLevel[0] = 127;

    // A quarter of the way from level 0 to 127 is 31.75, which must read 32, so truncating fails.
    // Without smoothing, even 0.999 still reads frame 0.
    const struct
    {
        float pos;
        bool smooth;
        float hz;
        int level;
    } cases[] = { { 0.0f, true, 1000.0f, 0 }, { 0.25f, true, 1250.0f, 32 }, { 0.5f, true, 1500.0f, 64 },
                  { 0.5f, false, 1000.0f, 0 }, { 0.999f, false, 1000.0f, 0 }, { 7.0f, true, 2000.0f, 127 } };
    for (const auto& c : cases)
    {
        qx::fs::Voice v;
        v.fseqPos = c.pos;
        qx::fs::FseqFrame f;
        qx::fs::readFseqFrame (v, seq, c.smooth, f);
        EXPECT_FLOAT_EQ (f.vFreq[0], c.hz) << c.pos;
        EXPECT_EQ (f.vLevel[0], c.level) << c.pos;
    }
}

TEST (EngineFseq, FseqPitchModeTransposesTheSequencePitchFromItsNoteAssign)
{
    // In mode 0 the pitch is 220 Hz * 2^((note - 60) / 12), so note 72 gives 440 Hz. In mode 1 the
    // key alone decides.
    const struct
    {
        int pitchMode, note;
        double hz;
    } cases[] = { { 0, 60, 220.0 }, { 0, 72, 440.0 }, { 0, 67, 220.0 * std::pow (2.0, 7.0 / 12.0) }, { 1, 69, 440.0 } };
    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.part().fseq = true;
        rig.part().fseq_pitch = c.pitchMode;
        rig.fseq = sequence (4, [] (auto& f, int) { f.pitch = 220.0f; });
        // This has to follow the assignment above, which replaces the whole sequence.
        rig.fseq.noteAssign = 60;
        rig.noteOn (c.note); // operator 1 keeps its ratio: it follows the voice pitch
        rig.renderSeconds (0.1);
        EXPECT_NEAR (zeroCrossingHz (rig.next (0.5), 48000.0), c.hz, c.hz * 2e-4) << c.pitchMode << " " << c.note;
    }
}

TEST (EngineFseq, FrameLevelsSetTheOperatorLevelAt0Point75DbAStep)
{
    // The two levels compared are 95 and 103: eight steps of 0.75 dB make 6 dB.
    const auto levelOf = [] (int frameLevel)
    {
        EngineRig rig;
        playTrackOne (rig, sequence (4, [frameLevel] (auto& f, int)
                                     {
                                         f.vFreq[0] = 500.0f;
                                         f.vLevel[0] = (std::uint8_t) frameLevel;
                                     }));
        rig.noteOn (60);
        rig.renderSeconds (0.1);
        return rms (rig.next (0.2));
    };
    // Low enough that the voice's soft clip stays linear.
    EXPECT_NEAR (toDb (levelOf (127 - 32) / levelOf (127 - 24)), -6.0, 0.1);
    // Level 0 is true silence; by the step rule alone it would still sound at about -95 dB.
    EXPECT_EQ (levelOf (0), 0.0);
}

TEST (EngineFseq, AnUnvoicedOperatorFollowsTheTrackOfItsVoicedNamesake)
{
    EngineRig rig;
    rig.part().fseq = true;
    rig.voice.ops[0].level = 0;
    // The track number is set on the voiced operator, although the unvoiced one at the same index
    // is what sounds.
    rig.voice.ops[2].fseqTrack = 5;
    rig.voice.nops[2].fseq = true;
    rig.voice.nops[2].resonance = 7; // a pure tone at the centre
    // The wrong track is the louder one, so using it would move the spectrum's peak to 1000 Hz.
    rig.fseq = sequence (4, [] (auto& f, int)
                         {
                             f.nFreq[5] = 3000.0f;
                             f.nLevel[5] = 100;
                             f.nFreq[2] = 1000.0f; // its own number's track is not used
                             f.nLevel[2] = 127;
                         });
    rig.noteOn (60);
    rig.renderSeconds (0.1);
    const auto spectrum = powerSpectrum (rig.next (0.2));
    EXPECT_NEAR (peakFrequency (spectrum, 48000.0), 3000.0, 5.0);
}
