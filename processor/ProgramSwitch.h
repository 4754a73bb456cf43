#pragma once

#include "core/model/HostParams.h"
#include "core/model/VoiceData.h"
#include "processor/ProgramRequests.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A program as the audio thread plays it: the voice as it is handed over
// (every operand in range), its sequence, and the part parameters as the
// parameters hold them once its load has landed (NaN: left as they are).
struct ReadyProgram
{
    qx::fs::VoiceData voice;
    const qx::fs::FseqData* librarySequence = nullptr; // the library's, which never changes
    qx::fs::FseqData ownSequence;                      // or one of its own
    std::array<float, qx::fs::numHostParams> values {};

    // The sequence the engine plays, or null for none.
    const qx::fs::FseqData* sequence() const noexcept
    {
        if (librarySequence != nullptr)
            return librarySequence;
        return ownSequence.frames.empty() ? nullptr : &ownSequence;
    }
};

// The audio thread's side of a program change a host asks for off the
// message thread. The change belongs where the host put it in the music (the
// start of the block that follows it), but the program is loaded on a
// thread of its own and lands later. So the note at the change must not start
// with the old program, nor be silenced when the load lands:
// - a factory program is ready to play from the start (its voice, sequence and
//   values made once, with the instance): the block switches to it at once and
//   plays it until its load has landed, whose reset then has nothing to do;
// - a user preset must be read from its file first: the MIDI from the change
//   on is held, in storage made beforehand, and played at the start of the
//   block where the load has landed (or has failed).
// Audio thread only, but for setReadyPrograms, which comes before any block.
class ProgramSwitch
{
public:
    // What a block starts with.
    enum class Start
    {
        asBefore,
        // Play what is held, then silence everything for the ready program.
        switchNow,
        // The held program landed: play what is held after the block's UI events.
        releaseHeld
    };

    static constexpr int heldCapacity = 2048;

    // The factory programs, by program number. Made before the first block,
    // never changed after.
    void setReadyPrograms (std::vector<ReadyProgram> programs) { ready = std::move (programs); }
    int readyCount() const noexcept { return (int) ready.size(); }

    // At the start of a block. asked is the program change waiting (read
    // first), landed the ticket of the newest load or restore whose voice,
    // sequence and reset have been handed over (read next, before the slots).
    Start begin (std::optional<ProgramRequests::Request> asked, int landed) noexcept;

    // The program the block plays in place of the handed-over one, or null.
    const ReadyProgram* playing() const noexcept { return switchedTo; }

    // A load's reset that the switch to its program already made (or a
    // later one's); 0 is a reset of no load.
    bool alreadyReset (int ticket) const noexcept { return ticket != 0 && ticket <= switchedTicket; }

    // Whether the MIDI of the block is held rather than played.
    bool holding() const noexcept { return holdTicket != 0; }

    // Keeps a message for later, in order. When the store is nearly full only
    // note-offs still go in, so no note that was kept stays without its end;
    // past that a message is dropped.
    void hold (const std::uint8_t* data, int size) noexcept;

    // Hands every held message to play, in order, and forgets them.
    template <typename Play>
    void playHeld (Play&& play) noexcept
    {
        for (int i = 0; i < heldCount; ++i)
            play (held[(size_t) i].bytes.data(), (int) held[(size_t) i].size);
        heldCount = 0;
    }

    // Everything held is dropped and nothing waits any more (the device
    // stopped, or the host reset the instrument).
    void dropHeld() noexcept
    {
        heldCount = 0;
        holdTicket = 0;
    }

private:
    struct Held
    {
        std::array<std::uint8_t, 3> bytes {};
        std::uint8_t size = 0;
    };

    std::vector<ReadyProgram> ready;
    const ReadyProgram* switchedTo = nullptr;
    int switchedTicket = 0;
    int lastSeen = 0; // the newest request this thread acted on
    int holdTicket = 0;
    std::array<Held, heldCapacity> held {};
    int heldCount = 0;
};
