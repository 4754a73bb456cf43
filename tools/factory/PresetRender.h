#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// Hearing a preset file as the instrument plays it: the preset is loaded into
// a processor the way a program is, and its demo notes are played.

namespace qx::fs::factory
{

inline constexpr double renderRate = 48000.0;

juce::AudioBuffer<float> renderPresetFile (const juce::File& presetFile);
bool writeWav (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file);

} // namespace qx::fs::factory
