#pragma once

#include "editor/widgets/VField.h"

#include <vector>

// The value fields of what the whole voice shares, as the Common page shows
// them (its field order, and so the data-entry cursor's). The envelope points
// are dragged in the envelope views, not edited here. Each call builds fresh
// rows that act on whichever voice they are handed.

namespace qx::fs::ui
{

// Range, Velocity, Time scale of the pitch envelope.
std::vector<VField> pitchEgFields();

// Wave, Speed, Delay, Key sync, Pitch depth, Amp depth, Freq depth, Filter depth.
std::vector<VField> lfo1Fields();

// Wave, Speed, Phase, Key sync, Filter depth.
std::vector<VField> lfo2Fields();

// Type, Cutoff, Resonance, Reso velocity, Input gain, Key scale, Key point,
// EG depth, EG velocity, EG attack vel, EG time scale.
std::vector<VField> filterFields();

// Dest, V/N, Op, Depth of slot 0..4 of the FM knob (fm) or the Formant knob;
// the last three are idle while Dest is off.
std::vector<VField> knobSlotFields (bool fm, int slot);

// The carrier level corrections of voiced operators 1 to 8, "Op1" to "Op8".
std::vector<VField> carrierFields();

} // namespace qx::fs::ui
