#pragma once

#include <juce_core/juce_core.h>

class VORELProcessor;

// "Save as...": the current sound written as a user preset file.

namespace qx::fs::ui
{

// The file a user preset of this name is saved to (qx::fs::userPresetFile):
// a file that holds another preset is never chosen. An empty File when
// nothing of the name is left for a file name.
juce::File presetFileFor (const juce::File& folder, const juce::String& name);

// Writes the edit voice, the part settings that differ from their defaults
// and the current sequence as the user preset name (cleaned: cleanName) into
// the user preset folder. Written: the processor lists the file, selects it,
// takes the name, clears its modified mark and announces the loaded preset.
// Not written (a name without a visible character or that makes no file
// name, a folder that cannot be made, a full disk): "Could not save ..." with
// the cause on the status row, as a failure, and nothing else changes; an
// existing file stays whole. A blank name writes nothing and says so there.
// Returns whether the file was written.
bool saveUserPreset (VORELProcessor& proc, const juce::String& name);

} // namespace qx::fs::ui
