#pragma once

#include "processor/VORELProcessor.h"

#include <juce_events/juce_events.h>

namespace vorel::test
{

// Waits until the imports the editor started on the worker thread are read,
// then delivers their results on the message thread.
inline void finishImports (VORELProcessor& p)
{
    for (int i = 0; i < 2500 && p.pool.getNumJobs() > 0; ++i)
        juce::Thread::sleep (2);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

} // namespace vorel::test
