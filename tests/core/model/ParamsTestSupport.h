#pragma once

#include "core/model/HostParams.h"

#include <juce_core/juce_core.h>

#include <vector>

// Small helpers shared by the parameter, voice and preset tests.
namespace qx::fs::test
{

// Every part parameter at its table default, in table order.
inline std::vector<float> tableDefaults()
{
    std::vector<float> values;
    for (const auto& p : hostParams())
        values.push_back (p.def);
    return values;
}

// The property names of a JSON object in their stored order.
inline juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* obj = object.getDynamicObject())
        for (const auto& p : obj->getProperties())
            keys.add (p.name.toString());
    return keys;
}

} // namespace qx::fs::test
