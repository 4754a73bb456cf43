#include "processor/VORELProcessor.h"
#include "processor/SysexImport.h"
#include "support/InChild.h"
#include "support/MessageLoop.h"
#include "tests/support/SyxFixtures.h"

#include <gtest/gtest.h>

using namespace syxtest;

namespace
{
class ImportThroughProcessor : public testing::Test
{
protected:
    ImportThroughProcessor()
    {
        p.onFseqChanged = [this] { events.push_back ("fseq " + p.currentFseq.name); };
        p.onVoiceChanged = [this] { events.push_back ("voice " + p.editVoice.name); };
        p.onPresetLoaded = [this] { events.push_back ("preset " + presetName().toStdString()); };
        p.onStatus = [this] { events.push_back ("status"); };
    }

    juce::String presetName()
    {
        const juce::SpinLock::ScopedLockType lock (p.presetNameLock);
        return p.presetName;
    }

    float param (const char* id) { return p.apvts.getRawParameterValue (id)->load(); }

    TempFolder folder;
    VORELProcessor p;
    std::vector<std::string> events;
};
} // namespace

TEST_F (ImportThroughProcessor, VoicesAndSequencesAreInstalledInOrder)
{
    p.setValue ("fseq", 0.0f);
    p.setValue ("volume", 0.25f);
    p.modified = true;
    const auto program = p.currentProgram;

    const auto first = makeSequence (100, "First");
    const auto second = makeSequence (60, "Second");
    const auto file = folder.write ("mixed.syx", concat ({ fseqBulk (first), voiceBulk (voice (7)), fseqBulk (second, 0x70) }));

    EXPECT_EQ (p.importSyx (file), "Imported 1 voice and 2 Fseq");
    EXPECT_EQ (events, (std::vector<std::string> { "fseq First", "fseq Second", "voice Bank 7", "preset Bank 7" }));

    EXPECT_EQ (p.currentFseq, asImported (second));
    EXPECT_EQ (p.fseqRef, "");
    EXPECT_EQ (p.fseqSlot.acquire(), asImported (second));
    EXPECT_EQ (param ("fseq"), 1.0f);
    EXPECT_EQ (param ("fseq_lp_start"), 15.0f);
    EXPECT_EQ (param ("fseq_lp_end"), 59.0f);

    EXPECT_EQ (p.importedVoices, std::vector<qx::fs::VoiceData> { voice (7) });
    EXPECT_EQ (p.editVoice, voice (7));
    EXPECT_EQ (p.voiceSlot.acquire(), voice (7));
    EXPECT_EQ (presetName(), "Bank 7");

    // Not part of an import.
    EXPECT_TRUE (p.modified);
    EXPECT_EQ (p.currentProgram, program);
    EXPECT_EQ (param ("volume"), 0.25f);
}

TEST_F (ImportThroughProcessor, ABankReplacesTheLastOneAndSequencesAloneKeepIt)
{
    const auto voices = bank (32);
    EXPECT_EQ (p.importSyx (folder.write ("bank.mid", midiFileOf (voiceBulks (voices)))), "Imported 32 voices");
    EXPECT_EQ (p.importedVoices, voices);
    EXPECT_EQ (p.editVoice, voices[0]);
    EXPECT_EQ (presetName(), "Bank 0");

    p.importSyx (folder.write ("two.syx", concat ({ voiceBulk (voice (40)), voiceBulk (voice (41)) })));
    EXPECT_EQ (p.importedVoices, (std::vector<qx::fs::VoiceData> { voice (40), voice (41) }));

    events.clear();
    EXPECT_EQ (p.importSyx (folder.write ("seq.syx", fseqBulk (makeSequence (20, "")))), "Imported 1 Fseq");
    EXPECT_EQ (events, std::vector<std::string> { "fseq seq" });
    EXPECT_EQ (p.importedVoices.size(), 2u);
    EXPECT_EQ (p.editVoice, voice (40));
    EXPECT_EQ (presetName(), "Bank 40");
}

TEST_F (ImportThroughProcessor, NothingChangesWithoutAnythingToImport)
{
    p.importSyx (folder.write ("bank.syx", concat (voiceBulks (bank (3)))));
    p.setValue ("fseq", 0.0f);
    const auto fseq = p.currentFseq;
    events.clear();

    EXPECT_EQ (p.importSyx (folder.dir.getChildFile ("gone.syx")), "Could not read gone.syx: the file is gone");
    auto foreign = voiceBulk (voice (9));
    foreign[1] = 0x41;
    EXPECT_EQ (p.importSyx (folder.write ("roland.syx", foreign)), "No FS1R voice or Fseq found in roland.syx");

    EXPECT_TRUE (events.empty());
    EXPECT_EQ (p.importedVoices, bank (3));
    EXPECT_EQ (p.editVoice, voice (0));
    EXPECT_EQ (p.currentFseq, fseq);
    EXPECT_EQ (param ("fseq"), 0.0f);
    EXPECT_EQ (presetName(), "Bank 0");
}

// A dump of a bank is some tens of kB; a file of megabytes dropped by
// mistake (a recording renamed .syx, a huge MIDI file) is refused by its
// size, before anything is read, even with a bank at its start.
TEST_F (ImportThroughProcessor, AFileOverTheSizeLimitIsRefusedUnread)
{
    auto big = concat (voiceBulks (bank (2)));
    big.resize ((size_t) qx::fs::syx::maxImportBytes + 1, 0);
    const auto file = folder.write ("huge.syx", big);
    const auto before = p.editVoice;

    const auto refusal = "huge.syx is too large to import (over 8 MB): not an FS1R dump";
    EXPECT_EQ (p.importSyx (file), refusal);
    EXPECT_TRUE (events.empty());
    EXPECT_EQ (p.editVoice, before);

    // The same bytes up to the limit are read.
    big.resize ((size_t) qx::fs::syx::maxImportBytes);
    EXPECT_EQ (p.importSyx (folder.write ("large.syx", big)), "Imported 2 voices");

    // Started from the editor: refused at once, with its status text.
    events.clear();
    p.importSyxAsync (file);
    EXPECT_EQ (p.getStatusMessage(), refusal);
    EXPECT_EQ (events, std::vector<std::string> { "status" });
}

// The editor's import reads on the worker thread: the call returns before
// the file is read, and the result arrives on the message thread, announced
// as the direct import announces it, then the caller hears it finished.
TEST_F (ImportThroughProcessor, TheEditorsImportReadsOffTheMessageThread)
{
    const auto file = folder.write ("bank.syx", concat ({ fseqBulk (makeSequence (20, "Ahh")), concat (voiceBulks (bank (3))) }));
    bool finished = false;
    p.importSyxAsync (file, [&] { finished = true; events.push_back ("finished"); });
    EXPECT_FALSE (finished);
    EXPECT_TRUE (p.importedVoices.empty());

    ASSERT_TRUE (vorel::test::waitUntil ([&] { return finished; }, 60000));
    EXPECT_EQ (p.importedVoices, bank (3));
    EXPECT_EQ (p.getStatusMessage(), "Imported 3 voices and 1 Fseq");
    EXPECT_EQ (events, (std::vector<std::string> { "fseq Ahh", "voice Bank 0", "preset Bank 0", "status", "finished" }));

    // A processor gone before the result: nothing is called.
    finished = false;
    {
        VORELProcessor gone;
        gone.importSyxAsync (file, [&] { finished = true; });
    }
    vorel::test::deliverPosted();
    EXPECT_FALSE (finished);
}

// An instance closed while its worker decodes the largest dump an import
// takes (13,551 voice bulks, just under 8 MB) closes: the worker stops
// between bulks. In a child, so that a close that never came back fails the
// test instead of hanging it; how fast it comes back is bench_close's to
// measure.
TEST_F (ImportThroughProcessor, AnInstanceClosesWhileItImportsTheLargestDump)
{
    const auto bulk = voiceBulk (voice (1));
    const auto count = (size_t) qx::fs::syx::maxImportBytes / bulk.size();
    Bytes dump;
    dump.reserve (count * bulk.size());
    for (size_t i = 0; i < count; ++i)
        dump.insert (dump.end(), bulk.begin(), bulk.end());
    const auto file = folder.write ("largest.syx", dump);

    const auto child = vorel::test::runInChild (
        [&] {
            auto importing = std::make_unique<VORELProcessor>();
            importing->importSyxAsync (file);
            while (importing->worker.getNumJobs() > 0 && ! importing->worker.isWorking())
                juce::Thread::yield();
            importing = nullptr;
            return std::string ("closed");
        },
        std::chrono::seconds (120));
    EXPECT_TRUE (child.finished);
    EXPECT_EQ (child.output, "closed");
}
