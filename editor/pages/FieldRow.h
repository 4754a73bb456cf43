#pragma once

#include "editor/widgets/VField.h"

#include <type_traits>

// How the field tables make a row: one reference to the voice member serves
// both accessors, so a row can never read one field and write another.

namespace qx::fs::ui
{

// A row over the voice member that ref picks. ref is a generic lambda
// returning a reference into the voice it is given, const or not; a bool
// member reads 0 or 1 and stores any non-zero value as true. set does not
// clamp: NumField::apply does that first.
template <typename Ref>
VField fieldRow (const juce::String& label, int min, int max, int def, Ref ref, const juce::String& help = {})
{
    VField f;
    f.label = label;
    f.min = min;
    f.max = max;
    f.def = def;
    f.get = [ref] (const qx::fs::VoiceData& v) { return (int) ref (v); };
    f.set = [ref] (qx::fs::VoiceData& v, int x) {
        auto& member = ref (v);
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype (member)>, bool>)
            member = x != 0;
        else
            member = x;
    };
    f.help = help;
    return f;
}

// The names of the on/off switches.
inline juce::StringArray offOnNames()
{
    return { "off", "on" };
}

} // namespace qx::fs::ui
