#pragma once

#include "processor/VORELProcessor.h"

#include <thread>

namespace vorel::test
{

// Whether another thread could take the processor's message-data lock right
// now: a host thread restoring state must never wait on an editor callback,
// and a host's parameter listener must never run while the lock is held.
inline bool lockIsFreeForOtherThreads (VORELProcessor& p)
{
    bool free = false;
    std::thread other ([&] {
        free = p.messageDataLock.tryEnter();
        if (free)
            p.messageDataLock.exit();
    });
    other.join();
    return free;
}

} // namespace vorel::test
