#include "processor/SysexImport.h"

#include "core/fs1r/FseqCodec.h"
#include "core/fs1r/VoiceBulk.h"
#include "core/model/RegularFileRead.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <optional>

namespace qx::fs::syx
{

namespace
{
constexpr std::uint8_t sysexStart = 0xF0;
constexpr std::uint8_t sysexEnd = 0xF7;

// F0 43 0n 5E, two count bytes and three address bytes precede the payload.
constexpr size_t headerBytes = 9;
constexpr std::uint8_t yamahaId = 0x43;
constexpr std::uint8_t fs1rModel = 0x5E;
constexpr std::uint8_t deviceLimit = 0x10;

constexpr size_t minFseqBulkBytes = 432;

bool isVoiceAddress (std::uint8_t high)
{
    return (high >= 0x40 && high <= 0x43) || high == 0x51;
}

bool isFseqAddress (std::uint8_t high)
{
    return high == 0x60 || high == 0x61 || high == 0x70;
}

bool stopped (const StopCheck& stop)
{
    return stop && stop();
}

// The message from its F0 at `start` to its F7 at `end`, when it is an FS1R
// bulk with room for its header and a checksum.
std::optional<Bulk> bulkAt (const std::vector<std::uint8_t>& s, size_t start, size_t end)
{
    if (end - start <= 10 || s[start + 1] != yamahaId || s[start + 2] >= deviceLimit || s[start + 3] != fs1rModel)
        return std::nullopt;

    Bulk bulk;
    bulk.addrHigh = s[start + 6];
    bulk.addrMid = s[start + 7];
    bulk.addrLow = s[start + 8];
    bulk.data.assign (s.begin() + (std::ptrdiff_t) (start + headerBytes), s.begin() + (std::ptrdiff_t) (end - 1));
    return bulk;
}
} // namespace

std::vector<Bulk> parseBulks (const std::vector<std::uint8_t>& s, const StopCheck& stop)
{
    std::vector<Bulk> bulks;
    size_t i = 0;
    while (i < s.size())
    {
        if (s[i] != sysexStart)
        {
            ++i;
            continue;
        }
        if (stopped (stop))
            break;
        if (i + 1 == s.size())
            break;
        if (s[i + 1] == sysexEnd)
        {
            ++i;
            continue;
        }

        const auto endIt = std::find (s.begin() + (std::ptrdiff_t) (i + 1), s.end(), sysexEnd);
        if (endIt == s.end())
            break;
        const auto end = (size_t) (endIt - s.begin());

        const bool damaged = std::any_of (s.begin() + (std::ptrdiff_t) (i + 1), endIt,
                                          [] (std::uint8_t b) { return b >= 0x80; });
        if (! damaged)
            if (auto bulk = bulkAt (s, i, end))
                bulks.push_back (std::move (*bulk));

        i = end + 1;
    }
    return bulks;
}

namespace
{
// The track chunks of a Standard MIDI File, found as the framework's MIDI
// file reader finds them: the header chunk ("MThd", a length the file can
// hold, a type of 0 to 2, one track for type 0), then as many chunks as the
// header counts, which must end exactly where the file ends; chunks of
// other types are passed over. Nothing when the file is not so made (the
// framework's reader refuses it then).
struct TrackBytes
{
    const std::uint8_t* data;
    int size;
};

std::optional<std::vector<TrackBytes>> trackChunks (const std::uint8_t* d, size_t left)
{
    const auto take = [&] (size_t bytes, std::uint32_t& value) {
        if (left < bytes)
            return false;
        value = bytes == 4 ? juce::ByteOrder::bigEndianInt (d) : juce::ByteOrder::bigEndianShort (d);
        d += bytes;
        left -= bytes;
        return true;
    };
    std::uint32_t magic = 0, headerLength = 0, type = 0, tracks = 0, timeFormat = 0;
    if (! take (4, magic) || magic != juce::ByteOrder::bigEndianInt ("MThd") || ! take (4, headerLength)
        || headerLength > left || ! take (2, type) || type > 2 || ! take (2, tracks) || (type == 0 && tracks != 1)
        || ! take (2, timeFormat))
        return std::nullopt;

    std::vector<TrackBytes> chunks;
    for (std::uint32_t t = 0; t < tracks; ++t)
    {
        std::uint32_t chunkType = 0, chunkSize = 0;
        if (! take (4, chunkType) || ! take (4, chunkSize) || left < chunkSize)
            return std::nullopt;
        if (chunkType == juce::ByteOrder::bigEndianInt ("MTrk"))
            chunks.push_back ({ d, (int) chunkSize });
        d += chunkSize;
        left -= chunkSize;
    }
    if (left != 0)
        return std::nullopt;
    return chunks;
}
} // namespace

std::vector<std::uint8_t> sysexOfMidiFile (const void* data, size_t size, const StopCheck& stop)
{
    // The events are read one by one with the framework's own event reader,
    // in file order (the order its MIDI file reader gives a system-exclusive
    // event among others), but without building the whole file as the
    // framework's reader does: a dump of 8 MB was copied four times over,
    // a long step no stop check could reach.
    std::vector<std::uint8_t> stream;
    const auto chunks = trackChunks (static_cast<const std::uint8_t*> (data), size);
    if (! chunks)
        return stream;
    stream.reserve (size);

    for (auto [d, left] : *chunks)
    {
        std::uint8_t lastStatus = 0;
        while (left > 0)
        {
            if (stopped (stop))
                return stream;
            const auto delay = juce::MidiMessage::readVariableLengthValue (d, left);
            if (! delay.isValid())
                break;
            d += delay.bytesUsed;
            left -= delay.bytesUsed;
            if (left <= 0)
                break;
            int used = 0;
            const juce::MidiMessage message (d, left, used, lastStatus, 0.0);
            if (used <= 0)
                break;
            d += used;
            left -= used;

            const auto* raw = message.getRawData();
            const auto length = (size_t) std::max (message.getRawDataSize(), 0);
            if (length == 0)
                continue;
            if ((raw[0] & 0xf0) != 0xf0)
                lastStatus = raw[0];
            if (raw[0] != sysexStart)
                continue;

            // The event's bytes after its F0 normally end in F7; when the file
            // left it out the last byte is real data (the checksum of a bulk)
            // and is kept, and the F7 is supplied.
            stream.push_back (sysexStart);
            stream.insert (stream.end(), raw + 1, raw + length);
            if (stream.back() != sysexEnd)
                stream.push_back (sysexEnd);
        }
    }
    return stream;
}

std::vector<std::uint8_t> sysexStream (const juce::MemoryBlock& fileBytes, const StopCheck& stop)
{
    const auto* bytes = static_cast<const std::uint8_t*> (fileBytes.getData());
    const auto size = fileBytes.getSize();
    if (size > 3 && std::equal (bytes, bytes + 4, "MThd"))
        return sysexOfMidiFile (bytes, size, stop);
    return { bytes, bytes + size };
}

ImportScan classifyBulks (const std::vector<Bulk>& bulks, const juce::String& fallbackName, const StopCheck& stop)
{
    ImportScan scan;
    // Room for every voice at once: growing the bank of a large dump moves
    // megabytes of voices, a pause no stop check can cut short.
    scan.voices.reserve ((size_t) std::count_if (bulks.begin(), bulks.end(), [] (const Bulk& bulk) {
        return isVoiceAddress (bulk.addrHigh) && bulk.data.size() >= (size_t) voicePayloadBytes;
    }));
    for (const auto& bulk : bulks)
    {
        if (stopped (stop))
            break;
        if (isVoiceAddress (bulk.addrHigh) && bulk.data.size() >= (size_t) voicePayloadBytes)
        {
            scan.voices.push_back (readVoice (bulk.data));
        }
        else if (isFseqAddress (bulk.addrHigh) && bulk.data.size() >= minFseqBulkBytes)
        {
            auto seq = readFseq (bulk.data);
            if (seq.name.empty())
                seq.name = fallbackName.substring (0, 8).toStdString();
            scan.sequences.push_back (std::move (seq));
        }
    }
    return scan;
}

juce::String importSummary (size_t voices, size_t sequences, const juce::String& fileName)
{
    if (voices == 0 && sequences == 0)
        return "No FS1R voice or Fseq found in " + fileName;

    juce::String text ("Imported");
    if (voices > 0)
        text << " " << (juce::int64) voices << (voices == 1 ? " voice" : " voices");
    if (sequences > 0)
        text << (voices > 0 ? " and " : " ") << (juce::int64) sequences << " Fseq";
    return text;
}

namespace
{
juce::String tooLarge (const juce::File& file)
{
    return file.getFileName() + " is too large to import (over " + juce::String (maxImportBytes / (1024 * 1024))
           + " MB): not an FS1R dump";
}
} // namespace

juce::String sizeRefusal (const juce::File& file)
{
    return file.getSize() > maxImportBytes ? tooLarge (file) : juce::String();
}

ImportScan scanSyxFile (const juce::File& file, const StopCheck& stop)
{
    if (const auto refusal = sizeRefusal (file); refusal.isNotEmpty())
        return { {}, {}, refusal };

    // The limit holds for the read too: the file may have grown since. Only
    // a regular file is read: a FIFO under a ".syx" name would block the
    // import (and an instance closing would wait for it) until some writer
    // came, and a device such as /dev/zero never ends.
    const auto read = readRegularFile (file, maxImportBytes, maxImportBytes + 1, false, stop);
    if (read.tooLarge)
        return { {}, {}, tooLarge (file) };
    if (read.problem.isNotEmpty())
        return { {}, {}, "Could not read " + file.getFileName() + ": " + read.problem };
    const auto& bytes = read.bytes;

    auto scan = classifyBulks (parseBulks (sysexStream (bytes, stop), stop), file.getFileNameWithoutExtension(), stop);
    scan.message = importSummary (scan.voices.size(), scan.sequences.size(), file.getFileName());
    return scan;
}

} // namespace qx::fs::syx
