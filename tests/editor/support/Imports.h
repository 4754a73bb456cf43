#pragma once

#include "processor/VORELProcessor.h"
#include "support/MessageLoop.h"

namespace vorel::test
{

// Waits until the imports the editor started on the worker thread are read,
// then delivers their results on the message thread; a busy machine may
// take a while for either.
inline void finishImports (VORELProcessor& p)
{
    waitUntil ([&p] { return p.worker.getNumJobs() == 0; }, 60000);
    deliverPosted();
}

} // namespace vorel::test
