#pragma once

#include "processor/VORELProcessor.h"

#include <juce_core/juce_core.h>

#include <vector>

// What the Play page's preset list shows and where its arrows go, apart from
// any widget: the programs one category filter and one search text leave, in
// program order, and the row a step lands on.

namespace qx::fs::ui
{

// The captions of the nine filter buttons: "All", the seven factory
// category codes, "User".
const juce::StringArray& presetFilters();

// The indices of the programs the filter shows: "All" every one, "User" the
// user presets, any other caption the programs of exactly that category;
// a search text (trimmed; blank searches nothing) keeps those whose name or
// category holds it in any case.
std::vector<int> filterPrograms (const std::vector<VORELProcessor::PresetEntry>& programs,
                                 const juce::String& category, const juce::String& search);

// The first row showing program, or -1.
int rowOfProgram (const std::vector<int>& rows, int program);

// The row "<" (direction -1) or ">" (+1) loads: the neighbour of the row of
// the current program, wrapping around the list; the first row when the
// current program is not listed; -1 when nothing is listed.
int steppedRow (const std::vector<int>& rows, int currentProgram, int direction);

} // namespace qx::fs::ui
