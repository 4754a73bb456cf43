#pragma once

#include "core/model/VoiceData.h"

namespace qx::fs
{

// The level laws an operator's own settings add, in dB, when no Formant
// Sequence sets its level.

// The operator's output level: 0.75 dB per step below 99, 0 is silence (-96).
float outputLevelDb (int level) noexcept;

// Level scaling of a voiced operator around its break point, at most +24 dB.
float levelScalingDb (const VoicedOp& op, int note) noexcept;

// Velocity to level: positive sensitivity makes soft notes quieter, negative
// makes loud notes quieter. vel is 0..1.
float velocityLevelDb (int ampVel, float vel) noexcept;

// Tremolo sensitivity: the share (in eighths) of full amplitude depth.
float ampModScale (int sens) noexcept;

// What the note and the velocity add to an operator's level: level scaling
// and velocity on the voiced side, level key scaling and velocity on the
// unvoiced side. They stay the same while a note sounds.
float noteLevelDb (const VoicedOp& op, int note, float vel) noexcept;
float noteLevelDb (const UnvoicedOp& op, int note, float vel) noexcept;

} // namespace qx::fs
