// A DAW bouncing a track twice, or freezing it, resets the hosted plugin and
// renders again: the same state and MIDI must give the same file.
#include "host/HostedPlugin.h"
#include "processor/VORELProcessor.h"
#include "support/BusyScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vorel::test;

namespace
{

std::vector<float> renderBusy (juce::AudioPluginInstance& plugin)
{
    std::vector<float> out;
    for (int b = 0; b < busyBlocks; ++b)
    {
        const auto block = render (plugin, busyMidi (b), busyBlockSize);
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), block.getReadPointer (ch), block.getReadPointer (ch) + busyBlockSize);
    }
    return out;
}

bool identical (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

} // namespace

TEST (HostedInstrument, ABounceAfterTheHostsResetAndAFreshInstanceRenderTheSameSamples)
{
    // The busy scene's state, as a project would hold it.
    juce::MemoryBlock state;
    {
        VORELProcessor maker;
        maker.loadPresetData (busyPreset (busyEffects[0]));
        maker.getStateInformation (state);
    }

    auto a = loadVorel();
    ASSERT_NE (a, nullptr);
    a->setStateInformation (state.getData(), (int) state.getSize());
    const auto first = renderBusy (*a);

    a->reset();
    EXPECT_TRUE (identical (first, renderBusy (*a))) << "after the host's reset";

    auto b = loadVorel();
    ASSERT_NE (b, nullptr);
    render (*b, {});
    b->setStateInformation (state.getData(), (int) state.getSize());
    b->reset();
    EXPECT_TRUE (identical (first, renderBusy (*b))) << "in another instance";
}
