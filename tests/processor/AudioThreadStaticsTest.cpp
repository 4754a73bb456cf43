// The shared tables (sine, windows, sequence levels) are function-local
// statics, built on their first use. That first use must come while the
// host prepares the instrument, not inside its first audio block, where the
// building would take time the block does not have and a guard lock besides.
//
// The program's own __cxa_guard_acquire stands in front of the C++ library's:
// it sees every first initialisation of a function-local static in the code
// linked into this program, and counts those that happen while a test
// watches. A fresh process (a death test in the threadsafe style starts the
// program again) has built nothing yet.
#include "processor/VORELProcessor.h"
#include "support/BusyScene.h"
#include "support/IsolatedConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <vector>

namespace
{

std::atomic<bool> watching { false };
std::atomic<int> initialisedWhileWatching { 0 };

using GuardAcquire = int (*) (__cxxabiv1::__guard*);
std::atomic<GuardAcquire> libraryGuardAcquire { nullptr };

} // namespace

extern "C" int __cxxabiv1::__cxa_guard_acquire (__guard* guard)
{
    auto real = libraryGuardAcquire.load();
    if (real == nullptr)
    {
        real = reinterpret_cast<GuardAcquire> (dlsym (RTLD_NEXT, "__cxa_guard_acquire"));
        libraryGuardAcquire.store (real);
    }
    const int mustInitialise = real (guard);
    if (mustInitialise != 0 && watching.load())
        ++initialisedWhileWatching;
    return mustInitialise;
}

TEST (AudioThread, TheFirstBlocksFindEverySharedTableBuilt)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            VORELProcessor p;
            p.prepareToPlay (48000.0, vorel::test::busyBlockSize);
            p.loadPresetData (vorel::test::busyPreset (vorel::test::busyEffects[0]));

            // The host's buffers are made first: in a debug build the
            // framework's leak counters are statics of their own.
            juce::AudioBuffer<float> buffer (2, vorel::test::busyBlockSize);
            std::vector<juce::MidiBuffer> midi;
            for (int b = 0; b < 12; ++b)
                midi.push_back (vorel::test::busyMidi (b));

            watching = true;
            for (auto& events : midi)
                p.processBlock (buffer, events);
            watching = false;

            const int count = initialisedWhileWatching.load();
            std::fprintf (stderr, "%d statics initialised in the blocks\n", count);
            std::fflush (stderr);
            std::_Exit (count == 0 ? 0 : 1); // no teardown: the process ends here
        },
        testing::ExitedWithCode (0), "0 statics initialised");
}
