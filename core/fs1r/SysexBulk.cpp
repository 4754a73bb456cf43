/*
 * Frames a payload as a bulk message with byte count, address and checksum, and converts names
 * between strings and space-padded fields of fixed width.
 */
#include "core/fs1r/SysexBulk.h"

namespace qx::fs::syx
{

std::vector<std::uint8_t> wrap (std::uint8_t addrHigh, std::uint8_t addrMid, std::uint8_t addrLow,
                                const std::vector<std::uint8_t>& payload)
{
    const auto n = payload.size();
    // The count is split into 7-bit halves: 6432 bytes give 50 and 32.
    const auto countHi = (std::uint8_t) ((n >> 7) & 0x7F);
    const auto countLo = (std::uint8_t) (n & 0x7F);
    std::vector<std::uint8_t> msg { 0xF0, 0x43, 0x00, 0x5E, countHi, countLo, addrHigh, addrMid, addrLow };
    msg.reserve (n + 11);

    // The four leading bytes stay outside the checksum.
    unsigned sum = 0u + countHi + countLo + addrHigh + addrMid + addrLow;
    for (auto b : payload)
    {
        const auto v = (std::uint8_t) (b & 0x7F);
        msg.push_back (v);
        sum += v;
    }

    // Brings the total to a multiple of 128: a sum of 300 gives 84, and 384 is 3 * 128.
    msg.push_back ((std::uint8_t) ((0u - sum) & 0x7F));
    msg.push_back (0xF7);
    return msg;
}

namespace
{
    std::uint8_t printable (std::uint8_t c) { return c >= 32 && c <= 126 ? c : ' '; }
}

void writeName (const std::string& name, std::uint8_t* field, int width)
{
    for (size_t i = 0; i < (size_t) width; ++i)
        field[i] = i < name.size() ? printable ((std::uint8_t) name[i]) : ' ';
}

std::string readName (const std::uint8_t* field, int width)
{
    std::string name;
    for (size_t i = 0; i < (size_t) width; ++i)
        name += (char) printable (field[i]);
    // For an all-blank field the search returns npos, and adding 1 wraps to 0, so the whole name
    // is erased.
    name.erase (name.find_last_not_of (' ') + 1);
    return name;
}

} // namespace qx::fs::syx
