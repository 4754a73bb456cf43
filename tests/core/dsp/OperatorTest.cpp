#include "core/dsp/FormOperator.h"
#include "core/support/Spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace qx::fs;
using vorel::test::toneAmplitude;

namespace
{
constexpr float fs = 48000.0f;

// Renders n samples of one operator set up once, after skipping `settle`.
std::vector<float> renderForm (int form, float f, float grainHz, int bwRes, float bandwidthHz, int skirt, std::size_t n, std::size_t settle = 4800)
{
    FormOperator op;
    op.setup (form, f, grainHz, bwRes, bandwidthHz, skirt, fs);
    for (std::size_t i = 0; i < settle; ++i)
        op.tick (0.0f);
    return vorel::test::render (n, [&] { return op.tick (0.0f); });
}

// Amplitudes of harmonics 1..count of f, relative to the strongest, in dB.
std::vector<double> harmonicsDb (const std::vector<float>& x, double f, int count)
{
    std::vector<double> a ((size_t) count + 1, 0.0);
    double strongest = 0.0;
    for (int h = 1; h <= count; ++h)
    {
        a[(size_t) h] = toneAmplitude (x, fs, f * h);
        strongest = std::max (strongest, a[(size_t) h]);
    }
    for (auto& v : a)
        v = vorel::test::toDb (v / strongest);
    return a;
}
} // namespace

//==============================================================================
TEST (Tables, ShapesOfTheSharedTables)
{
    const Tables& t = Tables::get();
    EXPECT_EQ (&t, &Tables::get());

    EXPECT_NEAR (t.sine[512], 1.0f, 1e-7f);
    EXPECT_NEAR (t.sine[1536], -1.0f, 1e-7f);
    EXPECT_NEAR (t.sine[2048], 0.0f, 1e-6f); // the guard point, one full turn

    const float powers[16] = { 2, 2.828427f, 4, 5.656854f, 8, 11.313708f, 16, 22.627417f, 2, 4, 8, 16, 32, 64, 128, 256 };
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_NEAR (t.power[k], powers[k], 1e-4f) << "table " << k;
        EXPECT_FLOAT_EQ (t.window[k][256], 1.0f) << "the window peaks in its middle";
        EXPECT_NEAR (t.window[k][512], 0.0f, 1e-12f);
        EXPECT_EQ (t.window[k][512], t.window[k][513]);
        EXPECT_FLOAT_EQ (t.window[k][100], t.window[k][412]) << "symmetric";
    }
    for (int j = 0; j < 514; ++j)
        ASSERT_EQ (t.window[0][j], t.window[8][j]) << "tables 0 and 8 are both sin^2";
    // A steeper exponent makes a narrower window.
    EXPECT_LT (t.window[15][128], t.window[9][128]);
}

TEST (Tables, LookupsStayInsideTheirTablesForAnyArgument)
{
    const Tables& t = Tables::get();
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    // Phases that are not finite or beyond a million cycles read as 0.
    for (float x : { nan, inf, -inf, 1.5e6f, -2.0e9f, std::numeric_limits<float>::max() })
        EXPECT_EQ (t.sineAt (x), 0.0f) << x;
    // A phase just below 0 wraps to a whole cycle, not one point past the table.
    EXPECT_NEAR (t.sineAt (-1.0e-9f), 0.0f, 1e-6f);
    EXPECT_NEAR (t.sineAt (-0.75f), 1.0f, 1e-6f);
    EXPECT_NEAR (t.sineAt (1000.25f), 1.0f, 1e-4f);

    // Progress outside 0..1 (or NaN) is clamped; a table number outside
    // 0..15 reads the nearest table.
    for (int k : { 0, 7, 15 })
    {
        EXPECT_EQ (t.windowAt (k, nan), t.window[k][0]);
        EXPECT_EQ (t.windowAt (k, -inf), t.window[k][0]);
        EXPECT_EQ (t.windowAt (k, -3.0f), t.window[k][0]);
        EXPECT_EQ (t.windowAt (k, inf), t.window[k][512]);
        EXPECT_EQ (t.windowAt (k, 1.0f), t.window[k][512]);
        EXPECT_EQ (t.windowAt (k, 7.0f), t.window[k][512]);
    }
    EXPECT_EQ (t.windowAt (-4, 0.25f), t.windowAt (0, 0.25f));
    EXPECT_EQ (t.windowAt (1000, 0.25f), t.windowAt (15, 0.25f));
}

//==============================================================================
TEST (FormOperator, SineFormSoundsAtItsFrequencyAndIgnoresShape)
{
    const auto x = renderForm (formSine, 440.0f, 0, 0, 0, 0, 32768, 0);
    EXPECT_NEAR (vorel::test::peakFrequency (vorel::test::powerSpectrum (x), fs), 440.0, 0.5);
    EXPECT_NEAR (toneAmplitude (x, fs, 440.0), 1.0, 0.01);

    // Shape arguments and an earlier grain form change nothing; a constant
    // phase offset of half a cycle inverts the output.
    FormOperator plain, reshaped;
    plain.setup (formSine, 440.0f, 0, 0, 0, 0, fs);
    reshaped.setup (formFrmt, 900.0f, 100.0f, 40, 300.0f, 6, fs);
    reshaped.setup (formSine, 440.0f, 123.0f, 77, 55.0f, 7, fs);
    for (int i = 0; i < 2000; ++i)
    {
        const float a = plain.tick (0.0f);
        ASSERT_NEAR (reshaped.tick (0.5f), -a, 2e-5f) << "sample " << i;
    }
}

TEST (FormOperator, HarmonicFormsSpreadWithTheSkirt)
{
    constexpr float f = 200.0f;
    for (int form : { formAll1, formAll2 })
    {
        SCOPED_TRACE ("form " + std::to_string (form));
        // A sin^2 window two periods long, restarted every period, sums to a
        // constant: all2 at skirt 0 is a pure tone; all1 keeps a few harmonics.
        const auto smooth = harmonicsDb (renderForm (form, f, 0, 0, 0, 0, 48000), f, 8);
        EXPECT_EQ (smooth[1], 0.0) << "the fundamental is strongest";
        if (form == formAll2)
        {
            EXPECT_LT (smooth[2], -50.0);
        }

        // The steepest skirt makes a short pulse per period: many harmonics.
        const auto sharp = harmonicsDb (renderForm (form, f, 0, 0, 0, 7, 48000), f, 8);
        for (int h = 2; h <= 8; ++h)
        {
            EXPECT_GT (sharp[(size_t) h], h <= 4 ? -20.0 : -35.0) << "harmonic " << h;
            EXPECT_GT (sharp[(size_t) h], smooth[(size_t) h] + 3.0) << "harmonic " << h;
        }
    }
}

TEST (FormOperator, OddFormsHaveOddHarmonicsOnly)
{
    constexpr float f = 150.0f;
    for (int form : { formOdd1, formOdd2 })
        for (int skirt : { 0, 4, 7 })
        {
            SCOPED_TRACE ("form " + std::to_string (form) + " skirt " + std::to_string (skirt));
            const auto x = renderForm (form, f, 0, 0, 0, skirt, 48000);
            const auto h = harmonicsDb (x, f, 9);
            EXPECT_EQ (h[1], 0.0);
            EXPECT_GT (h[3], -40.0);
            for (int even : { 2, 4, 6, 8 })
                EXPECT_LT (h[(size_t) even], -60.0) << "harmonic " << even;
            // Nothing between the harmonics either: the output repeats every period.
            EXPECT_LT (vorel::test::toDb (toneAmplitude (x, fs, 1.5 * f) / toneAmplitude (x, fs, f)), -60.0);
        }
}

TEST (FormOperator, ResonantFormsPeakAtTheChosenHarmonic)
{
    constexpr float f = 110.0f;
    for (int form : { formRes1, formRes2 })
        for (int bwRes : { 0, 3, 9 })
        {
            SCOPED_TRACE ("form " + std::to_string (form) + " bwRes " + std::to_string (bwRes));
            const auto h = harmonicsDb (renderForm (form, f, 0, bwRes, 0, 0, 48000), f, 16);
            EXPECT_EQ (h[(size_t) bwRes + 1], 0.0);
        }
}

TEST (FormOperator, FormantEnergyIsCentredOnTheCarrier)
{
    constexpr float grain = 100.0f;
    for (float carrier : { 700.0f, 1234.0f, 2500.0f })
    {
        SCOPED_TRACE ("carrier " + std::to_string (carrier));
        const auto x = renderForm (formFrmt, carrier, grain, 0, 150.0f, 0, 48000);

        // The output repeats at the grain rate: harmonics of 100 Hz, weighted
        // by the window's spectrum around the carrier.
        double sum = 0.0, weighted = 0.0, strongest = 0.0;
        int strongestHarmonic = 0;
        for (int h = 1; h <= 60; ++h)
        {
            const double a = toneAmplitude (x, fs, grain * h);
            const double p = a * a;
            sum += p;
            weighted += p * grain * h;
            if (a > strongest)
            {
                strongest = a;
                strongestHarmonic = h;
            }
        }
        EXPECT_NEAR (weighted / sum, carrier, 25.0);
        EXPECT_NEAR (strongestHarmonic * grain, carrier, grain / 2 + 1);
        EXPECT_LT (vorel::test::toDb (toneAmplitude (x, fs, carrier + 1000.0) / strongest), -30.0);
        EXPECT_LT (vorel::test::toDb (toneAmplitude (x, fs, carrier + 50.0) / strongest), -60.0) << "between harmonics";
    }

    // A wider band spreads the energy over more harmonics.
    auto spread = [&] (float bandwidth) {
        const auto x = renderForm (formFrmt, 1200.0f, grain, 0, bandwidth, 0, 48000);
        return toneAmplitude (x, fs, 1600.0) / toneAmplitude (x, fs, 1200.0);
    };
    EXPECT_GT (spread (800.0f), 4.0 * spread (120.0f));

    // However narrow the band, a window lasts at most two grain periods.
    EXPECT_EQ (renderForm (formFrmt, 1000.0f, grain, 0, 0.001f, 0, 4800), renderForm (formFrmt, 1000.0f, grain, 0, grain / 2, 0, 4800));
    // However wide, it spans two samples and still sounds.
    const auto shortest = renderForm (formFrmt, 12000.0f, 30000.0f, 0, 1.0e9f, 0, 4800);
    EXPECT_GT (*std::max_element (shortest.begin(), shortest.end()), 0.5f);
}

TEST (FormOperator, WithoutFrequencyGrainsStillRunOncePerSecond)
{
    // f = 0: grain rate 1 Hz, window 2 s, carrier at rest in its peak phase.
    const auto x = renderForm (formAll2, 0.0f, 0, 0, 0, 0, 72000, 0);
    for (std::size_t i = 0; i < 47900; ++i)
        ASSERT_EQ (x[i], 0.0f) << "sample " << i;
    EXPECT_GT (x[48100], 0.0f);
    EXPECT_NEAR (x[72000 - 1], 0.5f, 0.01f); // half a second in: sin^2 (pi / 4)
}

TEST (FormOperator, KeySyncRestartsTheGrainClockOnePeriodLater)
{
    FormOperator op;
    op.setup (formAll2, 100.0f, 0, 0, 0, 3, fs); // a grain every 480 samples
    for (int i = 0; i < 5000; ++i)
        op.tick (0.0f);

    op.clock = 0.0f;
    op.phase = 0.0f;
    const int slot = op.nextGrain;
    int firstGrain = -1;
    float runningPeak = 0.0f;
    for (int i = 0; i < 600 && firstGrain < 0; ++i)
    {
        runningPeak = std::max (runningPeak, std::abs (op.tick (0.0f)));
        if (op.nextGrain != slot)
            firstGrain = i;
    }
    EXPECT_NEAR (firstGrain, 479, 1);
    EXPECT_GT (runningPeak, 0.1f) << "the grains already running go on";
}

TEST (FormOperator, StaysBoundedForAnyArgumentsAndModulation)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const float freqs[] = { 0.0f, -50.0f, 1.0e9f, 23500.0f };
    const float widths[] = { 0.0f, -3.0f, 1.0e9f, 1.0e-6f };
    for (int form = -1; form <= 9; ++form)
        for (float f : freqs)
            for (float bw : widths)
            {
                FormOperator op;
                op.setup (form, f, f, 1000, bw, form * 20 - 30, fs);
                for (int i = 0; i < 2000; ++i)
                {
                    const float pm = (i % 7 == 0) ? nan : (i % 11 == 0 ? inf : static_cast<float> (i) * 900.0f);
                    const float y = op.tick (pm);
                    ASSERT_TRUE (std::isfinite (y)) << form << " " << f << " " << bw;
                    ASSERT_LE (std::abs (y), 2.0f) << "at most two grains of amplitude 1 overlap";
                }
            }

    // A non-finite modulation reads as phase 0 for the sine form.
    FormOperator sine;
    sine.setup (formSine, 440.0f, 0, 0, 0, 0, fs);
    for (float pm : { nan, inf, -inf, 2.0e6f })
        EXPECT_EQ (sine.tick (pm), 0.0f);
}
