#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qx::fs::ui
{

// One row of a numbered list (the presets, an imported bank): its number in
// three digits, its name, and a short tag set right in the last tagWidth
// pixels; a selected row sits on the highlight colour with its name in white.
void drawListRow (juce::Graphics& g, int number, const juce::String& name, const juce::String& tag, int tagWidth,
                  int width, int height, bool selected);

} // namespace qx::fs::ui
