#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

// The message loop turned until what a test waits for has come: a condition,
// or everything posted so far. The deadlines are many times what a quiet
// machine takes, so a busy one passes too; only a fault meets them.

namespace vorel::test
{

// Until `done` holds, at most `milliseconds`; whether it holds at the end.
template <typename Condition>
bool waitUntil (Condition&& done, int milliseconds = 30000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

// Until every message posted so far (from this thread or any other) has been
// delivered: they come in the order they were posted. Timers and the window
// system's events need not have come by then.
inline bool deliverPosted()
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return waitUntil ([&delivered] { return delivered->load(); }, 60000);
}

} // namespace vorel::test
