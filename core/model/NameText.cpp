#include "core/model/NameText.h"

namespace qx::fs
{
namespace
{

bool isDropped (juce::juce_wchar c) noexcept
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0)   // control characters
        || c == 0x061c                            // Arabic letter mark
        || c == 0x180e                            // Mongolian vowel separator
        || c == 0x200b                            // zero-width space
        || c == 0x200e || c == 0x200f             // left-to-right and right-to-left marks
        || (c >= 0x202a && c <= 0x202e)           // embeddings and overrides
        || (c >= 0x2060 && c <= 0x2064)           // word joiner and invisible operators
        || (c >= 0x2066 && c <= 0x2069)           // isolates
        || c == 0xfeff;                           // zero-width no-break space
}

bool isJoiner (juce::juce_wchar c) noexcept { return c == 0x200c || c == 0x200d; }

} // namespace

juce::String withoutInvisibles (const juce::String& name)
{
    juce::String kept;
    kept.preallocateBytes (name.getNumBytesAsUTF8());
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isDropped (*p))
            kept += juce::String::charToString (*p);
    return kept;
}

juce::String cleanName (const juce::String& name)
{
    // Joiners join only what stands on both their sides.
    auto trimmed = withoutInvisibles (name).trim();
    while (trimmed.isNotEmpty() && (isJoiner (trimmed[0]) || juce::CharacterFunctions::isWhitespace (trimmed[0])))
        trimmed = trimmed.substring (1);
    while (trimmed.isNotEmpty() && (isJoiner (trimmed.getLastCharacter())
                                    || juce::CharacterFunctions::isWhitespace (trimmed.getLastCharacter())))
        trimmed = trimmed.dropLastCharacters (1);
    return trimmed;
}

} // namespace qx::fs
