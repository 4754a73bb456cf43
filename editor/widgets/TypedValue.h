#pragma once

#include "VField.h"

#include <optional>

namespace qx::fs::ui
{

// What a text typed into a field stands for. A field with value names takes
// a name (any case; a unique beginning of one is enough) or the plain value
// as a whole number; a field without names takes a number the way atoi reads
// one ("12abc" is 12). A number outside the range is kept (apply clamps it).
// Text that stands for no value says why, in a sentence for the help line.
struct TypedValue
{
    std::optional<int> value;
    juce::String problem;
};

TypedValue readTyped (const VField& field, const juce::String& text);

// The leading number of text as atoi reads it: optional white space and
// sign, then digits up to the first other character; none without a digit;
// a number too large for an int saturates.
std::optional<int> leadingNumber (const juce::String& text);

} // namespace qx::fs::ui
