#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

// A fixed ring of events from the message side to the audio thread. One slot
// always stays free, so at most Capacity - 1 events wait; a push into a full
// ring is dropped. Producers on different threads queue on pushLock, which the
// consumer never takes; the consumer takes everything waiting in one go.
// A push may keep slots free for events that must follow it (a note-off after
// its note-on): it is dropped unless that many stay free after it.
template <typename Event, int Capacity>
class UiEventRing
{
    static_assert (Capacity > 1);

public:
    // Producer side; any thread but the consumer's. False when fewer than
    // keepFree slots would stay free after the event, which is then dropped.
    bool push (const Event& event, int keepFree = 0)
    {
        const std::lock_guard<std::mutex> lock (pushLock);
        const int w = writeIndex.load (std::memory_order_relaxed); // producers write it only under the lock
        const int r = readIndex.load (std::memory_order_acquire);
        const int waiting = (w - r + Capacity) % Capacity;
        if (Capacity - waiting - 1 < 1 + std::max (keepFree, 0))
            return false;

        events[(size_t) w] = event;
        writeIndex.store ((w + 1) % Capacity, std::memory_order_release);
        return true;
    }

    // Consumer side: how many events wait now. What a producer did before it
    // pushed one of them is seen by the consumer from here on.
    int waiting() const noexcept
    {
        const int w = writeIndex.load (std::memory_order_acquire);
        const int r = readIndex.load (std::memory_order_relaxed);
        return (w - r + Capacity) % Capacity;
    }

    // Consumer side, one thread only: hands the waiting events (at most the
    // first most of them) to apply, in the order pushed, then frees their
    // slots. Returns how many there were.
    template <typename Apply>
    int drain (Apply&& apply, int most = Capacity) noexcept
    {
        const int w = writeIndex.load (std::memory_order_acquire);
        const int r = readIndex.load (std::memory_order_relaxed);
        const int n = std::min ((w - r + Capacity) % Capacity, std::max (most, 0));
        for (int i = 0; i < n; ++i)
            apply (static_cast<const Event&> (events[(size_t) ((r + i) % Capacity)]));
        readIndex.store ((r + n) % Capacity, std::memory_order_release);
        return n;
    }

    // Consumer side: drops everything waiting. Returns how many there were.
    int discard() noexcept
    {
        return drain ([] (const Event&) {});
    }

    static constexpr int capacity = Capacity;

private:
    std::array<Event, (size_t) Capacity> events {};
    std::atomic<int> readIndex { 0 };  // advanced by the consumer
    std::atomic<int> writeIndex { 0 }; // advanced by the producers
    std::mutex pushLock;
};
