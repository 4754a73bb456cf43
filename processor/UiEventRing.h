#pragma once

#include <array>
#include <atomic>
#include <mutex>

// A fixed ring of events from the message side to the audio thread. One slot
// always stays free, so at most Capacity - 1 events wait; a push into a full
// ring is dropped. Producers on different threads queue on pushLock, which the
// consumer never takes; the consumer takes everything waiting in one go.
template <typename Event, int Capacity>
class UiEventRing
{
    static_assert (Capacity > 1);

public:
    // Producer side; any thread but the consumer's. False when the ring was
    // full and the event was dropped.
    bool push (const Event& event)
    {
        const std::lock_guard<std::mutex> lock (pushLock);
        const int w = writeIndex.load (std::memory_order_relaxed); // producers write it only under the lock
        const int r = readIndex.load (std::memory_order_acquire);
        const int waiting = (w - r + Capacity) % Capacity;
        if (Capacity - waiting - 1 < 1)
            return false;

        events[(size_t) w] = event;
        writeIndex.store ((w + 1) % Capacity, std::memory_order_release);
        return true;
    }

    // Consumer side, one thread only: hands every waiting event to apply, in
    // the order pushed, then frees their slots. Returns how many there were.
    template <typename Apply>
    int drain (Apply&& apply) noexcept
    {
        const int w = writeIndex.load (std::memory_order_acquire);
        const int r = readIndex.load (std::memory_order_relaxed);
        const int n = (w - r + Capacity) % Capacity;
        for (int i = 0; i < n; ++i)
            apply (static_cast<const Event&> (events[(size_t) ((r + i) % Capacity)]));
        readIndex.store ((r + n) % Capacity, std::memory_order_release);
        return n;
    }

    static constexpr int capacity = Capacity;

private:
    std::array<Event, (size_t) Capacity> events {};
    std::atomic<int> readIndex { 0 };  // advanced by the consumer
    std::atomic<int> writeIndex { 0 }; // advanced by the producers
    std::mutex pushLock;
};
