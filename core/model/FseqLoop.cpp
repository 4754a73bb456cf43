/*
 * Chooses between a sequence's own loop and the part's loop points, then clamps the result to the
 * frames present.
 */
#include "core/model/FseqLoop.h"

#include "core/model/VoiceData.h"

#include <algorithm>

namespace qx::fs
{

FseqLoop ownLoop (const FseqData& seq) noexcept
{
    return { seq.loopStart, seq.loopEnd, seq.loopRound == 1 };
}

FseqLoop playedLoop (int loopMode, int partStart, int partEnd, FseqLoop own, int frames) noexcept
{
    // With no frames this is 0, which keeps the clamp range valid.
    const int last = std::max (frames - 1, 0);
    const auto within = [last] (int frame) { return std::clamp (frame, 0, last); };
    if (loopMode == 0)
        return { within (own.start), within (own.end), own.round };
    return { within (partStart), within (partEnd), loopMode == 2 };
}

} // namespace qx::fs
