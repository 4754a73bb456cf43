/*
 * Tests how a frame sequence turns into bytes and text and back: the sysex message around a
 * payload, the payload itself, Base64, and a string form with the name before a bar. The payload
 * tests share one layout, a 32-byte header followed by 50 bytes for each frame, and reach into it
 * with plain offsets. Sequences from makeSequence drive the writer and the round trips, while
 * rawPayload and hand-filled bytes give the reader lengths and headers that disagree. The random
 * tests use fixed seeds, so a failing round comes back on the next run of the same build.
 */
#include "core/fs1r/Base64.h"
#include "core/fs1r/FseqCodec.h"
#include "core/fs1r/SysexBulk.h"
#include "support/TestSequences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace qx::fs;
using Bytes = std::vector<std::uint8_t>;
using vorel::test::makeSequence;

namespace
{
// Copies one frame out of a payload. Frames count from 0 and must lie inside the payload, as
// nothing is checked here: frame 1 is bytes 82 to 131.
Bytes frameBytes (const Bytes& payload, int frame)
{
    const auto at = payload.begin() + 32 + 50 * frame;
    return { at, at + 50 };
}

// A payload with the given header fields and room for `frames` frames.
Bytes rawPayload (int frames, int format, int endStep)
{
    // Header bytes not set below stay zero. The frame count decides the length alone, so a test
    // can make length, format and end step contradict each other.
    Bytes p ((size_t) (32 + 50 * frames), 0);
    p[27] = (std::uint8_t) format;
    // Header numbers above 127 are split into two 7-bit bytes, high part first: 300 becomes 2 and
    // 44, as 2 * 128 + 44 = 300.
    p[30] = (std::uint8_t) (endStep >> 7);
    p[31] = (std::uint8_t) (endStep & 0x7F);
    return p;
}

// A distance in octaves lets one tolerance serve low and high frequencies alike. The order of the
// arguments does not matter, but both must be above zero for the logarithm.
float octavesApart (float a, float b) { return std::abs (std::log2 (a / b)); }
} // namespace

TEST (SysexWrap, EmptyPayloadGivesTheGoldenMessage)
{
    // With a count of zero, the address is the one thing that adds to the checksum: 0x60 is 96,
    // and 0x20 brings it to 128.
    EXPECT_EQ (syx::wrap (0x60, 0, 0, {}), (Bytes { 0xF0, 0x43, 0x00, 0x5E, 0x00, 0x00, 0x60, 0x00, 0x00, 0x20, 0xF7 }));
}

TEST (SysexWrap, MasksPayloadAndChecksumMakesTheSumAMultipleOf128)
{
    const Bytes payload { 0x01, 0xFF, 0x80, 0x7F, 0x33 };
    const auto msg = syx::wrap (0x40, 0, 0, payload);
    // Nine bytes stand before the payload (start, ids, two count bytes, three address bytes) and
    // two after it, the checksum and 0xF7.
    ASSERT_EQ (msg.size(), payload.size() + 11);
    EXPECT_EQ (msg[4], 0x00);
    EXPECT_EQ (msg[5], 0x05);
    EXPECT_EQ ((Bytes { msg.begin() + 9, msg.end() - 2 }), (Bytes { 0x01, 0x7F, 0x00, 0x7F, 0x33 }));
    // The sum runs from the count bytes through the checksum and takes the payload after masking:
    // 5 + 64 + 1 + 127 + 0 + 127 + 51 is 375, so a checksum of 9 completes 384, three times 128.
    unsigned sum = 0;
    for (size_t i = 4; i < msg.size() - 1; ++i)
        sum += msg[i];
    EXPECT_EQ (sum % 128, 0u);
    EXPECT_LT (msg[msg.size() - 2], 0x80);
    EXPECT_EQ (msg.back(), 0xF7);
}

TEST (SysexWrap, CountBytesOfWrittenSequencesKeepTheLow14Bits)
{
    // 128 frames make 6432 bytes, which is 0x32 * 128 + 0x20. From 384 frames on, the size no
    // longer fits in 14 bits: 19232 - 16384 leaves 2848, or 0x16 * 128 + 0x20. The message still
    // carries the whole payload, so a reader cannot rely on the count.
    const struct { int frames; std::uint8_t hi, lo; } cases[] {
        { 128, 0x32, 0x20 }, { 256, 0x64, 0x20 }, { 384, 0x16, 0x20 }, { 512, 0x48, 0x20 },
    };
    for (const auto& c : cases)
    {
        const auto msg = syx::wrap (syx::fseqAddress, 0, 0, syx::writeFseqData (makeSequence (c.frames)));
        EXPECT_EQ (msg[4], c.hi) << c.frames;
        EXPECT_EQ (msg[5], c.lo) << c.frames;
        EXPECT_EQ (msg.size(), (size_t) (32 + 50 * c.frames + 11));
    }
}

TEST (FseqWrite, FrequencyCodesMatchTheFs1rLaw)
{
    // Read as high * 128 + low, 440 Hz is code 13430 and 1 Hz is code 8934. That is 4496 codes for
    // about 8.78 octaves, or 512 codes to the octave. NaN has to land on the bottom code as well,
    // which a plain pair of comparisons does not guarantee.
    const struct { float hz; std::uint8_t hi, lo; } cases[] {
        { 440.0f, 0x68, 0x76 },
        { 0.0f, 0x45, 0x66 },                    // below 1 Hz is written as 1 Hz
        { -50.0f, 0x45, 0x66 },
        { std::nanf (""), 0x45, 0x66 },
        { 30000.0f, 0x7F, 0x7F },                // above the top code
        { INFINITY, 0x7F, 0x7F },
    };
    for (const auto& c : cases)
    {
        auto seq = makeSequence (1);
        seq.frames[0].vFreq[3] = c.hz;
        const auto p = syx::writeFseqData (seq);
        // Within a frame the eight voiced high bytes start at offset 2 and the low bytes at offset
        // 10, so the two halves of one frequency lie eight bytes apart.
        EXPECT_EQ (p[32 + 2 + 3], c.hi) << c.hz;
        EXPECT_EQ (p[32 + 10 + 3], c.lo) << c.hz;
    }
}

TEST (FseqRead, FrequenciesComeBackOnTheCodeGrid)
{
    // The outputs are the frequencies of the chosen codes, not the inputs: 440 Hz comes back as
    // 439.70. Zero was stored as the 1 Hz code and therefore reads as 1, never as silence.
    const struct { float in, out; } cases[] { { 440.0f, 439.70f }, { 110.0f, 109.93f }, { 1000.0f, 1000.10f }, { 0.0f, 1.0f } };
    for (const auto& c : cases)
    {
        auto seq = makeSequence (3);
        seq.frames[1].pitch = c.in;
        seq.frames[1].nFreq[7] = c.in;
        const auto back = syx::readFseq (syx::writeFseqData (seq));
        EXPECT_NEAR (back.frames[1].pitch, c.out, 0.01f) << c.in;
        EXPECT_NEAR (back.frames[1].nFreq[7], c.out, 0.01f) << c.in;
    }
}

TEST (FseqWrite, HeaderHoldsTheFixedBytesAndTheSplitFields)
{
    auto seq = makeSequence (300, "AB|c\xC3\xA9xyzLONG");
    // The last frame is 299, so this start lies one past the end, and the loop end comes before
    // it. The writer stores both unchanged; clamping is left to readFseq.
    seq.loopStart = 300;
    seq.loopEnd = 5;
    seq.noteAssign = 200;
    const auto p = syx::writeFseqData (seq);

    // 300 frames do not fit in 256, so the next format is used and the payload is filled up to 384
    // frames. Bytes 30 and 31 keep the real end, 299.
    ASSERT_EQ (p.size(), 32u + 50u * 384u);
    EXPECT_EQ (std::string (p.begin(), p.begin() + 8), "AB|c  xy"); // two UTF-8 bytes become two spaces
    for (int i : { 8, 9, 10, 11, 12, 13, 14, 15, 22, 23, 26, 28, 29 })
        EXPECT_EQ (p[(size_t) i], 0) << "byte " << i;
    EXPECT_EQ (p[16], 2);
    EXPECT_EQ (p[17], 44);
    EXPECT_EQ (p[18], 0);
    EXPECT_EQ (p[19], 5);
    EXPECT_EQ (p[20], 1);
    EXPECT_EQ (p[21], 64);
    EXPECT_EQ (p[24], 127);
    EXPECT_EQ (p[25], 63);
    EXPECT_EQ (p[27], 2);
    EXPECT_EQ (p[30] * 128 + p[31], 299);

    seq.name = "Hi";
    seq.noteAssign = -3;
    const auto q = syx::writeFseqData (seq);
    EXPECT_EQ (std::string (q.begin(), q.begin() + 8), "Hi      ");
    EXPECT_EQ (q[24], 0);
}

TEST (FseqWrite, ShortSequencesArePaddedWithSilentCopiesOfTheLastFrame)
{
    const auto seq = makeSequence (2);
    const auto p = syx::writeFseqData (seq);
    ASSERT_EQ (p.size(), 6432u);
    EXPECT_EQ (p[27], 0);
    EXPECT_EQ (p[30] * 128 + p[31], 1);

    // Padding repeats the last real frame with its two level ranges, bytes 18 to 25 and 42 to 49,
    // set to zero. The frequencies hold their last value.
    auto silentLast = frameBytes (p, 1);
    std::fill (silentLast.begin() + 18, silentLast.begin() + 26, 0);
    std::fill (silentLast.begin() + 42, silentLast.end(), 0);
    for (int i = 2; i < 128; ++i)
        ASSERT_EQ (frameBytes (p, i), silentLast) << "padding frame " << i;

    // An end step of 0 or 1 reads as the whole format.
    for (int frames : { 1, 2 })
    {
        // The length of such a short sequence is therefore lost: one or two frames come back as
        // 128, with the tail silent.
        const auto back = syx::readFseq (syx::writeFseqData (makeSequence (frames)));
        ASSERT_EQ (back.frames.size(), 128u) << frames;
        EXPECT_EQ (back.frames[127].vLevel, (std::array<std::uint8_t, 8> {}));
        // The reference is the two-frame sequence even when one frame was written, so this relies
        // on makeSequence giving the same first frame for either count. The limit is just above
        // one code step of 1/512 octave.
        EXPECT_LT (octavesApart (back.frames[127].vFreq[0], seq.frames[(size_t) frames - 1].vFreq[0]), 0.002f);
    }
}

TEST (FseqWrite, LongSequencesAreCutTo512Frames)
{
    const auto p = syx::writeFseqData (makeSequence (600));
    ASSERT_EQ (p.size(), 32u + 50u * 512u);
    EXPECT_EQ (p[27], 3);
    EXPECT_EQ (p[30] * 128 + p[31], 511);
    EXPECT_EQ (syx::readFseq (p).frames.size(), 512u);
}

TEST (FseqWrite, AnEmptySequenceStillGivesAWellFormedPayload)
{
    // With no last frame to copy, the writer still has to fill 128 frames. An end step of 0 is
    // stored, so the payload alone does not tell an empty sequence from one of a single frame.
    const auto p = syx::writeFseqData (FseqData {});
    ASSERT_EQ (p.size(), 6432u);
    EXPECT_EQ (p[30] * 128 + p[31], 0);
    for (size_t i = 32; i < p.size(); i += 50)
        ASSERT_EQ (p[i + 18], 0);
}

TEST (FseqRoundTrip, FromThreeFramesOnEverythingSurvivesWithinTheCodeGrid)
{
    // 3 is the shortest length that survives, 127 to 129 straddle the step from the first format
    // to the second, 300 leaves part of its format unused, and 512 is the longest.
    for (int frames : { 3, 127, 128, 129, 300, 512 })
    {
        const auto seq = makeSequence (frames);
        const auto payload = syx::writeFseqData (seq);
        const auto back = syx::readFseq (payload);

        ASSERT_EQ (back.frames.size(), (size_t) frames);
        EXPECT_EQ (back.name, seq.name);
        EXPECT_EQ (back.loopStart, seq.loopStart);
        EXPECT_EQ (back.loopEnd, seq.loopEnd);
        EXPECT_EQ (back.loopRound, 1);
        EXPECT_EQ (back.noteAssign, 57);
        for (size_t i = 0; i < (size_t) frames; ++i)
        {
            const auto &a = seq.frames[i], &b = back.frames[i];
            ASSERT_EQ (a.vLevel, b.vLevel);
            ASSERT_EQ (a.nLevel, b.nLevel);
            // 2/1024 octave is one step of the frequency code, so a value may move to a
            // neighbouring code's frequency but no further.
            ASSERT_LT (octavesApart (a.pitch, b.pitch), 2.0f / 1024.0f);
            for (size_t t = 0; t < 8; ++t)
            {
                ASSERT_LT (octavesApart (a.vFreq[t], b.vFreq[t]), 2.0f / 1024.0f);
                ASSERT_LT (octavesApart (a.nFreq[t], b.nFreq[t]), 2.0f / 1024.0f);
            }
        }
        // A sequence that came from a bulk goes back to the same bytes.
        EXPECT_EQ (syx::writeFseqData (back), payload) << frames;
    }
}

TEST (FseqRead, FrameCountIsBoundedByFormatAndPayloadLength)
{
    // The expected count is the smallest of three: the format's room of 128 * ((format & 3) + 1),
    // the end step plus one, and the whole frames present. An end step of 300 gives 301 frames in
    // format 2 but 256 in format 1. End steps 0 and 1 drop out of the comparison. A bytes value of
    // 0 means the payload keeps its natural length.
    const struct { int payloadFrames, format, endStep; size_t bytes; size_t expected; } cases[] {
        { 256, 1, 300, 0, 256 },
        { 384, 2, 300, 0, 301 },
        { 128, 0, 0, 200, 3 },   // 168 bytes after the header hold 3 whole frames
        { 128, 0, 1, 0, 128 },
        { 128, 0, 2, 0, 3 },
        { 50, 3, 100, 0, 50 },
        { 512, 7, 511, 0, 512 }, // only the low two bits of the format count
        { 1, 0, 5, 0, 1 },       // 82 bytes: one frame
    };
    for (const auto& c : cases)
    {
        auto p = rawPayload (c.payloadFrames, c.format, c.endStep);
        if (c.bytes != 0)
            p.resize (c.bytes);
        EXPECT_EQ (syx::readFseq (p).frames.size(), c.expected)
            << "format " << c.format << " end " << c.endStep << " size " << p.size();
    }
}

TEST (FseqRead, LoopPointsAreClampedToTheFrames)
{
    // The start is set to 16383 and the end to 500, both beyond the last frame of 265, so each
    // must come down to 264.
    auto p = rawPayload (265, 2, 264);
    p[16] = 0x7F;
    p[17] = 0x7F;
    p[18] = 500 >> 7;
    p[19] = 500 & 0x7F;
    const auto s = syx::readFseq (p);
    ASSERT_EQ (s.frames.size(), 265u);
    EXPECT_EQ (s.loopEnd, 264);
    EXPECT_EQ (s.loopStart, 264);
}

TEST (FseqRead, NameDropsTrailingSpacesAndUnprintableBytes)
{
    auto p = rawPayload (3, 0, 2);
    // The control byte 0x07 reads as a space, giving " A B", and the leading space stays. Byte 200
    // also becomes a space, not the 'H' that its low seven bits would give.
    const Bytes name { ' ', 'A', 0x07, 'B', 200, ' ', ' ', ' ' };
    std::copy (name.begin(), name.end(), p.begin());
    EXPECT_EQ (syx::readFseq (p).name, " A B");
    std::fill (p.begin(), p.begin() + 8, ' ');
    EXPECT_EQ (syx::readFseq (p).name, "");
}

TEST (FseqRead, TruncatedPayloadsGiveTheDefaultSequence)
{
    // 32 bytes are a header without frames, and 81 are one short of header plus frame. The filler
    // is not zero, so a header field taken from a refused payload would show.
    for (size_t size : { 0u, 1u, 31u, 32u, 81u })
        EXPECT_EQ (syx::readFseq (Bytes (size, 0x11)), FseqData {}) << size;
}

TEST (FseqRead, AnyByteValueReadsAsItsSevenBitsAndStaysInRange)
{
    // Outside data (a Base64 string) can carry bytes that no MIDI cable can.
    EXPECT_EQ (syx::readFseq (Bytes (25632, 0xFF)), syx::readFseq (Bytes (25632, 0x7F)));

    std::mt19937 rng (7);
    for (int round = 0; round < 50; ++round)
    {
        // 82 bytes is the shortest payload with one whole frame, which is why the result may never
        // be empty below. The upper end goes past 25632, the size of 512 frames.
        Bytes p (std::uniform_int_distribution<size_t> (82, 26000) (rng));
        for (auto& b : p)
            b = (std::uint8_t) rng();
        auto masked = p;
        // The name's eight bytes are left unmasked, because the reader turns a high byte there
        // into a space instead of dropping its top bit.
        for (size_t i = 8; i < masked.size(); ++i)
            masked[i] &= 0x7F;

        const auto s = syx::readFseq (p);
        EXPECT_EQ (s, syx::readFseq (masked));
        ASSERT_FALSE (s.frames.empty());
        ASSERT_LE (s.frames.size(), 512u);
        EXPECT_GE (s.loopStart, 0);
        EXPECT_LT (s.loopEnd, (int) s.frames.size());
        EXPECT_LE (s.noteAssign, 127);
        for (const auto& f : s.frames)
        {
            ASSERT_TRUE (std::isfinite (f.pitch) && f.pitch > 0.0f && f.pitch < 23960.0f);
            for (size_t t = 0; t < 8; ++t)
            {
                ASSERT_LE (f.vLevel[t], 127);
                ASSERT_LE (f.nLevel[t], 127);
                ASSERT_TRUE (f.vFreq[t] > 0.0f && f.vFreq[t] < 23960.0f);
                ASSERT_TRUE (f.nFreq[t] > 0.0f && f.nFreq[t] < 23960.0f);
            }
        }
    }
}

TEST (Base64, UsesTheStandardAlphabetAndPadding)
{
    // 0xFB 0xFF 0xBF reaches the last two characters of the alphabet, and the final row yields the
    // indices 0 to 7 in order. Empty text must decode to an empty byte list, which differs from
    // the missing value that marks bad input.
    const struct { Bytes bytes; std::string text; } cases[] {
        { {}, "" },
        { { 'M' }, "TQ==" },
        { { 'M', 'a' }, "TWE=" },
        { { 'M', 'a', 'n' }, "TWFu" },
        { { 0xFB, 0xFF, 0xBF }, "+/+/" },
        { { 0x00, 0x10, 0x83, 0x10, 0x51, 0x87 }, "ABCDEFGH" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (toBase64 (c.bytes), c.text);
        EXPECT_EQ (fromBase64 (c.text), c.bytes) << c.text;
    }
}

TEST (Base64, DecodesStrictly)
{
    EXPECT_EQ (fromBase64 ("TQ==TWE="), (Bytes { 'M', 'M', 'a' })); // goes on after a padded group
    EXPECT_EQ (fromBase64 ("TQ=A"), (Bytes { 'M' }));               // "=" in the third place ends the group's bytes
    // These cover lengths that are not a multiple of four, "=" in the first or second place, white
    // space, a bar, the URL variant's "-" and "_", and a byte outside ASCII.
    for (const char* bad : { "TQ=", "TWFuT", "=QAA", "T=AA", "TW u", "TWF\n", "TWF|", "TWF-", "TWF_", "TWF\xC3" })
        EXPECT_FALSE (fromBase64 (bad).has_value()) << bad;
}

TEST (FseqString, RoundTripKeepsTheFullNameAndTheSequence)
{
    const auto seq = makeSequence (40, "A very long factory name");
    const auto text = fseqToBase64 (seq);
    EXPECT_TRUE (text.startsWith ("A very long factory name|"));

    // Frequencies move onto the code grid and the payload holds just eight name bytes, so the
    // expectation goes through the codec once and then takes back the full name.
    auto expected = syx::readFseq (syx::writeFseqData (seq));
    expected.name = seq.name;
    EXPECT_EQ (fseqFromBase64 (text), expected);
}

TEST (FseqString, BarsInTheNameBecomeSpacesAndTheFirstBarSplits)
{
    const auto text = fseqToBase64 (makeSequence (3, "a|b\xC3\xBC"));
    // The name's own bar has to go, or the reader would split there and take the rest of the name
    // for Base64.
    EXPECT_TRUE (text.startsWith (juce::String::fromUTF8 ("a b\xC3\xBC|")));
    EXPECT_EQ (fseqFromBase64 (text).name, "a b\xC3\xBC");

    const auto payload = text.fromFirstOccurrenceOf ("|", false, false);
    // A bar with nothing before it means an empty name. The name inside the payload is not used as
    // a fallback.
    EXPECT_EQ (fseqFromBase64 ("|" + payload).name, "");
}

TEST (FseqString, BareBase64KeepsThePayloadName)
{
    const auto payload = juce::String (toBase64 (syx::writeFseqData (makeSequence (3, "Vox  "))));
    const auto s = fseqFromBase64 (payload);
    EXPECT_EQ (s.name, "Vox");
    EXPECT_EQ (s.frames.size(), 3u);
}

TEST (FseqString, AnyFaultGivesTheDefaultSequence)
{
    const auto good = fseqToBase64 (makeSequence (3));
    const auto payload = good.fromFirstOccurrenceOf ("|", false, false);
    // Several rows swap characters instead of adding them, so that "=" in the first or second
    // place is the fault and not a wrong length. A second bar counts as Base64 text, since the
    // first one splits. The last two rows decode well but hold 81 bytes, one too few for a frame.
    const juce::String bad[] {
        "",
        "Name|",
        good + "\n",
        good.replace ("A", " A"),
        good.dropLastCharacters (1),
        "Name|=" + payload.substring (1),
        "Name|A=" + payload.substring (2),
        good + "|",
        "Name|" + payload.substring (0, 8) + juce::String::fromUTF8 ("\xC3\xA9") + payload.substring (9),
        "Short|" + juce::String (toBase64 (Bytes (81, 0x10))),
        juce::String (toBase64 (Bytes (81, 0x10))),
    };
    for (const auto& text : bad)
        EXPECT_EQ (fseqFromBase64 (text), FseqData {}) << text;
    // One more byte is enough. The filler's end step is far larger, yet the payload length limits
    // the result to one frame.
    EXPECT_EQ (fseqFromBase64 ("X|" + juce::String (toBase64 (Bytes (82, 0x10)))).frames.size(), 1u);
}

TEST (FseqString, RandomTextNeverBreaksTheReader)
{
    const juce::String alphabet = juce::String::fromUTF8 ("ABCXYZabcz0189+/=| \n\xC3\xA9");
    std::mt19937 rng (11);
    for (int round = 0; round < 2000; ++round)
    {
        juce::String s;
        for (auto n = std::uniform_int_distribution<int> (0, 400) (rng); --n >= 0;)
            s += juce::String::charToString (alphabet[(int) (rng() % (unsigned) alphabet.length())]);
        const auto seq = fseqFromBase64 (s);
        ASSERT_LE (seq.frames.size(), 512u);
        // The default sequence has no frames, and then no loop end could be below the frame count.
        if (! seq.frames.empty())
        {
            ASSERT_LT (seq.loopEnd, (int) seq.frames.size());
        }
    }
}
