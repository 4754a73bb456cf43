#pragma once

#include "core/model/PartParams.h"

#include <array>
#include <cstddef>

namespace qx::fs
{

// Where the mod wheel and aftertouch can be routed; the index is the value of
// the part's mw_dest and at_dest.
enum ControllerDest : int
{
    destOff = 0,
    destLfo1PitchMod,
    destLfo1AmpMod,
    destLfo1FreqMod,
    destLfo1FilterMod,
    destCutoff,
    destFormant,
    destFm,
    destVnBalance,
    destFseqSpeed,
    destFormantScratch,
    destFreqBias,
    destAmpEgBias,
    destVoicedBandwidth,
    numControllerDests
};

// The amount c(d) that the wheel and aftertouch add to each destination. Both
// sources may feed one destination; their amounts add up.
struct ControllerAmounts
{
    std::array<float, numControllerDests> c {};

    float operator() (ControllerDest d) const noexcept { return c[(std::size_t) d]; }

    // True when either source is routed to d, whatever its amount.
    bool routed (ControllerDest d) const noexcept { return isRouted[(std::size_t) d]; }

    std::array<bool, numControllerDests> isRouted {};
};

ControllerAmounts controllerAmounts (const PartParams& part, float modWheel, float aftertouch) noexcept;

} // namespace qx::fs
