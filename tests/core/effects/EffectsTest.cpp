/*
 * Tests the whole effects chain through its public calls, and the delay line on its own. Most
 * tests start from the plain settings, switch on the stages they need and measure level, decay or
 * exact equality in the output. Those about resetting, rejected calls and bad rates keep one
 * Effects object across several calls, because what it remembers between them is the point.
 * Expected figures are often measured past the start of the output, once the filters have settled.
 */
#include "EffectsHarness.h"

#include "core/dsp/DelayLine.h"
#include "core/effects/PlateReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace fxtest;
using qx::fs::Effects;
using qx::fs::FxParams;

namespace
{
constexpr double fs = 48000.0;

// The seed is fixed, so each call with the same arguments gives the same noise. The channels draw
// in turn and therefore differ. seconds must not exceed total, since the loop writes without
// checking the length.
Stereo noiseBurst (double seconds, double total, float amplitude)
{
    auto s = silence (total, fs);
    std::minstd_rand rng (11);
    std::uniform_real_distribution<float> u (-amplitude, amplitude);
    for (std::size_t i = 0; i < (std::size_t) (seconds * fs); ++i)
    {
        s.l[i] = u (rng);
        s.r[i] = u (rng);
    }
    return s;
}
} // namespace

TEST (Effects, PlainChainKeepsTheToneAndRemovesDc)
{
    auto in = sine (440.0, 0.3f, 2.0, fs);
    // The offset lifts the peaks to 0.7, still under the 0.8 where the limiter starts to act.
    for (auto* ch : { &in.l, &in.r })
        for (auto& x : *ch)
            x += 0.4f;
    const auto out = render (plain(), in);

    const std::size_t from = 48000, count = 48000;
    double mean = 0;
    // One second holds 440 whole cycles, so the tone averages out and the mean shows only what is
    // left of the offset.
    for (std::size_t i = from; i < from + count; ++i)
        mean += out.l[i];
    EXPECT_NEAR (mean / (double) count, 0.0, 1e-3);
    EXPECT_NEAR (toneLevel (out.l, from, count, 440.0, fs), 0.3, 0.3 * 0.002);
    EXPECT_NEAR (toneLevel (out.r, from, count, 440.0, fs), 0.3, 0.3 * 0.002);
}

// Below the audio band the output falls away steeply (fourth order from
// 25 Hz), so that the swells a high note's formants leave at 0 Hz never
// reach a speaker, while the lowest bass note stays whole.
TEST (Effects, SubsonicFilterCutsBelowTwentyFiveHertz)
{
    struct Case
    {
        double hz, gain, tolerance;
    };
    // The gains follow 1 / sqrt (1 + (25 / f)^8). Half the corner frequency gives 1 / sqrt (1 +
    // 256), about 0.062, and 41.2 Hz gives 0.991.
    for (const auto c : { Case { 25.0, std::sqrt (0.5), 0.02 }, Case { 12.5, 1.0 / std::sqrt (257.0), 0.01 },
                          Case { 41.2, 0.99, 0.01 }, Case { 100.0, 1.0, 0.005 } })
    {
        const auto out = render (plain(), sine (c.hz, 0.5f, 3.0, fs));
        EXPECT_NEAR (toneLevel (out.l, 48000, 96000, c.hz, fs) / 0.5, c.gain, c.tolerance) << c.hz << " Hz";
    }
}

TEST (Effects, LimiterHoldsAFullScaleSineNearPoint952)
{
    struct Case
    {
        float amplitude, eqLow;
        float lowest, highest;
    };
    const Case cases[] {
        { 1.0f, 0.0f, 0.950f, 0.955f },      // 0.8 + 0.2 tanh (1)
        { 0.75f, 0.0f, 0.746f, 0.751f },     // below the knee: untouched (the high-pass turns
                                             // the wave a few degrees, so no sample falls on its crest)
        { 20.0f, 12.0f, 0.990f, 1.0f },      // driven hard: approaches but never passes 1
    };
    for (const auto& c : cases)
    {
        auto p = plain();
        p.eq_low = c.eqLow;
        const auto out = render (p, sine (1000.0, c.amplitude, 0.5, fs));
        // The first quarter second is left out so that the filters' start does not count as the
        // peak.
        const float top = std::max (peak (out.l, 12000), peak (out.r, 12000));
        EXPECT_GE (top, c.lowest) << "amplitude " << c.amplitude;
        EXPECT_LE (top, c.highest) << "amplitude " << c.amplitude;
    }
}

// A gain of 12 dB is a factor of about 4, so the shelf adds three times a one-pole filtered copy
// to the signal. At the corner that copy is 0.5 - 0.5j, and 1 + 3 x (0.5 - 0.5j) has magnitude
// 2.92, or 9.3 dB.
TEST (Effects, ShelvesReachTheirGainsAndLeaveTheOtherEndAlone)
{
    struct Case
    {
        float low, high;
        double hz, expectedDb, toleranceDb;
    };
    const Case cases[] {
        { 12.0f, 0.0f, 25.0, 12.0, 0.7 },
        { -12.0f, 0.0f, 25.0, -12.0, 0.7 },
        { 12.0f, 0.0f, 20000.0, 0.0, 0.1 },
        { 0.0f, 12.0f, 20000.0, 12.0, 0.7 },
        { 0.0f, -12.0f, 20000.0, -12.0, 0.7 },
        { 0.0f, 12.0f, 25.0, 0.0, 0.1 },
        { 12.0f, 0.0f, 250.0, 9.3, 0.3 },   // at the corner: 1 + 3 x (0.707 at -45 degrees)
        { 0.0f, 12.0f, 4000.0, 9.3, 0.3 },
    };
    for (const auto& c : cases)
    {
        const auto in = sine (c.hz, 0.05f, 2.0, fs);
        auto p = plain();
        // Measured with both shelves flat because the subsonic filter alone takes 3 dB off the 25
        // Hz tone; dividing by this level leaves only the effect of the shelves.
        const double flat = toneLevel (render (p, in).l, 48000, 48000, c.hz, fs);
        p.eq_low = c.low;
        p.eq_high = c.high;
        const double shelved = toneLevel (render (p, in).l, 48000, 48000, c.hz, fs);
        EXPECT_NEAR (vorel::test::toDb (shelved / flat), c.expectedDb, c.toleranceDb)
            << "low " << c.low << " high " << c.high << " at " << c.hz << " Hz";
    }
}

TEST (Effects, SendsDoNothingWithoutVariationOrReverb)
{
    const auto in = noiseBurst (0.5, 0.5, 0.5f);
    auto p = plain();
    const auto reference = render (p, in);
    p.var_send = 1.0f;
    p.rev_send = 1.0f;
    p.var_to_rev = 1.0f;
    const auto withSends = render (p, in);
    // Exact equality: even a trace of the send signals in the mix would show.
    EXPECT_EQ (withSends.l, reference.l);
    EXPECT_EQ (withSends.r, reference.r);
}

TEST (Effects, OnlyTheReverbsOwnOutputReachesTheMix)
{
    auto in = silence (1.0, fs);
    in.l[0] = in.r[0] = 0.5f;
    auto p = plain();
    const auto dry = render (p, in);
    p.rev_type = 1;
    p.rev_send = 1.0f;
    const auto wet = render (p, in);

    // Comes to about 576 samples. Until then the wet render must equal the dry one exactly, so the
    // signal sent to the reverb may not leak into the mix ahead of the reverb's output.
    const auto predelay = (std::size_t) (0.012 * fs);
    for (std::size_t i = 0; i < predelay; ++i)
        ASSERT_EQ (wet.l[i], dry.l[i]) << i;
    EXPECT_GT (peak (wet.l, predelay), 0.01f);
    // Shows that the dry chain has all but died away by then, so the level found in the wet render
    // belongs to the reverb.
    EXPECT_LT (peak (dry.l, predelay), 0.001f);
}

TEST (Effects, ReverbTimeAndTypeSetTheDecay)
{
    const double rate = 24000.0;
    auto decayOf = [rate] (int type, float time)
    {
        auto p = plain();
        p.rev_type = type;
        p.rev_time = time;
        p.rev_send = 1.0f;
        auto in = silence (8.0, rate);
        in.l[0] = 0.5f;
        auto out = render (p, in, rate);
        // Removes the direct impulse, which would otherwise tower over the tail and distort the
        // decay measurement.
        out.l[0] = 0.0f;
        return vorel::test::decayTime60 (out.l, rate);
    };

    const double room = decayOf (3, 0.5f), hall = decayOf (1, 0.5f), canyon = decayOf (7, 0.5f);
    EXPECT_LT (room, hall);
    EXPECT_LT (hall, canyon);
    EXPECT_LT (decayOf (1, 0.0f), 0.7 * decayOf (1, 1.0f));

    // Plate at full time drives the tank with decay 1.1 x 0.7 = 0.77 and its
    // own damping.
    qx::PlateReverb plate;
    plate.prepare ((float) rate);
    auto ir = silence (8.0, rate);
    ir.l[0] = 0.5f;
    // Runs the same impulse through the plate without the chain around it, to give the decay time
    // that the chain's own plate has to match within 3 %.
    plate.process (ir.l.data(), ir.r.data(), (int) ir.l.size(), 0.77f, 0.15f);
    ir.l[0] = 0.0f;
    const double expected = vorel::test::decayTime60 (ir.l, rate);
    EXPECT_NEAR (decayOf (6, 1.0f), expected, 0.03 * expected);
}

// Every recursive stage on: the phaser's feedback, a fed-back variation, a
// reverb, both shelves.
FxParams feedbackEverywhere (int variation, int reverb)
{
    auto p = plain();
    p.ins_type = 5;
    p.var_type = variation;
    p.var_depth = 0.5f;
    p.var_send = 0.5f;
    p.rev_type = reverb;
    p.rev_send = 0.5f;
    p.eq_low = 6.0f;
    p.eq_high = -6.0f;
    return p;
}

TEST (Effects, SilenceInGivesSilenceOut)
{
    const auto out = render (feedbackEverywhere (3, 7), silence (2.0, fs));
    // Exactly 0, so no stage may add noise or an offset of its own.
    EXPECT_EQ (peak (out.l), 0.0f);
    EXPECT_EQ (peak (out.r), 0.0f);
}

TEST (Effects, TailAfterABurstFadesOutWithoutDenormals)
{
    const double rate = 16000.0;
    // 90 seconds give the tail time to sink through the whole range of float, down to where
    // subnormal numbers begin at about 1.2e-38. The low rate keeps that to 1.44 million samples
    // per channel.
    const auto out = render (feedbackEverywhere (10, 3), noiseBurst (0.2, 90.0, 0.5f), rate);

    std::size_t subnormals = 0;
    for (const auto* ch : { &out.l, &out.r })
        for (const float x : *ch)
            if (std::fpclassify (x) == FP_SUBNORMAL)
                ++subnormals;
    EXPECT_EQ (subnormals, 0u);
    // Makes sure that there was a signal; a silent output would have no subnormals either.
    EXPECT_GT (peak (out.l), 0.05f);
    // A one-pole state may settle on the smallest normal float instead of 0
    // (its decrement flushes to zero): far below hearing, and cheap.
    const std::size_t lastSecond = out.l.size() - 16000;
    EXPECT_LT (peak (out.l, lastSecond), 1e-30f);
    EXPECT_LT (peak (out.r, lastSecond), 1e-30f);
}

TEST (Effects, ResetSilencesEveryTail)
{
    const auto p = feedbackEverywhere (8, 7);
    Effects fx;
    fx.prepare ((float) fs);
    auto burst = noiseBurst (0.3, 0.3, 0.5f);
    run (fx, burst, p);

    fx.reset();
    auto after = silence (2.0, fs);
    // The settings stay the same, so every stage that was fed by the burst is still switched on
    // and would sound if reset had left anything in it.
    run (fx, after, p);
    EXPECT_EQ (peak (after.l), 0.0f);
    EXPECT_EQ (peak (after.r), 0.0f);
}

TEST (Effects, CallsOutsideTheChunkLimitLeaveTheBuffersAlone)
{
    const auto in = noiseBurst (0.1, 0.1, 0.5f);
    auto p = plain();
    // The boost would change the noise if it were processed, so unchanged buffers prove that the
    // call returned without touching them.
    p.eq_low = 12.0f;

    Effects unprepared;
    auto s = in;
    unprepared.process (s.l.data(), s.r.data(), 256, p);
    EXPECT_EQ (s.l, in.l);

    Effects fx;
    fx.prepare ((float) fs);
    for (const int n : { 0, -1, Effects::maxBlock + 1 })
    {
        fx.process (s.l.data(), s.r.data(), n, p);
        EXPECT_EQ (s.l, in.l) << "n = " << n;
        EXPECT_EQ (s.r, in.r) << "n = " << n;
    }
}

TEST (Effects, WildVariationRatesKeepTheOutputFinite)
{
    const float wild[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e30f, -1e30f };
    for (int type = 1; type <= 10; ++type)
    {
        // One chain serves all the rates of a type, so damage to its state by one rate would carry
        // over into the next and into the recovery check.
        Effects fx;
        fx.prepare ((float) fs);
        auto p = plain();
        p.var_type = type;
        p.var_send = 1.0f;
        p.var_depth = 1.0f;
        for (const float rate : wild)
        {
            p.var_rate = rate;
            auto s = noiseBurst (0.05, 0.05, 0.5f);
            run (fx, s, p);
            for (const float x : s.l)
                ASSERT_TRUE (std::isfinite (x)) << "type " << type << " rate " << rate;
        }
        // With an ordinary rate the same chain must work again: the tone of 0.3 has to come
        // through, not just finite numbers.
        p.var_rate = 0.3f;
        auto s = sine (500.0, 0.3f, 0.5, fs);
        run (fx, s, p);
        EXPECT_GT (peak (s.l, 12000), 0.2f) << "type " << type << " recovers";
        EXPECT_LE (peak (s.l), 1.0f);
    }
}

TEST (DelayLine, ReadsBetweenSamplesAndWrapsAround)
{
    qx::fs::DelayLine line;
    line.resize (8);
    for (int k = 1; k <= 5; ++k)
        line.write ((float) k); // buf = 1 2 3 4 5 0 0 0, pos = 5

    struct Case
    {
        float delay, expected;
    };
    // A delay of 1 is the newest sample. 4.25 lies between 2 (delay 4) and 1 (delay 5): 0.75 x 2 +
    // 0.25 x 1 = 1.75. 5.5 wraps past the start of the buffer into an empty slot. 0 reads the slot
    // due to be written next, which is still empty.
    for (const auto c : { Case { 1.0f, 5.0f }, Case { 1.5f, 4.5f }, Case { 4.25f, 1.75f },
                          Case { 5.0f, 1.0f }, Case { 5.5f, 0.5f }, Case { 0.0f, 0.0f } })
        EXPECT_FLOAT_EQ (line.read (c.delay), c.expected) << "delay " << c.delay;
    EXPECT_EQ (line.at (2), 4.0f);
    EXPECT_EQ (line.at (8), 0.0f);
}

TEST (DelayLine, AnyDelayReadsInsideTheBuffer)
{
    qx::fs::DelayLine line;
    line.resize (16);
    for (int k = 1; k <= 23; ++k)
        line.write ((float) k); // every slot holds one of 8 to 23
    const float inf = std::numeric_limits<float>::infinity();
    for (const float d : { std::numeric_limits<float>::quiet_NaN(), inf, -inf, -5.0f, 1e9f, 3e38f, 15.5f, 16.0f, 17.0f })
    {
        const float v = line.read (d);
        // A NaN fails both comparisons, so this also rejects a result that is not a number.
        EXPECT_TRUE (v >= 8.0f && v <= 23.0f) << "delay " << d << " read " << v;
    }
    // Negative delays read as 0, which is the oldest slot.
    EXPECT_EQ (line.read (-5.0f), line.read (0.0f));
    // Delays that are too long stop at the buffer size less one, here 15.
    EXPECT_EQ (line.read (1e9f), line.read (15.0f));
}
