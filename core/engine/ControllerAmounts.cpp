/*
 * Converts the part's wheel and aftertouch routings into one summed amount per destination.
 */
#include "core/engine/ControllerAmounts.h"

namespace qx::fs
{

ControllerAmounts controllerAmounts (const PartParams& part, float modWheel, float aftertouch) noexcept
{
    ControllerAmounts a;
    const auto add = [&a] (int dest, int depth, float source)
    {
        // A destination outside the list selects nothing.
        if (dest <= destOff || dest >= numControllerDests)
            return;
        // Depth 63 at full source adds 1; both sources on one destination can reach 2, as nothing
        // is clamped here.
        a.c[(std::size_t) dest] += (float) depth * source / 63.0f;
        a.isRouted[(std::size_t) dest] = true;
    };
    add (part.mw_dest, part.mw_depth, modWheel);
    add (part.at_dest, part.at_depth, aftertouch);
    return a;
}

} // namespace qx::fs
