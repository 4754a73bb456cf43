/*
 * Renders clicks and a sine tone through the effects with the variation send fully open, then
 * checks the echoes and level changes that come out. variation() builds the settings, clicks() the
 * input, and echoDelays() turns each click's strongest echo into a delay in samples, so a moving
 * delay shows up as changing numbers. The dry signal stays in the output beside the effect, and
 * the searches and expected levels allow for it.
 */
#include "EffectsHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fxtest;
using qx::fs::FxParams;

namespace
{
constexpr double fs = 48000.0;

FxParams variation (int type, float rate, float depth)
{
    auto p = plain();
    p.var_type = type;
    p.var_rate = rate;
    p.var_depth = depth;
    p.var_send = 1.0f;
    return p;
}

// Clicks every `spacing` samples on the chosen channels.
Stereo clicks (double seconds, std::size_t spacing, bool left = true, bool right = true)
{
    auto s = silence (seconds, fs);
    for (std::size_t i = 0; i < s.l.size(); i += spacing)
    {
        s.l[i] = left ? 0.5f : 0.0f;
        s.r[i] = right ? 0.5f : 0.0f;
    }
    return s;
}

// The delay of the strongest echo after each click, in samples.
std::vector<std::size_t> echoDelays (const std::vector<float>& x, std::size_t spacing)
{
    std::vector<std::size_t> delays;
    // The search starts two samples after the click so that the dry click itself is not taken for
    // the echo. A last stretch shorter than spacing is skipped.
    for (std::size_t at = 0; at + spacing <= x.size(); at += spacing)
        delays.push_back (vorel::test::peakIndex (x, at + 2, at + spacing) - at);
    return delays;
}
} // namespace

TEST (Variation, ModulatedDelaysSweepTheirRanges)
{
    struct Case
    {
        int type;
        double lowMs, highMs;
    };
    const Case cases[] {
        { 1, 4.5, 13.5 }, // Chorus: 9 +- 4.5 ms
        { 2, 4.5, 13.5 }, // Celeste
        { 3, 0.1, 2.9 },  // Flanger: 1.5 +- 1.4 ms
        { 4, 4.5, 19.8 }, // Symphonic: its second tap reaches 1.7 x 9 + 4.5 ms
    };
    // 1200 samples are 25 ms, longer than the longest delay of 19.8 ms (about 950 samples), so
    // each echo falls before the next click.
    const std::size_t spacing = 1200;
    for (const auto& c : cases)
    {
        const auto out = render (variation (c.type, 0.5f, 1.0f), clicks (4.0, spacing));
        const auto left = echoDelays (out.l, spacing);
        const auto right = echoDelays (out.r, spacing);
        const auto [lo, hi] = std::minmax_element (left.begin(), left.end());
        const double low = std::max (c.lowMs * fs / 1000, 2.0), high = c.highMs * fs / 1000;
        // For the chorus, low is 216 and high 648, so slack is 0.15 x 432 + 2 = 66.8: the shortest
        // delay must lie between 214 and 282.8, the longest between 581.2 and 650. The inner
        // margin is wider because the clicks sample the sweep only every 25 ms and can miss its
        // turning points.
        const double slack = 0.15 * (high - low) + 2;
        EXPECT_GE ((double) *lo, low - 2) << "type " << c.type;
        EXPECT_LE ((double) *lo, low + slack) << "type " << c.type;
        EXPECT_LE ((double) *hi, high + 2) << "type " << c.type;
        EXPECT_GE ((double) *hi, high - slack) << "type " << c.type;

        // Compared click by click, because equal ranges alone would not show that the sides move
        // at different moments.
        double apart = 0;
        for (std::size_t i = 0; i < left.size(); ++i)
            apart += std::abs ((double) left[i] - (double) right[i]);
        EXPECT_GT (apart / (double) left.size(), 5.0) << "type " << c.type << ": sides move apart";
    }
}

TEST (Variation, EnsembleDetuneHoldsTwoFixedDelays)
{
    const std::size_t spacing = 2400;
    const auto out = render (variation (5, 0.7f, 1.0f), clicks (1.0, spacing));
    for (const auto d : echoDelays (out.l, spacing))
        EXPECT_NEAR ((double) d, 0.014 * fs, 1.0);
    for (const auto d : echoDelays (out.r, spacing))
        EXPECT_NEAR ((double) d, 0.0155 * fs, 1.0);
}

TEST (Variation, FlangerFeedsBack)
{
    const std::size_t spacing = 4800;
    const auto out = render (variation (3, 0.0f, 1.0f), clicks (0.5, spacing));
    // With a slow sweep each click rings on: the next echo comes after twice
    // the delay, 0.6 times as strong. An echo between two samples is spread
    // over its neighbours, so levels are summed around each.
    const std::size_t first = echoDelays (out.l, spacing)[0];
    // Starts past the first echo, which is stronger and would win the search, and ends a little
    // after the expected 2 x first.
    const std::size_t second = vorel::test::peakIndex (out.l, first + 3, 2 * first + 6);
    EXPECT_NEAR ((double) second, 2.0 * (double) first, 3.0);
    // i must be at least 2, or the unsigned i - 2 wraps; echoDelays() searches from sample 2 on,
    // which keeps it so.
    auto around = [&out] (std::size_t i)
    {
        double sum = 0;
        for (std::size_t k = i - 2; k <= i + 2; ++k)
            sum += std::abs (out.l[k]);
        return sum;
    };
    EXPECT_NEAR (around (second) / around (first), 0.6, 0.05);
}

TEST (Variation, TremoloAndAutoPanModulateTheLevel)
{
    const double seconds = 4.0, rateHz = 6 * 0.25 + 0.05;
    const auto in = sine (1000.0, 0.2f, seconds, fs);

    const auto trem = render (variation (6, 0.5f, 1.0f), in);
    const auto envL = vorel::test::envelope (trem.l, 0, 240);
    const auto [lo, hi] = std::minmax_element (envL.begin(), envL.end());
    // Dry plus a send whose gain swings from 1 to 0: the level swings 2 to 1.
    EXPECT_NEAR (vorel::test::toDb (*hi / *lo), 6.0, 0.5);
    EXPECT_NEAR (modulationCycles (envL), rateHz * seconds, 1.0);
    // Tremolo moves both sides together. Auto pan, below, raises one side as the other falls,
    // hence a correlation near -1.
    EXPECT_GT (vorel::test::correlation (envL, vorel::test::envelope (trem.r, 0, 240)), 0.99);

    const auto pan = render (variation (7, 0.5f, 1.0f), in);
    EXPECT_LT (vorel::test::correlation (vorel::test::envelope (pan.l, 0, 240), vorel::test::envelope (pan.r, 0, 240)), -0.95);
}

TEST (Variation, DelaysRepeatAtTheirTimes)
{
    struct Case
    {
        const char* name;
        int type;
        float rate;
        bool rightIn;
        // Expected echoes: channel (0 left, 1 right), time in seconds, level
        // relative to the input click.
        std::vector<std::tuple<int, double, double>> echoes;
    };
    // In both Delay L,R rows the first right echo comes at three quarters of the left time: 0.75 x
    // 0.98 = 0.735. With the click on the left alone, Echo and Cross Delay hop between the sides
    // every 80 ms; in Cross Delay each hop scales the level by 0.75, so the third echo is 0.75 x
    // 0.75 = 0.5625.
    const Case cases[] {
        { "Delay L,R at rate 0", 8, 0.0f, true, { { 0, 0.98, 1.0 }, { 1, 0.735, 1.0 } } },
        { "Delay L,R at rate 1", 8, 1.0f, true, { { 0, 0.08, 1.0 }, { 0, 0.16, 0.75 }, { 1, 0.06, 1.0 }, { 1, 0.12, 0.75 } } },
        { "Echo", 9, 1.0f, false, { { 0, 0.08, 0.5 }, { 1, 0.16, 0.5 }, { 0, 0.24, 0.375 } } },
        { "Cross Delay", 10, 1.0f, false, { { 0, 0.08, 1.0 }, { 1, 0.16, 0.75 }, { 0, 0.24, 0.5625 } } },
    };
    for (const auto& c : cases)
    {
        auto in = silence (2.1, fs);
        in.l[0] = 0.5f;
        in.r[0] = c.rightIn ? 0.5f : 0.0f;
        const auto out = render (variation (c.type, c.rate, 1.0f), in);
        for (const auto& [channel, seconds, level] : c.echoes)
        {
            const auto& x = channel == 0 ? out.l : out.r;
            const auto at = (std::size_t) std::lround (seconds * fs);
            // The earliest echo is at sample 2880, so at - 200 cannot wrap below zero, and listed
            // echoes on one side lie at least 2880 samples apart, so the window holds just one.
            const auto found = vorel::test::peakIndex (x, at - 200, at + 200);
            EXPECT_EQ (found, at) << c.name << ", channel " << channel << " at " << seconds << " s";
            EXPECT_NEAR (x[found] / 0.5, level, 0.01) << c.name << ", channel " << channel << " at " << seconds << " s";
        }
    }
}

TEST (Variation, FeedsTheReverbThroughItsOwnSend)
{
    auto in = silence (1.0, fs);
    in.l[0] = in.r[0] = 0.5f;
    auto p = variation (8, 1.0f, 0.0f); // one echo: right at 60 ms, left at 80 ms
    p.rev_type = 3;
    // Closes the direct way into the reverb, which leaves var_to_rev as the one difference between
    // the two renders.
    p.rev_send = 0.0f;
    p.var_to_rev = 0.0f;
    const auto noReverb = render (p, in);
    p.var_to_rev = 1.0f;
    const auto withReverb = render (p, in);

    // Nothing reaches the reverb until the first echo does, then its tail
    // follows.
    const auto firstEcho = (std::size_t) (0.06 * fs);
    const auto predelay = (std::size_t) (0.012 * fs);
    for (std::size_t i = 0; i < firstEcho + predelay; ++i)
        ASSERT_EQ (withReverb.l[i], noReverb.l[i]) << i;
    // Past the left echo at 80 ms, so what remains is the reverb's tail or, without it, next to
    // nothing.
    const auto afterEchoes = (std::size_t) (0.09 * fs);
    EXPECT_GT (peak (withReverb.l, afterEchoes), 0.01f);
    EXPECT_LT (peak (noReverb.l, afterEchoes), 0.001f);
}
