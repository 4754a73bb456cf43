#pragma once

#include "core/model/VoiceData.h"

#include <juce_graphics/juce_graphics.h>

namespace qx::fs::ui
{

struct FseqGeometry;

// The still part of the sequence display: glass, frequency grid, unvoiced
// dots, voiced lines, pitch strip and header; "NO FSEQ" for an empty
// sequence. Frames are thinned to about one per plot pixel column.
void drawFseq (juce::Graphics& g, const FseqGeometry& geo, const qx::fs::FseqData& seq);

} // namespace qx::fs::ui
