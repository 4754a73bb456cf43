#include "processor/analysis/Analysis.h"
#include "processor/analysis/PitchTrack.h"
#include "tests/support/SyntheticVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

// The analysis measured from outside against known truth: synthetic vowels
// with a known, slowly wavering pitch and known formants, clean, jittered and
// in noise, at two recording rates.

namespace
{
using testsignal::Resonance;
using testsignal::VoiceShape;

constexpr double none = std::numeric_limits<double>::infinity();

using testsignal::highA;
using testsignal::highI;
using testsignal::highU;
using testsignal::lowA;
using testsignal::lowI;
using testsignal::lowU;

// Percentile of a set of errors (0.5 the median).
double percentile (std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    const auto at = std::min (values.size() - 1, (size_t) (share * (double) values.size()));
    std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) at, values.end());
    return values[at];
}

struct Errors
{
    std::vector<double> pitchCents, pitchRatio;
    std::array<std::vector<double>, 3> formantPercent;
    int descendingFrames = 0; // frames whose eight formants are not in ascending order
};

// Every frame against the truth at its centre.
Errors measure (const VoiceShape& shape)
{
    const auto seq = qx::fs::analyze (testsignal::voice (shape), (float) shape.sampleRate, "vowel");
    const auto setup = qx::fs::analysisSetup ((float) shape.sampleRate);
    Errors e;
    for (size_t f = 0; f < seq.frames.size(); ++f)
    {
        const auto start = (double) (int) ((float) f * setup.hop);
        const double centre = (start + 0.5 * setup.frameLength) / setup.rate;
        const double truth = testsignal::pitchAt (shape, centre);
        const auto& frame = seq.frames[f];
        e.pitchCents.push_back (std::abs (1200.0 * std::log2 (frame.pitch / truth)));
        e.pitchRatio.push_back (std::abs (frame.pitch / truth - 1.0));
        for (size_t k = 0; k < 3; ++k)
            e.formantPercent[k].push_back (100.0 * std::abs (frame.vFreq[k] / shape.formants[k].freq - 1.0));
        if (! std::is_sorted (frame.vFreq.begin(), frame.vFreq.end()))
            ++e.descendingFrames;
    }
    return e;
}
} // namespace

// The limits a case must meet: pitch error in cents (median, 90th
// percentile), the share the worst frame's pitch may be off, and the formant
// errors in per cent (F1, F2, F3 median, F3 90th percentile).
struct Limits
{
    double pitchMedian, pitchP90, pitchWorst;
    double f1, f2, f3, f3P90;
};
const Limits lowVoice { 1, 3, none, 3, 1, 1.5, 5 };
const Limits highVoice { 1, 3, none, 8, 4, 2, 5 };
const Limits rough { none, none, 0.4, none, none, none, 5 };
// A /u/ in 20 dB of white noise: its third formant lies below the noise.
const Limits buried { none, none, 0.4, none, none, none, none };
// Pulses without the voice's tilt: as strong high up as low down, so the
// model may spend a pole on a broad hump between the formants, which must
// not pass for F2 or F3. A low F1 among such strong harmonics is pulled
// towards the nearest one.
const Limits untilted { none, none, none, none, 3, 2, 5 };

TEST (AnalysisAccuracy, SyntheticVowelsAgainstTheirTruth)
{
    struct Row
    {
        const char* label;
        VoiceShape shape;
        Limits limits;
    };
    const auto row = [] (const char* label, double sr, double pitch, const std::vector<Resonance>& formants,
                         const Limits& limits, double jitter = 0, double snrDb = none, bool flat = false) {
        return Row { label,
                     { .sampleRate = sr, .seconds = 1.5, .pitch = pitch, .drift = 0.01, .jitter = jitter,
                       .snrDb = snrDb, .formants = formants, .flat = flat },
                     limits };
    };
    const auto flatRow = [&row] (const char* label, double sr, double pitch, const std::vector<Resonance>& formants) {
        return row (label, sr, pitch, formants, untilted, 0, none, true);
    };
    const Row rows[] {
        row ("a 110 Hz", 44100, 110, lowA, lowVoice),
        row ("i 110 Hz", 44100, 110, lowI, lowVoice),
        row ("u 110 Hz", 44100, 110, lowU, lowVoice),
        row ("a 220 Hz", 44100, 220, highA, highVoice),
        row ("i 220 Hz", 44100, 220, highI, highVoice),
        row ("u 220 Hz", 44100, 220, highU, highVoice),
        row ("a 260 Hz", 44100, 260, highA, highVoice),
        row ("i 260 Hz", 44100, 260, highI, highVoice),
        row ("u 260 Hz", 44100, 260, highU, highVoice),
        row ("a 110 Hz 22k", 22050, 110, lowA, lowVoice),
        row ("i 110 Hz 22k", 22050, 110, lowI, lowVoice),
        row ("u 110 Hz 22k", 22050, 110, lowU, lowVoice),
        row ("a 220 Hz 22k", 22050, 220, highA, highVoice),
        row ("i 220 Hz 22k", 22050, 220, highI, highVoice),
        row ("u 220 Hz 22k", 22050, 220, highU, highVoice),
        row ("a 260 Hz 22k", 22050, 260, highA, highVoice),
        row ("i 260 Hz 22k", 22050, 260, highI, highVoice),
        row ("u 260 Hz 22k", 22050, 260, highU, highVoice),
        row ("a 110 jitter", 44100, 110, lowA, rough, 0.02),
        row ("a 110 jitter 22k", 22050, 110, lowA, rough, 0.02),
        row ("i 220 jitter", 44100, 220, highI, rough, 0.02),
        row ("u 260 jitter", 44100, 260, highU, rough, 0.02),
        row ("a 110 noise", 44100, 110, lowA, rough, 0, 20),
        row ("a 260 noise", 44100, 260, highA, rough, 0, 20),
        row ("i 220 noise", 44100, 220, highI, rough, 0, 20),
        row ("i 260 noise 22k", 22050, 260, highI, rough, 0, 20),
        row ("u 110 noise", 44100, 110, lowU, buried, 0, 20),
        row ("u 260 noise 22k", 22050, 260, highU, buried, 0, 20),
        flatRow ("a 110 flat", 44100, 110, lowA),
        flatRow ("i 110 flat", 44100, 110, lowI),
        flatRow ("u 110 flat", 44100, 110, lowU),
        flatRow ("a 220 flat", 44100, 220, highA),
        flatRow ("i 220 flat", 44100, 220, highI),
        flatRow ("a 110 flat 22k", 22050, 110, lowA),
        flatRow ("i 110 flat 22k", 22050, 110, lowI),
    };
    std::printf ("case              pitch cents   worst    F1 / F2 / F3 median, F3 p90 (%%)\n");
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.label);
        const auto e = measure (r.shape);
        const auto& l = r.limits;
        const double measured[] { percentile (e.pitchCents, 0.5), percentile (e.pitchCents, 0.9),
                                  percentile (e.pitchRatio, 1.0), percentile (e.formantPercent[0], 0.5),
                                  percentile (e.formantPercent[1], 0.5), percentile (e.formantPercent[2], 0.5),
                                  percentile (e.formantPercent[2], 0.9) };
        const double limit[] { l.pitchMedian, l.pitchP90, l.pitchWorst, l.f1, l.f2, l.f3, l.f3P90 };
        const char* names[] { "pitch median", "pitch p90", "worst pitch", "F1 median", "F2 median", "F3 median", "F3 p90" };
        for (size_t i = 0; i < std::size (measured); ++i)
            EXPECT_LE (measured[i], limit[i]) << names[i];
        EXPECT_EQ (e.descendingFrames, 0);
        std::printf ("%-16s %5.2f %5.2f %6.1f %%  %5.1f %5.1f %5.1f %5.1f\n", r.label, measured[0], measured[1],
                     100.0 * measured[2], measured[3], measured[4], measured[5], measured[6]);
    }
}

// Jitter makes the model lose a formant for a frame or two now and then
// (most often F4, beside the next pole up), and the tracking bridges the gap
// from the frames on either side. The bridged formant may lie above the
// slots the frame had filled above its own formants: every frame must still
// list its formants in ascending order, and the vowels be found as well as
// without jitter.
TEST (AnalysisAccuracy, FormantsStayInOrderWhereTrackingBridgesAGap)
{
    struct Row
    {
        const char* label;
        double sampleRate;
        const std::vector<Resonance>& formants;
        double f1, f2, f3; // median errors in per cent, as for a voice without jitter
    };
    const Row rows[] {
        { "a 120 Hz", 44100, lowA, lowVoice.f1, lowVoice.f2, lowVoice.f3 },
        { "u 120 Hz 22k", 22050, lowU, lowVoice.f1, lowVoice.f2, lowVoice.f3 },
        { "high u 120 Hz 22k", 22050, highU, highVoice.f1, highVoice.f2, highVoice.f3 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.label);
        const auto e = measure ({ .sampleRate = r.sampleRate, .seconds = 1, .pitch = 120, .drift = 0.01, .jitter = 0.02,
                                  .formants = r.formants });
        EXPECT_EQ (e.descendingFrames, 0);
        EXPECT_LE (percentile (e.formantPercent[0], 0.5), r.f1);
        EXPECT_LE (percentile (e.formantPercent[1], 0.5), r.f2);
        EXPECT_LE (percentile (e.formantPercent[2], 0.5), r.f3);
        std::printf ("%-18s F1 / F2 / F3 median %5.1f %5.1f %5.1f %%\n", r.label, percentile (e.formantPercent[0], 0.5),
                     percentile (e.formantPercent[1], 0.5), percentile (e.formantPercent[2], 0.5));
    }
}

// Voicing over the range of voices: every frame of a held vowel is voiced,
// no frame of silence or of noise is.
TEST (AnalysisAccuracy, VoicesAreVoicedSilenceAndNoiseAreNot)
{
    const auto voicedShare = [] (const std::vector<float>& recording, double sr) {
        const auto setup = qx::fs::analysisSetup ((float) sr);
        const auto working = qx::fs::toWorkingRate (recording, setup);
        const auto track = qx::fs::trackPitch (working, setup, qx::fs::frameCount (working.size(), setup));
        const auto voiced = std::count_if (track.begin(), track.end(), [] (const qx::fs::PitchFrame& f) { return f.voiced; });
        return (double) voiced / (double) track.size();
    };
    for (const double sr : { 44100.0, 22050.0 })
    {
        for (const double pitch : { 75.0, 90.0, 110.0, 150.0, 200.0, 300.0, 400.0 })
        {
            SCOPED_TRACE (testing::Message() << pitch << " Hz at " << sr);
            const VoiceShape shape { .sampleRate = sr, .seconds = 1.5, .pitch = pitch, .drift = 0.01,
                                     .formants = pitch < 160 ? lowA : highA };
            EXPECT_GE (voicedShare (testsignal::voice (shape), sr), 0.98);
        }
        SCOPED_TRACE (sr);
        EXPECT_EQ (voicedShare (std::vector<float> ((size_t) sr, 0.0f), sr), 0.0);
        EXPECT_EQ (voicedShare (testsignal::noise ((size_t) sr, 0.5f), sr), 0.0);
    }
}

// A blip of 10 ms after a vowel and a short pause (a nasal's ringing as it
// fades into a stop, say) correlates perfectly at its own period; it must not
// pass for a voiced frame at its pitch, which the frames after it would hold.
TEST (AnalysisAccuracy, ABlipAfterAVowelDoesNotSetThePitch)
{
    constexpr double sr = 44100, pitch = 100, ring = 310;
    auto samples = testsignal::voice ({ .sampleRate = sr, .seconds = 0.4, .pitch = pitch, .formants = lowA });
    samples.resize (samples.size() + (size_t) (0.01 * sr), 0.0f);
    const auto burst = (size_t) (0.01 * sr);
    for (size_t i = 0; i < burst; ++i)
        samples.push_back ((float) (0.3 * std::sin (std::numbers::pi * (double) i / (double) burst)
                                    * std::sin (2.0 * std::numbers::pi * ring * (double) i / sr)));
    samples.resize (samples.size() + (size_t) (0.3 * sr), 0.0f);

    const auto seq = qx::fs::analyze (samples, (float) sr, "ring");
    ASSERT_FALSE (seq.frames.empty());
    for (size_t f = 0; f < seq.frames.size(); ++f)
        EXPECT_NEAR (seq.frames[f].pitch, pitch, 2.0) << f;
}
