#pragma once

#include "core/preset/PresetJson.h"

#include <juce_core/juce_core.h>

// Where user presets live and how one is written to disk.

namespace qx::fs
{

// "Application Support/Quenloft/VOREL/Presets" in the user's
// application-data folder (~/Library on macOS); on Linux
// "Quenloft/VOREL/Presets" in $XDG_CONFIG_HOME, or in ~/.config when that is
// not set. Read from the environment at every call.
juce::File userPresetFolder();

// The file a preset of this (already trimmed) name is saved to in a folder.
juce::File userPresetFile (const juce::File& folder, const juce::String& presetName);

// The file text: the multi-line JSON of presetToJson with CR LF line breaks.
juce::String presetFileText (const Preset& preset);

// Writes the preset's file text as UTF-8 without byte-order mark through a
// hidden temporary file beside the target, which then replaces the target;
// the target's folder is created when missing. Returns false when anything
// fails, and then an existing target is left as it was.
bool writePresetFile (const juce::File& target, const Preset& preset);

} // namespace qx::fs
