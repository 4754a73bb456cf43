#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>

// A job for the processor's worker thread. Its work is handed a check that
// turns true once the processor is being destroyed: a long job should look at
// it now and then and return early. The processor's destructor waits for a
// running job however long it takes, so a job is never stopped by force in
// the middle of writing something.
class PoolJob final : public juce::ThreadPoolJob
{
public:
    using StopCheck = std::function<bool()>;
    using Work = std::function<void (const StopCheck& shouldStop)>;

    PoolJob (const juce::String& name, Work workToRun)
        : juce::ThreadPoolJob (name), work (std::move (workToRun))
    {
    }

    JobStatus runJob() override
    {
        if (work)
            work ([this] { return shouldExit(); });
        return jobHasFinished;
    }

private:
    Work work;
};
