#include "processor/VORELProcessor.h"

#include "processor/SysexImport.h"

juce::String VORELProcessor::importSyx (const juce::File& file, bool* failed)
{
    auto scan = qx::fs::syx::scanSyxFile (file);
    if (failed != nullptr)
        *failed = scan.voices.empty() && scan.sequences.empty();

    // Each sequence is installed as its bulk comes, so the last one stays.
    for (const auto& seq : scan.sequences)
    {
        setFseq (seq, {});
        setValue ("fseq", 1.0f);
    }

    if (scan.voices.empty())
        return scan.message;

    const auto name = juce::String::fromUTF8 (scan.voices.front().name.c_str());
    {
        const juce::ScopedLock lock (messageDataLock);
        importedVoices = std::move (scan.voices);
        editVoice = importedVoices.front();
        publishVoice();
        setPresetName (name);
    }
    notifyUi (onVoiceChanged);
    notifyUi (onPresetLoaded);
    return scan.message;
}
