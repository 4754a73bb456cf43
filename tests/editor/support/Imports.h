#pragma once

#include "processor/VORELProcessor.h"

#include <juce_events/juce_events.h>

namespace vorel::test
{

// Waits until the imports the editor started on the worker thread are read,
// then delivers their results on the message thread.
inline void finishImports (VORELProcessor& p)
{
    // A deadline far beyond any read, for a loaded machine.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (p.worker.getNumJobs() > 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (2);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

} // namespace vorel::test
