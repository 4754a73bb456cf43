#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). JUCE's
// MemoryBlock::toBase64Encoding uses its own alphabet and a length prefix, so
// it cannot read or write the strings that presets and states carry.

namespace qx::fs
{

std::string toBase64 (const std::vector<std::uint8_t>& bytes);

// Strict: the text must be whole groups of four alphabet characters, with "="
// only in the third or fourth place of a group (a padded group may be followed
// by more groups). Anything else, white space included, gives no result.
std::optional<std::vector<std::uint8_t>> fromBase64 (std::string_view text);

} // namespace qx::fs
