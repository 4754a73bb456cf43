/*
 * Checks the import of FS1R dumps stage by stage. parseBulks cuts a byte stream into addressed
 * bulks, classifyBulks turns those into voices and sequences, and importSummary words the counts
 * for the user. sysexStream draws such a stream from a MIDI file, and scanSyxFile goes from a file
 * on disk to voices, sequences and message in one call. Most tests run a table of inputs through
 * one stage, and those that need files write them to a temporary folder of their own, so no test
 * depends on another.
 */
#include "processor/SysexImport.h"
#include "tests/support/SyxFixtures.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>


using namespace syxtest;
namespace syx = qx::fs::syx;

namespace
{
// Reduces bulks to their high address bytes, in order, so a table row can name the bulks it
// expects by one byte each.
std::vector<std::uint8_t> addresses (const std::vector<syx::Bulk>& bulks)
{
    std::vector<std::uint8_t> a;
    for (const auto& b : bulks)
        a.push_back (b.addrHigh);
    return a;
}

// A bulk-shaped message with the given bytes 1..3 and a short payload.
Bytes message (std::uint8_t maker, std::uint8_t device, std::uint8_t model, std::uint8_t addrHigh, Bytes payload)
{
    // The message is built whole and bytes 1 to 3 are overwritten afterwards, so it differs from a
    // good bulk in those bytes alone.
    auto m = syx::wrap (addrHigh, 0, 0, payload);
    m[1] = maker;
    m[2] = device;
    m[3] = model;
    return m;
}
} // namespace

TEST (ParseBulks, TakesAddressAndPayloadButNotTheChecksum)
{
    const Bytes payload { 1, 2, 3, 4, 5 };
    // Three different address bytes and a rising payload would show up a swapped address byte, or
    // a checksum kept as a sixth payload byte.
    const auto bulks = syx::parseBulks (syx::wrap (0x61, 0x02, 0x03, payload));
    ASSERT_EQ (bulks.size(), 1u);
    EXPECT_EQ (bulks[0], (syx::Bulk { 0x61, 0x02, 0x03, payload }));

    // The shortest bulk: its F7 eleven bytes after its F0, one payload byte.
    EXPECT_EQ (syx::parseBulks (syx::wrap (0x40, 0, 0, { 9 })), (std::vector<syx::Bulk> { { 0x40, 0, 0, { 9 } } }));
    // Without a payload the F7 comes ten bytes after the F0, one short of the shortest bulk, and
    // nothing is returned.
    EXPECT_TRUE (syx::parseBulks (syx::wrap (0x40, 0, 0, {})).empty());
}

TEST (ParseBulks, SkipsWhatIsNotAWholeFs1rMessage)
{
    const auto a = message (0x43, 0x00, 0x5E, 0x40, { 1, 2 });
    const auto b = message (0x43, 0x0F, 0x5E, 0x60, { 3, 4 });
    auto damaged = message (0x43, 0x00, 0x5E, 0x41, { 5, 6 });
    // With two payload bytes the message runs from F0 at 0 to F7 at 12, so index 10 is the second
    // of them. 0x90 has its top bit set, which data inside a system-exclusive message can't have,
    // so this bulk must be dropped.
    damaged[10] = 0x90;

    struct Row
    {
        const char* what;
        Bytes stream;
        std::vector<std::uint8_t> found;
    };
    // The bulks a and b carry 0x40 and 0x60, so the expected list tells which of them survived. b
    // has device byte 0x0F and is found, while 0x10 is refused. In the last row the missing F7 of
    // a costs b as well: the F0 of b turns up before a has ended, and neither is returned.
    const Row rows[] {
        { "nothing", {}, {} },
        { "bytes between messages", concat ({ { 0x00, 0x7F, 0xF7, 0x90 }, a, { 0x12 }, b }), { 0x40, 0x60 } },
        { "device 16", message (0x43, 0x10, 0x5E, 0x40, { 1, 2 }), {} },
        { "another maker", message (0x41, 0x00, 0x5E, 0x40, { 1, 2 }), {} },
        { "another model", message (0x43, 0x00, 0x4C, 0x40, { 1, 2 }), {} },
        { "a damaged message amid good ones", concat ({ a, damaged, b }), { 0x40, 0x60 } },
        { "F0 F7 before a bulk", concat ({ { 0xF0, 0xF7 }, a }), { 0x40 } },
        // The F7 of an empty message is not taken as the end of the next one.
        { "F0 F0 F7 then a bulk", concat ({ { 0xF0, 0xF0, 0xF7 }, a }), { 0x40 } },
        { "F0 as the last byte", concat ({ a, { 0xF0 } }), { 0x40 } },
        { "an unterminated tail", concat ({ a, Bytes (b.begin(), b.end() - 1) }), { 0x40 } },
        { "a tail without F7 runs into the next F0", concat ({ Bytes (a.begin(), a.end() - 1), b }), {} },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        EXPECT_EQ (addresses (syx::parseBulks (r.stream)), r.found);
    }
}

TEST (ClassifyBulks, TakesVoicesAndSequencesByAddressAndLength)
{
    const auto voicePayload = syx::writeVoiceData (voice (3));
    const auto seqPayload = syx::writeFseqData (makeSequence (40, "Hello"));
    auto longVoice = voicePayload;
    // The added bytes follow a complete voice, and the table expects the result to equal voice
    // (3): extra length is ignored, but one byte too few is refused.
    longVoice.resize (700, 0x11);
    const Bytes shortVoice (voicePayload.begin(), voicePayload.end() - 1);
    // 432 bytes is the least a sequence may have: the table takes this payload and refuses the
    // same one at 431.
    const Bytes shortestSeq (seqPayload.begin(), seqPayload.begin() + 432);

    struct Row
    {
        std::uint8_t addr;
        Bytes data;
        size_t voices, sequences;
        bool isVoice3 = false;
    };
    // Voices are taken at 0x40 to 0x43 and 0x51, sequences at 0x60, 0x61 and 0x70. The neighbours
    // 0x44, 0x50 and 0x62 give nothing even with a full payload. isVoice3 asks for the content to
    // be compared too; the last row leaves it off, since sequence bytes read as a voice match no
    // fixture.
    const Row rows[] {
        { 0x40, voicePayload, 1, 0, true }, { 0x41, voicePayload, 1, 0, true }, { 0x42, voicePayload, 1, 0, true },
        { 0x43, voicePayload, 1, 0, true }, { 0x51, voicePayload, 1, 0, true }, { 0x44, voicePayload, 0, 0 },
        { 0x50, voicePayload, 0, 0 },       { 0x40, longVoice, 1, 0, true },    { 0x40, shortVoice, 0, 0 },
        { 0x60, seqPayload, 0, 1 },   { 0x61, seqPayload, 0, 1 },   { 0x70, seqPayload, 0, 1 },
        { 0x62, seqPayload, 0, 0 },   { 0x60, shortestSeq, 0, 1 },
        { 0x60, Bytes (shortestSeq.begin(), shortestSeq.end() - 1), 0, 0 },
        { 0x40, seqPayload, 1, 0 }, // the address decides, not the content
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << std::hex << (int) r.addr << std::dec << ", " << r.data.size() << " bytes");
        // The middle and low address bytes are 0x7F for each row, so only the high byte and the
        // payload can change the outcome.
        const auto scan = syx::classifyBulks ({ { r.addr, 0x7F, 0x7F, r.data } }, "file");
        EXPECT_EQ (scan.voices.size(), r.voices);
        EXPECT_EQ (scan.sequences.size(), r.sequences);
        if (r.isVoice3)
        {
            EXPECT_EQ (scan.voices[0], voice (3));
        }
    }
}

TEST (ClassifyBulks, AnUnnamedSequenceIsNamedAfterTheFile)
{
    auto unnamed = syx::writeFseqData (makeSequence (20, ""));
    const auto named = syx::writeFseqData (makeSequence (20, "Take"));
    const auto scan = syx::classifyBulks ({ { 0x61, 0, 0, unnamed }, { 0x60, 0, 0, named } }, "My Speech Take");
    ASSERT_EQ (scan.sequences.size(), 2u);
    // The file name is cut to eight characters, the space counted: "My Speech Take" gives "My
    // Speec". Results keep the order of the bulks, so the unnamed one is first.
    EXPECT_EQ (scan.sequences[0].name, "My Speec");
    EXPECT_EQ (scan.sequences[1].name, "Take");
    EXPECT_EQ (scan.sequences[1], asImported (makeSequence (20, "Take")));

    // A file name shorter than eight characters is taken as it is.
    EXPECT_EQ (syx::classifyBulks ({ { 0x60, 0, 0, unnamed } }, "Ab").sequences[0].name, "Ab");
}

TEST (ImportSummary, CountsVoicesAndSequences)
{
    struct Row
    {
        size_t voices, sequences;
        const char* text;
    };
    // A kind with a count of zero is left out, "voice" gets its plural from two on while "Fseq"
    // has one form, and the file is named only when both counts are zero.
    const Row rows[] {
        { 0, 0, "No FS1R voice or Fseq found in dump.syx" },
        { 1, 0, "Imported 1 voice" },
        { 32, 0, "Imported 32 voices" },
        { 32, 1, "Imported 32 voices and 1 Fseq" },
        { 1, 2, "Imported 1 voice and 2 Fseq" },
        { 0, 1, "Imported 1 Fseq" },
        { 0, 2, "Imported 2 Fseq" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (syx::importSummary (r.voices, r.sequences, "dump.syx"), r.text);
}

TEST (ScanSyxFile, ReadsBanksAndSequencesFromSyxAndMidiFiles)
{
    TempFolder folder;
    const auto voices = bank (32);
    auto messages = voiceBulks (voices);
    messages.push_back (fseqBulk (makeSequence (300, "Speech")));

    const auto raw = folder.write ("bank.syx", concat (messages));
    const auto midi = folder.write ("bank.mid", midiFileOf (messages));
    // A MIDI file is known by its header, whatever its name.
    const auto midiAsSyx = folder.write ("midi.syx", midiFileOf (messages));

    // All three files hold the same 33 messages, so one set of expectations serves them: the
    // container may change neither the number, the order nor the content of what is found.
    for (const auto& file : { raw, midi, midiAsSyx })
    {
        SCOPED_TRACE (file.getFileName());
        const auto scan = syx::scanSyxFile (file);
        EXPECT_EQ (scan.message, "Imported 32 voices and 1 Fseq");
        EXPECT_EQ (scan.voices, voices);
        ASSERT_EQ (scan.sequences.size(), 1u);
        EXPECT_EQ (scan.sequences[0], asImported (makeSequence (300, "Speech")));
    }
}

TEST (ScanSyxFile, DamagedAndForeignFilesKeepWhatIsUsable)
{
    TempFolder folder;
    const auto one = voiceBulk (voice (1));
    const auto two = voiceBulk (voice (2));
    auto damaged = two;
    // A status byte at index 100 spoils this bulk alone. damaged.syx puts it first, so the scan
    // must find its way to the good bulk behind it.
    damaged[100] = 0x90;
    const auto bank = concat ({ one, two });
    const auto midi = midiFileOf ({ one, two });

    struct Row
    {
        const char* name;
        Bytes bytes;
        juce::String message;
    };
    // A raw dump cut 300 bytes short loses the bulk it was cut in and keeps the one before. A MIDI
    // file cut by ten bytes gives nothing, though its first voice is still whole. header.mid ends
    // inside the 14-byte header chunk.
    const Row rows[] {
        { "cut.syx", Bytes (bank.begin(), bank.end() - 300), "Imported 1 voice" },
        { "damaged.syx", concat ({ damaged, one }), "Imported 1 voice" },
        { "device16.syx", [&] { auto b = one; b[2] = 0x10; return b; }(), "No FS1R voice or Fseq found in device16.syx" },
        { "text.syx", { 'h', 'e', 'l', 'l', 'o' }, "No FS1R voice or Fseq found in text.syx" },
        { "cut.mid", Bytes (midi.begin(), midi.end() - 10), "No FS1R voice or Fseq found in cut.mid" },
        { "header.mid", Bytes (midi.begin(), midi.begin() + 10), "No FS1R voice or Fseq found in header.mid" },
        { "notes.mid", midiFileWithTrack ({ 0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00 }),
          "No FS1R voice or Fseq found in notes.mid" },
        { "MThd.syx", { 'M', 'T', 'h', 'd' }, "No FS1R voice or Fseq found in MThd.syx" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        const auto scan = syx::scanSyxFile (folder.write (r.name, r.bytes));
        EXPECT_EQ (scan.message, r.message);
        if (r.message.startsWith ("Imported"))
        {
            ASSERT_EQ (scan.voices.size(), 1u);
            EXPECT_EQ (scan.voices[0], voice (1));
        }
    }

    // getChildFile only forms a path, so nothing exists here. The message must differ from that of
    // a file which was read but held nothing usable.
    const auto missing = syx::scanSyxFile (folder.dir.getChildFile ("missing.syx"));
    EXPECT_EQ (missing.message, "Could not read missing.syx: the file is gone");
    EXPECT_TRUE (missing.voices.empty());
    EXPECT_TRUE (missing.sequences.empty());
}

// What else can stand under a dump's name, dropped or chosen: a FIFO would
// block the import until some writer came (and a closing instance would wait
// for it), and /dev/zero never ends. Each is refused with its reason.
TEST (ScanSyxFile, AFifoOrADeviceIsNotReadAndSaysSo)
{
    TempFolder folder;
    const auto special = vorel::test::makeSpecialFiles (folder.dir, ".syx");

    vorel::test::expectEachRefusedWithItsReason (folder.dir, special,
                                                 [] (const juce::File& file) { return syx::scanSyxFile (file).message; });
}

// A closing instance stops its import: the scan asks between the slices of
// its read, before each message and before each bulk it decodes, and once
// told to stop it ends at its next question, with part of its result, which
// nobody installs.
TEST (ScanSyxFile, AskedToStopItEndsAtItsNextQuestion)
{
    TempFolder folder;
    const auto messages = voiceBulks (bank (300));
    const juce::File files[] { folder.write ("bank.syx", concat (messages)), folder.write ("bank.mid", midiFileOf (messages)) };
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        int asked = 0;
        // This scan is never told to stop and counts the questions; 300 messages and 300 bulks
        // give the lower bound of 600. The count then serves as the last stopping point below.
        const auto whole = syx::scanSyxFile (file, [&] {
            ++asked;
            return false;
        });
        EXPECT_EQ (whole.voices.size(), 300u);
        EXPECT_GE (asked, 600) << "once per message and once per bulk at least";
        // The stops run from the first question to the last one asked. Even at the last, a voice
        // must still be waiting to be decoded, so at most 299 come back.
        for (const int stopAt : { 1, 2, 150, 300, 450, asked })
        {
            int calls = 0;
            // The answer stays true from question stopAt on. Up to three further questions are
            // tolerated, which leaves room for enclosing loops that each ask once more on the way
            // out.
            const auto stopped = syx::scanSyxFile (file, [&] { return ++calls >= stopAt; });
            EXPECT_LE (calls, stopAt + 3) << "stopped at question " << stopAt;
            EXPECT_LT (stopped.voices.size(), 300u) << "stopped at question " << stopAt;
        }
    }
}

// A file may end a system-exclusive event without its F7, or hold an event
// that is nothing but F0: the bulk's last byte is real data then.
TEST (ScanSyxFile, MidiEventsWithoutTheirClosingF7)
{
    TempFolder folder;
    const auto bulk = voiceBulk (voice (5));
    const Bytes body (bulk.begin() + 1, bulk.end() - 1); // after F0, without F7
    // The event as a track stores it: delta time 0, F0, the length as a variable-length number,
    // then that many bytes. Here the last of them is the bulk's checksum, so a reader that took it
    // for the F7 would damage the message.
    const auto event = concat ({ { 0x00, 0xF0 }, varLength (body.size()), body });
    const Bytes endOfTrack { 0x00, 0xFF, 0x2F, 0x00 };

    struct Row
    {
        const char* name;
        Bytes track;
        juce::String message;
    };
    // last.mid has no end-of-track event either, so the bulk runs up to the last byte of the
    // track. lone-f0.mid stops before any length, and empty-event.mid gives a length of 0.
    const Row rows[] {
        { "last.mid", event, "Imported 1 voice" },
        { "before-end.mid", concat ({ event, endOfTrack }), "Imported 1 voice" },
        { "lone-f0.mid", { 0x00, 0xF0 }, "No FS1R voice or Fseq found in lone-f0.mid" },
        { "empty-event.mid", { 0x00, 0xF0, 0x00 }, "No FS1R voice or Fseq found in empty-event.mid" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        const auto scan = syx::scanSyxFile (folder.write (r.name, midiFileWithTrack (r.track)));
        EXPECT_EQ (scan.message, r.message);
        if (! scan.voices.empty())
        {
            EXPECT_EQ (scan.voices[0], voice (5));
        }
    }

    // A one-byte event adds an empty message and nothing else to the stream.
    const auto loneF0 = midiFileWithTrack ({ 0x00, 0xF0 });
    // The missing F7 is supplied, so a lone F0 becomes F0 F7, a pair that parseBulks passes over.
    EXPECT_EQ (syx::sysexStream (juce::MemoryBlock (loneF0.data(), loneF0.size())), (Bytes { 0xF0, 0xF7 }));
}

// The file's system-exclusive events are read one by one, not through the
// framework's MIDI file reader: they are the ones that reader finds, in its
// order, across tracks, running status, meta events, chunks of other kinds,
// and files it refuses.
TEST (ScanSyxFile, MidiFilesGiveTheEventsTheFrameworksReaderFinds)
{
    // Gives the expected stream. A refused file yields an empty one, tracks follow one another
    // whole instead of being merged by time, and an event stored without its F7 gets one. The
    // false passed to readFrom keeps it from adding note-offs of its own.
    const auto frameworks = [] (const Bytes& file) {
        Bytes stream;
        juce::MemoryInputStream in (file.data(), file.size(), false);
        juce::MidiFile midi;
        if (! midi.readFrom (in, false))
            return stream;
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* event : *midi.getTrack (t))
                if (event->message.isSysEx())
                {
                    const auto* raw = event->message.getRawData();
                    stream.insert (stream.end(), raw, raw + event->message.getRawDataSize());
                    if (stream.back() != 0xF7)
                        stream.push_back (0xF7);
                }
        return stream;
    };

    // Two tracks: notes with running status, a controller, meta events and
    // bulks between them.
    juce::MidiMessageSequence first, second;
    // Two note-ons in a row on channel 1 let the writer leave out the second status byte, which is
    // where running status comes in.
    first.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    first.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    first.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 0);
    const auto one = voiceBulk (voice (1));
    first.addEvent (juce::MidiMessage (one.data(), (int) one.size()), 10);
    first.addEvent (juce::MidiMessage::noteOff (1, 60), 20);
    first.addEvent (juce::MidiMessage::textMetaEvent (1, "bank"), 20);
    const auto two = fseqBulk (makeSequence (30, "Seq"));
    second.addEvent (juce::MidiMessage::controllerEvent (2, 7, 100), 0);
    second.addEvent (juce::MidiMessage (two.data(), (int) two.size()), 0);
    second.addEvent (juce::MidiMessage (one.data(), (int) one.size()), 5);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (96);
    midi.addTrack (first);
    midi.addTrack (second);
    juce::MemoryOutputStream out;
    ASSERT_TRUE (midi.writeTo (out));
    const auto* written = static_cast<const std::uint8_t*> (out.getData());
    const Bytes twoTracks (written, written + out.getDataSize());

    // A chunk of another kind counts as a track and is passed over.
    auto withForeignChunk = twoTracks;
    withForeignChunk[11] = 3; // three tracks in the header
    // A chunk is a four-letter id, a length in four bytes with the highest first, here 2, and that
    // many bytes of data.
    const Bytes foreign { 'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2 };
    withForeignChunk.insert (withForeignChunk.end(), foreign.begin(), foreign.end());
    auto typeZeroOfTwo = twoTracks;
    // Bytes 8 and 9 hold the file type. Type 0 allows a single track, so with two of them the
    // framework refuses the file.
    typeZeroOfTwo[9] = 0;
    auto trailing = twoTracks;
    trailing.push_back (0);
    auto longHeader = twoTracks;
    // Byte 7 is the low byte of the header's length, which now claims 8 where 6 bytes follow. The
    // framework still finds the events, so sysexStream must not lose the tracks over it.
    longHeader[7] = 8;

    struct Case
    {
        const char* what;
        Bytes file;
        bool refused; // by the framework's reader
    };
    const Case cases[] {
        { "two tracks", twoTracks, false },
        { "a foreign chunk", withForeignChunk, false },
        { "type 0 with two tracks", typeZeroOfTwo, true },
        { "a byte after the last chunk", trailing, true },
        { "a header longer than it reads", longHeader, false },
        { "cut in the last track", Bytes (twoTracks.begin(), twoTracks.end() - 40), true },
        { "one track, no F7",
          midiFileWithTrack (concat ({ { 0x00, 0xF0 }, varLength (one.size() - 2), Bytes (one.begin() + 1, one.end() - 1) })),
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto expected = frameworks (c.file);
        // Makes sure the next comparison is not between two empty streams where events are
        // expected, and that a refused file really was refused.
        EXPECT_EQ (expected.empty(), c.refused);
        EXPECT_EQ (syx::sysexStream (juce::MemoryBlock (c.file.data(), c.file.size())), expected);
    }
    // Pins the stream itself, not just the agreement of two readers. The bulk two stands at tick 0
    // of the second track and one at tick 10 of the first, yet one comes first: track order goes
    // before time.
    EXPECT_EQ (frameworks (twoTracks), concat ({ one, two, one }));
}
