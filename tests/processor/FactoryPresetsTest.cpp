#include "processor/VORELProcessor.h"
#include "support/DemoRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

// The factory library as a user meets it: the programs in order, each one
// loading its sequence, and every preset's demo sounding at a level that
// sits with the others.

namespace
{

struct FactoryProgram
{
    const char* name;
    const char* category;
    const char* fseq; // library sequence, or "" for none
};

const std::array<FactoryProgram, 32> factoryPrograms { {
    { "Talking Formants", "Vo", "Quenloft" },
    { "Shoo Bee Doo", "Vo", "Shoo Bee Doo" },
    { "Uno Dos Tres", "Vo", "Uno Dos Tres" },
    { "Robot Voice", "Vo", "I Am A Robot" },
    { "Vowel Choir", "Vo", "Choir Ah" },
    { "High Choir", "Vo", "Choir Oo" },
    { "La La Lead", "Vo", "La La La" },
    { "Whisper Pad", "Vo", "Whisper Hey" },
    { "Vowel Morph Pad", "Pd", "Ooh Aah" },
    { "Yah Yah Riff", "Sq", "Yah Yah" },
    { "Wah Bass", "Bs", "Wah Wah" },
    { "Robot Talk Seq", "Sq", "Robot Talk" },
    { "Formant Strings", "Pd", "" },
    { "Glass Choir", "Pd", "" },
    { "Noise Wind", "Fx", "" },
    { "Resonant Sweep Pad", "Pd", "" },
    { "Odd Pad", "Pd", "" },
    { "Formant Lead", "Ld", "" },
    { "Odd Square Lead", "Ld", "" },
    { "Res Brass", "Ld", "" },
    { "Tine Piano", "Ky", "" },
    { "Formant Bells", "Ky", "" },
    { "Glass Marimba", "Ky", "" },
    { "Formant Clav", "Ky", "" },
    { "Formant Organ", "Ky", "" },
    { "FM Bass", "Bs", "" },
    { "Formant Bass", "Bs", "" },
    { "Odd Sub Bass", "Bs", "" },
    { "Space Talk", "Fx", "Synthesizer" },
    { "Formant Scratch", "Fx", "One Two" },
    { "Breath Flute", "Ld", "" },
    { "Init Formant", "Ky", "" },
} };

TEST (FactoryPresets, StartUpListsThe32ProgramsInOrderAndLoadsTheFirst)
{
    VORELProcessor p;
    ASSERT_EQ (p.getNumPrograms(), (int) factoryPrograms.size());
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (p.getProgramName (i), factoryPrograms[(size_t) i].name);
        EXPECT_EQ (p.programs[(size_t) i].category, factoryPrograms[(size_t) i].category);
        EXPECT_TRUE (p.programs[(size_t) i].factory);
    }

    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.presetName, "Talking Formants");
    EXPECT_EQ (p.currentFseq.name, "Quenloft");
    EXPECT_EQ (p.fseqRef, "Quenloft");
    EXPECT_FALSE (p.currentFseq.frames.empty());
}

TEST (FactoryPresets, EachProgramLoadsItsSequenceOrNone)
{
    VORELProcessor p;
    for (int i = 0; i < (int) factoryPrograms.size(); ++i)
    {
        SCOPED_TRACE (factoryPrograms[(size_t) i].name);
        p.setCurrentProgram (i);
        EXPECT_EQ (p.fseqRef, factoryPrograms[(size_t) i].fseq);
        EXPECT_EQ (p.currentFseq.frames.empty(), *factoryPrograms[(size_t) i].fseq == 0);
    }
}

// Every demo sounds, stays finite, never reaches full scale after the
// limiter, and the loudness of all of them lies within a 10 dB window, so
// stepping through the programs never jumps in level.
TEST (FactoryPresets, EveryDemoSoundsCleanlyAndTheLevelsMatch)
{
    constexpr double rate = 48000.0;
    constexpr double silentDb = -60.0;
    constexpr double windowDb = 10.0;

    VORELProcessor p;
    p.prepareToPlay (rate, vorel::test::demoBlock);
    std::vector<double> loudness;
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        SCOPED_TRACE (p.getProgramName (i));
        p.setCurrentProgram (i);
        const auto demo = vorel::test::presetDemo (p.programs[(size_t) i].data);
        ASSERT_FALSE (demo.items.empty());

        const auto audio = vorel::test::renderDemo (p, demo, rate).audio;
        ASSERT_TRUE (vorel::test::allFinite (audio));
        EXPECT_LT (vorel::test::peak (audio), 1.0f);
        loudness.push_back (vorel::test::soundingLoudnessDb (audio, rate));
        EXPECT_GT (loudness.back(), silentDb);
    }

    const auto [quietest, loudest] = std::minmax_element (loudness.begin(), loudness.end());
    EXPECT_LE (*loudest - *quietest, windowDb)
        << "quietest " << p.getProgramName ((int) (quietest - loudness.begin())) << " at " << *quietest
        << " dB, loudest " << p.getProgramName ((int) (loudest - loudness.begin())) << " at " << *loudest << " dB";
}

} // namespace
