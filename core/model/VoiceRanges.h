#pragma once

#include "core/model/VoiceData.h"

// The voice as the engine computes with it. The readers keep what they read,
// however far out of range (a bulk round trip must not lose it), but the
// engine adds part offsets, key numbers and scale factors to these values in
// plain int arithmetic: a stored 2147483647 would overflow there. Bounding
// every operand once, where the voice is handed to the engine, keeps each of
// those sums small whatever a preset, a state or a bulk held.

namespace qx::fs
{

// A copy of the voice with every value the engine calculates with clamped to
// its FS1R range. Values the engine reads as a choice (waves, filter type,
// operator form, mode and curves, the pitch-envelope range, tremolo
// sensitivity, sequence track, knob destination and side, the noise
// resonance) are left as stored: the engine bounds each of them where it
// selects with it, and its reading of an out-of-range choice stays the same.
VoiceData withOperandsInRange (VoiceData voice) noexcept;

} // namespace qx::fs
