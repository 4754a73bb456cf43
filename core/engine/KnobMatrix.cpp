/*
 * Adds a knob's part value and controller amount into one position, from which five slots add dB,
 * semitones or bandwidth steps to the operators they select.
 */
#include "core/engine/KnobMatrix.h"

#include <algorithm>
#include <cmath>

namespace qx::fs
{

float knobPosition (int partValue, float controller) noexcept
{
    return std::clamp ((float) partValue / 64.0f + controller, -1.0f, 1.0f);
}

void applyKnobSlots (KnobOffsets& offsets, const std::array<KnobSlot, 5>& slots, float x) noexcept
{
    if (std::abs (x) < 0.0001f)
        return;

    for (const auto& slot : slots)
    {
        if (slot.dest <= 0 || slot.depth == 0)
            continue;

        // Depth 63 reaches full effect at about half travel, 31 at full travel.
        const float e = std::clamp ((float) slot.depth * x / 32.0f, -2.0f, 2.0f);
        const auto op = (size_t) std::clamp (slot.op, 0, 7);
        const auto side = (size_t) (slot.vn == 0 ? 0 : 1);

        // Offsets accumulate, so slots with the same target add up: depth 32 at x = 0.5 gives e =
        // 0.5, hence 12 dB, 6 semitones or 12 width steps.
        if (slot.dest == 1)
            offsets.level[side][op] += 24.0f * e;
        else if (slot.dest == 2)
            offsets.freq[side][op] += 12.0f * e;
        else
            offsets.width[side][op] += 24.0f * e;
    }
}

} // namespace qx::fs
