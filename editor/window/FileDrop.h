#pragma once

#include <juce_core/juce_core.h>

// Which dropped files the editor takes: FS1R sysex dumps and Standard MIDI
// files go to the sysex import, recordings to the analysis. Names are
// compared by their ending, ignoring case.

namespace qx::fs::ui
{

bool isDroppable (const juce::String& name);
// ".syx" or ".mid": for the sysex import.
bool isSysexDrop (const juce::String& name);
// The first droppable name of a drop; empty when there is none.
juce::String firstDroppable (const juce::StringArray& names);
// The status message for a drop without any droppable file; it names them.
juce::String nothingDroppableMessage();

} // namespace qx::fs::ui
