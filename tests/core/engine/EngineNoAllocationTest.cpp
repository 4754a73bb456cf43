/*
 * Drives a fully loaded engine with a list of MIDI messages and counts heap use on the way.
 * Whatever may allocate, such as the rig, the sequence and the message list, is built before the
 * counter starts; after that each message is handled and followed by a short render. A second test
 * shows that the counter really counts, without which a result of zero would mean nothing.
 */
#include "EngineRig.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace vorel::test;

// Rendering and MIDI handling run on the audio thread: with every feature
// busy (32 voices, stealing, all operators, a sequence, the filter, the
// controllers and the effects), neither may touch the heap.
TEST (EngineNoAllocation, RenderingAndMidiNeverAllocate)
{
    EngineRig rig;
    rig.part().voices = 32;
    rig.part().fseq = true;
    rig.part().fseq_smooth = true;
    rig.part().loopMode = 1;
    rig.part().loopStart = 2;
    rig.part().loopEnd = 6;
    // A copy of the voice would have to allocate for this name, while a short one could be copied
    // unnoticed.
    rig.voice.name = "A name far too long for the short-string buffer";
    rig.voice.lfo1Pmd = 50;
    rig.voice.lfo2FilterDepth = 50;
    for (int k = 0; k < 8; ++k)
    {
        rig.voice.ops[(std::size_t) k].level = 90;
        rig.voice.ops[(std::size_t) k].form = k;
        rig.voice.ops[(std::size_t) k].fseq = k % 2 == 0;
        rig.voice.nops[(std::size_t) k].level = 80;
        rig.voice.nops[(std::size_t) k].fseq = k % 2 == 1;
    }
    rig.fseq.frames.resize (10);
    for (auto& f : rig.fseq.frames)
        for (int t = 0; t < 8; ++t)
        {
            f.vFreq[(std::size_t) t] = 500.0f * (float) (t + 1);
            f.nFreq[(std::size_t) t] = 700.0f * (float) (t + 1);
            f.vLevel[(std::size_t) t] = f.nLevel[(std::size_t) t] = 110;
        }

    // Forty notes for 32 voices force stealing. The messages that end notes and reset controllers
    // (123, 121 and 120) come last, so the voices stay busy until then.
    std::vector<juce::MidiMessage> messages;
    for (int i = 0; i < 40; ++i)
        messages.push_back (juce::MidiMessage::noteOn (1 + i % 16, 30 + i, (juce::uint8) (20 + i * 2)));
    for (int i = 0; i < 40; i += 3)
        messages.push_back (juce::MidiMessage::noteOff (1, 30 + i));
    messages.push_back (juce::MidiMessage::controllerEvent (1, 1, 90));
    messages.push_back (juce::MidiMessage::controllerEvent (1, 64, 127));
    messages.push_back (juce::MidiMessage::pitchWheel (1, 12000));
    messages.push_back (juce::MidiMessage::channelPressureChange (1, 70));
    messages.push_back (juce::MidiMessage::aftertouchChange (1, 40, 70));
    messages.push_back (juce::MidiMessage::controllerEvent (1, 123, 0));
    messages.push_back (juce::MidiMessage::controllerEvent (1, 121, 0));
    messages.push_back (juce::MidiMessage::controllerEvent (1, 120, 0));
    // Marks the first message to be handled in mono mode.
    const auto monoToo = messages.size();
    for (int i = 0; i < 6; ++i)
        messages.push_back (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 100));

    auto& synth = rig.synth;
    const qx::fs::FseqData* seq = &rig.fseq;
    float* l = synth.bufL.data();
    float* r = synth.bufR.data();

    // Counting starts here, so nothing above is included. Setup code added later belongs before
    // this line.
    const ScopedAllocationCount count;
    for (std::size_t i = 0; i < messages.size(); ++i)
    {
        // The switch to mono happens inside the counted stretch, with syncMonoMode picking it up
        // in the same turn.
        if (i == monoToo)
            synth.part.mono = true;
        synth.handleMidi (messages[i], rig.voice);
        synth.engine.syncMonoMode (synth.part);
        synth.engine.process (l, r, 200, rig.voice, seq, synth.part);
        synth.effects.process (l, r, 200, synth.fx);
    }
    synth.engine.reset();
    synth.engine.process (l, r, 256, rig.voice, seq, synth.part);

    EXPECT_EQ (count.allocations(), 0u);
    // Frees are checked as well, since releasing memory obtained before the count would not show
    // up as an allocation.
    EXPECT_EQ (count.frees(), 0u);
}

TEST (EngineNoAllocation, TheCounterSeesThisThreadsAllocations)
{
    const ScopedAllocationCount count;
    auto p = std::make_unique<int> (1);
    std::vector<float> v (100);
    // One allocation is the int and the other the vector's buffer; the two owning objects
    // themselves are on the stack.
    EXPECT_EQ (count.allocations(), 2u);
}
