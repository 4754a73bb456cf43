#pragma once

#include "core/model/VoiceData.h"

#include <juce_core/juce_core.h>

#include <functional>

// One editable value of a voice, described once: what the field tables of the
// pages return and what a NumField shows and edits. Rows are plain values;
// their accessors act on whichever voice they are handed.

namespace qx::fs::ui
{

struct VField
{
    juce::String label;                                              // caption, help and LCD title
    int min = 0;                                                     // apply clamps to min..max
    int max = 0;
    int def = 0;                                                     // what the reset menu writes
    std::function<int (const qx::fs::VoiceData&)> get;               // always set
    std::function<void (qx::fs::VoiceData&, int)> set;               // always set
    juce::StringArray valueNames;                                    // names of min, min + 1, ...
    std::function<juce::String (int, const qx::fs::VoiceData&)> format; // value text, wins over names
    juce::String help;                                               // help line sentence
    std::function<bool (const qx::fs::VoiceData&)> active;           // empty: always active
};

} // namespace qx::fs::ui
