/*
 * Measures the steady pitch of a held note for a table of settings. The single test body takes one
 * row at a time: a new rig at the row's sample rate, its setUp, the note, a short wait and then a
 * count of zero crossings. Covering another setting takes just a new row.
 */
#include "EngineRig.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorel::test;

namespace
{
struct PitchCase
{
    const char* name;
    std::function<void (EngineRig&)> setUp;
    int note;
    double expectedHz;
    // It comes last so that rows can leave it out and run at 48 kHz.
    double sampleRate = 48000.0;
};

class EnginePitch : public testing::TestWithParam<PitchCase>
{
};

// Renders a held note and measures its steady pitch.
double measuredHz (const PitchCase& c)
{
    EngineRig rig (c.sampleRate);
    c.setUp (rig);
    rig.noteOn (c.note);
    // Skips the onset, which would disturb the measurement.
    rig.renderSeconds (0.1);
    return zeroCrossingHz (rig.next (0.5), rig.sampleRate());
}
} // namespace

TEST_P (EnginePitch, SoundsAtTheStatedFrequency)
{
    const auto& c = GetParam();
    // The tolerance is relative, about a third of a cent at any pitch: 0.088 Hz at 440 Hz.
    EXPECT_NEAR (measuredHz (c), c.expectedHz, c.expectedHz * 2.0e-4) << c.name;
}

const auto nothing = [] (EngineRig&) {};

// The expected values are worked out by hand. The top wheel value 0x3FFF is 8191 above the centre,
// hence the factor 8191 / 8192, while 0 is a full 8192 below it and reaches the whole range.
INSTANTIATE_TEST_SUITE_P (
    Cases, EnginePitch,
    testing::Values (
        PitchCase { "A4", nothing, 69, 440.0 },
        PitchCase { "A4 at 44.1 kHz", nothing, 69, 440.0, 44100.0 },
        PitchCase { "C4", nothing, 60, 261.6256 },
        PitchCase { "bend centre", [] (EngineRig& r) { r.midi (juce::MidiMessage::pitchWheel (1, 0x2000)); }, 69, 440.0 },
        PitchCase { "bend fully up, 2 semitones",
                    [] (EngineRig& r) { r.midi (juce::MidiMessage::pitchWheel (1, 0x3FFF)); }, 69,
                    440.0 * std::pow (2.0, 2.0 * 8191.0 / 8192.0 / 12.0) },
        PitchCase { "bend fully down, range 12",
                    [] (EngineRig& r)
                    {
                        r.part().bend_down = 12;
                        r.midi (juce::MidiMessage::pitchWheel (1, 0));
                    },
                    69, 220.0 },
        PitchCase { "part note shift +12", [] (EngineRig& r) { r.part().note_shift = 12; }, 69, 880.0 },
        PitchCase { "voice note shift -7", [] (EngineRig& r) { r.voice.noteShift = -7; }, 69,
                    440.0 * std::pow (2.0, -7.0 / 12.0) },
        PitchCase { "part detune 63", [] (EngineRig& r) { r.part().detune = 63; }, 69,
                    440.0 * std::pow (2.0, 63 * 0.0078 / 12.0) },
        PitchCase { "ratio coarse 0 is half", [] (EngineRig& r) { r.voice.ops[0].coarse = 0; }, 69, 220.0 },
        PitchCase { "ratio coarse 3, fine 10", [] (EngineRig& r)
                    {
                        // Fine adds hundredths of the coarse ratio: 3 * 1.10 * 220 Hz = 726 Hz.
                        r.voice.ops[0].coarse = 3;
                        r.voice.ops[0].fine = 10;
                    },
                    57, 220.0 * 3.0 * 1.1 },
        PitchCase { "fixed 440 Hz ignores the key", [] (EngineRig& r)
                    {
                        r.voice.ops[0].fixed = true;
                        r.voice.ops[0].coarse = 16;
                    },
                    40, 440.0 },
        PitchCase { "fixed with full note scale follows the key from C3",
                    [] (EngineRig& r)
                    {
                        r.voice.ops[0].fixed = true;
                        r.voice.ops[0].coarse = 16;
                        // Key 72 is an octave above the reference key 60, so the fixed 440 Hz
                        // doubles.
                        r.voice.ops[0].noteScale = 99;
                    },
                    72, 880.0 }),
    [] (const auto& p)
    {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names, so
        // two rows must not differ in punctuation alone.
        std::string s = p.param.name;
        for (auto& ch : s)
            if (! std::isalnum ((unsigned char) ch))
                ch = '_';
        return s;
    });
