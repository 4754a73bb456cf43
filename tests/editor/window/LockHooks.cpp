// Every lock the framework takes (its critical sections, the message queue)
// goes through pthread_mutex_lock: a definition here comes before the C
// library's (and a sanitizer's) and hands on to it.
#include "editor/support/LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

namespace
{
using LockFunction = int (*) (pthread_mutex_t*);

LockFunction next (const char* name)
{
    return reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
}

// Looked up before main, while one thread runs.
const LockFunction nextLock = next ("pthread_mutex_lock");
const LockFunction nextTryLock = next ("pthread_mutex_trylock");
} // namespace

extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    if (vorel::test::LockCounter::counting)
        ++vorel::test::LockCounter::locks;
    return (nextLock != nullptr ? nextLock : next ("pthread_mutex_lock")) (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    if (vorel::test::LockCounter::counting)
        ++vorel::test::LockCounter::locks;
    return (nextTryLock != nullptr ? nextTryLock : next ("pthread_mutex_trylock")) (mutex);
}
}
