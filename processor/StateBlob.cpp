#include "processor/StateBlob.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qx::fs::state
{
namespace
{

// Whether any element carries an attribute twice (not well-formed XML; the
// framework keeps both, and the second would be saved again).
bool hasDuplicateAttribute (const juce::XmlElement& element)
{
    const int count = element.getNumAttributes();
    if (count > 1)
    {
        juce::StringArray names;
        names.ensureStorageAllocated (count);
        for (int i = 0; i < count; ++i)
            names.add (element.getAttributeName (i));
        names.sort (false);
        for (int i = 1; i < count; ++i)
            if (names[i] == names[i - 1])
                return true;
    }
    for (const auto* child : element.getChildIterator())
        if (hasDuplicateAttribute (*child))
            return true;
    return false;
}

} // namespace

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

int nestingDepth (const char* text, std::size_t size, int limit) noexcept
{
    const std::string_view s (text, size);
    int depth = 0, deepest = 0;
    std::size_t i = 0;

    // Moves past the next `end`; false when the text stops first.
    const auto skipPast = [&] (std::string_view end) {
        const auto at = s.find (end, i);
        if (at == std::string_view::npos)
            return false;
        i = at + end.size();
        return true;
    };

    while (i < size)
    {
        if (s[i] != '<')
        {
            ++i;
            continue;
        }
        const auto rest = s.substr (i);
        if (rest.starts_with ("<?"))
        {
            if (! skipPast ("?>"))
                return -1;
        }
        else if (rest.starts_with ("<!--"))
        {
            if (! skipPast ("-->"))
                return -1;
        }
        else if (rest.starts_with ("<![CDATA["))
        {
            if (! skipPast ("]]>"))
                return -1;
        }
        else if (rest.starts_with ("<!"))
        {
            if (! skipPast (">")) // a document type and its declarations hold no elements
                return -1;
        }
        else if (rest.starts_with ("</"))
        {
            --depth;
            if (! skipPast (">"))
                return -1;
        }
        else
        {
            // An opening tag runs to the first '>' outside a quoted value.
            if (++depth > limit)
                return limit + 1;
            deepest = std::max (deepest, depth);
            char quote = 0;
            for (++i; i < size; ++i)
            {
                const char c = s[i];
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }
            }
            if (i >= size)
                return -1;
            if (s[i - 1] == '/')
                --depth;
            ++i;
        }
    }
    return deepest;
}

std::unique_ptr<juce::XmlElement> parseBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > maxBlobBytes)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356) // "VC2!"
        return nullptr;
    const auto declared = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declared <= 0)
        return nullptr;

    const auto* text = bytes + 8;
    const auto length = (std::size_t) std::min (declared, sizeInBytes - 8);
    if (! isValidUtf8 (text, length))
        return nullptr;
    const int depth = nestingDepth (text, length, maxNesting);
    if (depth < 0 || depth > maxNesting)
        return nullptr;

    auto xml = juce::parseXML (juce::String::fromUTF8 (text, (int) length));
    if (xml == nullptr || hasDuplicateAttribute (*xml))
        return nullptr;
    return xml;
}

} // namespace qx::fs::state
