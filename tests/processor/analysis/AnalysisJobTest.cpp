/*
 * Drives audio analysis through a whole processor: a test writes a recording into a temporary
 * folder, hands it to analyzeAudioAsync and checks what comes back. The work runs on the
 * processor's worker, while its result arrives as a message, so nothing completes until the test
 * runs the message loop. The callbacks set in the fixture log each status text and count sequence
 * changes, which lets the tests check order and number as well as the final state. Success, a
 * dropped request, failures, destruction midway and a FIFO as input are covered.
 */
#include "processor/VORELProcessor.h"
#include "support/MessageLoop.h"
#include "tests/support/SyntheticVoice.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class AnalysisThroughProcessor : public testing::Test
{
protected:
    void SetUp() override
    {
        p = std::make_unique<VORELProcessor>();
        p->onStatus = [this] { statuses.push_back (p->statusMessage); };
        p->onFseqChanged = [this] { ++fseqChanges; };
    }

    // Writes a synthetic vowel as a 16-bit WAV file at 44.1 kHz. The writer goes out of scope on
    // return, which completes the header and closes the file before a caller uses it.
    juce::File writeWav (const juce::String& name, double seconds, int channels = 1) const
    {
        const auto samples = testsignal::vowel (44100, seconds, 140, { { 700, 90 }, { 1200, 110 }, { 2500, 160 } });
        const auto file = folder.dir.getChildFile (name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 44100, (unsigned int) channels, 16, {}, 0));
        // Every channel points at the same samples, so a stereo file carries the vowel twice.
        std::vector<const float*> pointers ((size_t) channels, samples.data());
        EXPECT_TRUE (writer != nullptr && writer->writeFromFloatArrays (pointers.data(), channels, (int) samples.size()));
        return file;
    }

    // Runs the message loop until the analysis has reported, or 60 s.
    bool waitForCompletion()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (p->analyzing && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        // False means the deadline passed with the analysis still pending, hence the ASSERT_TRUE
        // around the calls.
        return ! p->analyzing;
    }

    // Reads the plain value, not the normalised 0 to 1 one, so a loop point of 7 would read as 7.
    float param (const char* id) { return p->apvts.getRawParameterValue (id)->load(); }

    // Declared before the processor and so destroyed after it: the recordings outlast a job that
    // the processor's destructor waits for.
    qx::fs::test::TempFolder folder;
    std::unique_ptr<VORELProcessor> p;
    std::vector<juce::String> statuses;
    int fseqChanges = 0;
};
} // namespace

TEST_F (AnalysisThroughProcessor, InstallsTheSequenceAndReports)
{
    // All four start away from the values expected at the end, so the checks below can only pass
    // if installing the sequence sets them: fseq goes from 0 to 1, the loop settings from 2, 7 and
    // 9 to 0.
    p->setValue ("fseq", 0.0f);
    p->setValue ("fseq_loop", 2.0f);
    p->setValue ("fseq_lp_start", 7.0f);
    p->setValue ("fseq_lp_end", 9.0f);

    p->analyzeAudioAsync (writeWav ("hello world.wav", 1.0, 2));
    // Still true however fast the worker is, as the message loop has not run since the request.
    EXPECT_TRUE (p->analyzing);
    EXPECT_EQ (statuses, std::vector<juce::String> { "Analyzing hello world.wav..." });
    ASSERT_TRUE (waitForCompletion());

    const auto frames = p->currentFseq.frames.size();
    ASSERT_GT (frames, 100u);
    EXPECT_EQ (statuses.back(), "Fseq from hello world.wav: " + juce::String ((int) frames) + " frames");
    EXPECT_EQ (statuses.size(), 2u);
    EXPECT_EQ (fseqChanges, 1);
    // The file name without its extension, cut to eight characters: "hello world" becomes "hello
    // wo".
    EXPECT_EQ (p->currentFseq.name, "hello wo");
    EXPECT_EQ (p->currentFseq.loopStart, 0);
    EXPECT_EQ (p->currentFseq.loopEnd, 0);
    EXPECT_EQ (p->currentFseq.loopRound, 0);
    EXPECT_EQ (p->fseqRef, "");
    EXPECT_EQ (p->fseqSlot.acquire(), p->currentFseq);
    EXPECT_EQ (param ("fseq"), 1.0f);
    EXPECT_EQ (param ("fseq_loop"), 0.0f);
    EXPECT_EQ (param ("fseq_lp_start"), 0.0f);
    EXPECT_EQ (param ("fseq_lp_end"), 0.0f);
}

TEST_F (AnalysisThroughProcessor, ARequestWhileRunningIsDropped)
{
    const auto first = writeWav ("first.wav", 1.0);
    p->analyzeAudioAsync (first);
    p->analyzeAudioAsync (writeWav ("second.wav", 0.5));
    EXPECT_EQ (statuses, std::vector<juce::String> { "Analyzing first.wav..." });
    ASSERT_TRUE (waitForCompletion());
    EXPECT_TRUE (statuses.back().startsWith ("Fseq from first.wav: "));
    EXPECT_EQ (p->currentFseq.name, "first");

    p->analyzeAudioAsync (writeWav ("third.wav", 0.5));
    ASSERT_TRUE (waitForCompletion());
    EXPECT_EQ (p->currentFseq.name, "third");
    // Two reports each for the first and third recordings; the dropped request adds none.
    EXPECT_EQ (statuses.size(), 4u);
}

TEST_F (AnalysisThroughProcessor, FailuresReportAndLeaveTheSequence)
{
    // The opposite of what a successful analysis leaves (fseq 1, fseq_loop 0), so a failure that
    // touched either would show.
    p->setValue ("fseq", 0.0f);
    p->setValue ("fseq_loop", 1.0f);
    const auto before = p->currentFseq;

    p->analyzeAudioAsync (folder.write ("notes.txt", { 'n', 'o', 't', 'e', 's' }));
    ASSERT_TRUE (waitForCompletion());
    EXPECT_EQ (statuses.back(), "Unsupported audio file: notes.txt");

    // About 1000 samples, some 23 ms: a readable file that fails on its length instead of its
    // format.
    p->analyzeAudioAsync (writeWav ("short.wav", 1000.0 / 44100));
    ASSERT_TRUE (waitForCompletion());
    EXPECT_EQ (statuses.back(), "The recording is too short to analyze");

    EXPECT_EQ (p->currentFseq, before);
    EXPECT_EQ (fseqChanges, 0);
    EXPECT_EQ (param ("fseq"), 0.0f);
    EXPECT_EQ (param ("fseq_loop"), 1.0f);

    // A failed analysis does not block the next one.
    p->analyzeAudioAsync (writeWav ("good.wav", 0.5));
    ASSERT_TRUE (waitForCompletion());
    EXPECT_EQ (p->currentFseq.name, "good");
    EXPECT_EQ (statuses.size(), 6u);
}

// The processor may go while the job runs (its destructor stops and waits for
// the job) or after the job posted its result (the completion finds nobody).
TEST_F (AnalysisThroughProcessor, DestroyingTheProcessorMidwayDeliversNothing)
{
    const auto file = writeWav ("long.wav", 5.0, 2);
    for (const bool jobDone : { false, true })
    {
        SCOPED_TRACE (jobDone ? "result posted" : "job running");
        p = std::make_unique<VORELProcessor>();
        // The counter is shared with the callbacks and not part of the processor, so it can still
        // be read once the processor is gone.
        auto reports = std::make_shared<int> (0);
        p->onStatus = [reports] { ++*reports; };
        p->onFseqChanged = [reports] { ++*reports; };

        p->analyzeAudioAsync (file);
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        const auto waiting = [&] { return juce::Time::getMillisecondCounter() < deadline; };
        // Waits without running the message loop: the finished job's result stays posted and
        // undelivered when the processor goes.
        if (jobDone)
            while (p->worker.getNumJobs() > 0 && waiting())
                juce::Thread::sleep (5);
        else
            while (p->worker.getNumJobs() > 0 && ! p->worker.isWorking() && waiting())
                juce::Thread::yield();

        // The order matters: the processor goes first, then the posted messages are delivered, so
        // a completion runs with its processor already destroyed.
        p.reset();
        vorel::test::deliverPosted();
        EXPECT_EQ (*reports, 1); // the analysing notice only
    }
}

// A FIFO dropped as a recording blocked the analysis in its opening: the
// analysing notice stayed, the next request was dropped, an import queued
// behind it on the worker never ran and the instance could not close. Now
// it is refused at once and what comes after runs. Should the analysis block
// again, the test opens the FIFO's writing end, which frees a reader stuck in
// its opening, and fails instead of hanging.
TEST_F (AnalysisThroughProcessor, AFifoIsRefusedAtOnceAndTheImportQueuedBehindItRuns)
{
    const auto fifo = folder.dir.getChildFile ("take.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);

    p->analyzeAudioAsync (fifo);
    bool imported = false;
    // This file holds no voice, but the callback runs all the same. Being queued behind the
    // analysis on the same worker, it shows that the analysis has let go.
    p->importSyxAsync (folder.write ("later.syx", { 'n', 'o', 't', ' ', 'a', ' ', 'd', 'u', 'm', 'p' }),
                       [&] { imported = true; });
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while (! imported && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // With O_NONBLOCK the open fails at once if no reader is waiting, so the test cannot get stuck
    // here itself.
    if (! imported)
        ::close (::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK));
    ASSERT_TRUE (imported) << "the analysis blocked on the FIFO";

    EXPECT_FALSE (p->analyzing);
    EXPECT_EQ (statuses, (std::vector<juce::String> { "Analyzing take.wav...",
                                                      "Could not read take.wav: not a regular file (a FIFO)",
                                                      "No FS1R voice or Fseq found in later.syx" }));
}
