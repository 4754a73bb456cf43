/*
 * Converts bytes to Base64 text and back, three bytes against four characters at a time. The
 * encoder indexes the alphabet with six-bit pieces; the decoder inverts that through sextet, whose
 * results 64 and -1 lie outside the six-bit range and so can mark padding and bad characters.
 * Malformed text gives an empty optional, while empty text gives an empty vector.
 */
#include "core/fs1r/Base64.h"

namespace qx::fs
{

namespace
{
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    constexpr int padding = 64;
    constexpr int invalid = -1;

    constexpr int sextet (char c)
    {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        if (c == '=') return padding;
        return invalid;
    }
} // namespace

std::string toBase64 (const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    out.reserve ((bytes.size() + 2) / 3 * 4);

    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        // The bytes 4D 61 6E join to 24 bits that split into 19, 22, 5 and 46, giving "TWFu".
        const unsigned v = (unsigned) bytes[i] << 16 | (unsigned) bytes[i + 1] << 8 | bytes[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }

    if (const auto rest = bytes.size() - i; rest > 0)
    {
        // The absent bytes count as zero bits: 4D alone gives 19 and 16, so "TQ==".
        const unsigned v = (unsigned) bytes[i] << 16 | (rest == 2 ? (unsigned) bytes[i + 1] << 8 : 0u);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> fromBase64 (std::string_view text)
{
    // Also keeps the four reads per group below inside the text.
    if (text.size() % 4 != 0)
        return std::nullopt;

    std::vector<std::uint8_t> out;
    out.reserve (text.size() / 4 * 3);

    for (size_t g = 0; g < text.size(); g += 4)
    {
        int s[4];
        for (int k = 0; k < 4; ++k)
        {
            s[k] = sextet (text[g + (size_t) k]);
            // The first byte needs both leading characters, so padding there could yield nothing.
            if (s[k] == invalid || (s[k] == padding && k < 2))
                return std::nullopt;
        }

        const bool thirdPad = s[2] == padding;
        const bool fourthPad = s[3] == padding;
        const unsigned a = (unsigned) s[0], b = (unsigned) s[1];
        const unsigned c = thirdPad ? 0u : (unsigned) s[2];
        const unsigned d = fourthPad ? 0u : (unsigned) s[3];

        // At most 63 * 4 + 3 = 255, so no mask is needed; in the next two bytes the upper bits of
        // b and c spill over and are cut off.
        out.push_back ((std::uint8_t) (a << 2 | b >> 4));
        if (! thirdPad)
            out.push_back ((std::uint8_t) ((b << 4 | c >> 2) & 0xFF));
        if (! thirdPad && ! fourthPad)
            out.push_back ((std::uint8_t) ((c << 6 | d) & 0xFF));
    }
    return out;
}

} // namespace qx::fs
