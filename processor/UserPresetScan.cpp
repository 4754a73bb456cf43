/*
 * Reads user preset folders on one background thread and hands each result to the instance that
 * asked, which polls for it. start queues a request, run takes requests oldest first, serve fills
 * in the read and marks it done, and a later takeDone moves it out. Instance and queue share
 * ownership of a request, so an instance can go while its request is still queued or being served.
 */
#include "processor/UserPresetScan.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

UserPresetListing listUserPresets (const juce::File& folder, const std::function<bool()>& stop)
{
    UserPresetListing listing;
    listing.folder = folder.getFullPathName();
    listing.stamp = qx::fs::stampOf (folder);
    listing.entries = VORELProcessor::readUserPresets (folder, &listing.unreadable, stop);
    return listing;
}

bool sameText (const juce::String& a, const juce::String& b)
{
    return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) == 0;
}

bool listsTheSame (const std::vector<VORELProcessor::PresetEntry>& list,
                   const std::vector<VORELProcessor::PresetEntry>& user)
{
    // Counts the user entries matched so far, in order. With B and C in list and B, C and D in
    // user, k ends at 2 while user.size() is 3, so the lists differ.
    size_t k = 0;
    for (const auto& e : list)
    {
        if (e.factory)
            continue;
        if (k >= user.size() || ! sameText (e.name, user[k].name) || ! sameText (e.file, user[k].file))
            return false;
        ++k;
    }
    return k == user.size();
}

struct UserPresetScans::Request
{
    juce::File folder;
    bool reuse = false;
    // The listing the instance's list is, when it is one.
    std::shared_ptr<const UserPresetListing> listed;
    Programs retired;
    std::atomic<bool> cancelled { false };
    // Set once read is in place; read is not touched by the thread after.
    std::atomic<bool> done { false };
    UserPresetRead read;
};

// Requests hold no pointer to this object, so its last owner is an instance; if it were released
// on its own thread, the destructor would wait for itself.
class UserPresetScans::Thread final : private juce::Thread
{
public:
    Thread()
        : juce::Thread ("Preset folder")
    {
        startThread();
    }

    ~Thread() override
    {
        signalThreadShouldExit();
        notify();
        // A read looks at the exit flag before every file, so this waits for
        // one file's head at most.
        stopThread (-1);
    }

    static std::shared_ptr<Thread> shared()
    {
        static std::mutex lock;
        static std::weak_ptr<Thread> current;
        const std::lock_guard<std::mutex> guard (lock);
        auto thread = current.lock();
        if (thread == nullptr)
        {
            thread = std::make_shared<Thread>();
            current = thread;
        }
        return thread;
    }

    void add (std::shared_ptr<Request> request)
    {
        {
            const std::lock_guard<std::mutex> guard (queueLock);
            queue.push_back (std::move (request));
        }
        // The event remembers a notify that comes before the wait, so a request added just after
        // run found the queue empty still wakes the thread.
        notify();
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            std::shared_ptr<Request> next;
            {
                const std::lock_guard<std::mutex> guard (queueLock);
                if (! queue.empty())
                {
                    next = std::move (queue.front());
                    queue.pop_front();
                }
            }
            if (next == nullptr)
                wait (-1);
            else if (! next->cancelled.load())
                serve (*next);
            // A dropped request, and the list it retired, go here.
        }
    }

    void serve (Request& request)
    {
        Programs().swap (request.retired);
        const auto stop = [this, &request] { return threadShouldExit() || request.cancelled.load(); };
        // Every instance of the process reads the same folder when one of
        // them saves: the first read serves the others while the folder
        // stands as it was read.
        if (! request.reuse || last == nullptr || last->folder != request.folder.getFullPathName()
            || last->stamp != qx::fs::stampOf (request.folder))
        {
            auto listing = std::make_shared<const UserPresetListing> (listUserPresets (request.folder, stop));
            // Asked once more because a stopped read leaves a partial listing, which, kept in
            // last, could serve later requests that allow reuse. done stays false.
            if (stop())
                return;
            last = std::move (listing);
        }

        auto& read = request.read;
        read.listing = last;
        // An equal pointer means the listing is the very one the instance took, which spares
        // comparing the entries. With nothing to compare, sameness stays unknown and the entries
        // are copied.
        if (request.listed != nullptr)
            read.sameness = request.listed == last || listsTheSame (request.listed->entries, last->entries)
                                ? UserPresetRead::Sameness::same
                                : UserPresetRead::Sameness::differs;
        if (read.sameness != UserPresetRead::Sameness::same)
            read.entries = last->entries;
        request.done.store (true, std::memory_order_release);
    }

    std::mutex queueLock;
    std::deque<std::shared_ptr<Request>> queue;    // queueLock
    std::shared_ptr<const UserPresetListing> last; // this thread only
};

UserPresetScans::UserPresetScans()
    : thread (Thread::shared())
{
}

UserPresetScans::~UserPresetScans()
{
    if (request != nullptr)
        request->cancelled = true;
}

void UserPresetScans::start (const juce::File& folder, bool reuse, int generation)
{
    if (request != nullptr)
        request->cancelled = true;
    request = std::make_shared<Request>();
    request->folder = folder;
    request->reuse = reuse;
    // The listing taken last stands for the instance's list only while the generation is
    // unchanged. Taken at 3 and started again at 4, listed stays null and the thread compares
    // nothing.
    if (taken != nullptr && takenGeneration == generation)
        request->listed = taken;
    request->retired = std::move (retired);
    retired.clear();
    requestGeneration = generation;
    thread->add (request);
}

std::unique_ptr<UserPresetRead> UserPresetScans::takeDone()
{
    // Acquire pairs with the release store at the end of serve: once done reads true, the whole
    // read is visible here and can be moved out without a lock.
    if (request == nullptr || ! request->done.load (std::memory_order_acquire))
        return nullptr;
    auto read = std::make_unique<UserPresetRead> (std::move (request->read));
    request.reset();
    read->generation = requestGeneration;
    taken = read->listing;
    takenGeneration = requestGeneration;
    return read;
}

void UserPresetScans::retire (Programs list)
{
    retired = std::move (list);
}
