#pragma once

#include <cstddef>

// Counts the mutex locks the calling thread takes (a message posted to the
// message queue is one of them), to prove what audio-thread code does not
// do. The counting wrapper of pthread_mutex_lock is compiled into the editor
// test program once (tests/editor/window/LockHooks.cpp); it counts only on a
// thread inside a ScopedLockCount.

namespace vorel::test
{

struct LockCounter
{
    static inline thread_local bool counting = false;
    static inline thread_local std::size_t locks = 0;
};

class ScopedLockCount
{
public:
    ScopedLockCount() noexcept
    {
        LockCounter::locks = 0;
        LockCounter::counting = true;
    }
    ~ScopedLockCount() { LockCounter::counting = false; }

    std::size_t locks() const noexcept { return LockCounter::locks; }
};

} // namespace vorel::test
