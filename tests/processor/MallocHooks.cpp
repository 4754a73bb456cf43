// JUCE's own buffers (HeapBlock, and so a MidiMessage holding system
// exclusive) come from malloc, not operator new: count those too. glibc lets
// a program replace its malloc family; the sanitizers replace it themselves,
// so their builds count operator new only.
#include "support/AllocationCounter.h"

#include <cstddef>

#if defined(__GLIBC__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t n)
{
    ++vorel::test::AllocationCounter::allocations;
    return __libc_malloc (n);
}

void* calloc (std::size_t count, std::size_t n)
{
    ++vorel::test::AllocationCounter::allocations;
    return __libc_calloc (count, n);
}

void* realloc (void* p, std::size_t n)
{
    ++vorel::test::AllocationCounter::allocations;
    return __libc_realloc (p, n);
}

void* memalign (std::size_t alignment, std::size_t n)
{
    ++vorel::test::AllocationCounter::allocations;
    return __libc_memalign (alignment, n);
}

void* aligned_alloc (std::size_t alignment, std::size_t n)
{
    return memalign (alignment, n);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t n)
{
    void* p = memalign (alignment, n);
    if (p == nullptr)
        return 12; // ENOMEM
    *out = p;
    return 0;
}

void free (void* p)
{
    if (p != nullptr)
        ++vorel::test::AllocationCounter::frees;
    __libc_free (p);
}
}

#endif
