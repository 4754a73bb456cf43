#include "ProcessorRig.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace vorel::test;
using Ui = VORELProcessor::UiEvent;

TEST (UiEvents, ABurstFillsTheRingButNeverWithANoteItCannotEnd)
{
    ProcessorRig rig;
    auto& p = rig.p();
    for (int i = 0; i < 251; ++i)
        p.pushUiEvent (i % 2 == 0 ? 0 : 4, 60, 100); // unknown types: drained, ignored
    p.pushUiEvent (Ui::noteOn, 60 + 128, 100);      // only the low seven bits count
    p.pushUiEvent (Ui::noteOn, 64, 100);            // the last: two slots stay, for the note-offs
    p.pushUiEvent (Ui::noteOn, 62, 100);            // its note-off would find no room
    for (int i = 0; i < 45; ++i)
        p.pushUiEvent (i % 2 == 0 ? Ui::noteOn : 0, 70 + i % 10, 100); // dropped
    p.pushUiEvent (Ui::noteOff, 62, 100);           // never went in: nothing to end
    p.pushUiEvent (Ui::noteOff, 64, 100);
    p.pushUiEvent (Ui::noteOff, 60, 100);

    // What waits in the ring, as the audio thread would take it.
    std::vector<std::string> notes;
    const int waiting = p.uiEvents.drain ([&] (const Ui& e) {
        if (e.type == Ui::noteOn || e.type == Ui::noteOff)
            notes.push_back ((e.type == Ui::noteOn ? "on " : "off ") + std::to_string (e.note & 127));
    });
    EXPECT_EQ (waiting, 255);
    EXPECT_EQ (notes, (std::vector<std::string> { "on 60", "on 64", "off 64", "off 60" }));
}

// Whatever else fills the ring, a note-on that went in can always be ended:
// its note-off finds the slot kept for it.
TEST (UiEvents, EveryNoteThatWentInIsEnded)
{
    ProcessorRig rig;
    auto& p = rig.p();
    p.pushUiEvent (Ui::noteOn, 60, 100);
    p.pushUiEvent (Ui::noteOn, 67, 100);
    for (int i = 0; i < 300; ++i) // a drag across the keys with no block between
    {
        p.pushUiEvent (Ui::noteOn, 40 + i % 12, 100);
        p.pushUiEvent (Ui::noteOff, 40 + i % 12, 100);
    }
    p.pushUiEvent (Ui::noteOff, 67, 100);
    p.pushUiEvent (Ui::noteOff, 60, 100);

    rig.process();
    for (int k = 0; k < 128; ++k)
        EXPECT_FALSE (p.keysDown[(size_t) k].load()) << k;
    for (const auto& v : p.synth.engine.voices)
        EXPECT_FALSE (v.active && v.gate) << "a note hangs: " << v.note;

    // A reset ends what went before it: the note-offs that follow find
    // nothing and take no room.
    p.pushUiEvent (Ui::noteOn, 48, 100);
    p.pushUiEvent (Ui::reset, 0, 100);
    p.pushUiEvent (Ui::noteOn, 50, 100);
    p.pushUiEvent (Ui::noteOff, 48, 100);
    rig.process();
    EXPECT_FALSE (p.keysDown[48].load());
    EXPECT_TRUE (p.keysDown[50].load());
}

// Clicks made while no device runs never sound later, and a device that
// stops ends every note: nothing plays on by itself when audio comes back.
TEST (UiEvents, NothingWaitsAcrossTheDeviceStoppingAndStarting)
{
    ProcessorRig rig;
    auto& p = rig.p();
    p.pushUiEvent (Ui::noteOn, 60, 100);
    rig.process();
    ASSERT_TRUE (p.keysDown[60].load());

    p.releaseResources(); // the device stops with the key held
    EXPECT_FALSE (p.isAudioRunning());
    for (int i = 0; i < 300; ++i)
    {
        p.pushUiEvent (Ui::noteOn, 40 + i % 40, 100 + i % 28);
        p.pushUiEvent (Ui::noteOff, 40 + i % 40, 100);
    }
    p.pushUiEvent (Ui::noteOn, 72, 100); // and one held on

    p.prepareToPlay (48000.0, 512);
    for (int block = 0; block < 4; ++block)
        EXPECT_EQ (peak (rig.process()), 0.0f) << block;
    EXPECT_EQ (p.activeVoices.load(), 0);
    EXPECT_TRUE (p.isAudioRunning());

    // The held key's note-off still reaches the ring, and new notes play.
    p.pushUiEvent (Ui::noteOff, 72, 100);
    p.pushUiEvent (Ui::noteOff, 60, 100);
    p.pushUiEvent (Ui::noteOn, 64, 100);
    EXPECT_GT (rms (rig.process()), 1e-3);
}

TEST (AudioRunning, UntilTheDeviceStopsOrNoBlockCameForAWhile)
{
    auto p = std::make_unique<VORELProcessor>();
    EXPECT_FALSE (p->isAudioRunning()) << "no block yet";

    ProcessorRig rig;
    auto& clock = rig.p().clock;
    clock.hold();
    rig.process();
    clock.advance (VORELProcessor::audioRestMs);
    EXPECT_TRUE (rig.p().isAudioRunning());
    clock.advance (1);
    EXPECT_FALSE (rig.p().isAudioRunning()) << "no block for longer than a block takes";
    rig.process();
    EXPECT_TRUE (rig.p().isAudioRunning());
    rig.bypass();
    clock.advance (VORELProcessor::audioRestMs + 1);
    rig.bypass();
    EXPECT_FALSE (rig.p().isAudioRunning()) << "bypassed, nothing plays";
    rig.process();
    rig.p().releaseResources();
    EXPECT_FALSE (rig.p().isAudioRunning());
}

TEST (UiEvents, KeysHeldByMidiAndByTheStripAndResets)
{
    ProcessorRig rig;
    rig.noteOn (60);
    rig.p().pushUiEvent (Ui::noteOn, 60, 100);
    rig.process();

    // The strip lets go of a key MIDI still holds: it keeps sounding.
    rig.p().pushUiEvent (Ui::noteOff, 60, 100);
    rig.process();
    EXPECT_TRUE (rig.p().keysDown[60].load());
    EXPECT_TRUE (rig.p().synth.engine.voices[0].gate);

    rig.noteOff (60);
    rig.process();
    EXPECT_FALSE (rig.p().keysDown[60].load());

    // A reset forgets MIDI keys too and stops every voice at once.
    rig.noteOn (62);
    rig.process();
    rig.p().pushUiEvent (Ui::reset, 0, 100);
    EXPECT_EQ (peak (rig.process()), 0.0f);
    EXPECT_FALSE (rig.p().keysDown[62].load());
    EXPECT_EQ (rig.p().activeVoices.load(), 0);
    rig.noteOff (62); // finds nothing to release
    rig.process();
    EXPECT_EQ (rig.p().activeVoices.load(), 0);
}

TEST (VoiceHandOver, TheNewestPublishedVoicePlaysAndStaysUntilTheNext)
{
    ProcessorRig rig;
    auto& p = rig.p();
    auto silent = p.editVoice;
    for (auto& op : silent.ops)
        op.level = 0;

    p.publishVoice(); // the audible default voice...
    p.editVoice = silent;
    p.publishVoice(); // ...is replaced before any block sees it
    rig.noteOn (60);
    EXPECT_EQ (peak (rig.process()), 0.0f);

    // An edit that is not published changes nothing on the audio side.
    p.editVoice = qx::fs::VoiceData();
    rig.noteOn (67);
    EXPECT_EQ (peak (rig.process()), 0.0f);

    bool announced = false;
    p.onVoiceChanged = [&] { announced = true; };
    p.commitVoiceEdit();
    EXPECT_TRUE (p.modified);
    EXPECT_TRUE (announced);
    EXPECT_GT (rms (rig.process()), 1e-3);
}

TEST (Notifications, RunOnTheMessageThreadOnlyAndFindWhatIsThereOnDelivery)
{
    auto p = std::make_unique<VORELProcessor>();
    int calls = 0;
    p->onStatus = [&] {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        ++calls;
    };

    p->notifyUi (p->onStatus); // on the message thread: at once
    EXPECT_EQ (calls, 1);

    // From other threads: posted, and run only when the message loop gets to them.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&] {
            for (int i = 0; i < 50; ++i)
                p->notifyUi (p->onStatus);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (waitUntil ([&] { return calls == 201; }));

    // The editor went away before delivery: nothing is called.
    std::thread ([&] { p->notifyUi (p->onStatus); }).join();
    p->onStatus = nullptr;
    deliverPosted();

    // The processor went away before delivery: nothing is called, nothing touched.
    p->onStatus = [&] { ++calls; };
    std::thread ([&] { p->notifyUi (p->onStatus); }).join();
    p.reset();
    deliverPosted();
    EXPECT_EQ (calls, 201);
}

TEST (PoolThread, DestroyingTheProcessorAsksARunningJobToStopAndWaitsForIt)
{
    auto p = std::make_unique<VORELProcessor>();
    std::atomic<bool> started { false }, sawStop { false }, finished { false };
    p->worker.addJob ([&] (const WorkerThread::StopCheck& shouldStop) {
        started = true;
        while (! shouldStop())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        sawStop = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (50)); // finishing a write
        finished = true;
    });
    while (! started)
        std::this_thread::yield();

    p.reset();
    EXPECT_TRUE (sawStop);
    EXPECT_TRUE (finished);
}

// The framework's thread pool would stop a job by force after 5 s.
TEST (PoolThread, AJobThatIgnoresTheStopCheckIsNotKilledMidWay)
{
    auto p = std::make_unique<VORELProcessor>();
    std::atomic<bool> started { false }, finished { false };
    p->worker.addJob ([&] (const WorkerThread::StopCheck&) {
        started = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (6000));
        finished = true;
    });
    while (! started)
        std::this_thread::yield();

    p.reset();
    EXPECT_TRUE (finished);
}
