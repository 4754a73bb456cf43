#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <semaphore>
#include <thread>
#include <utility>

#if defined(__linux__)
    #include <pthread.h>
#endif

// The program changes a host asks for where nothing may wait: a host may
// change the program on its audio thread (Ardour turns a MIDI program change
// into the VST3 program parameter there), and a load reads a file, parses,
// allocates and takes locks. Asking only notes the newest request and wakes
// a thread of its own that carries it out; it takes no lock, allocates
// nothing and makes no call that can block (a futex wake at most).
class ProgramRequests
{
public:
    struct Request
    {
        int ticket = 0; // the load ticket drawn when the host asked; never 0
        int index = 0;
        bool operator== (const Request&) const = default;
    };

    // Starts the thread; it calls carryOut each time it is woken.
    explicit ProgramRequests (std::function<void()> carryOut)
        : worker ([this, work = std::move (carryOut)] { serve (work); })
    {
    }

    // Waits for a request being carried out; one not begun is dropped.
    ~ProgramRequests() { stop(); }

    ProgramRequests (const ProgramRequests&) = delete;
    ProgramRequests& operator= (const ProgramRequests&) = delete;

    // Any thread, the audio thread included. Two threads asking at once:
    // the request with the later ticket stays.
    void ask (Request request) noexcept
    {
        const auto wanted = pack (request);
        auto held = waiting.load();
        while ((held == 0 || unpack (held).ticket < request.ticket) && ! waiting.compare_exchange_weak (held, wanted))
        {
        }
        wake();
    }

    // The newest request, until done is called with it. Any thread.
    std::optional<Request> newest() const noexcept
    {
        const auto held = waiting.load();
        if (held == 0)
            return std::nullopt;
        return unpack (held);
    }

    // The request was carried out (or given up): forgets it, unless a newer
    // one came meanwhile.
    void done (Request request) noexcept
    {
        auto expected = pack (request);
        waiting.compare_exchange_strong (expected, 0);
    }

    // Ends the thread now (see the destructor); asking later wakes nobody.
    void stop()
    {
        if (! worker.joinable())
            return;
        stopping.store (true);
        wake();
        worker.join();
    }

private:
    static std::uint64_t pack (Request request) noexcept
    {
        return (std::uint64_t) (std::uint32_t) request.ticket << 32 | (std::uint32_t) request.index;
    }

    static Request unpack (std::uint64_t packed) noexcept
    {
        return { (int) (std::uint32_t) (packed >> 32), (int) (std::uint32_t) packed };
    }

    // The semaphore is released only by the call that finds the thread not
    // yet woken, so its count never passes 1.
    void wake() noexcept
    {
        if (! woken.exchange (true))
            wakeUps.release();
    }

    void serve (const std::function<void()>& carryOut)
    {
#if defined(__linux__)
        pthread_setname_np (pthread_self(), "VOREL programs");
#endif
        for (;;)
        {
            wakeUps.acquire();
            // Cleared before the look at the requests: one asked from now on
            // wakes the thread again.
            woken.store (false);
            if (stopping.load())
                return;
            carryOut();
        }
    }

    std::atomic<std::uint64_t> waiting { 0 }; // ticket << 32 | index; 0: none
    std::atomic<bool> woken { false };        // a release of wakeUps not yet taken
    std::atomic<bool> stopping { false };
    std::binary_semaphore wakeUps { 0 };
    std::thread worker; // last: it starts once the members above are built
};
