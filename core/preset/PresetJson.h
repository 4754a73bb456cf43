#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

// A preset: a voice, the part parameter values that differ from their
// defaults and a Formant Sequence, given by a factory sequence's name or in
// full. The factory presets and the user preset files share this JSON form.

namespace qx::fs
{

struct Preset
{
    juce::String name { "Init" };
    juce::String category;
    VoiceData voice;
    juce::NamedValueSet params; // by host parameter id, values as parsed
    juce::String fseq;          // name of a factory sequence; empty for none
    FseqData fseqData;          // the preset's own sequence
};

// Any value gives a complete preset; absent or mistyped keys give defaults.
Preset presetFromJson (const juce::var& json);

// The preset a user save writes: the trimmed name, category "User", the voice
// renamed after the preset, the non-global parameters (values given in table
// order) that differ from their defaults, and either the factory sequence's
// library name or, when that is empty, the sequence itself.
Preset makeUserPreset (const juce::String& name, const VoiceData& voice, const float* valuesInTableOrder,
                       const juce::String& libraryFseqName, const FseqData& sequence);

// The preset object with its keys in file order: "name", "category", "voice",
// "params" (non-global table ids only, in table order), then "fseq" or
// "fseqData" when there is a sequence.
juce::var presetToJson (const Preset& preset);

} // namespace qx::fs
