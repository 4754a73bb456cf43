#pragma once

#include "core/model/PartParams.h"

#include <juce_core/juce_core.h>

#include <vector>

// The part parameter table: every part, sequence-playback and effect value
// that the host can automate. The processor's parameter set, the presets, the
// plugin state and the parameter controls all name these values by `id`, and
// every loop over parameters runs in table order.

namespace qx::fs
{

struct HostParam
{
    const char* id;      // host parameter id, preset "params" key, state key
    const char* name;    // display name shown by the host
    int steps;           // 0 continuous; N > 0 discrete (integer or choice)
    float min;
    float max;
    float def;
    const char* choices; // entries joined by "|", or nullptr for a numeric row
    const char* unit;    // appended to integer and decibel texts; "" for none
    bool global;         // kept in the state, never in presets
};

inline constexpr int numHostParams = 62;

// The 62 rows in table order. Built once, on the first call, from any thread.
const std::vector<HostParam>& hostParams();

// The row index of an id, or -1. Meant for resolving ids once, not per block.
int hostParamIndex (juce::StringRef id);

// The entries of a choice row in index order; empty for a numeric row.
juce::StringArray choiceTexts (const HostParam& param);

// The text that shows one value of a parameter ("R32", "+12 st", "-0.5 dB", ...).
juce::String formatHost (const HostParam& param, float value);

// How finely that text shows the value: it moves by one for every
// 1 / textScale of the parameter's own units (127 for a level that reads 0 to
// 127, 10 for decibels read to a tenth, 1 for whole numbers and choices).
float textScale (const HostParam& param);

// Fills both per-block records from the raw values of all rows, given in
// table order (numHostParams of them), and the processor's solo mode.
// Audio thread: allocates nothing and takes no lock.
void fillBlockParams (const float* valuesInTableOrder, int soloMode, PartParams& part, FxParams& fx) noexcept;

} // namespace qx::fs
