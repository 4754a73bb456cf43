#include "processor/analysis/Analysis.h"
#include "tests/support/SyntheticVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Recordings as speech has them: words with pauses between them, a vowel that
// wavers, one vowel gliding into the next. What the analysis gives must play
// back as speech: every voiced stretch keeps its formants, and a formant's
// level does not drop out for a frame while the voice goes on as loud.

namespace
{
using testsignal::Resonance;
using testsignal::VoiceShape;

constexpr double sr = 44100;

const std::vector<Resonance> vowelA { { 730, 90 }, { 1090, 110 }, { 2440, 170 }, { 3400, 250 } };
const std::vector<Resonance> vowelO { { 570, 80 }, { 840, 100 }, { 2410, 160 }, { 3300, 250 } };
const std::vector<Resonance> vowelI { { 300, 60 }, { 2250, 100 }, { 2900, 170 }, { 3700, 250 } };

std::vector<float> speech (const std::vector<Resonance>& formants, double seconds, std::uint32_t seed)
{
    return testsignal::voice ({ .sampleRate = sr, .seconds = seconds, .pitch = 120, .drift = 0.03, .jitter = 0.01,
                                .formants = formants, .seed = seed });
}

// The sequence frames that lie wholly inside [from, to) seconds of the
// recording, 20 ms clear of either end.
std::pair<size_t, size_t> framesWithin (double from, double to, size_t frameCount)
{
    const auto setup = qx::fs::analysisSetup ((float) sr);
    size_t first = frameCount, end = 0;
    for (size_t f = 0; f < frameCount; ++f)
    {
        const double start = (double) qx::fs::frameStart (setup, (int) f) / setup.rate;
        const double stop = start + setup.frameLength / setup.rate;
        if (start >= from + 0.02 && stop <= to - 0.02)
        {
            first = std::min (first, f);
            end = f + 1;
        }
    }
    return { first, end };
}

// Frames [first, end) each have the first two formants of a vowel within 12 %
// and audible: F1 and F2 no more than 30 dB below the frame's loudest level.
void expectFormants (const qx::fs::FseqData& seq, std::pair<size_t, size_t> range, const std::vector<Resonance>& truth)
{
    ASSERT_LT (range.first, range.second);
    for (size_t f = range.first; f < range.second; ++f)
    {
        const auto& frame = seq.frames[f];
        for (size_t k = 0; k < 2; ++k)
        {
            EXPECT_NEAR (frame.vFreq[k], truth[k].freq, 0.12 * truth[k].freq) << "frame " << f << " F" << k + 1;
            EXPECT_GE (frame.vLevel[k], 87) << "frame " << f << " F" << k + 1;
        }
    }
}
} // namespace

// A word, a pause, another word. Whatever the pause holds (digital silence,
// a hiss far below hearing, a click), the word after it has its formants.
TEST (SpeechStretch, AWordAfterAPauseHasItsFormants)
{
    const auto first = speech (vowelA, 0.45, 11), second = speech (vowelO, 0.45, 12);
    const auto pause = (size_t) (0.3 * sr);
    struct Case
    {
        const char* label;
        std::vector<float> fill;
    };
    const auto hiss = testsignal::noise (pause, 1.0e-6f);
    std::vector<Case> cases { { "digital silence", std::vector<float> (pause, 0.0f) },
                              { "-120 dBFS", hiss },
                              { "click", std::vector<float> (pause, 0.0f) },
                              { "-120 dBFS and a click", hiss },
                              { "-120 dBFS and a sample that is not a number", hiss } };
    cases[2].fill[pause / 2] = 0.9f;
    cases[3].fill[pause / 2] = 0.9f;
    cases[4].fill[pause / 2] = std::numeric_limits<float>::quiet_NaN();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        std::vector<float> recording (first);
        recording.insert (recording.end(), c.fill.begin(), c.fill.end());
        recording.insert (recording.end(), second.begin(), second.end());
        const auto seq = qx::fs::analyze (recording, (float) sr, "pause");
        ASSERT_FALSE (seq.frames.empty());

        const double secondStarts = (double) (first.size() + pause) / sr;
        expectFormants (seq, framesWithin (0.0, (double) first.size() / sr, seq.frames.size()), vowelA);
        expectFormants (seq, framesWithin (secondStarts, secondStarts + 0.45, seq.frames.size()), vowelO);
    }
}

// A held vowel that wavers and one vowel gliding into another: while the
// voice goes on as loud, no formant level drops out for a frame (30 dB below
// both neighbours, an audible gap when played back).
TEST (SpeechStretch, FormantLevelsDoNotDropOutForAFrame)
{
    struct Case
    {
        const char* label;
        VoiceShape shape;
    };
    const Case cases[] {
        { "steady a, jitter", { .sampleRate = sr, .seconds = 1.2, .pitch = 110, .drift = 0.02, .jitter = 0.02, .formants = vowelA } },
        { "steady i, jitter", { .sampleRate = sr, .seconds = 1.2, .pitch = 210, .drift = 0.02, .jitter = 0.02, .formants = vowelI } },
        { "glide a to i",
          { .sampleRate = sr, .seconds = 1.2, .pitch = 130, .drift = 0.04, .jitter = 0.01, .formants = vowelA,
            .glideTo = vowelI, .glideStart = 0.4, .glideSeconds = 0.3 } },
        { "glide o to a, 22k",
          { .sampleRate = 22050, .seconds = 1.2, .pitch = 170, .drift = 0.04, .jitter = 0.01, .formants = vowelO,
            .glideTo = vowelA, .glideStart = 0.4, .glideSeconds = 0.3 } },
    };
    constexpr int dropSteps = 40; // 30 dB at 0.75 dB per step
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto seq = qx::fs::analyze (testsignal::voice (c.shape), (float) c.shape.sampleRate, "steady");
        ASSERT_GT (seq.frames.size(), 100u);
        int drops = 0;
        // The first and last few frames overlap the vowel's edges.
        for (size_t f = 5; f + 5 < seq.frames.size(); ++f)
            for (size_t k = 0; k < 4; ++k)
            {
                const int neighbours = std::min (seq.frames[f - 1].vLevel[k], seq.frames[f + 1].vLevel[k]);
                if (neighbours - seq.frames[f].vLevel[k] >= dropSteps)
                {
                    ++drops;
                    ADD_FAILURE() << "frame " << f << " F" << k + 1 << ": " << (int) seq.frames[f].vLevel[k]
                                  << " between " << (int) seq.frames[f - 1].vLevel[k] << " and " << (int) seq.frames[f + 1].vLevel[k];
                }
            }
        EXPECT_EQ (drops, 0);
    }
}
