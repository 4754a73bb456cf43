/*
 * Walks the text once: the lead byte sets how many continuation bytes must follow, and the code
 * point built from them is checked before the next lead.
 */
#include "core/model/Utf8.h"

#include <cstdint>

namespace qx::fs
{

bool isValidUtf8 (const char* text, std::size_t size) noexcept
{
    const auto* p = reinterpret_cast<const std::uint8_t*> (text);
    std::size_t i = 0;
    while (i < size)
    {
        const auto lead = p[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        std::size_t extra = 0;
        std::uint32_t code = 0;
        // C0 and C1 could only start overlong forms; with leads from C2 up, two-byte codes need no
        // range check below.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            extra = 1;
            code = lead & 0x1Fu;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            extra = 2;
            code = lead & 0x0Fu;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            extra = 3;
            code = lead & 0x07u;
        }
        else
        {
            return false;
        }

        // Tested before the bytes are read: with size 3, i 1 and lead E2, 2 <= 2 rejects the
        // cut-off sequence.
        if (size - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
        {
            const auto next = p[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
            return false;
        if (extra == 3 && (code < 0x10000 || code > 0x10FFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace qx::fs
