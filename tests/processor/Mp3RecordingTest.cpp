// MP3 is among the formats the analysis reads; the framework's decoder must
// be built in for that.
#include "processor/analysis/AudioFileInput.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

// MPEG-1 Layer III frames, 128 kbit/s, 44.1 kHz, mono, with empty side
// information and main data: each decodes to 1152 samples of silence.
std::vector<std::uint8_t> silentMp3 (int frames)
{
    constexpr int frameBytes = 144 * 128000 / 44100; // 417, no padding
    std::vector<std::uint8_t> bytes;
    for (int f = 0; f < frames; ++f)
    {
        const std::uint8_t header[] = { 0xFF, 0xFB, 0x90, 0xC0 };
        bytes.insert (bytes.end(), std::begin (header), std::end (header));
        bytes.resize (bytes.size() + frameBytes - 4, 0);
    }
    return bytes;
}

} // namespace

TEST (RecordingFormats, AnMp3FileIsRead)
{
    qx::fs::test::TempFolder temp;
    const auto file = temp.write ("take.mp3", silentMp3 (200));

    const auto recording = qx::fs::readRecording (file);
    ASSERT_TRUE (recording.has_value());
    EXPECT_EQ (recording->sampleRate, 44100.0);
    EXPECT_GT (recording->mono.size(), 150u * 1152u);
    EXPECT_LE (recording->mono.size(), 200u * 1152u);
    for (float s : recording->mono)
        ASSERT_EQ (s, 0.0f);
}
