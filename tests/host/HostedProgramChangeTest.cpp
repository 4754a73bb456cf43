// A program change as a VST3 host plays one from a track's MIDI: it sets the
// plug-in's program parameter on its own thread (for the plug-in, a thread
// other than its message thread), then calls process with the change among
// the block's parameter changes and a note on the same tick. The note sounds
// whole with the new program, from its sample on, the same every time.
#include "host/HostedPlugin.h"
#include "support/BufferMeasures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vorel::test;

namespace
{

constexpr int block = 512;
constexpr int blocks = 40; // 0.43 s

std::unique_ptr<juce::AudioPluginInstance> loadAt (int program)
{
    auto plugin = loadVorel (48000.0, block);
    EXPECT_NE (plugin, nullptr) << "could not load " << VOREL_VST3_PATH;
    if (plugin == nullptr)
        return plugin;
    plugin->setCurrentProgram (program);
    // A state read carries out a change still waiting.
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    for (int b = 0; b < 4; ++b)
        render (*plugin, {});
    return plugin;
}

// The note at sample 0 of the first block, with the program changed just
// before that block (-1: no change), as one channel.
std::vector<float> play (juce::AudioPluginInstance& plugin, int changeTo)
{
    if (changeTo >= 0)
        plugin.setCurrentProgram (changeTo);
    std::vector<float> out;
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        const auto buffer = render (plugin, midi, block);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    return out;
}

} // namespace

TEST (HostedInstrument, TheNoteOnAProgramChangesTickSoundsWholeWithTheNewProgram)
{
    struct Case
    {
        int from, to;
    };
    for (const auto& c : { Case { 3, 0 }, Case { 0, 20 }, Case { 20, 27 } })
    {
        SCOPED_TRACE ("program " + std::to_string (c.from) + " to " + std::to_string (c.to));
        auto reference = loadAt (c.to);
        auto changed = loadAt (c.from);
        auto again = loadAt (c.from);
        ASSERT_TRUE (reference != nullptr && changed != nullptr && again != nullptr);

        const auto expected = play (*reference, -1);
        const auto heard = play (*changed, c.to);
        EXPECT_EQ (heard, play (*again, c.to)) << "another instance renders the same change differently";

        // 10 ms at a time, from the note's first sample.
        constexpr size_t window = 480;
        for (size_t w = 0; w + window <= expected.size(); w += window)
        {
            if (levelDb (expected, w, window) > -70.0)
            {
                EXPECT_NEAR (levelDb (heard, w, window), levelDb (expected, w, window), 3.0) << "at " << w / 48 << " ms";
            }
        }
    }
}
