#pragma once

#include "editor/widgets/VField.h"

#include <vector>

// The value fields of one operator, apart from its envelope points (those are
// dragged in the envelope views). Each call builds fresh rows over operator op
// (0..7) of whichever voice they are handed. The Voice page picks rows by
// position, so the order is part of the interface.

namespace qx::fs::ui
{

// The 13 oscillator and shape rows of voiced operator op: Form, Mode, Coarse,
// Fine, Detune, Transpose, Key sync, Note scale, Skirt, BW / Reso, BW bias,
// Fseq, Fseq track.
std::vector<VField> voicedOscFields (int op);

// The 15 level rows of voiced operator op: Level, Break point, Left depth,
// Right depth, Left curve, Right curve, Amp velocity, Amp mod, Pitch mod,
// Freq mod, Freq velocity, Freq bias, EG bias, Hold, Time scale.
std::vector<VField> voicedLevelFields (int op);

// The 19 rows of unvoiced (noise band) operator op: Mode, Coarse, Fine,
// Transpose, Note scale, Bandwidth, BW bias, Resonance, Skirt, Level,
// Key scale, Amp velocity, Amp mod, Freq mod, Freq bias, EG bias, Fseq,
// Hold, Time scale.
std::vector<VField> unvoicedFields (int op);

} // namespace qx::fs::ui
