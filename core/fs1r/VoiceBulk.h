#pragma once

#include "core/model/VoiceData.h"

#include <cstdint>
#include <vector>

// The FS1R voice bulk payload: a 112-byte common block and eight 62-byte
// operator blocks (voiced operator k, then unvoiced operator k).

namespace qx::fs::syx
{

inline constexpr int voicePayloadBytes = 608;

// Exactly 608 bytes, each below 0x80. Values outside their FS1R range are
// limited, bit fields masked to their width.
std::vector<std::uint8_t> writeVoiceData (const VoiceData& voice);

// Reads the first 608 bytes; a shorter payload gives the default voice. Only
// the low 7 bits of a byte are read (the name bytes excepted: anything
// outside 32..126 there is a space).
VoiceData readVoice (const std::vector<std::uint8_t>& payload);

} // namespace qx::fs::syx
