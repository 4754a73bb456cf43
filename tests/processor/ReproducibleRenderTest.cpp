// A bounce must give the same file every time and a frozen track must match
// the live one: after prepareToPlay and after reset the same state and MIDI
// render the same samples, bit for bit, in the same instance or a new one.
#include "processor/VORELProcessor.h"
#include "support/BusyScene.h"
#include "support/IsolatedConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace vorel::test;

namespace
{

// Every sample of the busy scene, both channels one block after another.
std::vector<float> renderBusy (VORELProcessor& p, int firstNote = 0)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, busyBlockSize);
    for (int b = 0; b < busyBlocks; ++b)
    {
        buffer.clear();
        auto midi = busyMidi (b);
        if (firstNote != 0) // another performance, to leave other state behind
        {
            midi.clear();
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, firstNote, (juce::uint8) 127), 77);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 5);
        }
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + busyBlockSize);
    }
    return out;
}

// Bit for bit; on a difference, where and how large the first and the largest are.
void expectIdentical (const std::vector<float>& expected, const std::vector<float>& actual, const char* what)
{
    ASSERT_EQ (expected.size(), actual.size()) << what;
    if (std::memcmp (expected.data(), actual.data(), expected.size() * sizeof (float)) == 0)
        return;
    size_t first = expected.size();
    float largest = 0.0f;
    for (size_t i = 0; i < expected.size(); ++i)
        if (std::memcmp (&expected[i], &actual[i], sizeof (float)) != 0)
        {
            first = std::min (first, i);
            largest = std::max (largest, std::abs (expected[i] - actual[i]));
        }
    ADD_FAILURE() << what << ": first difference at sample " << first << " of " << expected.size()
                  << ", largest " << largest;
}

std::unique_ptr<VORELProcessor> prepared()
{
    auto p = std::make_unique<VORELProcessor>();
    p->prepareToPlay (48000.0, busyBlockSize);
    return p;
}

} // namespace

TEST (ReproducibleRender, TheSameStateAndMidiRenderTheSameSamplesAfterResetPrepareAndInANewInstance)
{
    for (const auto fx : busyEffects)
    {
        SCOPED_TRACE (testing::Message() << "insertion " << fx.insertion << ", variation " << fx.variation);
        auto a = prepared();
        a->loadPresetData (busyPreset (fx));
        const auto first = renderBusy (*a);
        float loudest = 0.0f;
        for (float s : first)
            loudest = std::max (loudest, std::abs (s));
        ASSERT_GT (loudest, 0.05f);

        a->reset();
        expectIdentical (first, renderBusy (*a), "the same instance after reset");

        a->prepareToPlay (48000.0, busyBlockSize);
        expectIdentical (first, renderBusy (*a), "the same instance prepared again");

        juce::MemoryBlock state;
        a->getStateInformation (state);

        auto fresh = prepared();
        fresh->setStateInformation (state.getData(), (int) state.getSize());
        expectIdentical (first, renderBusy (*fresh), "a new instance given the state");

        // An instance that played something else first, then got the state
        // and the host's reset.
        auto used = prepared();
        renderBusy (*used, 30);
        used->setStateInformation (state.getData(), (int) state.getSize());
        used->reset();
        expectIdentical (first, renderBusy (*used), "a used instance given the state and reset");
    }
}
