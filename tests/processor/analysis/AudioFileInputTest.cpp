#include "processor/analysis/AudioFileInput.h"
#include "tests/support/SyntheticVoice.h"
#include "tests/support/TempFolder.h"
#include "support/HostileFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
class RecordingFiles : public testing::Test
{
protected:
    // Writes the channels through one of the framework's formats.
    juce::File write (const juce::String& name, juce::AudioFormat& format, double rate, int bits,
                      const std::vector<std::vector<float>>& channels) const
    {
        const auto file = dir.getChildFile (name);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned int) channels.size(), bits, {}, 0));
        EXPECT_NE (writer, nullptr) << name;
        if (writer == nullptr)
            return file;
        std::vector<const float*> pointers;
        for (const auto& c : channels)
            pointers.push_back (c.data());
        EXPECT_TRUE (writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels[0].size()));
        return file;
    }

    juce::File writeWav (const juce::String& name, double rate, const std::vector<std::vector<float>>& channels) const
    {
        juce::WavAudioFormat wav;
        return write (name, wav, rate, 16, channels);
    }

    // A 16-bit PCM header that claims whatever it is given, followed by a few
    // real bytes of audio.
    juce::File writeWavHeader (const juce::String& name, int channels, int rate, juce::uint32 dataBytes) const
    {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (-1);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) channels);
        out.writeInt (rate);
        out.writeInt ((int) (juce::uint32) ((juce::int64) rate * channels * 2)); // wraps like a forged header
        out.writeShort ((short) (channels * 2));
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt ((int) dataBytes);
        for (int i = 0; i < 256; ++i)
            out.writeShort ((short) (i * 100));
        const auto file = dir.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));
        return file;
    }

    qx::fs::test::TempFolder temp;
    const juce::File& dir = temp.dir;
};
} // namespace

TEST_F (RecordingFiles, EachFormatIsReadAndMixedToMono)
{
    const auto left = testsignal::vowel (44100, 1.0, 150, { { 730, 90 }, { 1090, 110 } });
    const auto right = testsignal::noise (left.size(), 0.25f);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    const std::pair<juce::AudioFormat*, const char*> formats[] { { &wav, "a.wav" }, { &aiff, "a.aiff" }, { &flac, "a.flac" } };
    for (const auto& [format, name] : formats)
    {
        SCOPED_TRACE (name);
        const auto recording = qx::fs::readRecording (write (name, *format, 44100, 24, { left, right }));
        ASSERT_TRUE (recording.has_value());
        EXPECT_EQ (recording->sampleRate, 44100.0);
        ASSERT_EQ (recording->mono.size(), left.size());
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_NEAR (recording->mono[i], 0.5f * (left[i] + right[i]), 1e-5f) << i;
    }
}

// Ogg Vorbis is lossy: its mix is taken when it follows the written one
// closely, at the highest quality the framework's encoder offers.
TEST_F (RecordingFiles, AnOggVorbisFileIsRead)
{
    const auto voice = testsignal::vowel (44100, 1.0, 150, { { 730, 90 }, { 1090, 110 } });
    juce::OggVorbisAudioFormat ogg;
    const auto file = dir.getChildFile ("a.ogg");
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (ogg.createWriterFor (
            new juce::FileOutputStream (file), 44100, 2, 16, {}, ogg.getQualityOptions().size() - 1));
        ASSERT_NE (writer, nullptr);
        const float* channels[] { voice.data(), voice.data() };
        ASSERT_TRUE (writer->writeFromFloatArrays (channels, 2, (int) voice.size()));
    }

    const auto recording = qx::fs::readRecording (file);
    ASSERT_TRUE (recording.has_value());
    EXPECT_EQ (recording->sampleRate, 44100.0);
    ASSERT_EQ (recording->mono.size(), voice.size());
    double error = 0.0, power = 0.0;
    for (size_t i = 0; i < voice.size(); ++i)
    {
        error += std::pow (recording->mono[i] - voice[i], 2.0);
        power += std::pow (voice[i], 2.0);
    }
    EXPECT_LT (10.0 * std::log10 (error / power), -20.0);
}

TEST_F (RecordingFiles, OnlyTheFirst4Point2SecondsAreAnalysed)
{
    const auto left = testsignal::vowel (44100, 10.0, 200, { { 660, 90 }, { 1720, 110 } });
    const auto right = testsignal::noise (left.size(), 0.1f);
    const auto file = writeWav ("hello world.wav", 44100, { left, right });

    const auto recording = qx::fs::readRecording (file);
    ASSERT_TRUE (recording.has_value());
    EXPECT_EQ (recording->mono.size(), 185220u);

    const auto result = qx::fs::analyzeRecording (file);
    EXPECT_EQ (result.fseq.frames.size(), 512u);
    EXPECT_EQ (result.fseq.name, "hello wo");
    EXPECT_EQ (result.message, "Fseq from hello world.wav: 512 frames");
}

TEST_F (RecordingFiles, OutcomesGiveTheirMessages)
{
    struct Row
    {
        const char* name;
        std::function<juce::File()> make;
        juce::String message;
    };
    const Row rows[] {
        { "notes.txt", [&] { auto f = dir.getChildFile ("notes.txt"); f.replaceWithText ("not audio"); return f; },
          "Unsupported audio file: notes.txt" },
        { "fake.wav", [&] { auto f = dir.getChildFile ("fake.wav"); f.replaceWithText ("RIFF but not really"); return f; },
          "Unsupported audio file: fake.wav" },
        { "missing.wav", [&] { return dir.getChildFile ("missing.wav"); }, "Could not read missing.wav: the file is gone" },
        { "short.wav", [&] { return writeWav ("short.wav", 44100, { std::vector<float> (1000, 0.1f) }); },
          "The recording is too short to analyze" },
        // Below 500 Hz there is no pitch lag to search.
        { "slow.wav", [&] { return writeWav ("slow.wav", 499, { testsignal::noise (4000, 0.5f) }); },
          "Cannot analyze slow.wav: its sample rate of 499 Hz is not taken (accepted: 500 to 768000 Hz)" },
        { "lowest.wav", [&] { return writeWav ("lowest.wav", 500, { testsignal::noise (4000, 0.5f) }); },
          "Fseq from lowest.wav: 512 frames" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        const auto result = qx::fs::analyzeRecording (r.make());
        EXPECT_EQ (result.message, r.message);
        if (! r.message.startsWith ("Fseq from"))
        {
            EXPECT_EQ (result.fseq, qx::fs::FseqData {});
        }
    }
}

TEST_F (RecordingFiles, HeadersThatClaimTooMuchAreRefusedOrBounded)
{
    struct Row
    {
        int channels, rate;
        juce::uint32 dataBytes;
        size_t samples; // 0: refused
    };
    const Row rows[] {
        { 32767, 44100, 1024, 0 },           // more channels than any voice recording
        { 65535, 44100, 1024, 0 },           // the most a header holds
        { 32768, 44100, 1024, 0 },
        { 65, 44100, 1024, 0 },
        { 1, 2000000000, 1024, 0 },          // a 2 GHz rate
        { 1, 768001, 1024, 0 },
        { 1, 400, 1024, 0 },
        // A length beyond the file: only the 512 bytes of audio it holds.
        { 2, 44100, 0xfffffff0u, 128 },
        { 64, 44100, 0xfffffff0u, 4 },       // the most channels taken
        { 1, 768000, 0xfffffff0u, 256 },     // the highest rate taken
        { 1, 44100, 512, 256 },              // the truth
        { 1, 44100, 200, 100 },              // less than the file holds
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << r.channels << " channels at " << r.rate << " Hz");
        const auto file = writeWavHeader ("claim.wav", r.channels, r.rate, r.dataBytes);
        const auto recording = qx::fs::readRecording (file);
        EXPECT_EQ (recording.has_value(), r.samples > 0);
        if (recording)
        {
            EXPECT_EQ (recording->mono.size(), r.samples);
        }
        else
        {
            // When the rate or the channel count is what is refused, the
            // message names it, as the header gives it, and what is taken.
            const auto message = qx::fs::analyzeRecording (file).message;
            if (r.channels > 64)
                EXPECT_EQ (message, "Cannot analyze claim.wav: it has " + juce::String (r.channels)
                                        + " channels (accepted: 1 to 64)");
            else if (r.rate == 768001)
                EXPECT_EQ (message, "Cannot analyze claim.wav: its sample rate of 768001 Hz is not taken "
                                    "(accepted: 500 to 768000 Hz)");
            else
                EXPECT_TRUE (message == "Unsupported audio file: claim.wav"
                             || (message.startsWith ("Cannot analyze claim.wav: ") && message.contains ("(accepted: ")))
                    << message;
        }
    }
}

// 100 bytes whose header claims 4 GB of audio: not 512 frames of made-up
// silence, but a recording too short to analyse.
TEST_F (RecordingFiles, AFileShorterThanItsHeaderClaimsIsReadAsItIs)
{
    auto file = writeWavHeader ("claim.wav", 1, 44100, 0xfffffff0u);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    bytes.setSize (100);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto recording = qx::fs::readRecording (file);
    ASSERT_TRUE (recording.has_value());
    EXPECT_EQ (recording->mono.size(), 28u); // 100 - 44 header bytes, 2 bytes a frame
    const auto result = qx::fs::analyzeRecording (file);
    EXPECT_EQ (result.message, "The recording is too short to analyze");
    EXPECT_EQ (result.fseq, qx::fs::FseqData {});
}

// What else can stand under a recording's name, dropped or chosen: a FIFO
// blocked the analysis in its opening until some writer came (and a closing
// instance waited for it), /dev/zero never ends. Each is refused with its
// reason, a socket too.
TEST_F (RecordingFiles, WhatIsNoRegularFileIsNotReadAndSaysSo)
{
    auto special = vorel::test::makeSpecialFiles (dir, ".wav");
    const auto socketPath = dir.getChildFile ("socket.wav").getFullPathName();
    const int socket = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, socketPath.toRawUTF8(), sizeof address.sun_path - 1);
    ASSERT_EQ (::bind (socket, reinterpret_cast<const sockaddr*> (&address), sizeof address), 0);
    special.push_back ({ "socket.wav", "not a regular file (a socket)" });

    vorel::test::expectEachRefusedWithItsReason (
        dir, special, [] (const juce::File& file) { return qx::fs::analyzeRecording (file).message; });
    ::close (socket);
}

// Only the first seconds are analysed, but the file is read whole: one over
// the limit is refused by the size it reports, unread (here a sparse file
// that holds nothing), with the way out in the message.
TEST_F (RecordingFiles, ARecordingOverTheSizeLimitIsRefusedUnread)
{
    const auto file = writeWavHeader ("long take.wav", 2, 48000, 0xfffffff0u);
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) qx::fs::maxRecordingBytes + 1), 0);

    const auto result = qx::fs::analyzeRecording (file);
    EXPECT_EQ (result.message, "long take.wav is too large to analyze (over 256 MB): only its first 4.2 seconds "
                               "are analysed, so an excerpt will do");
    EXPECT_EQ (result.fseq, qx::fs::FseqData {});
}
