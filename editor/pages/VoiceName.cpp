#include "VoiceName.h"

#include "core/fs1r/SysexBulk.h"

#include <array>
#include <string>

namespace qx::fs::ui
{

juce::String bulkVoiceName (const juce::String& text)
{
    // One byte a character: a character beyond ASCII has no byte of its own
    // in the bulk, so it goes in as one the writer cannot carry either.
    std::string bytes;
    for (auto c : text.substring (0, voiceNameLength))
        bytes += c < 0x80 ? (char) c : '\x7f';

    std::array<std::uint8_t, voiceNameLength> written {};
    qx::fs::syx::writeName (bytes, written.data(), voiceNameLength);
    // The writer pads the field; the name keeps its own length.
    return juce::String (reinterpret_cast<const char*> (written.data()), bytes.size());
}

juce::String VoiceNameFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    return bulkVoiceName (limit.filterNewText (editor, newInput));
}

} // namespace qx::fs::ui
