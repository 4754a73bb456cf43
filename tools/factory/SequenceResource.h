#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

// The factory sequence resource: {"name", "frames", "data"}, where "data" is
// the FS1R payload in standard Base64 and "name" the library name.

namespace qx::fs::factory
{

juce::String sequenceResourceText (const FseqData& seq);

// The sequence named as the library names it; the default sequence when the
// file does not hold one.
FseqData readSequenceResource (const juce::File& file);

} // namespace qx::fs::factory
