#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The voice name as the FS1R voice bulk carries it: ten characters of
// printable ASCII. What the name field shows and stores is what an exported
// bulk will hold, so a name never changes on its way out.

namespace qx::fs::ui
{

inline constexpr int voiceNameLength = 10;

// text cut to the name's length, every character the bulk cannot carry
// replaced as the bulk's writer replaces it.
juce::String bulkVoiceName (const juce::String& text);

// The name field's filter: refuses what does not fit (a paste keeps what
// fits) and turns every character it lets in into what the bulk will write.
class VoiceNameFilter : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

private:
    juce::TextEditor::LengthAndCharacterRestriction limit { voiceNameLength, {} };
};

} // namespace qx::fs::ui
