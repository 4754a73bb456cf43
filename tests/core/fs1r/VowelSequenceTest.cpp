/*
 * Checks the sequences that vowelSequence builds from a letter string, and the route through
 * vowelSequenceFromFields, which first parses text fields. One helper calls the generator with
 * numbers and the other goes through the five fields, so clamps and choice codes are tested apart
 * from the tables of frequencies and levels. The expectations rest on 126 frames per second: 0.4 s
 * gives 50 frames per letter, so a letter at index n starts at frame 50 * n. Formants are compared
 * frame by frame, while pitch is checked separately because vibrato moves it.
 */
#include "core/fs1r/VowelSequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace qx::fs;
using Levels = std::array<std::uint8_t, 8>;

namespace
{
FseqData sing (const std::string& letters, float seconds = 0.4f, float breath = 0.0f, bool high = false)
{
    return vowelSequence (letters, letters.substr (0, 8), 130.0f, seconds, high ? 1.17f : 1.0f, high ? 1.8f : 1.0f, breath);
}

// A refused input comes back as an empty FseqData, which a size check catches; a test that reads
// frames[0] must therefore pass at least one non-blank letter.
FseqData fromFields (juce::String vowels, juce::String pitch = "130", juce::String seconds = "0.4", int voice = 1, int breath = 1)
{
    const auto seq = vowelSequenceFromFields ({ vowels, pitch, seconds, voice, breath });
    return seq ? *seq : FseqData {};
}

// Everything but the vibrato pitch.
bool sameFormants (const FseqFrame& a, const FseqFrame& b)
{
    // Exact float equality is meant, as held frames repeat the same values; pitch would differ
    // between them even while a vowel stands still.
    return a.vFreq == b.vFreq && a.nFreq == b.nFreq && a.vLevel == b.vLevel && a.nLevel == b.nLevel;
}

double semitones (float hz, double ref) { return 12.0 * std::log2 ((double) hz / ref); }
} // namespace

TEST (VowelSequence, PageDefaultsGiveFiveVowelsLoopingTheLast)
{
    const auto s = fromFields ("aeiou");
    EXPECT_EQ (s.name, "aeiou");
    ASSERT_EQ (s.frames.size(), 250u);
    // The fifth letter starts at 4 * 50 = 200, and loopEnd names the last frame played, not one
    // past it.
    EXPECT_EQ (s.loopStart, 200);
    EXPECT_EQ (s.loopEnd, 249);
    EXPECT_EQ (s.loopRound, 1);
    // The note nearest the pitch: 69 + 12 * log2 (130 / 440) is about 47.9, so 48.
    EXPECT_EQ (s.noteAssign, 48);
    EXPECT_FLOAT_EQ (s.frames[0].pitch, 130.0f);
    for (const auto& f : s.frames)
        ASSERT_EQ (f.nLevel, Levels {});
}

TEST (VowelSequence, LetterFramesCarryTheTableLevels)
{
    const struct { char letter; Levels voiced; } cases[] {
        { 'a', { 127, 120, 98, 90, 82, 71, 66, 60 } }, { 'e', { 127, 111, 103, 92, 84, 71, 66, 60 } },
        { 'i', { 127, 103, 100, 92, 84, 71, 66, 60 } }, { 'o', { 127, 124, 92, 87, 79, 71, 66, 60 } },
        { 'u', { 127, 111, 84, 79, 74, 71, 66, 60 } }, { 'y', { 127, 108, 98, 90, 82, 71, 66, 60 } },
        { 'm', { 119, 87, 79, 74, 68, 71, 66, 60 } },
    };
    for (const auto& c : cases)
    {
        const auto s = sing (std::string (1, c.letter));
        EXPECT_EQ (s.frames[0].vLevel, c.voiced) << c.letter;
        EXPECT_EQ (s.frames[0].nFreq, (std::array<float, 8> { 1800, 2900, 4000, 5100, 6200, 7300, 8400, 9500 }));
    }
    // Breath 0.3 and 1.0 lie 14 apart in each band; the field choices 2 and 3 must reach the same
    // first levels, 73 and 87.
    EXPECT_EQ (sing ("a", 0.4f, 0.3f).frames[0].nLevel, (Levels { 73, 69, 65, 61, 57, 53, 49, 45 }));
    EXPECT_EQ (sing ("a", 0.4f, 1.0f).frames[0].nLevel, (Levels { 87, 83, 79, 75, 71, 67, 63, 59 }));
    EXPECT_EQ (fromFields ("a", "130", "0.4", 1, 2).frames[0].nLevel[0], 73);
    EXPECT_EQ (fromFields ("a", "130", "0.4", 1, 3).frames[0].nLevel[0], 87);

    // Any other character is an "a".
    const auto x = sing ("x"), a = sing ("a");
    for (size_t i = 0; i < a.frames.size(); ++i)
        ASSERT_EQ (x.frames[i], a.frames[i]);
}

TEST (VowelSequence, EachVowelHoldsThenGlidesIntoTheNext)
{
    const auto s = sing ("ai");
    ASSERT_EQ (s.frames.size(), 100u);
    // Frames 0 to 32 hold the vowel and the remaining 17, 33 to 49, carry the glide.
    for (int i = 1; i <= 32; ++i)
        EXPECT_TRUE (sameFormants (s.frames[(size_t) i], s.frames[0])) << i;
    EXPECT_FALSE (sameFormants (s.frames[33], s.frames[0]));

    // a's F2 (1090 Hz) climbs towards i's (2290 Hz) at an ever smaller pace in
    // the last frames; i then holds still to the end.
    float prev = s.frames[32].vFreq[1];
    EXPECT_FLOAT_EQ (prev, 1090.0f);
    for (int i = 33; i < 50; ++i)
    {
        const float f = s.frames[(size_t) i].vFreq[1];
        EXPECT_GT (f, prev) << i;
        EXPECT_LT (f, 2290.0f) << i;
        prev = f;
    }
    EXPECT_NEAR (s.frames[49].vFreq[1], 2290.0f, 20.0f);
    // The second level falls from a's 120 to i's 103, so below 104 means it has arrived one frame
    // before i begins.
    EXPECT_LT (s.frames[49].vLevel[1], 104);
    for (int i = 50; i < 100; ++i)
        EXPECT_TRUE (sameFormants (s.frames[(size_t) i], s.frames[50])) << i;
    EXPECT_FLOAT_EQ (s.frames[50].vFreq[1], 2290.0f);
}

TEST (VowelSequence, SilenceFadesOutAndSwitchesNoiseCentresOnItsFirstFrame)
{
    const auto s = sing ("a-", 0.4f, 0.3f);
    ASSERT_EQ (s.frames.size(), 100u);
    EXPECT_EQ (s.frames[32].vLevel[0], 127);
    EXPECT_EQ (s.frames[32].nLevel[0], 73);
    EXPECT_LE (s.frames[49].vLevel[0], 2);
    EXPECT_LE (s.frames[49].nLevel[0], 1);
    EXPECT_NEAR (s.frames[49].vFreq[0], 500.0f, 10.0f);
    // The noise centre does not glide as the formants do. It jumps to 2500 Hz at frame 50, when
    // the noise level is already at most 1.
    EXPECT_EQ (s.frames[49].nFreq[0], 1800.0f);

    const std::array<float, 8> silentV { 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000 };
    const std::array<float, 8> silentN { 2500, 3400, 4300, 5200, 6100, 7000, 7900, 8800 };
    for (size_t i = 50; i < 100; ++i)
    {
        ASSERT_EQ (s.frames[i].vFreq, silentV);
        ASSERT_EQ (s.frames[i].nFreq, silentN);
        ASSERT_EQ (s.frames[i].vLevel, Levels {});
        ASSERT_EQ (s.frames[i].nLevel, Levels {});
    }

    // A lone silence still carries the vibrato pitch; high voice does not scale it.
    const auto lone = sing ("-", 0.4f, 1.0f, true);
    EXPECT_EQ (lone.frames[40].vFreq, silentV);
    EXPECT_EQ (lone.frames[40].nLevel, Levels {});
    // Frame 40 is about 40 / 126 * 5.2 = 1.65 vibrato cycles in, clear of a zero crossing where
    // both pitches could agree.
    EXPECT_NE (lone.frames[40].pitch, lone.frames[0].pitch);
}

TEST (VowelSequence, SecondsPerVowelSetTheFrameCount)
{
    // 0.4 * 126 = 50.4 gives 50 frames; more than 2 s stays at 252, and short, empty or unreadable
    // text ends at 6.
    const struct { const char* text; size_t frames; } cases[] {
        { "0", 6 }, { "", 6 }, { "0.01", 6 }, { "0.4", 50 }, { "1", 126 }, { "2", 252 }, { "5", 252 }, { ".", 6 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fromFields ("a", "130", c.text).frames.size(), c.frames) << c.text;
    // Called directly, a NaN length ends at 2 frames, not at the 6 of the field route.
    EXPECT_EQ (sing ("a", std::nanf ("")).frames.size(), 2u);
    EXPECT_EQ (sing ("a", INFINITY).frames.size(), 252u);
}

TEST (VowelSequence, PitchFieldIsClampedAndHighVoiceRaisesPitchAndFormants)
{
    EXPECT_FLOAT_EQ (fromFields ("a", "").frames[0].pitch, 50.0f);
    EXPECT_FLOAT_EQ (fromFields ("a", "12x").frames[0].pitch, 50.0f);
    EXPECT_FLOAT_EQ (fromFields ("a", "9999").frames[0].pitch, 600.0f);
    EXPECT_FLOAT_EQ (fromFields ("a", "220").frames[0].pitch, 220.0f);
    EXPECT_EQ (fromFields ("a", "220").noteAssign, 57);

    const auto high = fromFields ("a", "130", "0.4", 2);
    EXPECT_FLOAT_EQ (high.frames[0].pitch, 234.0f);
    EXPECT_EQ (high.noteAssign, 58);
    // Formants rise by 1.17 and pitch by 1.8: 730 * 1.17 = 854.1 Hz, but 130 * 1.8 = 234 Hz. The
    // noise centres checked below stay unscaled.
    const float expected[] { 854.1f, 1275.3f, 2854.8f, 3978.0f, 4797.0f, 5382.0f, 6201.0f, 7020.0f };
    for (size_t k = 0; k < 8; ++k)
        EXPECT_NEAR (high.frames[0].vFreq[k], expected[k], 0.01f) << k;
    EXPECT_EQ (high.frames[0].nFreq, sing ("a").frames[0].nFreq);
}

TEST (VowelSequence, VibratoIsAQuarterSemitoneAt5Point2HzFadingIn)
{
    const auto s = fromFields ("o", "200", "2");
    ASSERT_EQ (s.frames.size(), 252u);
    EXPECT_FLOAT_EQ (s.frames[0].pitch, 200.0f);

    double early = 0.0, late = 0.0;
    int crossings = 0;
    for (size_t i = 1; i < s.frames.size(); ++i)
    {
        const double d = semitones (s.frames[i].pitch, 200.0);
        // The bound used below is the full depth of 0.25 times a fade of 1.5 per second at 12 /
        // 126 s, about 0.036. The same slope reaches full depth at 84 / 126 = 2/3 s, which is why
        // late starts at frame 84.
        if (i < 13) early = std::max (early, std::abs (d));
        if (i >= 84) late = std::max (late, std::abs (d));
        // Frame 0 sits exactly on 200 Hz, which counts as not above, so leaving it would add a
        // crossing that ends no half cycle; i > 1 keeps it out.
        if ((d > 0) != (semitones (s.frames[i - 1].pitch, 200.0) > 0) && i > 1)
            ++crossings;
    }
    EXPECT_LT (early, 0.25 * 1.5 * 12.0 / 126.0 + 1e-3); // still fading in over the first 0.1 s
    EXPECT_NEAR (late, 0.25, 0.01);
    // Two crossings make a cycle: 21 of them over 2 s give 5.25, and the tolerance allows for
    // crossings being whole numbers.
    EXPECT_NEAR (crossings / 2.0 / (252.0 / 126.0), 5.2, 0.3); // cycles per second
}

// Only whole letters are made, as many as 512 frames hold, and the last one
// made loops over all its frames; the fit is known before anything is made.
TEST (VowelSequence, LongStringsKeepTheWholeLettersThatFit)
{
    struct Case
    {
        const char* letters;
        const char* seconds;
        int framesEach;
        std::int64_t needed;
        int kept;
    };
    const Case cases[] = {
        { "aeiou", "0.4", 50, 250, 5 },                         // the page's defaults fit
        { "aeiouaeiou", "0.4", 50, 500, 10 },                   // ten letters fill 500 frames
        { "aeiouaeioua", "0.4", 50, 550, 10 },                  // the eleventh would not fit
        { "aeiouymaeiouymaeiouymaei", "0.4", 50, 1200, 10 },    // 24 letters, the most typed
        { "aeiouymaeiouymaeiouymaei", "2", 252, 6048, 2 },
        { "aei", "2", 252, 756, 2 },
        { "aeiouymaeiouymaeiouymaei", "0", 6, 144, 24 },        // the shortest vowels: all fit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.letters) + " at " + c.seconds + " s");
        // A letter is kept whole or not at all: 512 / 50 leaves 10 letters and 512 / 252 leaves 2.
        // framesNeeded still counts the full text, 24 * 252 = 6048.
        const auto fit = qx::fs::vowelFit (std::strlen (c.letters), juce::String (c.seconds).getFloatValue());
        EXPECT_EQ (fit.framesEach, c.framesEach);
        EXPECT_EQ (fit.framesNeeded, c.needed);
        EXPECT_EQ (fit.lettersKept, c.kept);

        const auto s = fromFields (c.letters, "130", c.seconds);
        ASSERT_EQ ((int) s.frames.size(), c.kept * c.framesEach);
        EXPECT_EQ (s.loopStart, (c.kept - 1) * c.framesEach) << "the whole last vowel loops";
        EXPECT_EQ (s.loopEnd, c.kept * c.framesEach - 1);
        EXPECT_EQ (s.loopRound, 1);
        // The last letter made holds still: no glide toward a letter left out.
        EXPECT_TRUE (sameFormants (s.frames.back(), s.frames[(size_t) s.loopStart]));
        EXPECT_EQ (s.name, std::string (c.letters).substr (0, 8));
    }
}

TEST (VowelSequence, FieldsAreTrimmedAndNameTheSequence)
{
    // Trimming leaves nine characters, each dash being a silence with its own 50 frames; the name
    // keeps the first eight.
    EXPECT_EQ (fromFields ("  ya-ya-ya-  ").name, "ya-ya-ya");
    EXPECT_EQ (fromFields ("  ya-ya-ya-  ").frames.size(), 9u * 50u);
    // Blank fields give no sequence at all, whereas the direct call with an empty string below
    // returns one without frames.
    EXPECT_FALSE (vowelSequenceFromFields ({ " \t ", "130", "0.4", 1, 1 }).has_value());

    const auto single = fromFields ("a");
    EXPECT_EQ (single.loopStart, 0);
    EXPECT_EQ (single.loopEnd, 49);
    for (const auto& f : single.frames)
        ASSERT_TRUE (sameFormants (f, single.frames[0]));

    EXPECT_TRUE (vowelSequence ("", "none", 130.0f, 0.4f, 1.0f, 1.0f, 0.0f).frames.empty());
}
