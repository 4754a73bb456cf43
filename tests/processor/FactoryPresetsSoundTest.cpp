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
#include <cctype>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// Every factory preset played as a musician plays it (its demo: a four-note
// chord or a line), at velocity 100 and 127: it stays finite, starts its
// notes without a click, leaves headroom so the output limiter never squashes
// it, and sounds about as loud as every other preset, so that stepping
// through the programs never jumps in level. Talking presets keep the pauses
// between their words. Away from its demo a preset still behaves: chords
// struck as hard as MIDI goes and held on any preset stay below the limiter,
// single notes five octaves apart stay usable, a high note leaves nothing
// below the audio band, and the preset answers to touch as its kind of
// instrument does.
//
// Each preset is heard in an entry of its own, so that no entry comes near
// its time limit on a busy machine; one more compares the demos' loudness.

namespace
{

using namespace vorel::test;

constexpr double rate = 48000.0;
constexpr double headroomDb = -3.0; // peak at velocity 100, below the limiter's knee
constexpr double stepShare = 0.05;  // largest note-start step, share of the peak
constexpr double loudnessWindowDb = 6.0;
constexpr double pauseDb = -50.0;
constexpr double chordPeakDb = -1.0;     // a chord struck hard, before the limiter
constexpr double keyboardWindowDb = 10.0; // single notes against the demo
constexpr double subsonicLimitDb = -20.0; // share below 20 Hz on a high note: under 1 %
// Velocity 127 against 30, by how the preset is played.
constexpr double strongTouchDb = 6.0;
constexpr double lightTouchDb = 2.0;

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

bool fillsAKnobMatrix (const std::array<qx::fs::KnobSlot, 5>& slots)
{
    return std::any_of (slots.begin(), slots.end(), [] (const auto& s) { return s.dest != 0; });
}

// A factory program by its number, printed as its name (letters and digits
// only), which CTest's discovery then shows in each entry's name.
struct ProgramNumber
{
    size_t index;
};

void PrintTo (const ProgramNumber& number, std::ostream* out)
{
    for (const char c : std::string (factoryPrograms[number.index].name))
        if (std::isalnum ((unsigned char) c))
            *out << c;
}

std::vector<ProgramNumber> everyProgram()
{
    std::vector<ProgramNumber> numbers;
    for (size_t i = 0; i < factoryPrograms.size(); ++i)
        numbers.push_back ({ i });
    return numbers;
}

// One factory program loaded into a processor prepared as the demos are
// played, with its demo; each check below hears one side of it.
class FactoryPreset : public testing::TestWithParam<ProgramNumber>
{
protected:
    void SetUp() override
    {
        p.prepareToPlay (rate, demoBlock);
        p.setCurrentProgram ((int) GetParam().index);
        demo = presetDemo (p.programs[GetParam().index].data);
    }

    const FactoryProgram& program() const { return factoryPrograms[GetParam().index]; }

    // The demo, played at velocity 100 (the take given) and at 127.
    void demoIsCleanAndHeadroomed (const DemoTake& take)
    {
        EXPECT_TRUE (playedAsItsKind (demo, program().playing));
        EXPECT_TRUE (movesTheScratch (p, demo));

        EXPECT_TRUE (allFinite (take.audio));
        EXPECT_LE (juce::Decibels::gainToDecibels (peak (take.audio)), headroomDb);
        EXPECT_EQ (limiterReductionDb (take.audio), 0.0);
        EXPECT_LE (largestNoteStartStep (p, demo, take, rate, demoVelocity), stepShare);
        if (program().talks)
        {
            EXPECT_LT (pauseFloorDb (take.audio, rate), pauseDb);
        }

        const auto hard = renderDemo (p, demo, rate, 127);
        EXPECT_TRUE (allFinite (hard.audio));
        EXPECT_LE (largestNoteStartStep (p, demo, hard, rate, 127), stepShare) << "at velocity 127";
    }

    // Played hard, chords sum voices that the demo's line or soft chord
    // never stacks: the loudest a preset gets under a player's hands.
    void chordsStruckHardStayBelowTheLimiter()
    {
        for (const auto& chord : hardChords (p, rate))
        {
            SCOPED_TRACE (chordName (chord.shape, chord.root));
            EXPECT_TRUE (chord.finite);
            EXPECT_LE (chord.peakDb, chordPeakDb);
        }
    }

    void singleNotesKeepTheDemosLevel (double demoLoudness)
    {
        for (const int note : keyboardNotes)
        {
            const auto single = renderShort (p, singleNote (note), rate);
            EXPECT_NEAR (integratedLoudness (single.audio, rate), demoLoudness, keyboardWindowDb) << "note " << note;
            if (note == keyboardNotes.back())
            {
                EXPECT_LE (subsonicDb (single.audio, rate), subsonicLimitDb) << "note " << note;
            }
        }
    }

    void answersTouchAsItsKind()
    {
        EXPECT_GE (velocitySpanDb (p, demo, rate), program().touch == Touch::strong ? strongTouchDb : lightTouchDb)
            << "velocity " << softVelocity << " to " << hardVelocity;
    }

    // Every knob matrix the preset fills answers its knob: turned fully
    // clockwise it audibly moves the sound of the demo (the take given, at
    // the centre) in brightness or level. At the centre a knob changes
    // nothing, so the other figures stand.
    void everyFilledKnobMatrixMovesTheSound (const DemoTake& centre)
    {
        const auto voice = p.copyEditVoice();
        const double centroid = spectralCentroidHz (averagePowerSpectrum (centre.audio), rate);
        const double level = rms (centre.audio);
        for (const auto& [knob, slots] : { std::pair { "formant", voice.formantKnob }, std::pair { "fm", voice.fmKnob } })
        {
            if (! fillsAKnobMatrix (slots))
                continue;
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

    VORELProcessor p;
    Demo demo;
};

TEST_P (FactoryPreset, SoundsRightInItsDemoChordsNotesTouchAndKnobs)
{
    const auto take = renderDemo (p, demo, rate, demoVelocity);
    {
        SCOPED_TRACE ("its demo");
        demoIsCleanAndHeadroomed (take);
    }
    {
        SCOPED_TRACE ("chords struck hard");
        chordsStruckHardStayBelowTheLimiter();
    }
    {
        SCOPED_TRACE ("single notes");
        singleNotesKeepTheDemosLevel (integratedLoudness (take.audio, rate));
    }
    {
        SCOPED_TRACE ("touch");
        answersTouchAsItsKind();
    }
    {
        SCOPED_TRACE ("knobs");
        everyFilledKnobMatrixMovesTheSound (take);
    }
}

INSTANTIATE_TEST_SUITE_P (Every, FactoryPreset, testing::ValuesIn (everyProgram()));

// Stepping through the programs never jumps in level: every demo at
// velocity 100 sounds within the window of every other.
TEST (FactoryPresetsSound, EveryDemoIsAsLoudAsTheOthers)
{
    VORELProcessor p;
    p.prepareToPlay (rate, demoBlock);
    std::vector<double> loudness;
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        p.setCurrentProgram (i);
        const auto take = renderDemo (p, presetDemo (p.programs[(size_t) i].data), rate, demoVelocity);
        loudness.push_back (integratedLoudness (take.audio, rate));
    }

    const auto [quietest, loudest] = std::minmax_element (loudness.begin(), loudness.end());
    EXPECT_LE (*loudest - *quietest, loudnessWindowDb)
        << "quietest " << p.getProgramName ((int) (quietest - loudness.begin())) << " at " << *quietest
        << " LUFS, loudest " << p.getProgramName ((int) (loudest - loudness.begin())) << " at " << *loudest << " LUFS";
}

// The knobs do something musical from the first note on nearly every
// preset: all but a handful of the 64 knob matrices are filled (each preset
// is heard to move its sound with every one it fills).
TEST (FactoryPresetsSound, NearlyEveryKnobMatrixIsFilled)
{
    VORELProcessor p;
    int filled = 0;
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        p.setCurrentProgram (i);
        const auto voice = p.copyEditVoice();
        filled += (fillsAKnobMatrix (voice.formantKnob) ? 1 : 0) + (fillsAKnobMatrix (voice.fmKnob) ? 1 : 0);
    }
    EXPECT_GT (filled, 50);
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
