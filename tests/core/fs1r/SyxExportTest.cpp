/*
 * Tests saving a voice or a sequence as a .syx file, through the status text returned to the user
 * and the bytes found on disk. Each export first settles the target name, then builds the payload,
 * wraps it and writes it, and reports either the name really written or the reason for failing.
 * The tests work in a temporary folder held by the fixture, and the optional flag argument tells
 * failure apart from success without parsing the text.
 */
#include "core/fs1r/FseqCodec.h"
#include "core/fs1r/SysexBulk.h"
#include "core/fs1r/SyxExport.h"
#include "core/fs1r/VoiceBulk.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace qx::fs;
using Bytes = std::vector<std::uint8_t>;

namespace
{
class SyxExport : public testing::Test
{
protected:
    // Gives an empty list when the file cannot be read, so a missing file and an empty one look
    // the same. Callers compare against a known size or content.
    static Bytes contents (const juce::File& f)
    {
        juce::MemoryBlock block;
        if (! f.loadFileAsData (block))
            return {};
        const auto* b = static_cast<const std::uint8_t*> (block.getData());
        return { b, b + block.getSize() };
    }

    qx::fs::test::TempFolder temp;
    const juce::File& dir = temp.dir;
};

// Sets a name, plain numbers, a flag, a field of each operator kind and a negative value, so a
// full comparison after reading back touches several kinds of encoding.
VoiceData someVoice()
{
    VoiceData v;
    v.name = "Choir Pad";
    v.algorithm = 42;
    v.ops[3].form = 7;
    v.ops[3].fseq = true;
    v.nops[5].level = 80;
    v.fegDepth = -33;
    return v;
}
} // namespace

TEST_F (SyxExport, VoiceFileIsOne619ByteBulkAndReadsBack)
{
    const auto voice = someVoice();
    EXPECT_EQ (syx::exportVoice (voice, dir.getChildFile ("myvoice")), "Voice saved: myvoice.syx");

    const auto bytes = contents (dir.getChildFile ("myvoice.syx"));
    // 608 payload bytes plus 11 of framing. The count bytes 0x04 0x60 below say the same: 4 * 128
    // + 96 = 608.
    ASSERT_EQ (bytes.size(), 619u);
    EXPECT_EQ ((Bytes { bytes.begin(), bytes.begin() + 9 }), (Bytes { 0xF0, 0x43, 0x00, 0x5E, 0x04, 0x60, 0x40, 0x00, 0x00 }));
    EXPECT_EQ (bytes.back(), 0xF7);
    unsigned sum = 0;
    // Index 617 is the checksum and 618 the closing 0xF7, so the loop covers count, address,
    // payload and checksum.
    for (size_t i = 4; i < 618; ++i)
    {
        EXPECT_LT (bytes[i], 0x80) << i;
        sum += bytes[i];
    }
    EXPECT_EQ (sum % 128, 0u);
    EXPECT_EQ (syx::readVoice ({ bytes.begin() + 9, bytes.begin() + 617 }), voice);
}

TEST_F (SyxExport, TheTypedNameIsKeptWholeAndGainsTheExtension)
{
    // A dot in a name is part of it ("lead.v2", a version); only a name that
    // already ends in ".syx", in any case, is written as it is.
    const std::pair<const char*, const char*> cases[] {
        { "lead", "lead.syx" },       { "lead.v2", "lead.v2.syx" }, { "v.txt", "v.txt.syx" },
        { "lead.syx", "lead.syx" },   { "Lead.SYX", "Lead.SYX" },   { "lead.", "lead.syx" },
        { "my.bank.syx", "my.bank.syx" }, { "lead.syx.bak", "lead.syx.bak.syx" },
    };
    for (const auto& [typed, written] : cases)
        EXPECT_EQ (syx::exportTarget (dir.getChildFile (typed)), dir.getChildFile (written)) << typed;
}

TEST_F (SyxExport, StatusNamesTheFileActuallyWritten)
{
    const auto chosen = dir.getChildFile ("v.v2");
    EXPECT_EQ (syx::exportVoice (someVoice(), chosen), "Voice saved: v.v2.syx");
    // Neither the name as typed nor "v.syx", which swapping the extension would give, may appear
    // on disk.
    EXPECT_FALSE (chosen.exists());
    EXPECT_FALSE (dir.getChildFile ("v.syx").exists());
    EXPECT_EQ (contents (dir.getChildFile ("v.v2.syx")).size(), 619u);

    // An existing file is replaced, not appended to.
    EXPECT_EQ (syx::exportVoice (VoiceData {}, dir.getChildFile ("v.syx")), "Voice saved: v.syx");
    EXPECT_EQ (contents (dir.getChildFile ("v.syx")), syx::wrap (0x40, 0, 0, syx::writeVoiceData (VoiceData {})));
}

TEST_F (SyxExport, FailedWritesAndCancelledDialogsAreNotReportedAsSaved)
{
    const auto notADir = dir.getChildFile ("plain");
    ASSERT_TRUE (notADir.replaceWithText ("x"));
    bool failed = false;
    // A plain file stands where the parent folder should be. The message names the final file,
    // with its extension, and the path that blocks it.
    EXPECT_EQ (syx::exportVoice (someVoice(), notADir.getChildFile ("voice"), &failed),
               "Could not save voice.syx: " + notADir.getFullPathName() + " is a file, not a folder");
    EXPECT_TRUE (failed);

    const auto busy = dir.getChildFile ("taken.syx");
    // Creating a file inside makes "taken.syx" a folder with content. The clash shows up after the
    // extension is added, and the folder must survive the attempt.
    ASSERT_TRUE (busy.getChildFile ("inside").create().wasOk());
    EXPECT_EQ (syx::exportVoice (someVoice(), dir.getChildFile ("taken")),
               "Could not save taken.syx: " + busy.getFullPathName() + " is a folder");
    EXPECT_TRUE (busy.isDirectory());

    // A fresh account's missing documents folder, and a folder without
    // permission: the message says which.
    EXPECT_EQ (syx::exportVoice (someVoice(), dir.getChildFile ("Documents/v.syx")),
               "Could not save v.syx: the folder " + dir.getChildFile ("Documents").getFullPathName() + " does not exist");
    const auto locked = dir.getChildFile ("locked");
    ASSERT_TRUE (locked.createDirectory().wasOk());
    ASSERT_TRUE (locked.setReadOnly (true));
    if (! locked.getChildFile ("probe").create().wasOk()) // root may write anyway
    {
        EXPECT_EQ (syx::exportVoice (someVoice(), locked.getChildFile ("v.syx")),
                   "Could not save v.syx: no permission to write in " + locked.getFullPathName());
    }
    locked.setReadOnly (false);

    std::string bytes;
    // The limit counts bytes, not characters: 90 characters of three bytes each are 270, and
    // ".syx" makes 274, although the name has just 94 characters.
    for (int k = 0; k < 90; ++k)
        bytes += "\xe9\x9f\xb3";
    const auto longName = juce::String::fromUTF8 (bytes.data(), (int) bytes.size()); // 270 bytes
    EXPECT_EQ (syx::exportVoice (someVoice(), dir.getChildFile (longName)),
               "Could not save " + longName + ".syx: the file name is too long (274 bytes; at most 255)");

    // The flag starts as true so that the check proves a successful export clears it, and does not
    // merely leave it alone.
    failed = true;
    EXPECT_EQ (syx::exportVoice (someVoice(), dir.getChildFile ("fine"), &failed), "Voice saved: fine.syx");
    EXPECT_FALSE (failed);

    // An empty File stands for a cancelled dialog and gives an empty status. It is tested before
    // the content, as the sequence without frames gets no error text here.
    EXPECT_EQ (syx::exportVoice (someVoice(), juce::File()), "");
    EXPECT_EQ (syx::exportFseq (FseqData {}, juce::File()), "");
}

TEST_F (SyxExport, SequenceFileHoldsTheWrappedPayload)
{
    FseqData seq;
    seq.name = "Vox";
    seq.frames.resize (130);
    EXPECT_EQ (syx::exportFseq (seq, dir.getChildFile ("talk.mid")), "Fseq saved: talk.mid.syx");
    EXPECT_EQ (contents (dir.getChildFile ("talk.mid.syx")), syx::wrap (0x60, 0, 0, syx::writeFseqData (seq)));

    bool failed = false;
    // writeFseqData would turn this empty sequence into a well-formed silent payload, so the
    // refusal has to come from the export, before a file is created.
    EXPECT_EQ (syx::exportFseq (FseqData {}, dir.getChildFile ("none"), &failed),
               "Could not save none.syx: there is no Fseq to export");
    EXPECT_TRUE (failed);
    EXPECT_FALSE (dir.getChildFile ("none.syx").exists());
}
