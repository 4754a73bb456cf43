#pragma once

#include "core/engine/ControllerAmounts.h"
#include "core/model/PartParams.h"
#include "core/model/VoiceData.h"

namespace qx::fs
{

struct Voice;

// Each voice plays the Formant Sequence with its own playhead (the fseq*
// fields of Voice): it waits for the part's delay, runs at 126 frames per
// second times the speed factors, loops while the key is held and runs on to
// the last frame after release, where it stops and holds.

inline constexpr float kFseqFramesPerSecond = 126.0f;

// Arms the playhead at a note start (not at a legato one).
void startFseqPlayhead (Voice& v, const PartParams& part, float velocity) noexcept;

// Moves the playhead by one control block of dt seconds. seq has at least one frame.
void advanceFseqPlayhead (Voice& v, const FseqData& seq, const PartParams& part,
                          const ControllerAmounts& c, float dt) noexcept;

// The frame under the playhead: stepwise, or interpolated between the two
// frames around it when smooth is on (levels rounded to whole steps).
void readFseqFrame (const Voice& v, const FseqData& seq, bool smooth, FseqFrame& out) noexcept;

// What a frame's pitch adds to the voice's pitch in Fseq pitch mode, in
// semitones: playing the note assign reproduces the sequence's own pitch.
float fseqPitchOffset (float framePitchHz, int noteAssign) noexcept;

} // namespace qx::fs
