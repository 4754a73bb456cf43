#pragma once

#include "core/model/VoiceData.h"

#include <array>

namespace qx::fs
{

// What the Formant and FM knobs add to each operator for one control block.
// Index 0 is the voiced side, 1 the unvoiced side.
struct KnobOffsets
{
    std::array<std::array<float, 8>, 2> level {};  // dB
    std::array<std::array<float, 8>, 2> freq {};   // semitones
    std::array<std::array<float, 8>, 2> width {};  // bandwidth steps
};

// Knob position -1..1 from the part value (-64..63) and the controller amount.
float knobPosition (int partValue, float controller) noexcept;

// Adds the effect of the five slots of one matrix at position x.
void applyKnobSlots (KnobOffsets& offsets, const std::array<KnobSlot, 5>& slots, float x) noexcept;

} // namespace qx::fs
