#include "processor/ProgramSwitch.h"

ProgramSwitch::Start ProgramSwitch::begin (std::optional<ProgramRequests::Request> asked, int landed) noexcept
{
    // The ready program plays until its load (or a later one) has landed, or
    // until no change waits any more without it having landed: a later
    // change that replaced it failed, and the instrument stays what the
    // message side holds.
    if (switchedTo != nullptr && (landed >= switchedTicket || ! asked))
        switchedTo = nullptr;

    if (asked && asked->ticket > lastSeen && asked->ticket > landed)
    {
        lastSeen = asked->ticket;
        if (asked->index >= 0 && asked->index < (int) ready.size())
        {
            switchedTo = &ready[(size_t) asked->index];
            switchedTicket = asked->ticket;
            holdTicket = 0;
            return Start::switchNow;
        }
        holdTicket = asked->ticket;
        return Start::asBefore;
    }

    if (holdTicket != 0 && (landed >= holdTicket || ! asked))
    {
        holdTicket = 0;
        return Start::releaseHeld;
    }
    return Start::asBefore;
}

void ProgramSwitch::hold (const std::uint8_t* data, int size) noexcept
{
    // Longer messages (system exclusive) mean nothing to the engine.
    if (size < 1 || size > 3)
        return;
    const bool noteOff = (data[0] & 0xf0) == 0x80 || ((data[0] & 0xf0) == 0x90 && size == 3 && data[2] == 0);
    const int room = heldCapacity - heldCount;
    if (room == 0 || (room <= 128 && ! noteOff))
        return;
    auto& slot = held[(size_t) heldCount++];
    slot.size = (std::uint8_t) size;
    for (int i = 0; i < size; ++i)
        slot.bytes[(size_t) i] = data[i];
}
