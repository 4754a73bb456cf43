/*
 * Checks each insertion effect by what it does to a test tone: harmonics, level changes,
 * modulation or held steps. insertion switches on one effect in an otherwise plain chain, and
 * render passes the signal through a newly prepared chain for each call. The chain's own high-pass
 * and limiter still run, so tests that need an untouched signal compare with a plain render and
 * not with the input.
 */
#include "EffectsHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fxtest;
using qx::fs::FxParams;

namespace
{
constexpr double fs = 48000.0;

FxParams insertion (int type, float amount, float mix = 1.0f)
{
    auto p = plain();
    p.ins_type = type;
    p.ins_amount = amount;
    p.ins_mix = mix;
    return p;
}

// Measures one second after skipping the first half second, so x must hold at least 72000 samples,
// or 1.5 s.
double levelAt (const std::vector<float>& x, double hz)
{
    return toneLevel (x, 24000, 48000, hz, fs);
}
} // namespace

TEST (Insertion, ThruAndZeroMixLeaveTheSignalAsThePlainChain)
{
    const auto in = sine (300.0, 0.4f, 0.5, fs);
    const auto reference = render (plain(), in);
    for (int type = 0; type <= 8; ++type)
    {
        if (type == 5)
            continue; // the phaser keeps its dry path at 0.7
        // Thru gets full mix to show that it ignores its settings; the other types get a mix of 0.
        // The comparison is exact, so the dry path has to pass samples on bit for bit.
        const auto out = render (insertion (type, 0.8f, type == 0 ? 1.0f : 0.0f), in);
        EXPECT_EQ (out.l, reference.l) << "type " << type;
    }
    EXPECT_EQ (render (insertion (42, 1.0f), in).l, reference.l) << "unknown types act as Thru";
}

TEST (Insertion, DistortionFamilyAddsItsHarmonics)
{
    struct Case
    {
        int type;
        double minThirdDb, minSecondDb, maxSecondDb;
    };
    // Limits are relative to the fundamental. The -200 in the first row means no lower limit for
    // the second harmonic.
    const Case cases[] {
        { 1, -15.0, -200.0, -60.0 }, // hard, symmetric clipping: odd harmonics only
        { 2, -40.0, -40.0, 0.0 },    // soft and asymmetric: even harmonics too
        { 3, -40.0, -40.0, 0.0 },    // biased tanh: even harmonics too
    };
    const double f0 = 200.0;
    for (const auto& c : cases)
    {
        const auto out = render (insertion (c.type, 1.0f), sine (f0, 0.3f, 1.5, fs));
        const double fundamental = levelAt (out.l, f0);
        const double second = vorel::test::toDb (levelAt (out.l, 2 * f0) / fundamental);
        const double third = vorel::test::toDb (levelAt (out.l, 3 * f0) / fundamental);
        EXPECT_GT (third, c.minThirdDb) << "type " << c.type;
        EXPECT_GT (second, c.minSecondDb) << "type " << c.type;
        EXPECT_LT (second, c.maxSecondDb) << "type " << c.type;
        // The limiter bends only what exceeds 0.8, so below that the harmonics measured above come
        // from the insertion alone.
        EXPECT_LT (peak (out.l), 0.8f) << "type " << c.type << " keeps its level below the limiter";
    }
}

TEST (Insertion, AutoWahOpensWithTheInputLevel)
{
    const double hz = 2000.0;
    // Dividing by the amplitude makes a linear effect read the same at any level; a difference
    // between 0.4 and 0.02 therefore shows a filter that moves with the input.
    auto gain = [hz] (float amplitude)
    {
        const auto out = render (insertion (4, 1.0f), sine (hz, amplitude, 1.5, fs));
        return levelAt (out.l, hz) / amplitude;
    };
    EXPECT_GT (vorel::test::toDb (gain (0.4f) / gain (0.02f)), 10.0);
}

TEST (Insertion, PhaserSweepsNotchesAndKeepsTheDryAtPoint7)
{
    const auto in = sine (1000.0, 0.3f, 2.0, fs);
    const auto swept = render (insertion (5, 1.0f), in);
    const auto env = vorel::test::envelope (swept.l, 4800, 240);
    const auto [lo, hi] = std::minmax_element (env.begin(), env.end());
    // The input level is constant, so a swing of 12 dB, a factor of four, has to come from notches
    // passing over the tone.
    EXPECT_GT (vorel::test::toDb (*hi / *lo), 12.0);

    const auto dryOnly = render (insertion (5, 1.0f, 0.0f), in);
    EXPECT_NEAR (levelAt (dryOnly.l, 1000.0), 0.7 * levelAt (render (plain(), in).l, 1000.0), 1e-4);
}

TEST (Insertion, RotaryTurnsSlowOrFastInOppositeSides)
{
    struct Case
    {
        float amount;
        double rateHz;
    };
    const double seconds = 5.0;
    for (const auto c : { Case { 0.2f, 0.8 }, Case { 0.9f, 6.7 } })
    {
        const auto out = render (insertion (6, c.amount), sine (3000.0, 0.3f, seconds, fs));
        const auto envL = vorel::test::envelope (out.l, 0, 240);
        const auto envR = vorel::test::envelope (out.r, 0, 240);
        // The slow speed makes 0.8 x 5 = 4 cycles and the fast one 33.5; the tolerance allows for
        // cycles cut off at either end.
        EXPECT_NEAR (modulationCycles (envL), c.rateHz * seconds, 1.5) << "amount " << c.amount;
        // A strongly negative correlation means that one side grows louder while the other fades.
        EXPECT_LT (vorel::test::correlation (envL, envR), -0.8) << "amount " << c.amount;
    }
}

TEST (Insertion, LoFiQuantisesAndHolds)
{
    struct Case
    {
        float amount;
        double steps;
        std::size_t hold; // samples each value lasts
    };
    for (const auto c : { Case { 1.0f, 8.0, 11 }, Case { 0.5f, 132.0, 6 } })
    {
        const auto out = render (insertion (7, c.amount), sine (100.0, 0.7f, 0.5, fs));
        int jumps = 0;
        double drift = 0.0; // the output high-pass's slow slope under a held value
        for (std::size_t i = 1; i < out.l.size(); ++i)
        {
            // A held value changes only by the drift, which bends slowly; a new
            // value steps by whole steps on top of it.
            const double d = out.l[i] - out.l[i - 1];
            // Expressed in quantiser steps: at amount 1 a step is 1/8, so a jump of 0.125 reads as
            // 1.
            const double inSteps = (d - drift) * c.steps;
            // New values fall on the last index of each group: with a hold of 11, on samples 10,
            // 21, 32 and so on.
            if (i % c.hold != c.hold - 1)
            {
                ASSERT_LT (std::abs (inSteps), 0.25) << "amount " << c.amount << " at " << i;
                drift = d;
                continue;
            }
            // A jump may span several steps. At amount 0.5 the sine climbs by up to 0.055 in six
            // samples, about seven steps of 1/132, so the test asks only for a whole number.
            ASSERT_NEAR (inSteps, std::round (inSteps), 0.15) << "amount " << c.amount << " at " << i;
            jumps += std::round (inSteps) != 0.0 ? 1 : 0;
        }
        // Without this a silent output would pass, as it never leaves its step.
        EXPECT_GT (jumps, 50) << "amount " << c.amount;
    }
}

// The hold is a time, not a count of samples: a 1 kHz tone held at amount 0.4
// (5 periods of 48 kHz, a new value 9600 times a second) mirrors into an image
// at 8.6 kHz at every rate, not at a fifth of each rate less 1 kHz.
TEST (Insertion, LoFiImagesStayPutAcrossSampleRates)
{
    const double tone = 1000.0, image = 9600.0 - tone;
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto out = render (insertion (7, 0.4f), sine (tone, 0.5f, 1.0, rate), rate);
        const auto spectrum = vorel::test::powerSpectrum (out.l);
        // The search starts above the tone, which is stronger than its image. The tolerance is 172
        // Hz, while a fixed hold of five samples at 44.1 kHz would put the image at 7820 Hz, 780
        // Hz away.
        EXPECT_NEAR (vorel::test::peakFrequency (spectrum, rate, 2.0 * tone), image, 0.02 * image) << rate << " Hz";
    }
}

TEST (Insertion, CompressorSqueezesLoudPassagesAndLinksTheChannels)
{
    const double hz = 500.0;
    EXPECT_EQ (render (insertion (8, 0.0f), sine (hz, 0.45f, 0.5, fs)).l, render (plain(), sine (hz, 0.45f, 0.5, fs)).l)
        << "at amount 0 a signal below 0.5 passes unchanged";

    const double loud = levelAt (render (insertion (8, 1.0f), sine (hz, 0.3f, 1.5, fs)).l, hz);
    const double quiet = levelAt (render (insertion (8, 1.0f), sine (hz, 0.03f, 1.5, fs)).l, hz);
    // The inputs differ by a factor of ten; 8 dB allows the outputs a factor of only about 2.5.
    EXPECT_LT (vorel::test::toDb (loud / quiet), 8.0) << "20 dB in";
    EXPECT_NEAR (quiet / 0.03, 2.5, 0.05) << "below the threshold only the make-up gain acts";

    auto in = sine (hz, 0.3f, 1.5, fs);
    for (auto& x : in.r)
        x *= 0.1f;
    const auto linked = render (insertion (8, 1.0f), in);
    // On its own the right channel would be quiet enough for the full gain of 2.5. Sharing the
    // left channel's reduction, it must end at the same gain, which the limit above puts below
    // about 0.63.
    EXPECT_NEAR (levelAt (linked.r, hz) / 0.03, levelAt (linked.l, hz) / 0.3, 0.01);
}
