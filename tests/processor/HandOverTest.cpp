#include "ProcessorRig.h"
#include "processor/PoolJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace vorel::test;
using Ui = VORELProcessor::UiEvent;

namespace
{

// Runs the message loop until the condition holds or a second has passed.
template <typename Condition>
bool deliverUntil (Condition done)
{
    const auto until = juce::Time::getMillisecondCounter() + 1000;
    while (! done() && juce::Time::getMillisecondCounter() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

void deliverPending()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

} // namespace

TEST (UiEvents, TheFirst255OfABurstTakeEffectAtTheNextBlock)
{
    ProcessorRig rig;
    for (int i = 0; i < 253; ++i)
        rig.p().pushUiEvent (i % 2 == 0 ? 0 : 4, 60, 100); // unknown types: drained, ignored
    rig.p().pushUiEvent (Ui::noteOn, 60 + 128, 100);      // only the low seven bits count
    rig.p().pushUiEvent (Ui::noteOn, 64, 100);            // the 255th
    for (int i = 0; i < 45; ++i)
        rig.p().pushUiEvent (Ui::noteOn, 70 + i % 10, 100); // dropped

    rig.process();
    EXPECT_TRUE (rig.p().keysDown[60].load());
    EXPECT_TRUE (rig.p().keysDown[64].load());
    for (int k = 70; k < 80; ++k)
        EXPECT_FALSE (rig.p().keysDown[(size_t) k].load()) << k;
    EXPECT_EQ (rig.p().activeVoices.load(), 2);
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
    EXPECT_TRUE (deliverUntil ([&] { return calls == 201; }));

    // The editor went away before delivery: nothing is called.
    std::thread ([&] { p->notifyUi (p->onStatus); }).join();
    p->onStatus = nullptr;
    deliverPending();

    // The processor went away before delivery: nothing is called, nothing touched.
    p->onStatus = [&] { ++calls; };
    std::thread ([&] { p->notifyUi (p->onStatus); }).join();
    p.reset();
    deliverPending();
    EXPECT_EQ (calls, 201);
}

TEST (PoolThread, DestroyingTheProcessorAsksARunningJobToStopAndWaitsForIt)
{
    auto p = std::make_unique<VORELProcessor>();
    std::atomic<bool> started { false }, sawStop { false }, finished { false };
    p->pool.addJob (new PoolJob ("cooperative", [&] (const PoolJob::StopCheck& shouldStop) {
                        started = true;
                        while (! shouldStop())
                            std::this_thread::sleep_for (std::chrono::milliseconds (1));
                        sawStop = true;
                        std::this_thread::sleep_for (std::chrono::milliseconds (50)); // finishing a write
                        finished = true;
                    }),
                    true);
    while (! started)
        std::this_thread::yield();

    p.reset();
    EXPECT_TRUE (sawStop);
    EXPECT_TRUE (finished);
}

// The pool's own destructor would stop a job by force after 5 s.
TEST (PoolThread, AJobThatIgnoresTheStopCheckIsNotKilledMidWay)
{
    auto p = std::make_unique<VORELProcessor>();
    std::atomic<bool> started { false }, finished { false };
    p->pool.addJob (new PoolJob ("stubborn", [&] (const PoolJob::StopCheck&) {
                        started = true;
                        std::this_thread::sleep_for (std::chrono::milliseconds (6000));
                        finished = true;
                    }),
                    true);
    while (! started)
        std::this_thread::yield();

    p.reset();
    EXPECT_TRUE (finished);
}
