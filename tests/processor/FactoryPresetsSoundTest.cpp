#include "FactoryPresetsTable.h"
#include "core/engine/ControllerAmounts.h"
#include "processor/VORELProcessor.h"
#include "support/DemoMeasures.h"
#include "support/KeyboardTakes.h"
#include "support/Loudness.h"
#include "support/SpectrumMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

// Every factory preset played as a musician plays it (its demo: a four-note
// chord or a line), at velocity 100 and 127: it stays finite, starts its
// notes without a click, leaves headroom so the output limiter never squashes
// it, and sounds about as loud as every other preset, so that stepping
// through the programs never jumps in level. Talking presets keep the pauses
// between their words. Away from its demo a preset still behaves: a close
// chord held on any preset stays below the limiter, single notes five octaves
// apart stay usable, a high note leaves nothing below the audio band, and
// the preset answers to touch as its kind of instrument does.

namespace
{

using namespace vorel::test;

constexpr double rate = 48000.0;
constexpr double headroomDb = -3.0; // peak at velocity 100, below the limiter's knee
constexpr double stepShare = 0.05;  // largest note-start step, share of the peak
constexpr double loudnessWindowDb = 6.0;
constexpr double pauseDb = -50.0;
constexpr double chordPeakDb = -1.0;     // the close chord, before the limiter
constexpr double keyboardWindowDb = 10.0; // single notes against the demo
constexpr double subsonicLimitDb = -20.0; // share below 20 Hz on a high note: under 1 %
// Velocity 127 against 30, by how the preset is played.
constexpr double strongTouchDb = 6.0;
constexpr double lightTouchDb = 2.0;

// The peak the output would have had without the limiter: what the limiter
// took off is read back from what came out.
double peakBeforeLimiterDb (const juce::AudioBuffer<float>& audio)
{
    return juce::Decibels::gainToDecibels ((double) peak (audio), -200.0) + limiterReductionDb (audio);
}

bool playedAsItsKind (const Demo& demo, Playing playing)
{
    const size_t notes = playing == Playing::chord ? 4 : 1;
    return ! demo.items.empty()
           && std::all_of (demo.items.begin(), demo.items.end(), [notes] (const auto& item) { return item.notes.size() == notes; });
}

// The wheel's demo moves when the wheel scrubs the sequence: otherwise the
// demo would hold one frame of it, a static buzz.
bool movesTheScratch (VORELProcessor& p, const Demo& demo)
{
    if ((int) p.apvts.getRawParameterValue ("mw_dest")->load() != qx::fs::destFormantScratch)
        return true;
    std::set<int> wheel;
    for (const auto& move : demo.moves)
        if (move.controller == 1)
            wheel.insert (move.value);
    return wheel.size() >= 3;
}

TEST (FactoryPresetsSound, EveryPresetPlayedAsItsKindIsCleanHeadroomedAndAsLoudAsTheOthers)
{
    VORELProcessor p;
    p.prepareToPlay (rate, demoBlock);
    std::vector<double> loudness;
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        const auto& program = factoryPrograms[(size_t) i];
        SCOPED_TRACE (program.name);
        p.setCurrentProgram (i);
        const auto demo = presetDemo (p.programs[(size_t) i].data);
        EXPECT_TRUE (playedAsItsKind (demo, program.playing));
        EXPECT_TRUE (movesTheScratch (p, demo));

        const auto take = renderDemo (p, demo, rate, demoVelocity);
        EXPECT_TRUE (allFinite (take.audio));
        EXPECT_LE (juce::Decibels::gainToDecibels (peak (take.audio)), headroomDb);
        EXPECT_EQ (limiterReductionDb (take.audio), 0.0);
        EXPECT_LE (largestNoteStartStep (p, demo, take, rate, demoVelocity), stepShare);
        if (program.talks)
        {
            EXPECT_LT (pauseFloorDb (take.audio, rate), pauseDb);
        }
        loudness.push_back (integratedLoudness (take.audio, rate));

        const auto chord = renderShort (p, closeChord(), rate);
        EXPECT_TRUE (allFinite (chord.audio));
        EXPECT_LE (peakBeforeLimiterDb (chord.audio), chordPeakDb) << "close chord";
        for (const int note : keyboardNotes)
        {
            const auto single = renderShort (p, singleNote (note), rate);
            EXPECT_NEAR (integratedLoudness (single.audio, rate), loudness.back(), keyboardWindowDb) << "note " << note;
            if (note == keyboardNotes.back())
            {
                EXPECT_LE (subsonicDb (single.audio, rate), subsonicLimitDb) << "note " << note;
            }
        }

        const auto hard = renderDemo (p, demo, rate, 127);
        EXPECT_TRUE (allFinite (hard.audio));
        EXPECT_LE (largestNoteStartStep (p, demo, hard, rate, 127), stepShare) << "at velocity 127";

        EXPECT_GE (velocitySpanDb (p, demo, rate), program.touch == Touch::strong ? strongTouchDb : lightTouchDb)
            << "velocity " << softVelocity << " to " << hardVelocity;
    }

    const auto [quietest, loudest] = std::minmax_element (loudness.begin(), loudness.end());
    EXPECT_LE (*loudest - *quietest, loudnessWindowDb)
        << "quietest " << p.getProgramName ((int) (quietest - loudness.begin())) << " at " << *quietest
        << " LUFS, loudest " << p.getProgramName ((int) (loudest - loudness.begin())) << " at " << *loudest << " LUFS";
}

// Every knob matrix a factory preset fills answers its knob: turned fully
// clockwise it audibly moves the sound (its brightness or its level). At the
// centre a knob changes nothing, so the figures above stand.
TEST (FactoryPresetsSound, EveryFilledKnobMatrixMovesTheSound)
{
    VORELProcessor p;
    p.prepareToPlay (rate, demoBlock);
    int filled = 0;
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        SCOPED_TRACE (factoryPrograms[(size_t) i].name);
        p.setCurrentProgram (i);
        const auto voice = p.copyEditVoice();
        const auto demo = presetDemo (p.programs[(size_t) i].data);
        const auto centre = renderDemo (p, demo, rate);
        const double centroid = spectralCentroidHz (averagePowerSpectrum (centre.audio), rate);
        const double level = rms (centre.audio);

        const auto assigned = [] (const auto& slots) {
            return std::any_of (slots.begin(), slots.end(), [] (const auto& s) { return s.dest != 0; });
        };
        for (const auto& [knob, slots] : { std::pair { "formant", voice.formantKnob }, std::pair { "fm", voice.fmKnob } })
        {
            if (! assigned (slots))
                continue;
            ++filled;
            auto* parameter = p.apvts.getParameter (knob);
            const float before = parameter->getValue();
            parameter->setValueNotifyingHost (1.0f);
            const auto turned = renderDemo (p, demo, rate);
            parameter->setValueNotifyingHost (before);

            EXPECT_TRUE (allFinite (turned.audio)) << knob;
            const double moved = std::abs (spectralCentroidHz (averagePowerSpectrum (turned.audio), rate) / centroid - 1.0);
            const double louder = std::abs (juce::Decibels::gainToDecibels (rms (turned.audio) / level));
            EXPECT_TRUE (moved > 0.05 || louder > 1.0) << knob << ": centroid moved " << moved * 100.0 << " %, level "
                                                       << louder << " dB";
        }
    }
    EXPECT_GT (filled, 50); // all but a handful of the 64 knobs do something
}

// Formant Scratch scrubs its sequence with the wheel; at rest the wheel holds
// the sequence's first frame, whose pitch steers the voice's: there every
// key must sound in tune, as the keyboard says.
TEST (FactoryPresetsSound, FormantScratchIsInTuneWithTheWheelAtRest)
{
    constexpr double toleranceCents = 5.0;
    VORELProcessor p;
    p.prepareToPlay (rate, demoBlock);
    const auto found = std::find_if (factoryPrograms.begin(), factoryPrograms.end(),
                                     [] (const auto& program) { return juce::String (program.name) == "Formant Scratch"; });
    ASSERT_NE (found, factoryPrograms.end());
    p.setCurrentProgram ((int) (found - factoryPrograms.begin()));
    for (const int note : keyboardNotes)
    {
        const double key = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        const auto take = renderShort (p, singleNote (note), rate); // controllers at rest
        const double pitch = measuredPitchHz (take.audio, juce::roundToInt (0.2 * rate), take.releasedAt, rate, key);
        EXPECT_NEAR (1200.0 * std::log2 (pitch / key), 0.0, toleranceCents) << "note " << note;
    }
}

// The two showcases of the odd forms sound odd harmonics only, and are
// heard as such: beside the fundamental the third, fifth and higher odd
// harmonics carry real weight, while the even ones stay far below.
TEST (FactoryPresetsSound, OddPadAndOddSquareLeadSoundOddHarmonicsOnly)
{
    constexpr int note = 57; // 220 Hz: harmonics far apart in the spectrum's bins
    const double f0 = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    VORELProcessor p;
    p.prepareToPlay (rate, demoBlock);
    for (const char* name : { "Odd Pad", "Odd Square Lead" })
    {
        SCOPED_TRACE (name);
        const auto found = std::find_if (factoryPrograms.begin(), factoryPrograms.end(),
                                         [name] (const auto& program) { return juce::String (program.name) == name; });
        ASSERT_NE (found, factoryPrograms.end());
        p.setCurrentProgram ((int) (found - factoryPrograms.begin()));
        const auto power = averagePowerSpectrum (renderShort (p, singleNote (note), rate).audio);

        // Power around each harmonic up to 5 kHz, wide enough for vibrato.
        std::array<double, 3> sums {}; // fundamental, odd overtones, even harmonics
        for (int k = 1; k * f0 < 5000.0; ++k)
        {
            const int centre = juce::roundToInt (k * f0 * spectrumSize / rate);
            double around = 0.0;
            for (int bin = centre - 3; bin <= centre + 3; ++bin)
                around += power[(size_t) bin];
            sums[k == 1 ? 0 : (k % 2 == 1 ? 1 : 2)] += around;
        }
        const auto db = [] (double ratio) { return 10.0 * std::log10 (ratio); };
        EXPECT_GT (db (sums[1] / sums[0]), -10.0) << "odd overtones against the fundamental";
        EXPECT_LT (db (sums[2] / (sums[0] + sums[1])), -30.0) << "even harmonics against the odd ones";
    }
}

} // namespace
