#include "processor/analysis/Analysis.h"
#include "processor/analysis/PitchTrack.h"
#include "tests/support/SyntheticVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

// Sung vowels whose periods differ by a few per cent from one to the next,
// as a real voice's do: what the analysis makes of them plays back as the
// vowel. Every frame the pitch track calls voiced inside a voiced stretch has
// its formants sounding (a frame without them is a gap or a blip of 8 ms),
// and the eight formant slots of every sounding frame rise strictly.

namespace
{
using testsignal::Resonance;


struct Faults
{
    int voicedFrames = 0;
    int silentVoicedFrames = 0; // inside a voiced stretch, every voiced level 0
    int unorderedFrames = 0;    // sounding, with two slots not strictly rising
};

Faults analyse (const testsignal::VoiceShape& shape, const std::string& label)
{
    const auto recording = testsignal::voice (shape);
    const auto seq = qx::fs::analyze (recording, (float) shape.sampleRate, "vowel");
    const auto setup = qx::fs::analysisSetup ((float) shape.sampleRate);
    const auto pitches = qx::fs::trackPitch (qx::fs::toWorkingRate (recording, setup), setup, (int) seq.frames.size());
    Faults faults;
    for (size_t f = 0; f < seq.frames.size(); ++f)
    {
        const auto& frame = seq.frames[f];
        const bool sounding = std::any_of (frame.vLevel.begin(), frame.vLevel.end(), [] (auto level) { return level > 0; });
        faults.voicedFrames += pitches[f].voiced ? 1 : 0;
        if (pitches[f].voiced && f > 0 && f + 1 < seq.frames.size() && pitches[f - 1].voiced && pitches[f + 1].voiced
            && ! sounding)
        {
            ++faults.silentVoicedFrames;
            ADD_FAILURE() << label << ": frame " << f << " is voiced, its neighbours too, and has no voiced level";
        }
        for (size_t k = 1; k < 8 && sounding; ++k)
            if (! (frame.vFreq[k] > frame.vFreq[k - 1]))
            {
                ++faults.unorderedFrames;
                ADD_FAILURE() << label << ": frame " << f << " F" << k << " " << frame.vFreq[k - 1] << " Hz, F" << k + 1
                              << " " << frame.vFreq[k] << " Hz";
                break;
            }
    }
    return faults;
}
} // namespace

TEST (JitteredVowels, VoicedFramesSoundAndTheirFormantsRise)
{
    struct Vowel
    {
        const char* name;
        const std::vector<Resonance>& low;
        const std::vector<Resonance>& high;
    };
    using namespace testsignal;
    const Vowel vowels[] { { "a", lowA, highA }, { "i", lowI, highI }, { "u", lowU, highU } };
    Faults total;
    int recordings = 0;
    for (double rate : { 44100.0, 8000.0 })
        for (const auto& vowel : vowels)
            for (double pitch : { 110.0, 170.0, 260.0 })
                for (double jitter : { 0.02, 0.035, 0.05 })
                    for (bool flat : { false, true })
                    {
                        // At 8 kHz a few of them: the formants reach the top of that band.
                        if (rate < 16000.0 && (jitter != 0.05 || flat))
                            continue;
                        char label[96];
                        std::snprintf (label, sizeof label, "/%s/ %.0f Hz, jitter %.3f%s, %.0f Hz", vowel.name, pitch, jitter,
                                       flat ? ", untilted" : "", rate);
                        const testsignal::VoiceShape shape { .sampleRate = rate, .seconds = 1.2, .pitch = pitch, .drift = 0.02,
                                                             .jitter = jitter, .formants = pitch < 150 ? vowel.low : vowel.high,
                                                             .seed = (std::uint32_t) (7919 * recordings + 17), .flat = flat };
                        const auto faults = analyse (shape, label);
                        total.voicedFrames += faults.voicedFrames;
                        total.silentVoicedFrames += faults.silentVoicedFrames;
                        total.unorderedFrames += faults.unorderedFrames;
                        ++recordings;
                    }
    EXPECT_GT (total.voicedFrames, recordings * 100) << "the vowels are voiced";
    EXPECT_EQ (total.silentVoicedFrames, 0);
    EXPECT_EQ (total.unorderedFrames, 0);
}
