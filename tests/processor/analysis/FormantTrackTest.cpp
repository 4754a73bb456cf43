#include "processor/analysis/Formants.h"

#include <gtest/gtest.h>

// Which poles of a voiced stretch become its formants: the narrow ones that
// go on from frame to frame, not a pole that turns up between them for a few
// frames (on a harmonic, in noise), and not without a formant that is wide.

namespace
{
using qx::fs::FormantCandidate;
using qx::fs::FrameModel;

constexpr float rate = 14700;

// A voiced stretch of 24 frames with the given poles; frames 8 to 11 (32 ms)
// have one more.
std::vector<FrameModel> stretch (const std::vector<FormantCandidate>& poles, FormantCandidate stray)
{
    std::vector<FrameModel> frames (24);
    for (size_t f = 0; f < frames.size(); ++f)
    {
        auto& frame = frames[f];
        frame.a = { 1.0f };
        frame.levelDb = -20.0f;
        frame.voiced = true;
        frame.candidates = poles;
        if (f >= 8 && f < 12)
        {
            frame.candidates.push_back (stray);
            std::sort (frame.candidates.begin(), frame.candidates.end(),
                       [] (const FormantCandidate& x, const FormantCandidate& y) { return x.freq < y.freq; });
        }
    }
    return frames;
}
} // namespace

TEST (FormantTrack, FollowsTheFormantsThroughAStrayPole)
{
    struct Row
    {
        const char* label;
        std::vector<FormantCandidate> poles;
        FormantCandidate stray;
    };
    const Row rows[] {
        { "narrow pole between F2 and F3", { { 500, 80 }, { 1500, 100 }, { 2500, 150 }, { 3500, 250 } }, { 1800, 60 } },
        { "narrow pole below F1", { { 500, 80 }, { 1500, 100 }, { 2500, 150 }, { 3500, 250 } }, { 200, 40 } },
        // A formant need not be narrow: F3 of a soft or nasal vowel may be
        // 700 Hz wide, more than the pole beside it.
        { "wide F3 beside a wider pole", { { 500, 80 }, { 1500, 100 }, { 2500, 700 }, { 3500, 250 } }, { 3000, 1100 } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.label);
        const auto formants = qx::fs::trackFormants (stretch (r.poles, r.stray), rate);
        for (size_t f = 0; f < formants.size(); ++f)
            for (size_t k = 0; k < r.poles.size(); ++k)
                ASSERT_FLOAT_EQ (formants[f].freq[k], r.poles[k].freq) << "frame " << f << ", formant " << k + 1;
    }
}

TEST (FormantTrack, UnvoicedFramesStandAlone)
{
    // The same stray pole in unvoiced frames is simply the next formant up.
    auto frames = stretch ({ { 500, 80 }, { 1500, 100 }, { 2500, 150 }, { 3500, 250 } }, { 1800, 60 });
    for (auto& frame : frames)
        frame.voiced = false;
    const auto formants = qx::fs::trackFormants (frames, rate);
    EXPECT_FLOAT_EQ (formants[0].freq[2], 2500.0f);
    EXPECT_FLOAT_EQ (formants[10].freq[2], 1800.0f);
    EXPECT_FLOAT_EQ (formants[10].freq[3], 2500.0f);
}

// A model of a voice without tilt spends a pole on the broad rise between
// two formants; where a narrow pole lies in the region the formant is
// expected in, the broad one is passed over. Alone, it is still the formant.
TEST (FormantTrack, ABroadHumpLosesToANarrowFormant)
{
    const std::vector<FormantCandidate> vowel { { 730, 90 }, { 1090, 110 }, { 1620, 700 }, { 2440, 170 }, { 3400, 250 } };
    const auto formants = qx::fs::trackFormants (stretch (vowel, { 5000, 300 }), rate);
    const float expected[] { 730, 1090, 2440, 3400 };
    for (size_t f = 0; f < formants.size(); ++f)
        for (size_t k = 0; k < 4; ++k)
            ASSERT_FLOAT_EQ (formants[f].freq[k], expected[k]) << "frame " << f << ", formant " << k + 1;

    const auto alone = qx::fs::trackFormants (stretch ({ { 300, 60 }, { 1000, 900 } }, { 5000, 300 }), rate);
    EXPECT_FLOAT_EQ (alone[0].freq[1], 1000.0f);
}

// A frame that loses F4 for a moment gets it bridged from its neighbours;
// the slots above it, filled above the three formants the frame had, are
// filled again above the bridged one. Where smoothing moves F4 above the
// next pole up (a frame whose F4 was read low), that pole leaves its slot
// rather than sit below F4.
TEST (FormantTrack, SlotsAboveABridgedOrSmoothedFormantStayInOrder)
{
    const std::vector<FormantCandidate> poles { { 500, 80 }, { 1500, 100 }, { 2500, 150 }, { 4000, 250 }, { 5000, 200 } };
    auto frames = stretch (poles, { 1800, 60 });
    for (auto& frame : frames)
        frame.candidates = poles; // no stray pole here
    frames[10].candidates.resize (3); // F4 and the pole above it lost
    // F4 read low, and the next pole up below where F4 goes on.
    frames[16].candidates = { { 500, 80 }, { 1500, 100 }, { 2500, 150 }, { 3700, 250 }, { 3900, 200 } };

    const auto formants = qx::fs::trackFormants (frames, rate);
    for (size_t f = 0; f < formants.size(); ++f)
        EXPECT_TRUE (std::is_sorted (formants[f].freq.begin(), formants[f].freq.end())) << "frame " << f;
    for (const size_t f : { 10, 16 })
    {
        EXPECT_FLOAT_EQ (formants[f].freq[3], 4000.0f) << "frame " << f;
        EXPECT_GT (formants[f].freq[4], 4000.0f) << "frame " << f;
    }
    EXPECT_FLOAT_EQ (formants[9].freq[4], 5000.0f); // the pole above F4 where all is well
}
