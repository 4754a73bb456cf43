#include "processor/StateBlob.h"

#include "core/model/Utf8.h"

#include <algorithm>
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

bool declaresDocumentType (const char* text, std::size_t size) noexcept
{
    const std::string_view s (text, size);
    for (auto at = s.find ("<!"); at != std::string_view::npos; at = s.find ("<!", at + 2))
        if (! s.substr (at).starts_with ("<!--"))
            return true;
    return false;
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
    // The framework expands the entities a document type declares, each
    // as often as it is named, with no limit: one entity that names itself
    // never ends. Our state never holds a declaration (nor CDATA).
    if (declaresDocumentType (text, length))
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
