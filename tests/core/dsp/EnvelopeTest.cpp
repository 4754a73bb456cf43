#include "core/dsp/Envelopes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qx::fs;

namespace
{
constexpr float fs = 48000.0f;
constexpr float dt = 16.0f / fs; // one control block

// Steps an envelope block by block while it stays in `stage`; returns the
// seconds that took (whole blocks).
template <typename Eg>
double secondsInStage (Eg& eg, int stage, double limitSeconds = 1000.0)
{
    long blocks = 0;
    while (eg.stage == stage && blocks * (double) dt < limitSeconds)
    {
        eg.process (dt);
        ++blocks;
    }
    return blocks * (double) dt;
}

AmpEgData ampData (std::array<int, 4> levels, std::array<int, 4> times, int hold = 0, int timeScale = 0)
{
    AmpEgData d;
    d.level = levels;
    d.time = times;
    d.hold = hold;
    d.timeScale = timeScale;
    return d;
}

AmpEg startedAmpEg (const AmpEgData& d, int note = 60, float fromLevel = -96.0f)
{
    AmpEg eg;
    eg.setup (d, note, 0, 0, 0);
    eg.level = fromLevel;
    eg.holdLeft = eg.holdTime;
    eg.stage = eg.holdTime > 0.0f ? AmpEg::hold : AmpEg::toL1;
    return eg;
}

// Seconds a full 96 dB decay (segment 2) takes for time value t.
double measuredDecay (int t, int note = 60, int timeScale = 0)
{
    AmpEg eg = startedAmpEg (ampData ({ 99, 0, 0, 0 }, { 0, t, 0, 0 }, 0, timeScale), note);
    secondsInStage (eg, AmpEg::toL1);
    return secondsInStage (eg, AmpEg::toL2);
}
} // namespace

//==============================================================================
TEST (EnvelopeRate, TraverseTimesSpanTheRateLaw)
{
    EXPECT_NEAR (egTime (0), 2048.0 / 7.0 / 48000.0, 1e-7);        // R 63, about 6.1 ms
    EXPECT_NEAR (egTime (99), 349.525, 0.001);                      // R 0
    EXPECT_EQ (egRateIndex (0, 0), 63);
    EXPECT_EQ (egRateIndex (99, 0), 0);

    // Time values and shifts outside their ranges saturate.
    EXPECT_EQ (egTime (-20), egTime (0));
    EXPECT_EQ (egTime (500), egTime (99));
    EXPECT_EQ (egTime (0, 40), egTime (0));
    EXPECT_EQ (egTime (99, -40), egTime (99));

    // Every four rate steps halve the time; no step is ever slower.
    for (int r = 0; r < 63; ++r)
    {
        EXPECT_LT (egRateTime (r + 1), egRateTime (r)) << r;
        if (r + 4 <= 63)
        {
            EXPECT_NEAR (egRateTime (r) / egRateTime (r + 4), 2.0, 1e-5) << r;
        }
    }
}

TEST (EnvelopeRate, KeyScalingSpeedsUpHighNotes)
{
    const struct { int note, scale, shift; } cases[] = {
        { 127, 7, 11 }, { 0, 7, -11 }, { 55, 7, 0 }, { 127, 0, 0 }, { 59, 7, 0 }, { 63, 4, 1 }, { 91, 8, 9 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (egKeyScale (c.note, c.scale), c.shift) << "note " << c.note << " scale " << c.scale;
    // A stray scale only saturates.
    EXPECT_EQ (egRateIndex (50, egKeyScale (127, 1 << 30)), 63);
    EXPECT_EQ (egRateIndex (50, std::numeric_limits<int>::max()), 63);
    EXPECT_EQ (egRateIndex (50, std::numeric_limits<int>::min()), 0);
}

//==============================================================================
TEST (AmpEg, SegmentTimesFollowTheRateLaw)
{
    const double block = dt;
    EXPECT_NEAR (measuredDecay (0), 0.0060952, block);
    EXPECT_NEAR (measuredDecay (50), egTime (50), block);
    EXPECT_NEAR (measuredDecay (99), 349.525, block);

    // Key scaling: note 127 at scale 7 is eleven rate steps faster, note 0 slower.
    const int r = egRateIndex (50, 0);
    EXPECT_NEAR (measuredDecay (50, 127, 7), egRateTime (r + 11), block);
    EXPECT_NEAR (measuredDecay (50, 0, 7), egRateTime (r - 11), block);

    // The part's offsets lengthen the segments they belong to.
    AmpEg slow;
    slow.setup (ampData ({ 99, 0, 0, 0 }, { 0, 50, 0, 0 }), 60, 0, 10, 0);
    EXPECT_FLOAT_EQ (slow.rate[1], 96.0f / egTime (60));
}

TEST (AmpEg, HoldDelaysTheAttack)
{
    const struct { int hold; double seconds; } cases[] = { { 1, 0.0035238 }, { 99, 43.6926 } };
    for (const auto& c : cases)
    {
        AmpEg eg = startedAmpEg (ampData ({ 99, 99, 99, 0 }, { 0, 0, 0, 0 }, c.hold));
        const double held = secondsInStage (eg, AmpEg::hold);
        EXPECT_NEAR (held, c.seconds, c.seconds * 0.03 + dt) << "hold " << c.hold;
        EXPECT_EQ (eg.level, -96.0f) << "silent while holding";
    }

    AmpEg none = startedAmpEg (ampData ({ 99, 99, 99, 0 }, { 0, 0, 0, 0 }, 0));
    EXPECT_EQ (none.holdTime, 0.0f);
}

TEST (AmpEg, FastEnvelopeReachesFullLevelAndReleasesToSilence)
{
    AmpEg eg = startedAmpEg (ampData ({ 99, 99, 99, 0 }, { 0, 0, 0, 0 }));
    int blocks = 0;
    while (eg.stage != AmpEg::toL3 && blocks < 100)
    {
        eg.process (dt);
        ++blocks;
    }
    EXPECT_LE (blocks, 10);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (eg.process (dt), 0.0f) << "sustains at L3";
    EXPECT_EQ (eg.stage, AmpEg::toL3);

    // Release to L4 = 0: 96 dB per traverse time, finished at -95 dB.
    eg.stage = AmpEg::release;
    const double released = secondsInStage (eg, AmpEg::release);
    EXPECT_NEAR (released, egTime (0) * 95.0 / 96.0, dt);
    EXPECT_EQ (eg.stage, AmpEg::finished);
    EXPECT_EQ (eg.level, -96.0f);
    EXPECT_EQ (eg.process (dt), -96.0f);
}

TEST (AmpEg, RisingSegmentsStartAboveSilenceAndFinishInFiniteTime)
{
    // From -96 dB the first step starts at -53.2 dB.
    AmpEg slow = startedAmpEg (ampData ({ 99, 99, 99, 0 }, { 99, 0, 0, 0 }));
    const float first = slow.process (dt);
    EXPECT_GE (first, -53.2f);
    EXPECT_LT (first, -53.0f);

    // The exponential aims 3.8 dB past the target, so it arrives and stops.
    AmpEg eg = startedAmpEg (ampData ({ 99, 99, 99, 0 }, { 40, 0, 0, 0 }));
    const double attack = secondsInStage (eg, AmpEg::toL1);
    EXPECT_LT (attack, egTime (40));
    EXPECT_GT (attack, egTime (40) * 0.1);
    EXPECT_EQ (eg.level, 0.0f);

    // Attack from the current level when it is louder than L4.
    AmpEg fromHalf = startedAmpEg (ampData ({ 99, 99, 99, 0 }, { 40, 0, 0, 0 }), 60, -20.0f);
    EXPECT_LT (secondsInStage (fromHalf, AmpEg::toL1), attack);
}

TEST (AmpEg, ReleaseTowardAnAudibleL4NeverFinishes)
{
    AmpEg eg = startedAmpEg (ampData ({ 99, 99, 99, 50 }, { 0, 0, 0, 10 }));
    for (int i = 0; i < 100; ++i)
        eg.process (dt);
    eg.stage = AmpEg::release;
    for (int i = 0; i < 20000; ++i)
        eg.process (dt);
    EXPECT_EQ (eg.stage, AmpEg::release);
    EXPECT_FLOAT_EQ (eg.level, (50 - 99) * 0.75f);
}

//==============================================================================
TEST (FreqEg, AttackThenDecayBackToZero)
{
    FreqEg flat;
    flat.setup ({});
    EXPECT_EQ (flat.stage, 2);
    EXPECT_EQ (flat.process (dt), 0.0f);

    FreqEgData d;
    d.initialLevel = -50;
    d.attackLevel = 50;
    d.attackTime = 20;
    d.decayTime = 40;
    FreqEg eg;
    eg.setup (d);
    EXPECT_FLOAT_EQ (eg.value, -24.0f);

    // 24 semitones per traverse time: the 48-semitone attack takes two.
    EXPECT_NEAR (secondsInStage (eg, 0), 2.0 * egTime (20), dt);
    EXPECT_FLOAT_EQ (eg.value, 24.0f);
    EXPECT_NEAR (secondsInStage (eg, 1), egTime (40), dt);
    EXPECT_EQ (eg.value, 0.0f);
    EXPECT_EQ (eg.stage, 2);
}

//==============================================================================
TEST (PitchEg, RangeAndVelocityScaleTheLevels)
{
    const struct { int range; float velocity; int pegVel; float semitones; } cases[] = {
        { 0, 1.0f, 0, 48.0f }, { 1, 1.0f, 0, 12.0f }, { 2, 1.0f, 0, 6.0f }, { 3, 1.0f, 0, 3.0f },
        { 4, 1.0f, 0, 48.0f }, { -1, 1.0f, 0, 3.0f }, // only the low two bits count
        { 0, 0.0f, 7, 0.0f },                          // softest note, full sensitivity: no envelope
        { 0, 0.5f, 7, 24.0f }, { 0, 0.0f, 0, 48.0f },
    };
    for (const auto& c : cases)
    {
        VoiceData v;
        v.pegRange = c.range;
        v.pegVel = c.pegVel;
        v.pegLevel = { 50, 0, 0, 0, 0 };
        PitchEg eg;
        eg.setup (v, c.velocity);
        EXPECT_FLOAT_EQ (eg.value, c.semitones) << "range " << c.range << " velocity " << c.velocity;
    }
}

TEST (PitchEg, SegmentsHoldAtL3UntilRelease)
{
    VoiceData v;
    v.pegRange = 0; // 48 semitones per level 50
    v.pegLevel = { 0, 50, -50, 25, -10 };
    v.pegTime = { 30, 0, 60, 45 };
    PitchEg eg;
    eg.setup (v, 1.0f);

    // 48 semitones per traverse time, whatever the range.
    EXPECT_NEAR (secondsInStage (eg, 0), egTime (30), dt);
    EXPECT_FLOAT_EQ (eg.value, 48.0f);
    EXPECT_NEAR (secondsInStage (eg, 1), 2.0 * egTime (0), dt);
    EXPECT_FLOAT_EQ (eg.value, -48.0f);
    EXPECT_GT (secondsInStage (eg, 2, 30.0), 29.0) << "L3 holds while the key is down";
    EXPECT_FLOAT_EQ (eg.value, 24.0f);

    eg.stage = 3;
    EXPECT_NEAR (secondsInStage (eg, 3), 33.6 / 48.0 * egTime (45), dt);
    EXPECT_FLOAT_EQ (eg.value, -9.6f);
    EXPECT_EQ (eg.stage, 4);
    EXPECT_FLOAT_EQ (eg.process (dt), -9.6f);

    // A narrower range covers its span in proportionally less time.
    v.pegRange = 1;
    eg.setup (v, 1.0f);
    EXPECT_NEAR (secondsInStage (eg, 0), egTime (30) / 4.0, dt);
}

//==============================================================================
TEST (FilterEg, AttackFollowsVelocityOffsetAndKey)
{
    auto attackSeconds = [] (int time, int attackVel, float velocity, int offset, int note = 60, int scale = 0) {
        VoiceData v;
        v.fegLevel = { 50, 0, 0, 0 };
        v.fegTime = { time, 0, 0, 0 };
        v.fegAttackVel = attackVel;
        v.fegTimeScale = scale;
        FilterEg eg;
        eg.setup (v, velocity, note, offset);
        EXPECT_EQ (eg.value, 0.0f);
        const double s = secondsInStage (eg, 0);
        EXPECT_EQ (eg.value, 50.0f);
        return s;
    };

    // 100 units per traverse time: L1 = 50 takes half of one.
    EXPECT_NEAR (attackSeconds (60, 0, 1.0f, 0), 0.5 * egTime (60), dt);
    // Hard notes shorten the attack by up to 49 steps, soft ones lengthen it.
    EXPECT_NEAR (attackSeconds (60, 7, 1.0f, 0), 0.5 * egTime (11), dt);
    EXPECT_NEAR (attackSeconds (60, 7, 0.5f, 0), 0.5 * egTime (60), dt);
    EXPECT_NEAR (attackSeconds (30, 7, 0.0f, 0), 0.5 * egTime (79), dt);
    // A positive part attack offset shortens the filter attack.
    EXPECT_NEAR (attackSeconds (60, 0, 1.0f, 20), 0.5 * egTime (40), dt);
    // Below 0 the time is clamped: 6.1 ms at ks 0.
    EXPECT_NEAR (attackSeconds (0, 7, 1.0f, 30), 0.5 * egTime (0), dt);
    // Key scaling.
    EXPECT_NEAR (attackSeconds (60, 0, 1.0f, 0, 127, 7), 0.5 * egRateTime (egRateIndex (60, 0) + 11), dt);
}

TEST (FilterEg, ReleasesFromAnyStageToL4)
{
    VoiceData v;
    v.fegLevel = { 50, -20, 30, -40 };
    v.fegTime = { 0, 0, 0, 20 };
    FilterEg eg;
    eg.setup (v, 1.0f, 60, 0);
    eg.process (dt);
    eg.stage = 3; // released during the attack
    const double distance = eg.value + 40.0;
    EXPECT_NEAR (secondsInStage (eg, 3), distance / 100.0 * egTime (20), dt);
    EXPECT_EQ (eg.value, -40.0f);
    EXPECT_EQ (eg.stage, 4);
}

TEST (Envelopes, StoredValuesFarOutOfRangeOnlySaturate)
{
    // Voices keep what a file held; the envelopes bound it where they use it.
    constexpr int big = std::numeric_limits<int>::max();
    constexpr int small = std::numeric_limits<int>::min();

    AmpEg amp;
    amp.setup (ampData ({ big, small, 0, 99 }, { big, small, big, small }, big, big), big, 0, 0, 0);
    // The highest note at the largest scale runs every segment at the top rate.
    EXPECT_EQ (amp.rate[0], 96.0f / egRateTime (63));
    EXPECT_EQ (amp.rate[1], 96.0f / egRateTime (63));
    EXPECT_NEAR (amp.holdTime, 43.6926f, 0.001f); // as hold 99
    EXPECT_EQ (amp.target[1], -96.0f);

    VoiceData v;
    v.fegAttackVel = big;
    v.fegTimeScale = small;
    v.fegTime = { small, big, 0, 0 };
    v.pegRange = small;
    v.pegTime = { big, small, 0, 0 };
    FilterEg feg;
    feg.setup (v, 1.0f, small, big);
    // The lowest note at the most negative scale is the largest speed-up.
    EXPECT_EQ (feg.rates[0], 100.0f / egRateTime (63));
    EXPECT_EQ (feg.rates[1], 100.0f / egRateTime (63));
    PitchEg peg;
    peg.setup (v, 0.3f);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE (std::isfinite (peg.process (dt)) && std::isfinite (feg.process (dt)) && std::isfinite (amp.process (dt)));
}
