#pragma once

#include <cstddef>

namespace qx::fs
{

// Strict UTF-8 (RFC 3629): no overlong forms, surrogates or values beyond
// U+10FFFF, and no sequence cut off at the end. Text from outside is checked
// with this before any reader that trusts its input sees it.
bool isValidUtf8 (const char* text, std::size_t size) noexcept;

} // namespace qx::fs
