#include "core/fs1r/SyxExport.h"

#include "core/fs1r/FseqCodec.h"
#include "core/fs1r/SysexBulk.h"
#include "core/fs1r/VoiceBulk.h"
#include "core/model/WriteFailure.h"

#include <cerrno>
#include <cstring>

namespace qx::fs::syx
{

namespace
{
    // Through a temporary file, so a failed write leaves any old file whole;
    // unlike File::replaceWithData, the temporary write itself is checked.
    // Empty when written, else the cause.
    juce::String writeBulk (const juce::File& target, std::uint8_t addrHigh, const std::vector<std::uint8_t>& payload)
    {
        const auto msg = wrap (addrHigh, 0, 0, payload);
        const juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
        errno = 0;
        if (temp.getFile().appendData (msg.data(), msg.size()) && temp.getFile().getSize() == (juce::int64) msg.size()
            && temp.overwriteTargetFileWithTemporary())
            return {};
        const auto reported = errno != 0 ? juce::String (std::strerror (errno)) : juce::String();
        return writeFailureCause (target, (juce::int64) msg.size(), reported);
    }

    // The status names the ".syx" file really written, not the name the
    // dialog returned, so that "v.txt" is not reported when "v.syx" was made.
    juce::String status (const juce::String& failure, const char* savedPrefix, const juce::File& target, bool* failed)
    {
        if (failed != nullptr)
            *failed = failure.isNotEmpty();
        if (failure.isEmpty())
            return savedPrefix + target.getFileName();
        return "Could not save " + target.getFileName() + ": " + failure;
    }
} // namespace

juce::File exportTarget (const juce::File& chosen)
{
    // The name is kept whole: "lead.v2" is a version of a sound, not a file
    // of another kind, and replacing its ".v2" would save it over "lead.syx".
    if (chosen.hasFileExtension ("syx"))
        return chosen;
    const auto name = chosen.getFileName();
    return chosen.getSiblingFile (name + (name.endsWithChar ('.') ? "syx" : ".syx"));
}

juce::String exportVoice (const VoiceData& voice, const juce::File& chosen, bool* failed)
{
    if (chosen == juce::File())
        return {};
    const auto target = exportTarget (chosen);
    return status (writeBulk (target, voiceAddress, writeVoiceData (voice)), "Voice saved: ", target, failed);
}

juce::String exportFseq (const FseqData& seq, const juce::File& chosen, bool* failed)
{
    if (chosen == juce::File())
        return {};
    const auto target = exportTarget (chosen);
    if (seq.frames.empty())
        return status ("there is no Fseq to export", "Fseq saved: ", target, failed);
    return status (writeBulk (target, fseqAddress, writeFseqData (seq)), "Fseq saved: ", target, failed);
}

} // namespace qx::fs::syx
