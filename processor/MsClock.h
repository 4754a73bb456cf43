#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The millisecond counter the instrument times what it shows by: when the
// audio thread last processed a block (the live views rest once none came
// for a while) and, in the editor, the LCD's flash, the status row's message
// and the long press. It is the system's monotonic counter, wrapping as a
// 32-bit unsigned value, unless a test holds it: held, it stands still until
// moved on by hand, so what a test sees never depends on how fast the
// machine runs it. Any thread; never waits, never allocates.
class MsClock
{
public:
    juce::uint32 now() const noexcept
    {
        const auto at = heldAt.load (std::memory_order_relaxed);
        return at >= 0 ? (juce::uint32) at : juce::Time::getMillisecondCounter();
    }

    // Stops the clock where it stands (at 1 at least: a stored time of 0
    // means "never"). A held clock stays held.
    void hold() noexcept
    {
        if (heldAt.load (std::memory_order_relaxed) < 0)
            heldAt.store (juce::jmax<juce::uint32> (juce::Time::getMillisecondCounter(), 1), std::memory_order_relaxed);
    }

    // Moves the clock on by ms, as if that much time had passed, and holds
    // it there.
    void advance (juce::uint32 ms) noexcept
    {
        hold();
        heldAt.store ((juce::int64) (juce::uint32) (now() + ms), std::memory_order_relaxed);
    }

    bool isHeld() const noexcept { return heldAt.load (std::memory_order_relaxed) >= 0; }

    // A clock no one holds: the system's counter, for whatever runs outside
    // an instrument.
    static const MsClock& system() noexcept
    {
        static const MsClock clock;
        return clock;
    }

private:
    std::atomic<juce::int64> heldAt { -1 }; // -1: not held
};
