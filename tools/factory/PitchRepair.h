#pragma once

#include "core/model/VoiceData.h"

// A guard for the factory's spoken sequences: a frame whose pitch lands an
// octave or two off (at a glide, through a consonant) chirps when played back
// in the sequence's own pitch. The speaker's pitch stays within a few
// semitones of its median, so frames far from it take a pitch glided between
// their good neighbours, and the note assign becomes the key of the median,
// where the words sound at their own pitch. The analysis now chooses its
// pitch path over the whole recording, and the guard finds nothing to do in
// today's recordings; the generator reports whenever it does.

namespace qx::fs::factory
{

// Returns how many frames took a new pitch.
int repairPitchOutliers (FseqData& seq);

} // namespace qx::fs::factory
