#pragma once

#include "editor/widgets/ParamKnob.h"

// The knob of a parameter anywhere below a component (a page, an editor):
// the first found, or nullptr.

namespace vorel::test
{

inline qx::fs::ui::ParamKnob* knobOf (juce::Component& root, const juce::String& id)
{
    for (auto* child : root.getChildren())
    {
        if (auto* knob = dynamic_cast<qx::fs::ui::ParamKnob*> (child); knob != nullptr && knob->paramId == id)
            return knob;
        if (auto* found = knobOf (*child, id))
            return found;
    }
    return nullptr;
}

} // namespace vorel::test
