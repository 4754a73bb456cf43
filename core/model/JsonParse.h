#pragma once

#include <juce_core/juce_core.h>

namespace qx::fs::json
{

// juce::JSON::parse for text from outside (preset files, saved state).
// JUCE's own parser overflows a signed integer, which is undefined
// behaviour, on an integer part of 19 or more digits or an exponent of 10
// or more; such numbers are rewritten first into an equal form it reads
// safely (a decimal with a bounded exponent, read as a double). Arrays and
// objects nested more than 64 deep give an undefined var instead of running
// the recursive parser out of stack.
juce::var parse (const juce::String& text);

} // namespace qx::fs::json
