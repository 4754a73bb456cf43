#pragma once

#include "core/preset/PresetJson.h"

#include <juce_core/juce_core.h>

// Where user presets live, how their files are named, read and written.

namespace qx::fs
{

// The most a preset file may hold. The largest file the Save action writes
// (a preset with its own 512-frame sequence) is about 34 kB; the cap leaves
// room for files laid out by hand or by other tools and is the limit files
// were always held to, so every preset file that loaded before still does,
// while a file of any size, or a file that never ends, costs at most this.
inline constexpr juce::int64 maxPresetFileBytes = 1 << 20;

// "Application Support/Quenloft/VOREL/Presets" in the user's
// application-data folder (~/Library on macOS); on Linux
// "Quenloft/VOREL/Presets" in $XDG_CONFIG_HOME, or in ~/.config when that is
// not set. Read from the environment at every call.
juce::File userPresetFolder();

// The file a preset of this name is saved to, always a child of folder: the
// name cleaned (cleanName), without the characters a file name may not hold
// and without leading dots and blanks (so neither a hidden file nor ".."),
// cut to whole characters so that the file name, with room for a " (999)"
// suffix and ".json" (and for the name of the temporary file the write goes
// through), stays within maxFileNameBytes. Two names that clean to
// one file name ("Lead: bright" and "Lead bright") share this stem; the one
// saved second gets " (2)", " (3)"... so a save never replaces a file that
// holds another preset: only a file that holds a preset of the same name
// but for letter case (on a file system that ignores case, "lead.json" is
// the file of "Lead", and saving "lead" replaces it as asked), or no file
// and no link at all, is chosen. An empty File when nothing of the name is
// left for a file name, or when 999 files already take the stem.
juce::File userPresetFile (const juce::File& folder, const juce::String& presetName);

// What a listing needs of a preset file: the name it is listed and loaded
// under, or the reason the file cannot be a preset. Only the head of the file
// is read as long as "name" comes early (the Save action writes it first).
// The name is "name" when that is a string with a visible character
// (cleanName), else the file name without extension; a name given twice
// counts as first given. Only regular files are read (readRegularFile); a
// file whose top level is not an object is "not a preset object".
// listedAsRegular: as readRegularFile takes it.
struct PresetFileHead
{
    juce::String name;
    juce::String problem; // empty when the file reads as a preset so far
};
PresetFileHead readPresetHead (const juce::File& file, bool listedAsRegular = false);

// The whole parsed preset object of a file, with "name" set to the name the
// head gives (so the list, the loaded preset, the host and Save as agree),
// or the reason it cannot be read ("too large (2.0 MB; at most 1 MB)",
// "nested deeper than 64 levels (line 1)", any reason of readPresetHead).
juce::Result readPresetFile (const juce::File& file, juce::var& data);

// The file text: the multi-line JSON of presetToJson with CR LF line breaks.
juce::String presetFileText (const Preset& preset);

// Writes the preset's file text as UTF-8 without byte-order mark through a
// hidden temporary file beside the target, which then replaces the target;
// the target's folder is created when missing. A target that is a symbolic
// link is written through: the file it leads to is replaced, in its own
// folder, and the link stays. Fails with the cause (writeFailureCause), and
// then an existing target is left as it was.
juce::Result writePresetFile (const juce::File& target, const Preset& preset);

} // namespace qx::fs
