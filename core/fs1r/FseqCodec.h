#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The outside forms of a Formant Sequence: the FS1R bulk payload (a 32-byte
// header and 50 bytes per frame, frequencies in the FS1R's logarithmic 14-bit
// code) and the Fseq string "name|<Base64 payload>" that presets and the
// plugin state carry.

namespace qx::fs::syx
{

inline constexpr int fseqHeaderBytes = 32;
inline constexpr int fseqFrameBytes = 50;
inline constexpr int fseqMinPayloadBytes = fseqHeaderBytes + fseqFrameBytes;

// A payload shorter than one frame gives the default sequence. Any byte value
// is accepted: numeric fields are read from the low 7 bits (all a MIDI data
// byte can carry), the frame count is bounded by the payload length and the
// format, and the loop points by the frame count.
FseqData readFseq (const std::vector<std::uint8_t>& payload);

// 128, 256, 384 or 512 frames: the frames after the last real one repeat its
// frequencies at level 0. Frames beyond 512 are dropped; frequencies are
// clamped to the code range (below 1 Hz is written as 1 Hz).
std::vector<std::uint8_t> writeFseqData (const FseqData& seq);

} // namespace qx::fs::syx

namespace qx::fs
{

// Name (every "|" turned into a space), "|", Base64 of writeFseqData.
juce::String fseqToBase64 (const FseqData& seq);

// Reads "name|base64" or bare Base64. Any fault, and a payload of 81 bytes
// or fewer, gives the default sequence ("Empty", no frames).
FseqData fseqFromBase64 (const juce::String& text);

} // namespace qx::fs
