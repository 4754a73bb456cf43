/*
 * Feeds impulses and noise through the plate reverb and measures what it adds. process() adds the
 * reverb to the buffers in place and keeps its state between calls, so impulseResponse() prepares
 * a new reverb each time and takes the dry impulse off again. expectedDecayTime() works out the
 * decay to compare with from the tank gain and line lengths alone.
 */
#include "core/effects/PlateReverb.h"

#include "core/support/LevelMeasure.h"
#include "core/support/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

struct Ir
{
    std::vector<float> l, r;
};

// Runs an impulse on the left input through a freshly prepared reverb and
// returns what the reverb added.
Ir impulseResponse (float fs, double seconds, float decay, float damping)
{
    qx::PlateReverb reverb;
    reverb.prepare (fs);
    Ir ir { std::vector<float> ((size_t) (seconds * fs)), {} };
    ir.l[0] = 1.0f;
    ir.r.assign (ir.l.size(), 0.0f);
    // The reverb's state carries over from block to block. The last block may be shorter: 72000
    // samples leave 64.
    for (size_t at = 0; at < ir.l.size(); at += 256)
    {
        const int n = (int) std::min<size_t> (256, ir.l.size() - at);
        reverb.process (ir.l.data() + at, ir.r.data() + at, n, decay, damping);
    }
    ir.l[0] -= 1.0f;
    return ir;
}

// The tank's low-frequency loss per trip round the figure eight is the tank
// gain applied four times; the trip takes the sum of the eight tank lines.
double expectedDecayTime (float decay)
{
    // For decay 0.5, w is 0.7, and 0.7 to the fourth is 0.24, a loss of 12.4 dB per trip. The
    // lines sum to 21589 samples at 29761 Hz, or 0.725 s, so 60 dB take 60 / 12.4 x 0.725, about
    // 3.5 s. At decay 1, w is 0.95, still a loss.
    const double w = decay * 0.5 + 0.45;
    const double tripSeconds = (672 + 4453 + 1800 + 3720 + 908 + 4217 + 2656 + 3163) / 29761.0;
    return 60.0 / (-vorel::test::toDb (std::pow (w, 4.0))) * tripSeconds;
}

} // namespace

TEST (PlateReverb, LineLengthsAreDattorrosScaledToTheRate)
{
    const int dattorro[12] { 142, 107, 379, 277, 672, 4453, 1800, 3720, 908, 4217, 2656, 3163 };
    qx::PlateReverb reverb;
    reverb.prepare (29761.0f);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ (reverb.lineLength (k), dattorro[k]) << "line " << k;

    reverb.prepare (48000.0f);
    // 142 x 48000 / 29761 is 229.02, and 4453 scales to 7182.02.
    EXPECT_EQ (reverb.lineLength (0), 229);
    EXPECT_EQ (reverb.lineLength (5), 7182);

    reverb.prepare (8000.0f);
    EXPECT_EQ (reverb.lineLength (1), 29); // 28.76 rounds up
}

TEST (PlateReverb, DecayTimeFollowsTheTankGain)
{
    struct Case
    {
        float decay;
        double seconds;
    };
    // Each render outlasts its expected decay, about 1.6 s and 3.5 s, so the fall can be measured.
    for (const Case c : { Case { 0.0f, 3.0 }, Case { 0.5f, 6.0 } })
    {
        const auto ir = impulseResponse (48000.0f, c.seconds, c.decay, 0.0f);
        const double expected = expectedDecayTime (c.decay);
        EXPECT_NEAR (vorel::test::decayTime60 (ir.l, 48000.0), expected, 0.15 * expected) << "decay " << c.decay;
        EXPECT_NEAR (vorel::test::decayTime60 (ir.r, 48000.0), expected, 0.15 * expected) << "decay " << c.decay;
    }
}

TEST (PlateReverb, DecayTimeDoesNotDependOnTheSampleRate)
{
    const double at32k = vorel::test::decayTime60 (impulseResponse (32000.0f, 3.0, 0.2f, 0.3f).l, 32000.0);
    const double at96k = vorel::test::decayTime60 (impulseResponse (96000.0f, 3.0, 0.2f, 0.3f).l, 96000.0);
    EXPECT_NEAR (at96k, at32k, 0.05 * at32k);
}

TEST (PlateReverb, StartsAfterThePredelayAndIsStereo)
{
    const float fs = 48000.0f;
    const auto ir = impulseResponse (fs, 0.5, 0.5f, 0.3f);
    const size_t predelay = (size_t) (0.012f * fs);
    // Exact zeros also need the dry impulse to pass at unity gain; otherwise taking 1 off sample 0
    // would leave a remainder.
    for (size_t i = 0; i < predelay; ++i)
        ASSERT_EQ (ir.l[i], 0.0f) << i;

    double energyL = 0, energyR = 0, cross = 0;
    for (size_t i = 0; i < ir.l.size(); ++i)
    {
        energyL += ir.l[i] * ir.l[i];
        energyR += ir.r[i] * ir.r[i];
        cross += ir.l[i] * ir.r[i];
    }
    EXPECT_GT (energyL, 0.01);
    EXPECT_NEAR (energyR / energyL, 1.0, 0.5);
    // Divided by the geometric mean of the energies, the cross term is 1 for identical sides and 0
    // for unrelated ones, whatever their level.
    EXPECT_LT (std::abs (cross) / std::sqrt (energyL * energyR), 0.3) << "the two outputs should be decorrelated";
}

TEST (PlateReverb, HearsOnlyTheMonoSum)
{
    const auto fromLeft = impulseResponse (44100.0f, 0.3, 0.6f, 0.2f);

    qx::PlateReverb reverb;
    reverb.prepare (44100.0f);
    std::vector<float> l (fromLeft.l.size()), r (fromLeft.l.size());
    r[0] = 1.0f;
    // One call takes the whole buffer here, where impulseResponse() uses blocks of 256, so the
    // exact match also shows that the block size does not change the result.
    reverb.process (l.data(), r.data(), (int) l.size(), 0.6f, 0.2f);
    r[0] -= 1.0f;
    EXPECT_EQ (l, fromLeft.l);
    EXPECT_EQ (r, fromLeft.r);
}

TEST (PlateReverb, DampingShortensTheHighFrequencies)
{
    // Energy above ~6 kHz in the tail, by a first difference (a high-pass).
    auto highTail = [] (float damping)
    {
        const auto ir = impulseResponse (48000.0f, 1.5, 0.6f, damping);
        double hi = 0;
        // Sample 24000 is 0.5 s in, so only the later tail counts.
        for (size_t i = 24000; i < ir.l.size(); ++i)
        {
            const double d = ir.l[i] - ir.l[i - 1];
            hi += d * d;
        }
        return hi;
    };
    EXPECT_LT (highTail (1.0f), 0.05 * highTail (0.0f));
}

TEST (PlateReverb, ResetSilencesTheTankAtOnce)
{
    qx::PlateReverb reverb;
    reverb.prepare (48000.0f);
    std::minstd_rand rng (3);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    std::vector<float> l (4800), r (4800);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = noise (rng);
    reverb.process (l.data(), r.data(), (int) l.size(), 1.0f, 0.0f);

    const std::vector<float> before (l);
    reverb.process (l.data(), r.data(), 0, 1.0f, 0.0f);
    EXPECT_EQ (l, before) << "n = 0 changes nothing";

    reverb.reset();
    // With the input cleared, any sound in the next output could only come from state that reset()
    // left behind.
    std::fill (l.begin(), l.end(), 0.0f);
    std::fill (r.begin(), r.end(), 0.0f);
    reverb.process (l.data(), r.data(), (int) l.size(), 1.0f, 0.0f);
    for (size_t i = 0; i < l.size(); ++i)
        ASSERT_TRUE (l[i] == 0.0f && r[i] == 0.0f) << i;
}

TEST (PlateReverb, OutOfRangeSettingsStayBounded)
{
    // Settings beyond 0..1 act as their nearest end: the tank never gains.
    const auto wild = impulseResponse (48000.0f, 2.0, 50.0f, -3.0f);
    const auto edge = impulseResponse (48000.0f, 2.0, 1.0f, 0.0f);
    // The match is exact: decay 50 and damping -3 give the very samples of decay 1 and damping 0.
    EXPECT_EQ (wild.l, edge.l);
}
