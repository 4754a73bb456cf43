#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

// A printed look at a sequence for checking it by eye: a summary of its
// voiced frames and a table of its pitch, first formants and noise level.

namespace qx::fs::factory
{

juce::String sequenceSummary (const FseqData& seq);
juce::String trackTable (const FseqData& seq, int everyNthFrame);

} // namespace qx::fs::factory
