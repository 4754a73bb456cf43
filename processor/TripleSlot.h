#pragma once

#include <array>
#include <atomic>
#include <mutex>

// Hands the newest value of T from the message side to the audio thread.
// Three slots: one the writer fills, one the reader uses, one spare that
// changes hands by a single atomic exchange, so the reader never waits and
// never sees a value being written. Writers on different threads (message
// thread, a host thread restoring state) queue on writerLock, which the reader
// never takes.
template <typename T>
class TripleSlot
{
public:
    // Writer side; any thread but the audio thread. Copies the value.
    void publish (const T& value)
    {
        const std::lock_guard<std::mutex> lock (writerLock);
        slots[(size_t) writeIndex] = value;
        // Release: the copy above becomes visible with the exchange. Acquire:
        // the slot handed back was last read by the reader before it let go.
        const int old = shared.exchange (writeIndex | freshFlag, std::memory_order_acq_rel);
        writeIndex = old & indexMask;
    }

    // Reader side, one thread only. The value stays valid and unchanged until
    // the next acquire; without a publish in between it is the same value.
    const T& acquire() noexcept
    {
        // Only the reader clears the flag, so once seen it stays set until
        // the exchange below.
        if ((shared.load (std::memory_order_relaxed) & freshFlag) != 0)
        {
            const int old = shared.exchange (readIndex, std::memory_order_acq_rel);
            readIndex = old & indexMask;
        }
        return slots[(size_t) readIndex];
    }

private:
    static constexpr int indexMask = 3;
    static constexpr int freshFlag = 4;

    std::array<T, 3> slots {};
    int writeIndex = 1;           // writer only, under writerLock
    int readIndex = 0;            // reader only
    std::atomic<int> shared { 2 }; // spare slot index, plus freshFlag when it holds an untaken value
    std::mutex writerLock;
};
