#pragma once

#include "core/model/VoiceData.h"
#include "core/model/VoiceFields.h"

#include <juce_core/juce_core.h>

#include <array>

// The JSON form of a voice, as found under "voice" in presets and in the
// plugin state. The writer writes every field; the reader starts from the
// default voice, takes only the keys present and never fails, because the
// factory presets list only some keys.

namespace qx::fs
{

// A new JSON object holding every field of the voice.
juce::var voiceToJson (VoiceData v);

// The voice described by a JSON object; the default voice for anything else.
// The algorithm is clamped to 0..87, the feedback and each voiced operator's
// form, skirt and track to 0..7; other values are stored as read.
VoiceData voiceFromJson (const juce::var& json);

namespace json
{
    // Integer conversion of a JSON value: numbers truncate toward zero and
    // saturate at int's range, true is 1, a string gives its leading integer,
    // anything else 0. NaN gives the fallback.
    int toInt (const juce::var& value, int fallback) noexcept;

    juce::var to (const AmpEgData& eg);
    juce::var to (const std::array<int, 4>& values);
    juce::var to (const std::array<KnobSlot, 5>& slots);

    // Each updates the field in place from what the value holds and leaves
    // the rest as it was.
    void from (const juce::var& value, FreqEgData& feg);
    void from (const juce::var& value, AmpEgData& eg);
    void from (const juce::var& value, std::array<int, 4>& values);
    void from (const juce::var& value, std::array<KnobSlot, 5>& slots);
} // namespace json

} // namespace qx::fs
