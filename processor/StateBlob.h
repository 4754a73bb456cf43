#pragma once

#include "core/model/Utf8.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reading the state blob a host hands back: the framework's binary XML
// container ("VC2!", the text length, the UTF-8 text). A project file may be
// damaged or forged, and the framework's XML parser trusts its input (it
// reads past the end of invalid UTF-8 and recurses once per nesting level),
// so the bytes are checked before it sees them.

namespace qx::fs::state
{

// Far more than any state of ours (a voice and a 512-frame sequence are
// some tens of kB).
inline constexpr int maxBlobBytes = 4 * 1024 * 1024;

// Our state is two levels deep: the root and its parameters.
inline constexpr int maxNesting = 8;

// The XML of a blob, or null when it is refused: not longer than 8 bytes or
// above maxBlobBytes, another magic, a text length of 0 or less, text that is
// not valid UTF-8, with a document type (or CDATA), nested deeper than
// maxNesting, not well-formed, or with an attribute twice in one element. A
// length beyond the data reads only the bytes present.
std::unique_ptr<juce::XmlElement> parseBlob (const void* data, int sizeInBytes);

using qx::fs::isValidUtf8;

// Whether the text holds "<!" other than at the start of a comment: a
// document type with its declarations, or a CDATA section.
bool declaresDocumentType (const char* text, std::size_t size) noexcept;

// The deepest element nesting of an XML text, found by a scan that stops as
// soon as it passes `limit` (then it returns limit + 1); -1 when the text
// ends inside markup.
int nestingDepth (const char* text, std::size_t size, int limit) noexcept;

} // namespace qx::fs::state
