/*
 * Jobs run one at a time in order of arrival: addJob queues under the lock and notifies, and run
 * takes the front job and calls it unlocked.
 */
#include "processor/WorkerThread.h"

#include <utility>

WorkerThread::WorkerThread (const juce::String& name)
    : juce::Thread (name)
{
    startThread();
}

WorkerThread::~WorkerThread()
{
    stop();
}

void WorkerThread::addJob (Work work)
{
    {
        const juce::ScopedLock sl (lock);
        if (stopped)
            return;
        waiting.push_back (std::move (work));
    }
    notify();
}

int WorkerThread::getNumJobs() const
{
    const juce::ScopedLock sl (lock);
    return (int) waiting.size() + (working ? 1 : 0);
}

bool WorkerThread::isWorking() const
{
    const juce::ScopedLock sl (lock);
    return working;
}

void WorkerThread::stop()
{
    {
        const juce::ScopedLock sl (lock);
        // Shares addJob's lock, so no job can enter the queue after the clear.
        stopped = true;
        waiting.clear();
    }
    stopThread (-1);
}

void WorkerThread::run()
{
    const StopCheck shouldStop = [this] { return threadShouldExit(); };
    while (! threadShouldExit())
    {
        Work next;
        {
            const juce::ScopedLock sl (lock);
            if (! waiting.empty())
            {
                next = std::move (waiting.front());
                waiting.pop_front();
                // Changes in the same locked step as the pop, so getNumJobs never misses the job.
                working = true;
            }
        }
        if (! next)
        {
            // A notify sent since the queue check stays signalled, so this returns at once.
            wait (-1);
            continue;
        }
        next (shouldStop);
        const juce::ScopedLock sl (lock);
        working = false;
    }
}
