#pragma once

#include <juce_core/juce_core.h>

namespace qx::fs
{

// A preset or voice name as it may be stored and shown: without control
// characters, without invisible characters (zero-width spaces, word joiners,
// byte-order marks) and without bidirectional controls (a right-to-left
// override would show the name, and every text after it, reversed), and
// trimmed of white space and of zero-width joiners at its ends. Empty when
// nothing visible is left.
juce::String cleanName (const juce::String& name);

// The same without the trimming, for a voice name, whose blanks the FS1R
// bulk keeps.
juce::String withoutInvisibles (const juce::String& name);

} // namespace qx::fs
