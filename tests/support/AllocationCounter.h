#pragma once

#include <cstddef>

// Counts the heap allocations and frees of the calling thread, to prove that
// audio code allocates nothing. The counting replacements of the global
// operator new and delete must be compiled into the test program exactly
// once: one source file of the program defines VOREL_DEFINE_ALLOCATION_HOOKS
// before including this header (see tests/core/AllocationHooks.cpp). Another
// test program gets the same by adding its own two-line file like that one.

namespace vorel::test
{

struct AllocationCounter
{
    static inline thread_local std::size_t allocations = 0;
    static inline thread_local std::size_t frees = 0;
};

// Heap activity of this thread from construction on.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount() noexcept
        : startAllocations (AllocationCounter::allocations), startFrees (AllocationCounter::frees)
    {
    }

    std::size_t allocations() const noexcept { return AllocationCounter::allocations - startAllocations; }
    std::size_t frees() const noexcept { return AllocationCounter::frees - startFrees; }

private:
    std::size_t startAllocations, startFrees;
};

} // namespace vorel::test

#ifdef VOREL_DEFINE_ALLOCATION_HOOKS

#include <cstdlib>
#include <new>

namespace vorel::test::detail
{
inline void* countedAlloc (std::size_t size, std::size_t alignment)
{
    ++AllocationCounter::allocations;
    if (size == 0)
        size = 1;
    void* p = alignment > alignof (std::max_align_t)
                  ? std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc (size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

inline void countedFree (void* p) noexcept
{
    if (p == nullptr)
        return;
    ++AllocationCounter::frees;
    std::free (p);
}
} // namespace vorel::test::detail

// clang-format off
void* operator new (std::size_t n) { return vorel::test::detail::countedAlloc (n, 0); }
void* operator new[] (std::size_t n) { return vorel::test::detail::countedAlloc (n, 0); }
void* operator new (std::size_t n, std::align_val_t a) { return vorel::test::detail::countedAlloc (n, (std::size_t) a); }
void* operator new[] (std::size_t n, std::align_val_t a) { return vorel::test::detail::countedAlloc (n, (std::size_t) a); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept
{
    try { return vorel::test::detail::countedAlloc (n, 0); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept
{
    try { return vorel::test::detail::countedAlloc (n, 0); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { vorel::test::detail::countedFree (p); }
void operator delete[] (void* p) noexcept { vorel::test::detail::countedFree (p); }
void operator delete (void* p, std::size_t) noexcept { vorel::test::detail::countedFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { vorel::test::detail::countedFree (p); }
void operator delete (void* p, std::align_val_t) noexcept { vorel::test::detail::countedFree (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { vorel::test::detail::countedFree (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { vorel::test::detail::countedFree (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { vorel::test::detail::countedFree (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { vorel::test::detail::countedFree (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { vorel::test::detail::countedFree (p); }
// clang-format on

#endif
