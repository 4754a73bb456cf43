#include "processor/ProgramRequests.h"
#include "processor/TripleSlot.h"
#include "processor/UiEventRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// The lock-free hand-overs to and from the audio thread, alone and under
// several writers racing one reader. Built with ThreadSanitizer by tools/test-all.sh,
// which then reports any unordered access between the threads.

namespace
{

// A value big enough that a torn copy would show: every word carries the
// writer and its sequence number.
struct Payload
{
    int writer = -1;
    int sequence = -1;
    std::array<int, 64> words {};

    void fill (int w, int s)
    {
        writer = w;
        sequence = s;
        words.fill (w * 1000000 + s);
    }

    bool consistent() const
    {
        for (int x : words)
            if (x != writer * 1000000 + sequence)
                return false;
        return true;
    }
};

struct Event
{
    int type = 0;
    int note = 0;
    int velocity = 0;
};

} // namespace

TEST (TripleSlot, TheReaderTakesTheNewestValueOnce)
{
    TripleSlot<int> slot;
    EXPECT_EQ (slot.acquire(), 0);

    slot.publish (1);
    slot.publish (2);
    EXPECT_EQ (slot.acquire(), 2); // of two publishes between reads only the last counts
    EXPECT_EQ (slot.acquire(), 2); // nothing new: the same value stays

    for (int i = 3; i < 20; ++i) // every slot changes hands many times
    {
        slot.publish (i);
        EXPECT_EQ (slot.acquire(), i);
    }
}

TEST (TripleSlot, WritersOnSeveralThreadsNeverTearWhatTheReaderSees)
{
    constexpr int writers = 3, perWriter = 3000;
    TripleSlot<Payload> slot;
    std::atomic<int> running { writers };

    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back ([&, w] {
            Payload p;
            for (int s = 0; s < perWriter; ++s)
            {
                p.fill (w, s);
                slot.publish (p);
            }
            --running;
        });

    std::array<int, writers> lastSeen;
    lastSeen.fill (-1);
    int reads = 0, torn = 0, backwards = 0;
    while (running.load() > 0 || reads < 100)
    {
        const Payload& p = slot.acquire();
        ++reads;
        if (p.writer < 0)
            continue;
        torn += p.consistent() ? 0 : 1;
        // One writer's values arrive in the order it published them.
        backwards += p.sequence < lastSeen[(size_t) p.writer] ? 1 : 0;
        lastSeen[(size_t) p.writer] = p.sequence;
    }
    for (auto& t : threads)
        t.join();

    EXPECT_EQ (torn, 0);
    EXPECT_EQ (backwards, 0);
    // Once everybody is done the reader ends on some writer's last value.
    const Payload& last = slot.acquire();
    EXPECT_TRUE (last.consistent());
    EXPECT_EQ (last.sequence, perWriter - 1);
}

TEST (UiEventRing, HoldsOneLessThanItsCapacityAndDropsTheRest)
{
    UiEventRing<Event, 256> ring;
    int accepted = 0;
    for (int i = 0; i < 300; ++i)
        accepted += ring.push ({ 1, i, 100 }) ? 1 : 0;
    EXPECT_EQ (accepted, 255);

    std::vector<int> notes;
    EXPECT_EQ (ring.drain ([&] (const Event& e) { notes.push_back (e.note); }), 255);
    ASSERT_EQ (notes.size(), 255u);
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ (notes[(size_t) i], i); // the first 255, in order

    EXPECT_EQ (ring.drain ([] (const Event&) {}), 0);
    EXPECT_TRUE (ring.push ({ 2, 1, 100 })); // drained slots are free again, across the wrap
}

TEST (UiEventRing, ProducersOnSeveralThreadsKeepTheirOrderAndLoseNothingAccepted)
{
    constexpr int producers = 3, perProducer = 20000;
    UiEventRing<Event, 256> ring;
    std::atomic<int> running { producers };
    std::array<std::atomic<int>, producers> accepted {};

    std::vector<std::thread> threads;
    for (int w = 0; w < producers; ++w)
        threads.emplace_back ([&, w] {
            for (int s = 0; s < perProducer; ++s)
                if (ring.push ({ w, s, s * 7 }))
                    ++accepted[(size_t) w];
            --running;
        });

    std::array<int, producers> received {}, last;
    last.fill (-1);
    int outOfOrder = 0, corrupt = 0;
    const auto take = [&] (const Event& e) {
        if (e.type < 0 || e.type >= producers || e.velocity != e.note * 7)
        {
            ++corrupt;
            return;
        }
        outOfOrder += e.note <= last[(size_t) e.type] ? 1 : 0;
        last[(size_t) e.type] = e.note;
        ++received[(size_t) e.type];
    };
    while (running.load() > 0)
        ring.drain (take);
    for (auto& t : threads)
        t.join();
    ring.drain (take);

    EXPECT_EQ (corrupt, 0);
    EXPECT_EQ (outOfOrder, 0);
    for (int w = 0; w < producers; ++w)
        EXPECT_EQ (received[(size_t) w], accepted[(size_t) w].load());
}

// Program changes asked for on several host threads at once (an audio thread
// among them) while the requests' own thread carries them out: the last one
// asked is carried out, and nothing is left waiting.
TEST (ProgramRequests, TheLastAskedIsCarriedOutAndNothingIsLeftWaiting)
{
    constexpr int askers = 3, perAsker = 5000;
    std::atomic<int> tickets { 0 };
    std::vector<int> carried;
    ProgramRequests* served = nullptr;
    ProgramRequests requests ([&] {
        // As the processor does: the newest, then done with it.
        if (const auto request = served->newest())
        {
            carried.push_back (request->ticket);
            served->done (*request);
        }
    });
    served = &requests;

    std::vector<std::thread> threads;
    for (int a = 0; a < askers; ++a)
        threads.emplace_back ([&, a] {
            for (int i = 0; i < perAsker; ++i)
            {
                const int ticket = ++tickets;
                requests.ask ({ ticket, (ticket + a) % 100 });
            }
        });
    for (auto& t : threads)
        t.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (requests.newest() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_FALSE (requests.newest());
    requests.stop();

    ASSERT_FALSE (carried.empty());
    EXPECT_EQ (*std::max_element (carried.begin(), carried.end()), askers * perAsker);
}

// Stopping drops what was asked and not begun, and waits for what was.
TEST (ProgramRequests, StoppingWaitsForTheChangeUnderWayAndDropsTheRest)
{
    std::atomic<int> begun { 0 }, ended { 0 };
    ProgramRequests requests ([&] {
        ++begun;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        ++ended;
    });
    requests.ask ({ 1, 4 });
    while (begun.load() == 0)
        std::this_thread::yield();
    requests.ask ({ 2, 5 });
    requests.stop();
    EXPECT_EQ (begun.load(), 1);
    EXPECT_EQ (ended.load(), 1);
    requests.ask ({ 3, 6 }); // after the end: noted, nobody woken, nothing run
    EXPECT_EQ (begun.load(), 1);
}
