#include "core/fs1r/SyxExport.h"

#include "core/fs1r/FseqCodec.h"
#include "core/fs1r/SysexBulk.h"
#include "core/fs1r/VoiceBulk.h"

namespace qx::fs::syx
{

namespace
{
    // Through a temporary file, so a failed write leaves any old file whole;
    // unlike File::replaceWithData, the temporary write itself is checked.
    bool writeBulk (const juce::File& target, std::uint8_t addrHigh, const std::vector<std::uint8_t>& payload)
    {
        const auto msg = wrap (addrHigh, 0, 0, payload);
        const juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
        return temp.getFile().appendData (msg.data(), msg.size()) && temp.overwriteTargetFileWithTemporary();
    }

    // The status names the ".syx" file really written, not the name the
    // dialog returned, so that "v.txt" is not reported when "v.syx" was made.
    juce::String status (bool ok, const char* savedPrefix, const juce::File& target)
    {
        return juce::String (ok ? savedPrefix : "Could not save ") + target.getFileName();
    }
} // namespace

juce::File exportTarget (const juce::File& chosen)
{
    return chosen.withFileExtension (".syx");
}

juce::String exportVoice (const VoiceData& voice, const juce::File& chosen)
{
    if (chosen == juce::File())
        return {};
    const auto target = exportTarget (chosen);
    return status (writeBulk (target, voiceAddress, writeVoiceData (voice)), "Voice saved: ", target);
}

juce::String exportFseq (const FseqData& seq, const juce::File& chosen)
{
    if (chosen == juce::File())
        return {};
    const auto target = exportTarget (chosen);
    const bool ok = ! seq.frames.empty() && writeBulk (target, fseqAddress, writeFseqData (seq));
    return status (ok, "Fseq saved: ", target);
}

} // namespace qx::fs::syx
