#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The modal "Save preset" dialog that asks for the name of a new user preset.

namespace qx::fs::ui
{

// Opens the dialog over owner with the name field holding initialName. When
// it closes (it deletes itself), done receives the name as typed, or an empty
// text for "Cancel" and Escape, but only while owner still exists: closing
// the editor with the dialog open leaves nothing to call. Returns the dialog,
// so the owner can close it when it goes first.
juce::Component::SafePointer<juce::AlertWindow> askPresetName (juce::Component& owner, const juce::String& initialName,
                                                                std::function<void (const juce::String& name)> done);

} // namespace qx::fs::ui
