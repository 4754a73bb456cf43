#pragma once

namespace qx::fs
{

struct FseqData;

// A loop of a Formant Sequence: frames and direction.
struct FseqLoop
{
    int start = 0;
    int end = 0;
    bool round = false; // back and forth; one-way otherwise

    // A loop whose end is not after its start plays no loop at all: the
    // sequence runs through to its last frame as it does without one.
    bool loops() const noexcept { return start < end; }
    bool operator== (const FseqLoop&) const = default;
};

// The loop stored in the sequence itself.
FseqLoop ownLoop (const FseqData& seq) noexcept;

// The loop a held note plays, the one rule that the engine follows and that
// the display and the loop boxes show: with loop mode 0 ("From Fseq") the
// sequence's own loop, with 1 (One-way) or 2 (Round) the part's loop points
// in that direction; both ends are brought within the sequence's frames.
FseqLoop playedLoop (int loopMode, int partStart, int partEnd, FseqLoop own, int frames) noexcept;

} // namespace qx::fs
