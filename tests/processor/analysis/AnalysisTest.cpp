#include "processor/analysis/Analysis.h"
#include "processor/analysis/Formants.h"
#include "tests/support/SyntheticVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using qx::fs::analyze;
using qx::fs::FseqData;

namespace
{
// A conjugate pole pair at a formant frequency and bandwidth.
void addPolePair (std::vector<std::complex<double>>& roots, double freq, double bandwidth, double rate)
{
    const auto z = std::polar (std::exp (-std::numbers::pi * bandwidth / rate), 2.0 * std::numbers::pi * freq / rate);
    roots.push_back (z);
    roots.push_back (std::conj (z));
}

// Two real roots and formants at 500, 1500 and 2500 Hz.
std::vector<std::complex<double>> threeFormantRoots (double rate)
{
    std::vector<std::complex<double>> roots { 0.5, -0.3 };
    addPolePair (roots, 500, 80, rate);
    addPolePair (roots, 1500, 120, rate);
    addPolePair (roots, 2500, 200, rate);
    return roots;
}

bool allFinite (const FseqData& seq)
{
    for (const auto& f : seq.frames)
    {
        if (! std::isfinite (f.pitch) || f.pitch <= 0.0f)
            return false;
        for (size_t k = 0; k < 8; ++k)
            if (! std::isfinite (f.vFreq[k]) || ! std::isfinite (f.nFreq[k]) || f.vLevel[k] > 127 || f.nLevel[k] > 127)
                return false;
    }
    return true;
}

const std::vector<testsignal::Resonance> vowelA { { 730, 90 }, { 1090, 110 }, { 2440, 170 }, { 3400, 250 } };
} // namespace

// ---------------------------------------------------------------------------
// Derived quantities and frame counts

TEST (AnalysisSetup, FollowsTheRecordingRate)
{
    struct Row
    {
        float sr;
        int decimation;
        float rate;
        int frameLength;
        float hop;
        int minLag, maxLag, order, noiseLength;
    };
    const Row rows[] {
        { 44100, 3, 14700, 470, 116.67f, 29, 245, 16, 1410 },
        { 48000, 3, 16000, 512, 126.98f, 32, 266, 17, 1536 },
        { 22050, 1, 22050, 705, 175.0f, 44, 367, 23, 705 },
        { 16000, 1, 16000, 512, 126.98f, 32, 266, 17, 512 },
        { 8000, 1, 8000, 256, 63.49f, 16, 133, 9, 256 },
        { 24000, 2, 12000, 384, 95.24f, 24, 200, 13, 768 },
        { 96000, 6, 16000, 512, 126.98f, 32, 266, 17, 2048 },
        { 500, 1, 500, 16, 3.968f, 1, 8, 2, 16 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.sr);
        const auto s = qx::fs::analysisSetup (r.sr);
        EXPECT_EQ (s.decimation, r.decimation);
        EXPECT_FLOAT_EQ (s.rate, r.rate);
        EXPECT_EQ (s.frameLength, r.frameLength);
        EXPECT_NEAR (s.hop, r.hop, 0.01f);
        EXPECT_EQ (s.minLag, r.minLag);
        EXPECT_EQ (s.maxLag, r.maxLag);
        EXPECT_EQ (s.order, r.order);
        EXPECT_EQ (s.noiseLength, r.noiseLength);
    }
}

TEST (Analysis, FrameCountFollowsLengthAndRate)
{
    struct Row
    {
        float sr;
        size_t samples;
        size_t frames;
    };
    const Row rows[] {
        { 44100, 185220, 512 }, // 4.2 s: 525 frames would fit
        { 48000, 201600, 512 },
        { 16000, 67200, 512 },
        { 44100, 44100, 121 },
        { 44100, 2460, 3 },     // the shortest recording with three frames
        { 44100, 2459, 0 },     // two frames are too few
        { 44100, 2048, 0 },     // one frame
        { 16000, 2047, 0 },     // below the 2048-sample minimum
        { 16000, 2048, 12 },
        { 8000, 4000, 58 },
        { 500, 2100, 512 },     // the lowest rate still analysed
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << r.sr << " Hz, " << r.samples << " samples");
        const auto seq = analyze (testsignal::noise (r.samples, 0.3f), r.sr, "noise");
        EXPECT_EQ (seq.frames.size(), r.frames);
        EXPECT_EQ (seq.name, "noise");
        EXPECT_EQ (seq.loopStart, 0);
        EXPECT_EQ (seq.loopEnd, 0);
        EXPECT_EQ (seq.loopRound, 0);
        EXPECT_TRUE (allFinite (seq));
    }
}

// An instance that closes stops its analysis: asked between the steps and
// before each frame, the analysis ends at its next question, with no frames.
TEST (Analysis, AskedToStopItEndsAtItsNextQuestionWithNoFrames)
{
    const auto samples = testsignal::vowel (44100, 2.0, 140, vowelA);
    int asked = 0;
    const auto whole = analyze (samples, 44100, "v", [&] {
        ++asked;
        return false;
    });
    ASSERT_GT (whole.frames.size(), 200u);
    EXPECT_GE (asked, (int) whole.frames.size()) << "once per frame at least";
    for (const int stopAt : { 1, 2, 3, 100, asked })
    {
        int calls = 0;
        const auto stopped = analyze (samples, 44100, "v", [&] { return ++calls >= stopAt; });
        EXPECT_EQ (calls, stopAt);
        EXPECT_TRUE (stopped.frames.empty()) << "stopped at question " << stopAt;
    }
}

TEST (Analysis, RefusesRatesWithoutAPitchRange)
{
    // Below 500 Hz the shortest lag would be 0: an infinite pitch.
    const auto samples = testsignal::vowel (499, 8.0, 60, { { 150, 50 } });
    for (const float sr : { 499.0f, 100.0f, 1.0f, 0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), 3.0e38f })
    {
        SCOPED_TRACE (sr);
        const auto seq = analyze (samples, sr, "low");
        EXPECT_TRUE (seq.frames.empty());
        EXPECT_EQ (seq.name, "low");
        EXPECT_EQ (seq.noteAssign, 60);
    }
    EXPECT_FALSE (analyze (samples, 500.0f, "low").frames.empty());
}

// ---------------------------------------------------------------------------
// Pitch, formants and note assign on synthetic vowels

TEST (Analysis, FindsPitchAndFirstTwoFormantsOfVowels)
{
    struct Row
    {
        double sr, pitch;
        std::vector<testsignal::Resonance> formants;
        int note;
    };
    const Row rows[] {
        { 44100, 125, vowelA, 47 },
        { 44100, 220, { { 570, 90 }, { 840, 110 }, { 2410, 170 }, { 3400, 250 } }, 57 },
        { 48000, 110, { { 530, 90 }, { 1840, 110 }, { 2480, 170 }, { 3400, 250 } }, 45 },
        { 22050, 200, { { 660, 90 }, { 1720, 110 }, { 2410, 170 }, { 3400, 250 } }, 55 },
        { 16000, 130, { { 570, 90 }, { 840, 110 }, { 2410, 170 }, { 3400, 250 } }, 48 },
        // One lag is 1.5 % of a 125 Hz period here: only whole periods
        // can be found to 1 %.
        { 8000, 125, vowelA, 47 },
        { 96000, 175, vowelA, 53 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << r.sr << " Hz, pitch " << r.pitch);
        const auto seq = analyze (testsignal::vowel (r.sr, 1.5, r.pitch, r.formants), (float) r.sr, "vowel");
        ASSERT_GT (seq.frames.size(), 150u);
        int loudest = 0;
        for (size_t f = 2; f < seq.frames.size(); ++f)
        {
            const auto& frame = seq.frames[f];
            ASSERT_NEAR (frame.pitch, r.pitch, 0.01 * r.pitch) << "frame " << f;
            ASSERT_NEAR (frame.vFreq[0], r.formants[0].freq, 0.1 * r.formants[0].freq) << "frame " << f;
            ASSERT_NEAR (frame.vFreq[1], r.formants[1].freq, 0.1 * r.formants[1].freq) << "frame " << f;
            loudest = std::max (loudest, (int) *std::max_element (frame.vLevel.begin(), frame.vLevel.end()));
        }
        EXPECT_EQ (loudest, 127);
        EXPECT_EQ (seq.noteAssign, r.note);
    }
}

TEST (Analysis, UnvoicedStretchesKeepTheLastPitchAndFramesFollowTheTimeline)
{
    // Half a second of silence, one second of vowel at 150 Hz, silence again:
    // frame f starts at f / 126 s and spans 32 ms.
    constexpr double sr = 44100;
    const auto lead = (size_t) (0.5 * sr);
    auto samples = std::vector<float> (lead, 0.0f);
    const auto voice = testsignal::vowel (sr, 1.0, 150, vowelA);
    samples.insert (samples.end(), voice.begin(), voice.end());
    samples.resize (samples.size() + lead, 0.0f);

    const auto seq = analyze (samples, (float) sr, "gap");
    ASSERT_EQ (seq.frames.size(), 247u);

    for (size_t f = 0; f <= 58; ++f) // ends before the vowel
    {
        EXPECT_EQ (seq.frames[f].pitch, 120.0f) << f;
        EXPECT_EQ (seq.frames[f].vLevel[0], 0) << f;
        EXPECT_EQ (*std::max_element (seq.frames[f].nLevel.begin(), seq.frames[f].nLevel.end()), 0) << f;
    }
    for (size_t f = 63; f <= 184; ++f) // inside the vowel
    {
        EXPECT_NEAR (seq.frames[f].pitch, 150.0f, 1.5f) << f;
        EXPECT_GT (seq.frames[f].vLevel[0], 100) << f;
    }
    // After it the last pitch found stays, whatever the frame that straddles
    // the end made of it; it does not fall back to the default.
    EXPECT_NE (seq.frames[189].pitch, 120.0f);
    for (size_t f = 190; f < seq.frames.size(); ++f)
    {
        EXPECT_EQ (seq.frames[f].pitch, seq.frames[189].pitch) << f;
        EXPECT_EQ (seq.frames[f].vLevel[0], 0) << f;
    }
}

// ---------------------------------------------------------------------------
// Noise bands, silence and level scaling

TEST (Analysis, NoiseOnlyRecordingIsUnvoicedAtTheDefaultPitch)
{
    const auto seq = analyze (testsignal::noise (88200, 0.5f), 44100.0f, "hiss");
    ASSERT_FALSE (seq.frames.empty());
    int loudestNoise = 0, loudestVoiced = 0;
    for (const auto& f : seq.frames)
    {
        EXPECT_EQ (f.pitch, 120.0f);
        loudestNoise = std::max (loudestNoise, (int) *std::max_element (f.nLevel.begin(), f.nLevel.end()));
        loudestVoiced = std::max (loudestVoiced, (int) *std::max_element (f.vLevel.begin(), f.vLevel.end()));
    }
    // The loudest value is a noise band, which sits 6 dB (8 steps) below 127.
    EXPECT_EQ (loudestNoise, 119);
    EXPECT_LT (loudestVoiced, 41);
    EXPECT_EQ (seq.noteAssign, 47);

    const float centres[] { 1816.59f, 2569.05f, 3464.10f, 4560.70f, 5858.33f, 7356.63f, 9279.01f, 12124.36f };
    for (size_t b = 0; b < 8; ++b)
        EXPECT_NEAR (seq.frames[0].nFreq[b], centres[b], 0.01f);
}

TEST (Analysis, NoiseInOneBandShowsInThatBand)
{
    // Noise through three poles near 700 Hz, shifted up to 4.6 kHz: mostly
    // band 3 (4000 to 5200 Hz).
    constexpr double sr = 44100;
    auto samples = testsignal::noise (88200, 1.0f);
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        s1 += 0.1f * (samples[i] - s1);
        s2 += 0.1f * (s1 - s2);
        s3 += 0.1f * (s2 - s3);
        samples[i] = s3 * (float) std::cos (2.0 * std::numbers::pi * 4600.0 * (double) i / sr);
    }
    const auto seq = analyze (samples, (float) sr, "band");
    ASSERT_FALSE (seq.frames.empty());
    for (size_t f = 1; f + 1 < seq.frames.size(); ++f)
    {
        const auto& n = seq.frames[f].nLevel;
        ASSERT_EQ (std::max_element (n.begin(), n.end()) - n.begin(), 3) << f;
        ASSERT_GE (n[3], n[1] + 20) << f;
        ASSERT_GE (n[3], n[6] + 20) << f;
    }
}

TEST (Analysis, BandsAboveNyquistMeasureNothing)
{
    // At 8 kHz bands 3 to 7 start at or above the Nyquist bin; at 16 kHz bands
    // 6 and 7. Such bands all get the level of zero power.
    struct Row
    {
        float sr;
        size_t firstEmpty;
    };
    for (const auto& r : { Row { 8000, 3 }, Row { 16000, 6 } })
    {
        SCOPED_TRACE (r.sr);
        const auto seq = analyze (testsignal::noise ((size_t) r.sr, 0.5f), r.sr, "hiss");
        ASSERT_FALSE (seq.frames.empty());
        for (const auto& f : seq.frames)
        {
            for (size_t b = r.firstEmpty; b < 8; ++b)
                EXPECT_EQ (f.nLevel[b], f.nLevel[7]);
            EXPECT_GE (f.nLevel[r.firstEmpty - 1], f.nLevel[7] + 40);
        }
    }
}

TEST (Analysis, SilenceGivesDefaultsRelativeToItself)
{
    const auto seq = analyze (std::vector<float> (185220, 0.0f), 44100.0f, "quiet");
    ASSERT_EQ (seq.frames.size(), 512u);
    const float formantFill[] { 500.0f, 625.0f, 781.25f, 976.5625f, 1220.703f, 1525.879f, 1907.349f, 2384.186f };
    for (const auto& f : seq.frames)
    {
        EXPECT_EQ (f.pitch, 120.0f);
        for (size_t k = 0; k < 8; ++k)
            EXPECT_NEAR (f.vFreq[k], formantFill[k], 0.01f);
        // Nothing but the numeric floors: the noise floor is the loudest value.
        EXPECT_EQ (f.nLevel[0], 119);
    }
    EXPECT_EQ (seq.noteAssign, 47);
    EXPECT_TRUE (allFinite (seq));
}

TEST (Analysis, ExtremeButFiniteInputStaysFinite)
{
    auto loud = testsignal::vowel (44100, 0.5, 150, vowelA);
    for (auto& s : loud)
        s *= 1.0e30f;
    EXPECT_TRUE (allFinite (analyze (loud, 44100.0f, "loud")));

    std::vector<float> square (22050);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 7) % 2 ? 1.0f : -1.0f;
    EXPECT_TRUE (allFinite (analyze (square, 44100.0f, "square")));

    std::vector<float> dc (22050, 1.0f);
    EXPECT_TRUE (allFinite (analyze (dc, 44100.0f, "dc")));
}

// ---------------------------------------------------------------------------
// Linear prediction and its root finder

TEST (Lpc, RootFinderRecoversKnownRoots)
{
    constexpr double rate = 16000;
    auto roots = threeFormantRoots (rate);
    addPolePair (roots, 6000, 900, rate);

    const auto found = qx::fs::polynomialRoots (qx::fs::coefficientsOfRoots (roots));
    ASSERT_EQ (found.size(), roots.size());
    for (const auto& r : roots)
    {
        double nearest = 1e9;
        for (const auto& z : found)
            nearest = std::min (nearest, std::abs (z - r));
        EXPECT_LT (nearest, 1e-4) << r;
    }
}

// A polynomial whose search overflows (coefficients a frame of huge or
// broken samples gives) has no roots to give; and the next frame's search
// does not start from what it left.
TEST (Lpc, ASearchThatOverflowsFailsAndSeedsNothing)
{
    constexpr double rate = 16000;
    const auto good = qx::fs::coefficientsOfRoots (threeFormantRoots (rate));
    auto broken = good;
    broken[3] = std::numeric_limits<float>::quiet_NaN();
    auto huge = good;
    huge[2] = std::numeric_limits<float>::max();
    for (const auto& bad : { broken, huge })
    {
        qx::fs::RootFinder finder;
        finder.solve (good);
        const auto failed = finder.solve (bad);
        EXPECT_FALSE (std::all_of (failed.begin(), failed.end(), [] (const std::complex<double>& z) {
            return std::isfinite (z.real()) && std::isfinite (z.imag());
        }));
        const auto found = finder.solve (good);
        for (const auto& r : threeFormantRoots (rate))
        {
            double nearest = 1e9;
            for (const auto& z : found)
                nearest = std::min (nearest, std::abs (z - r));
            EXPECT_LT (nearest, 1e-4) << r;
        }
    }
}

TEST (Lpc, FormantsFillTheMissingSlotsAboveTheLastOne)
{
    constexpr float rate = 16000;
    const auto f = qx::fs::formantsOfPredictor (qx::fs::coefficientsOfRoots (threeFormantRoots (rate)), rate, -12.0f);
    EXPECT_NEAR (f.freq[0], 500.0f, 0.5f);
    EXPECT_NEAR (f.freq[1], 1500.0f, 0.5f);
    EXPECT_NEAR (f.freq[2], 2500.0f, 0.5f);
    const float fill[] { 3125.0f, 3906.25f, 4882.81f, 6103.52f, 7629.39f };
    for (size_t k = 3; k < 8; ++k)
    {
        EXPECT_NEAR (f.freq[k], fill[k - 3], 1.0f);
        EXPECT_EQ (f.levelDb[k], -200.0f);
    }
    // The strongest formant sits at the frame level, the others below it;
    // the narrowest resonance is the loudest.
    EXPECT_FLOAT_EQ (f.levelDb[0], -12.0f);
    EXPECT_LT (f.levelDb[1], -12.0f);
    EXPECT_LT (f.levelDb[2], f.levelDb[1]);
}

TEST (Lpc, KeepsOnlyFormantLikePoles)
{
    struct Row
    {
        double freq, bandwidth;
        bool kept;
    };
    const Row rows[] {
        { 7900, 50, false }, // above r / 2 - 150 = 7850 Hz
        { 7800, 50, true },
        { 85, 50, false },   // at or below 90 Hz
        { 95, 50, true },
        { 1000, 1250, false }, // 1200 Hz wide or more
        { 1000, 550, true },   // wide, but nothing else is there
    };
    constexpr float rate = 16000;
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << r.freq << " Hz, " << r.bandwidth << " Hz wide");
        std::vector<std::complex<double>> roots;
        addPolePair (roots, r.freq, r.bandwidth, rate);
        const auto f = qx::fs::formantsOfPredictor (qx::fs::coefficientsOfRoots (roots), rate, 0.0f);
        if (r.kept)
        {
            EXPECT_NEAR (f.freq[0], r.freq, 1.0);
            EXPECT_FLOAT_EQ (f.levelDb[0], 0.0f);
        }
        else
        {
            EXPECT_EQ (f.freq[0], 500.0f);
            EXPECT_EQ (f.levelDb[0], -200.0f);
        }
    }
}

// A pole a hair wide (a model fitted to one harmonic) towers over the
// formants around it; as the loudest formant sits at the frame level, they
// would drop out. It stays a formant at its frequency, no narrower than a
// voice's resonances can be.
TEST (Lpc, AHairWidePoleDoesNotDrownTheFormants)
{
    constexpr float rate = 14700;
    for (const double bandwidth : { 0.0, 0.5, 4.0 })
    {
        SCOPED_TRACE (bandwidth);
        std::vector<std::complex<double>> roots { 0.5, -0.3 };
        addPolePair (roots, 600, 80, rate);
        addPolePair (roots, 1200, 110, rate);
        addPolePair (roots, 2711.8, bandwidth, rate);
        addPolePair (roots, 3500, 250, rate);
        const auto f = qx::fs::formantsOfPredictor (qx::fs::coefficientsOfRoots (roots), rate, 0.0f);
        EXPECT_NEAR (f.freq[2], 2711.8f, 2.0f);
        EXPECT_GT (f.levelDb[0], -20.0f);
        EXPECT_GT (f.levelDb[1], -20.0f);
    }
}

TEST (Lpc, SilentFrameHasNoFormants)
{
    struct Row
    {
        float rate;
        std::vector<float> freq;
    };
    const Row rows[] {
        { 16000, { 500, 625, 781.25f, 976.5625f, 1220.703f, 1525.879f, 1907.349f, 2384.186f } },
        { 2000, { 500, 625, 781.25f, 960, 980, 990, 995, 997.5f } }, // from 0.48 of the rate halfway to 1000 Hz each
    };
    for (const auto& r : rows)
    {
        const std::vector<float> zeros (512, 0.0f);
        const auto f = qx::fs::estimateFormants (zeros.data(), 512, r.rate, 20, 1e-9f, 0.0f);
        for (size_t k = 0; k < 8; ++k)
        {
            EXPECT_NEAR (f.freq[k], r.freq[k], 0.01f) << k;
            EXPECT_EQ (f.levelDb[k], -200.0f) << k;
        }
    }
}

TEST (Lpc, PredictorOfAResonanceHasItsPole)
{
    // One damped resonance at 1200 Hz: the prediction polynomial must place
    // its strongest formant there.
    constexpr float rate = 16000;
    const auto signal = testsignal::vowel (rate, 0.064, 100, { { 1200, 60 } });
    std::vector<float> frame (512);
    for (size_t k = 0; k < frame.size(); ++k)
        frame[k] = (float) (0.54 - 0.46 * std::cos (2.0 * std::numbers::pi * (double) k / 511.0)) * signal[k + 256];

    const auto a = qx::fs::predictionCoefficients (frame.data(), 512, 20);
    ASSERT_EQ (a.size(), 21u);
    EXPECT_EQ (a[0], 1.0f);
    const auto f = qx::fs::formantsOfPredictor (a, rate, 0.0f);
    const auto strongest = std::max_element (f.levelDb.begin(), f.levelDb.end()) - f.levelDb.begin();
    EXPECT_NEAR (f.freq[(size_t) strongest], 1200.0f, 30.0f);
}
