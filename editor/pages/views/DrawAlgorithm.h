#pragma once

#include "core/model/VoiceData.h"

#include <juce_graphics/juce_graphics.h>

namespace qx::fs::ui
{

// Paints one algorithm into area: elbow links from modulators down to their
// targets, the carrier bus, the feedback path and the operator boxes.
// selected is drawn highlighted (-1: none). With a voice every box names its
// operator's form and operators that are off are dimmed. The compact style
// is the small one of the algorithm picker.
void drawAlgorithm (juce::Graphics& g, juce::Rectangle<float> area, int algorithm, int selected,
                    const qx::fs::VoiceData* voice, bool compact);

} // namespace qx::fs::ui
