#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>

// The processor's one worker thread: it reads sysex imports and analyses
// recordings, one job after another. A job is handed a check that turns true
// once the processor is being destroyed: a long job should look at it now and
// then and return early. Stopping waits for a running job and for the thread
// itself however long they take, so a job is never stopped by force in the
// middle of writing something, and a thread that a loaded machine wakes late
// is not killed either (the framework's thread pool kills its threads when
// they take more than half a second to end).
class WorkerThread final : private juce::Thread
{
public:
    using StopCheck = std::function<bool()>;
    using Work = std::function<void (const StopCheck& shouldStop)>;

    explicit WorkerThread (const juce::String& name);
    ~WorkerThread() override;

    void addJob (Work work);
    // Jobs waiting or running.
    int getNumJobs() const;
    bool isWorking() const;
    // Drops the waiting jobs, asks the running one to stop and waits for it
    // and for the thread to end. Jobs added later are dropped.
    void stop();

private:
    void run() override;

    juce::CriticalSection lock;
    std::deque<Work> waiting;
    bool working = false;
    bool stopped = false;
};
