#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VORELProcessor;

// A menu of the factory sequences that also names the current sequence.

namespace qx::fs::ui
{

// Fills box with the library's sequences in library order (item id = index
// + 1) and shows the current sequence, all without notification: its item
// when it came from the library, else the text "No Fseq" (no frames) or its
// name and " (own)", which are not items.
void showSequences (juce::ComboBox& box, VORELProcessor& proc);

// The menu's choice of item id: that library sequence becomes the current
// one and sequence playback is switched on. Other ids do nothing.
void chooseSequence (VORELProcessor& proc, int id);

} // namespace qx::fs::ui
