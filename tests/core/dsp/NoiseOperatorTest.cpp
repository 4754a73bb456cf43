/*
 * Renders the noise operator at 48 kHz and judges it by its spectrum: where the power lies, how
 * wide it spreads and what resonance adds. Each render starts from a fresh operator, which yields
 * the same noise sequence every time. Some tests therefore compare or subtract two renders sample
 * by sample, while the others compare shares of power.
 */
#include "core/dsp/NoiseOperator.h"
#include "core/support/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qx::fs;
using namespace vorel::test;

namespace
{
constexpr float fs = 48000.0f;

// The default length of 2^17 samples is about 2.7 seconds, long enough to steady the power
// measured from random noise.
std::vector<float> renderNoise (float centre, int band, int skirt, int resonance, std::size_t n = 1 << 17)
{
    NoiseOperator op;
    op.setup (centre, band, skirt, resonance, fs);
    return render (n, [&] { return op.tick(); });
}

// The share of the power within +-halfWidth of the centre.
double powerNear (const std::vector<float>& x, double centre, double halfWidth)
{
    // Dividing by the total power up to fs / 2 cancels the output level, so renders of different
    // loudness can be compared.
    const auto p = powerSpectrum (x);
    return bandPower (p, fs, centre - halfWidth, centre + halfWidth) / bandPower (p, fs, 0.0, fs / 2);
}
} // namespace

TEST (NoiseOperator, FormsABandAroundItsCentre)
{
    for (float centre : { 800.0f, 3000.0f, 9000.0f })
    {
        SCOPED_TRACE ("centre " + std::to_string (centre));
        const auto x = renderNoise (centre, 20, 0, 0);
        const auto p = powerSpectrum (x);
        EXPECT_NEAR (centroid (p, fs, 0.0, fs / 2), centre, centre * 0.05);
        EXPECT_GT (powerNear (x, centre, 1000.0), 0.9);

        // The wide limits only catch output that is nearly silent or far too loud; they don't fix
        // an exact level.
        double rms = 0.0;
        for (float s : x)
            rms += (double) s * s;
        rms = std::sqrt (rms / (double) x.size());
        EXPECT_GT (rms, 0.05);
        EXPECT_LT (rms, 2.0);
    }
}

TEST (NoiseOperator, BandCodeWidensTheBandUpTo60)
{
    // The window stays at 5700 to 6300 Hz, so a wider band leaves a smaller share of its power
    // inside it.
    const double narrow = powerNear (renderNoise (6000.0f, 10, 0, 0), 6000.0, 300.0);
    const double middle = powerNear (renderNoise (6000.0f, 30, 0, 0), 6000.0, 300.0);
    const double wide = powerNear (renderNoise (6000.0f, 50, 0, 0), 6000.0, 300.0);
    EXPECT_GT (narrow, middle + 0.1);
    EXPECT_GT (middle, wide + 0.05);

    // The skirt widens it further.
    EXPECT_GT (middle, powerNear (renderNoise (6000.0f, 30, 4, 0), 6000.0, 300.0) + 0.1);

    // Codes above 60 are as wide as 60: the same generator gives the same samples.
    EXPECT_EQ (renderNoise (6000.0f, 60, 0, 0, 4096), renderNoise (6000.0f, 99, 0, 0, 4096));
    // Code 0 still has a band of 8 Hz.
    EXPECT_GT (powerNear (renderNoise (6000.0f, 0, 0, 0), 6000.0, 100.0), 0.8);
}

TEST (NoiseOperator, ResonanceNarrowsOrAddsATone)
{
    constexpr float centre = 200.0f;
    // Two seconds hold 400 whole cycles of the 200 Hz centre, which suits the tone measurement
    // below.
    const auto plain = renderNoise (centre, 10, 0, 0, 96000);
    for (int res : { 1, 2, 3 })
        EXPECT_EQ (renderNoise (centre, 10, 0, res, 96000), plain) << "resonance " << res;

    EXPECT_GT (powerNear (renderNoise (3000.0f, 30, 0, 4), 3000.0, 200.0),
               powerNear (renderNoise (3000.0f, 30, 0, 0), 3000.0, 200.0) + 0.05);

    // 5..7 add a growing pure tone at the centre on top of the same noise;
    // code 10 needs no level compensation.
    const struct { int res; double amplitude; } tones[] = { { 5, 1.75 * 0.46 }, { 6, 1.75 * 0.76 }, { 7, 1.75 * 1.02 } };
    for (const auto& t : tones)
    {
        // The length must match plain, because the loop subtracts the two renders index by index;
        // the noise cancels and the tone remains.
        auto x = renderNoise (centre, 10, 0, t.res, 96000);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] -= plain[i];
        EXPECT_NEAR (toneAmplitude (x, fs, centre), t.amplitude, t.amplitude * 0.005) << "resonance " << t.res;
    }
}

TEST (NoiseOperator, StaysFiniteForAnyArguments)
{
    for (float centre : { -100.0f, 0.0f, 30000.0f, 1.0e9f })
        for (int band : { -50, 0, 99, 100000 })
            for (int skirt : { -100, 0, 7, 400 })
                for (int res : { -1, 4, 7, 99 })
                {
                    // A new operator for each combination keeps a non-finite state from carrying
                    // over into the next one.
                    NoiseOperator op;
                    op.setup (centre, band, skirt, res, fs);
                    for (int i = 0; i < 500; ++i)
                        ASSERT_TRUE (std::isfinite (op.tick())) << centre << " " << band << " " << skirt << " " << res;
                }
}
