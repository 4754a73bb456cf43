#include "processor/VORELProcessor.h"

#include "processor/SysexImport.h"

namespace
{
// An import that found neither a voice nor a sequence is told as a failure.
bool foundNothing (const qx::fs::syx::ImportScan& scan)
{
    return scan.voices.empty() && scan.sequences.empty();
}
} // namespace

juce::String VORELProcessor::importSyx (const juce::File& file, bool* failed)
{
    auto scan = qx::fs::syx::scanSyxFile (file);
    if (failed != nullptr)
        *failed = foundNothing (scan);
    return installImport (std::move (scan));
}

void VORELProcessor::importSyxAsync (const juce::File& file, std::function<void()> finished)
{
    // Refused at once, without a trip to the worker: nothing to read.
    if (const auto refusal = qx::fs::syx::sizeRefusal (file); refusal.isNotEmpty())
    {
        setStatus (refusal, true);
        if (finished)
            finished();
        return;
    }

    // The worker reads and decodes on its own copy of the file name; the
    // result is installed on the message thread, when the processor is
    // still there.
    worker.addJob ([file, self = weakSelf, finished = std::move (finished)] (const WorkerThread::StopCheck& shouldStop) {
        if (shouldStop())
            return;
        auto scan = qx::fs::syx::scanSyxFile (file, shouldStop);
        if (shouldStop())
            return;
        juce::MessageManager::callAsync ([self, scan = std::move (scan), finished]() mutable {
            auto* p = self.get();
            if (p == nullptr)
                return;
            const bool failed = foundNothing (scan);
            p->setStatus (p->installImport (std::move (scan)), failed);
            if (finished)
                finished();
        });
    });
}

juce::String VORELProcessor::installImport (qx::fs::syx::ImportScan scan)
{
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
        programVoice = false;
        ++voiceLoads;
        setPresetName (name);
    }
    notifyUi (onVoiceChanged);
    notifyUi (onPresetLoaded);
    return scan.message;
}
