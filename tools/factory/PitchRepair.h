#pragma once

#include "core/model/VoiceData.h"

// The analysis's pitch search now and then lands an octave or two off, for a
// few frames at a glide or through a whole consonant; played back in the
// sequence's own pitch those frames chirp. The speaker's pitch stays within a
// few semitones of its median, so frames far from it take a pitch glided
// between their good neighbours, and the note assign becomes the key of the
// median, where the words sound at their own pitch.

namespace qx::fs::factory
{

// Returns how many frames took a new pitch.
int repairPitchOutliers (FseqData& seq);

} // namespace qx::fs::factory
