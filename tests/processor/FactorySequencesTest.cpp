#include "processor/VORELProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

// The factory sequence library as the processor reads it from the embedded
// resources: every sequence there, in order, with its length, and with
// tracks a voice can actually sing or speak with.

namespace
{

struct FactorySequence
{
    const char* name;
    int frames;
};

const std::array<FactorySequence, 21> factorySequences { {
    { "Vowels AEIOU", 265 }, { "Vowels High", 265 }, { "Ooh Aah", 226 },   { "Ee Oh", 202 },
    { "Choir Ah", 302 },     { "Choir Oo", 302 },    { "Hum Mm", 252 },    { "Yah Yah", 192 },
    { "Wah Wah", 160 },      { "Robot Talk", 112 },  { "Whisper Hey", 252 }, { "Breathy Ah", 189 },
    { "Quenloft", 191 },     { "One Two", 313 },     { "Formant", 173 },   { "Shoo Bee Doo", 239 },
    { "Uno Dos Tres", 278 }, { "Yeah", 128 },        { "Synthesizer", 218 }, { "La La La", 176 },
    { "I Am A Robot", 239 },
} };

TEST (FactorySequences, TheLibraryHoldsThe21InOrderWithTheirLengths)
{
    VORELProcessor p;
    ASSERT_EQ (p.fseqLibrary.size(), factorySequences.size());
    for (size_t i = 0; i < factorySequences.size(); ++i)
    {
        EXPECT_EQ (p.fseqLibrary[i].name, factorySequences[i].name);
        EXPECT_EQ ((int) p.fseqLibrary[i].frames.size(), factorySequences[i].frames) << factorySequences[i].name;
    }
}

// A voice follows the pitch track in the sequence's own pitch mode and the
// formant tracks always: a silent sequence, a pitch far outside a voice's
// range or a first formant outside the vowels' would be heard at once.
TEST (FactorySequences, EverySequenceSoundsWithAVoicesPitchAndFormants)
{
    constexpr int loud = 100; // about 20 dB below the loudest value
    VORELProcessor p;
    for (const auto& seq : p.fseqLibrary)
    {
        SCOPED_TRACE (seq.name);
        int loudestVoiced = 0, loudestNoise = 0;
        std::vector<float> firstFormants;
        for (const auto& f : seq.frames)
        {
            ASSERT_GE (f.pitch, 50.0f);
            ASSERT_LE (f.pitch, 600.0f);
            loudestVoiced = std::max (loudestVoiced, (int) *std::max_element (f.vLevel.begin(), f.vLevel.end()));
            loudestNoise = std::max (loudestNoise, (int) *std::max_element (f.nLevel.begin(), f.nLevel.end()));
            if (f.vLevel[0] >= loud)
                firstFormants.push_back (f.vFreq[0]);
        }
        EXPECT_GE (std::max (loudestVoiced, loudestNoise), loud);
        EXPECT_LE (seq.loopStart, seq.loopEnd);
        EXPECT_LT (seq.loopEnd, (int) seq.frames.size());
        if (loudestNoise > loudestVoiced)
            continue; // whispered: what passes for a first formant is any resonance
        ASSERT_FALSE (firstFormants.empty());
        std::nth_element (firstFormants.begin(), firstFormants.begin() + (long) firstFormants.size() / 2, firstFormants.end());
        const float median = firstFormants[firstFormants.size() / 2];
        EXPECT_GE (median, 200.0f);
        EXPECT_LE (median, 1000.0f);
    }
}

} // namespace
