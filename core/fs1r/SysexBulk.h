#pragma once

#include <cstdint>
#include <string>
#include <vector>

// FS1R bulk-dump framing: F0 43 0n 5E, a 14-bit byte count, a three-byte
// address, the payload, a 7-bit checksum and F7. Voice bulks live at address
// high 0x40, Formant Sequence bulks at 0x60.

namespace qx::fs::syx
{

inline constexpr std::uint8_t voiceAddress = 0x40;
inline constexpr std::uint8_t fseqAddress = 0x60;

// The complete message with device number 0. Payload bytes are masked to 7
// bits. A payload longer than 16,383 bytes (sequences of 384 and 512 frames)
// keeps only the low 14 bits of its length in the count bytes; readers here
// never rely on the count.
std::vector<std::uint8_t> wrap (std::uint8_t addrHigh, std::uint8_t addrMid, std::uint8_t addrLow,
                                const std::vector<std::uint8_t>& payload);

// Fixed-width ASCII name fields of voice and sequence bulks. Writing puts a
// space for every byte outside 32..126 and pads with spaces; reading does the
// same replacement and drops trailing spaces.
void writeName (const std::string& name, std::uint8_t* field, int width);
std::string readName (const std::uint8_t* field, int width);

} // namespace qx::fs::syx
