// How late a note starts that a live host plays on the tick of a program
// change: the host changes the program on its audio thread just before the
// block, 256 samples at 48 kHz, paced as an audio device asks for blocks. A
// factory program is ready to play and its note keeps its sample; a user
// preset is read from its file on the program thread, and the MIDI after
// the change waits for it. Target: at most one block late. Prints the
// lateness of each kind over many changes, in samples and in blocks.
//   bench_program_change [changes]      (default 200)
// Run it beside a load (e.g. stress-ng --cpu 8) to see a busy machine.

#include "core/preset/PresetJson.h"
#include "processor/VORELProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// The first sample of the note, counted from the start of the block of the
// change (program -1: no change); -1 when it did not sound within a second.
// The instrument is silent before and after.
int noteStart (VORELProcessor& p, int program)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int start = -1;
    std::thread audio ([&] {
        const auto blockTime = std::chrono::microseconds ((long long) (1.0e6 * blockSize / rate));
        const auto t0 = std::chrono::steady_clock::now();
        if (program >= 0)
            p.setCurrentProgram (program);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        for (int b = 0; b * blockSize < (int) rate && start < 0; ++b)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            midi.clear();
            for (int i = 0; i < blockSize && start < 0; ++i)
                if (std::abs (buffer.getSample (0, i)) > 1.0e-5f)
                    start = b * blockSize + i;
            std::this_thread::sleep_until (t0 + (b + 1) * blockTime);
        }
        p.reset();
    });
    audio.join();
    return start;
}

void report (const char* kind, std::vector<int> late)
{
    std::sort (late.begin(), late.end());
    const auto at = [&] (double q) { return late[(size_t) std::min ((double) late.size() - 1, q * (double) late.size())]; };
    std::printf ("%-16s %4zu changes  late by median %5d, 99th %5d, most %5d samples (%.2f blocks at most)\n", kind,
                 late.size(), at (0.5), at (0.99), late.back(), (double) late.back() / blockSize);
}

} // namespace

int main (int argc, char** argv)
{
    const int changes = argc > 1 ? std::max (2, std::atoi (argv[1])) : 200;
    const auto config = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("vorel-bench-config", "", false);
    ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        auto presets = config.getChildFile ("Quenloft/VOREL/Presets");
        presets.createDirectory();
        {
            // Two user presets: Glass Choir and Tine Piano saved under names of
            // the user's own.
            VORELProcessor source;
            for (const auto& [from, name] : { std::pair { 13, "My Choir" }, std::pair { 20, "My Piano" } })
            {
                auto preset = qx::fs::presetFromJson (source.copyPrograms()[(size_t) from].data);
                preset.name = name;
                presets.getChildFile (juce::String (name) + ".json")
                    .replaceWithText (juce::JSON::toString (qx::fs::presetToJson (preset)));
            }
        }

        VORELProcessor p;
        p.rescanUserPresets();
        const int user = p.getNumPrograms() - 2;
        p.prepareToPlay (rate, blockSize);

        // Each note is measured against the same note with its program set
        // beforehand.
        std::vector<int> reference (2 + (size_t) user);
        for (int program : { 13, 20, user, user + 1 })
        {
            p.setCurrentProgram (program);
            reference[(size_t) program] = noteStart (p, -1);
        }

        std::vector<int> factory, own;
        for (int i = 0; i < changes; ++i)
        {
            const bool toUser = i % 2 == 0;
            const int program = toUser ? user + (i / 2) % 2 : (i % 4 == 1 ? 13 : 20);
            const int start = noteStart (p, program);
            (toUser ? own : factory).push_back (start < 0 ? (int) rate : start - reference[(size_t) program]);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
        report ("factory program", factory);
        report ("user preset", own);
    }
    config.deleteRecursively();
    return 0;
}
