/*
 * Measures the voice filter from outside, by sending sines, impulses and bad values through it and
 * comparing the results with figures worked out by hand. A TestFilter computes its coefficients
 * once, when it is built, and its state then carries over from block to block and from one run to
 * the next. gainDb builds a new filter for each reading, so readings do not influence one another.
 * The modulation and resonance tests process no audio: they hand voice, part and controller
 * settings to the functions that turn them into a cutoff or a resonance and check the numbers that
 * come back.
 */
#include "core/dsp/VoiceFilter.h"
#include "core/support/Spectrum.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

using namespace qx::fs;
using vorel::test::toDb;
using vorel::test::toneAmplitude;

namespace
{
constexpr float fs = 48000.0f;

struct TestFilter
{
    int type;
    int inputGain = 0;
    std::array<float, 7> coef {};
    std::array<float, 5> state {};

    // The input gain takes no part in the coefficients; it is kept and handed to filterBlock with
    // each block.
    TestFilter (int t, float cutoffHz, int resonance, int gain = 0) : type (t), inputGain (gain)
    {
        filterCoefficients (type, cutoffHz, resonance, fs, coef);
    }

    // Runs x through the filter in control blocks of 16 samples.
    void run (std::vector<float>& x)
    {
        // The last block is shorter when the length is not a multiple of 16, which keeps
        // filterBlock inside x.
        for (std::size_t i = 0; i < x.size(); i += 16)
            filterBlock (x.data() + i, (int) std::min<std::size_t> (16, x.size() - i), type, inputGain, coef, state);
    }
};

std::vector<float> sine (double hz, double amplitude, std::size_t n)
{
    std::vector<float> x (n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = (float) (amplitude * std::sin (2.0 * std::numbers::pi * hz * (double) i / fs));
    return x;
}

// Steady-state gain in dB of a sine at hz through a fresh filter.
double gainDb (int type, float cutoffHz, int resonance, double hz, int inputGain = 0, double amplitude = 0.1)
{
    TestFilter f (type, cutoffHz, resonance, inputGain);
    auto x = sine (hz, amplitude, 48000);
    f.run (x);
    // The first half second is dropped to leave out the ringing at the start. A damping of 0.383 x
    // 0.008 at 1 kHz, as expected further down, gives a time constant of about 52 ms, so more than
    // nine of them pass before the measurement.
    const std::vector<float> tail (x.begin() + 24000, x.end());
    return toDb (toneAmplitude (tail, fs, hz) / amplitude);
}
} // namespace

// With the warped ratio 4.088, two poles at 4000 Hz lose 10 log10 (1 + 4.088^4) = 24.5 dB; three
// and four poles raise the exponent to 6 and 8 and lose about 36.7 and 48.9 dB.
TEST (VoiceFilter, ResponsesAtAndAroundTheCutoff)
{
    // At resonance 0 each type is a Butterworth response (the trapezoidal
    // filter is exact at the cutoff and warped elsewhere: 250 and 4000 Hz
    // behave as 0.2497 and 4.088 times a 1 kHz cutoff).
    const struct { int type; double hz; double db; double tolerance; } cases[] = {
        { filterLpf24, 250, 0.0, 0.05 }, { filterLpf24, 1000, -3.01, 0.1 }, { filterLpf24, 4000, -48.95, 0.5 },
        { filterLpf18, 250, 0.0, 0.05 }, { filterLpf18, 1000, -3.01, 0.1 }, { filterLpf18, 4000, -36.70, 0.5 },
        { filterLpf12, 250, -0.02, 0.05 }, { filterLpf12, 1000, -3.01, 0.1 }, { filterLpf12, 4000, -24.47, 0.3 },
        { filterHpf, 250, -24.10, 0.3 }, { filterHpf, 1000, -3.01, 0.1 }, { filterHpf, 4000, -0.01, 0.05 },
        { filterBpf, 250, -12.07, 0.2 }, { filterBpf, 1000, -3.01, 0.1 }, { filterBpf, 4000, -12.26, 0.2 },
        { filterBef, 125, -0.14, 0.1 }, { filterBef, 8000, -0.11, 0.1 },
    };
    // The band-pass is not scaled to 0 dB at its centre: its peak is 1 / (2 x 0.707) = 0.707, so
    // -3.01 dB is the most it reaches and its other figures lie that much lower too.
    for (const auto& c : cases)
        EXPECT_NEAR (gainDb (c.type, 1000.0f, 0, c.hz), c.db, c.tolerance) << "type " << c.type << " at " << c.hz << " Hz";

    // The band-reject notches its cutoff.
    EXPECT_LT (gainDb (filterBef, 1000.0f, 0, 1000.0), -50.0);
    // Types above 5 reject a band too.
    EXPECT_LT (gainDb (7, 1000.0f, 0, 1000.0), -50.0);
}

TEST (VoiceFilter, ResonanceRaisesThePeakAtTheCutoff)
{
    for (int type : { filterLpf24, filterLpf18, filterLpf12, filterHpf, filterBpf })
    {
        SCOPED_TRACE ("type " + std::to_string (type));
        // Starts far below any gain expected here so that the first resonance passes; each later
        // one must add more than 1 dB to the one before. After the loop it holds the gain at
        // resonance 100.
        double previous = -1000.0;
        for (int res : { -16, 0, 40, 80, 100 })
        {
            const double g = gainDb (type, 1000.0f, res, 1000.0);
            EXPECT_GT (g, previous + 1.0) << "resonance " << res;
            previous = g;
        }
        EXPECT_GT (previous, 30.0) << "resonance 100 is close to self-oscillation";
    }

    // Damper than flat below 0: k = 1.5 at -16.
    EXPECT_NEAR (gainDb (filterLpf12, 1000.0f, -16, 1000.0), toDb (1.0 / (2.0 * 0.707 * 1.5)), 0.1);
    // 1 / (1.414 x 0.008) is a gain of about 88, or 38.9 dB.
    EXPECT_NEAR (gainDb (filterLpf12, 1000.0f, 100, 1000.0), toDb (1.0 / (2.0 * 0.707 * 0.008)), 0.5);
    // The 24 dB low-pass resonates in its second stage only; its first stays
    // at the Butterworth damping 0.924.
    EXPECT_NEAR (gainDb (filterLpf24, 1000.0f, 100, 1000.0), toDb (1.0 / (2.0 * 0.924) / (2.0 * 0.383 * 0.008)), 0.5);

    // The band-reject's damping stops at 0.2: the notch stays and the rest passes.
    EXPECT_LT (gainDb (filterBef, 1000.0f, 100, 1000.0), -40.0);
    EXPECT_NEAR (gainDb (filterBef, 1000.0f, 100, 8000.0), 0.0, 0.1);
}

TEST (VoiceFilter, CutoffBeyondTheLimitStaysStable)
{
    VoiceData v; // cutoff 127
    const float top = filterCutoffHz (v, PartParams {}, {}, 1.0f, 60);
    // 127 steps of a semitone above 17.4 Hz come to about 26.7 kHz, which is beyond half the
    // sample rate. The limit of 0.45 fs is 21.6 kHz.
    EXPECT_NEAR (top, 26716.0f, 30.0f);
    // Limited to 0.45 fs inside the coefficients: a stable, open filter.
    EXPECT_NEAR (gainDb (filterLpf24, top, 0, 5000.0), 0.0, 0.1);
    EXPECT_NEAR (gainDb (filterLpf12, top, 100, 1000.0), 0.0, 0.2);

    // Nothing below 1 Hz, and a NaN cutoff reads as 1 Hz.
    EXPECT_LT (gainDb (filterLpf12, 0.0f, 0, 200.0), -80.0);
    // Two poles at 1 Hz weaken 200 Hz by about 200^2 = 40000, or 92 dB, so -80 leaves some room.
    EXPECT_LT (gainDb (filterLpf12, std::numeric_limits<float>::quiet_NaN(), 0, 200.0), -80.0);
}

TEST (VoiceFilter, CutoffFollowsEnvelopeKeyLfoAndControllers)
{
    // Turns a frequency back into cutoff steps, twelve to the octave: 34.8 Hz reads as 12.
    auto steps = [] (float hz) { return 12.0 * std::log2 (hz / 17.4); };

    // Full envelope depth is 64, and an envelope of 50 then moves the cutoff by 96 steps, so half
    // of each gives 24 and 20 becomes 44. Key tracking at depth 64 adds a step per key: note 72
    // lifts 48 to 60. Results are clamped to 0..127.
    const struct
    {
        const char* what;
        int cutoff, fegDepth, fegDepthVel, ksDepth, note, lfo1Depth;
        float velocity;
        FilterMod mod;
        double expectedSteps;
    } cases[] = {
        { "plain", 60, 0, 0, 0, 60, 0, 1.0f, {}, 60 },
        { "envelope 50 at full depth: eight octaves", 0, 64, 0, 0, 60, 0, 1.0f, { 50.0f }, 96 },
        { "negative depth inverts", 127, -64, 0, 0, 60, 0, 1.0f, { 50.0f }, 31 },
        { "half depth, half level", 20, 32, 0, 0, 60, 0, 1.0f, { 25.0f }, 44 },
        { "velocity takes the envelope away", 20, 64, 7, 0, 60, 0, 0.0f, { 50.0f }, 20 },
        { "key tracking an octave", 48, 0, 0, 64, 72, 0, 1.0f, {}, 60 },
        { "LFO 1 at full depth: four octaves", 30, 0, 0, 0, 60, 99, 1.0f, { 0.0f, 1.0f }, 78 },
        { "controller LFO depth", 30, 0, 0, 0, 60, 0, 1.0f, { 0.0f, -1.0f, 0.0f, 0.5f }, 6 },
        { "Cutoff controller, clamped", 100, 0, 0, 0, 60, 0, 1.0f, { 0, 0, 0, 0, 1.0f }, 127 },
        { "clamped below", 10, 0, 0, -64, 100, 0, 1.0f, {}, 0 },
    };
    for (const auto& c : cases)
    {
        // A new voice for each case, so that fields the table does not name, such as the key
        // scaling break point, keep their defaults.
        VoiceData v;
        v.cutoff = c.cutoff;
        v.fegDepth = c.fegDepth;
        v.fegDepthVel = c.fegDepthVel;
        v.keyScaleDepth = c.ksDepth;
        v.lfo1FilterDepth = c.lfo1Depth;
        EXPECT_NEAR (steps (filterCutoffHz (v, PartParams {}, c.mod, c.velocity, c.note)), c.expectedSteps, 0.01) << c.what;
    }

    // The part adds its cutoff, feg depth and LFO 2 depth.
    VoiceData v;
    v.cutoff = 40;
    PartParams part;
    part.cutoff = 10;
    part.feg_depth = 64;
    part.lfo2_depth = 127;
    FilterMod mod;
    mod.envelope = -25.0f;
    mod.lfo2 = 0.5f;
    // 40 + 10 gives 50, the envelope of -25 at depth 64 takes away half of 96, and LFO 2 at half
    // level adds half of its 48 steps: 26 in all.
    EXPECT_NEAR (steps (filterCutoffHz (v, part, mod, 1.0f, 60)), 50 - 48 + 24, 0.01);
}

TEST (VoiceFilter, EffectiveResonance)
{
    const struct { int part, voice, resVel; float velocity; int expected; } cases[] = {
        { 0, 0, 0, 1.0f, 0 },     { 10, 20, 0, 0.3f, 30 }, { 0, 0, 7, 1.0f, 15 }, { 0, 0, 7, 0.0f, -15 },
        { 0, 0, -7, 1.0f, -15 },  { 60, 80, 0, 1.0f, 100 }, { -30, 0, 0, 1.0f, -16 }, { 0, 10, 7, 0.5f, 10 },
    };
    // Part and voice resonance add up, and velocity swings the sum by up to 15 either way around
    // its middle: at 0.5 it adds nothing, so 10 stays 10. The sum is clamped to -16..100, so 60 +
    // 80 gives 100.
    for (const auto& c : cases)
    {
        VoiceData v;
        v.resonance = c.voice;
        v.resVel = c.resVel;
        PartParams part;
        part.resonance = c.part;
        EXPECT_EQ (filterResonance (v, part, c.velocity), c.expected) << c.part << " " << c.voice << " " << c.resVel << " " << c.velocity;
    }
}

TEST (VoiceFilter, InputGainDrivesAndKeepsTheLevel)
{
    // 0 dB is linear.
    EXPECT_NEAR (gainDb (filterLpf12, 20000.0f, 0, 100.0, 0, 1.5), 0.0, 0.05);
    // +12 dB: small signals keep their level, loud ones are squashed by the
    // tanh stage and come out at about 1 / 3.98.
    EXPECT_NEAR (gainDb (filterLpf12, 20000.0f, 0, 100.0, 12, 0.001), 0.0, 0.05);
    {
        TestFilter f (filterLpf12, 20000.0f, 0, 12);
        auto x = sine (100.0, 1.0, 9600);
        f.run (x);
        float peak = 0.0f;
        for (std::size_t i = 4800; i < x.size(); ++i)
            peak = std::max (peak, std::abs (x[i]));
        // 12 dB is a factor of 3.98; tanh (3.98) is about 0.999, and dividing by 3.98 again leaves
        // about 0.251.
        EXPECT_NEAR (peak, 1.0f / 3.98f, 0.01f);
    }
    // Negative gains attenuate without clipping and without compensation.
    EXPECT_NEAR (gainDb (filterLpf12, 20000.0f, 0, 100.0, -12, 2.0), -12.0, 0.05);
    // Plain attenuation by 95 dB would read -95, so this demands that the lowest gain mutes the
    // input.
    EXPECT_LT (gainDb (filterLpf12, 20000.0f, 0, 100.0, -95, 1.0), -200.0);
}

TEST (VoiceFilter, NonFiniteStatesRestartFromZero)
{
    TestFilter f (filterLpf24, 1000.0f, 100, 0);
    std::vector<float> x (16, 0.1f);
    x[3] = std::numeric_limits<float>::quiet_NaN();
    // One bad sample in the middle of the block must leave no trace in the state once the block is
    // done; the same filter then has to run on normally.
    filterBlock (x.data(), 16, f.type, 0, f.coef, f.state);
    for (float s : f.state)
        EXPECT_EQ (s, 0.0f);

    auto y = sine (1000.0, 1.0, 4800);
    f.run (y);
    for (float s : y)
        ASSERT_TRUE (std::isfinite (s));

    // An impulse into a nearly self-oscillating filter rings but stays finite.
    for (int type = 0; type < 6; ++type)
    {
        TestFilter g (type, 5000.0f, 100, 12);
        std::vector<float> impulse (48000, 0.0f);
        // With 12 dB of input gain this reaches the tanh stage at about 398.
        impulse[0] = 100.0f;
        g.run (impulse);
        for (float s : impulse)
            ASSERT_TRUE (std::isfinite (s)) << "type " << type;
    }
}

TEST (VoiceFilter, StoredValuesFarOutOfRangeOnlySaturate)
{
    constexpr int big = std::numeric_limits<int>::max();
    VoiceData v;
    v.cutoff = big;
    v.keyScaleBreak = -big;
    v.keyScaleDepth = big;
    v.fegDepth = big;
    v.resonance = big;
    v.resVel = big;
    PartParams part;
    part.cutoff = big;
    part.feg_depth = big;
    part.resonance = big;
    // The distance from break point to note is about 4.3e9 here, too large for a 32-bit int, as is
    // the sum of the two cutoffs. The result must still end at step 127 and not wrap round.
    EXPECT_NEAR (filterCutoffHz (v, part, {}, 1.0f, big), 26716.0f, 30.0f);
    EXPECT_EQ (filterResonance (v, part, 1.0f), 100);
    v.resonance = -big;
    part.resonance = -big;
    // resVel is still huge, and velocity 0 turns it downwards, so all three terms pull the same
    // way.
    EXPECT_EQ (filterResonance (v, part, 0.0f), -16);
}
