#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The modal "Save preset" dialog that asks for the name of a new user preset.

namespace qx::fs::ui
{

// Opens the dialog over owner with the name field holding initialName. When
// "Save" closes it (it deletes itself), done receives the name as typed, an
// empty one too, but only while owner still exists: closing the editor with
// the dialog open leaves nothing to call. "Cancel" and Escape call nothing.
// The dialog wears owner's look and feel. Returns the dialog, which the owner
// deletes when it goes first (the look and feel goes with the editor).
juce::Component::SafePointer<juce::AlertWindow> askPresetName (juce::Component& owner, const juce::String& initialName,
                                                                std::function<void (const juce::String& name)> done);

} // namespace qx::fs::ui
