#include "core/SyxExport.h"

#include "core/FseqCodec.h"
#include "core/SysexBulk.h"
#include "core/VoiceBulk.h"

namespace qx::fs::syx
{

namespace
{
    bool writeBulk (const juce::File& target, std::uint8_t addrHigh, const std::vector<std::uint8_t>& payload)
    {
        const auto msg = wrap (addrHigh, 0, 0, payload);
        return target.replaceWithData (msg.data(), msg.size());
    }

    // The status names the ".syx" file really written, not the name the
    // dialog returned, so that "v.txt" is not reported when "v.syx" was made.
    juce::String status (bool ok, const char* savedPrefix, const juce::File& target)
    {
        return juce::String (ok ? savedPrefix : "Could not save ") + target.getFileName();
    }
} // namespace

juce::String exportVoice (const VoiceData& voice, const juce::File& chosen)
{
    if (chosen == juce::File())
        return {};
    const auto target = chosen.withFileExtension (".syx");
    return status (writeBulk (target, voiceAddress, writeVoiceData (voice)), "Voice saved: ", target);
}

juce::String exportFseq (const FseqData& seq, const juce::File& chosen)
{
    if (chosen == juce::File())
        return {};
    const auto target = chosen.withFileExtension (".syx");
    const bool ok = ! seq.frames.empty() && writeBulk (target, fseqAddress, writeFseqData (seq));
    return status (ok, "Fseq saved: ", target);
}

} // namespace qx::fs::syx
