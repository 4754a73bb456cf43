#include "processor/VORELProcessor.h"

#include "processor/analysis/AudioFileInput.h"

namespace
{
// On the message thread, with the processor still alive.
void installAnalysis (VORELProcessor& p, qx::fs::RecordingAnalysis result)
{
    p.analyzing = false;

    const bool failed = result.fseq.frames.empty();
    if (! failed)
    {
        // Played once to its end: a one-way loop of 0 to 0 that the part's
        // loop parameters take over.
        auto seq = std::move (result.fseq);
        seq.loopStart = 0;
        seq.loopEnd = 0;
        p.setFseq (seq, {});
        p.setValue ("fseq", 1.0f);
        p.setValue ("fseq_loop", 0.0f);
    }

    p.setStatus (result.message, failed);
}
} // namespace

void VORELProcessor::analyzeAudioAsync (const juce::File& file)
{
    if (analyzing.exchange (true))
        return;

    setStatus ("Analyzing " + file.getFileName() + "...");

    // The job works on its own copy of the file and reaches the processor
    // only through the weak reference, on the message thread.
    worker.addJob ([file, self = weakSelf] (const WorkerThread::StopCheck& shouldStop) {
        if (shouldStop())
            return;
        auto result = qx::fs::analyzeRecording (file, shouldStop);
        if (shouldStop())
            return; // the processor is going: nobody to tell
        juce::MessageManager::callAsync ([self, result = std::move (result)]() mutable {
            if (auto* p = self.get())
                installAnalysis (*p, std::move (result));
        });
    });
}
