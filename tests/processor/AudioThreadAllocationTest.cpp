#include "ProcessorRig.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorel::test;

namespace
{

// Every kind of MIDI a block can carry, long system exclusive included.
void addBusyMidi (juce::MidiBuffer& midi, int block, int round)
{
    std::vector<juce::uint8> sysex (600, 0x11);
    for (int i = 0; i < 24; ++i)
    {
        const int at = (i * 37 + round) % block;
        const int note = 36 + (i * 7 + round) % 48;
        midi.addEvent (juce::MidiMessage::noteOn (1 + i % 16, note, (juce::uint8) (40 + i)), at);
        midi.addEvent (juce::MidiMessage::noteOff (1 + i % 16, 36 + (i * 5) % 48), (at + 200) % block);
    }
    for (int cc : { 1, 5, 7, 64, 65, 71, 72, 73, 74, 80, 81, 91, 93, 121 })
        midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, (cc * 13 + round) % 128), (cc * 11) % block);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 50);
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 90), 60);
    midi.addEvent (juce::MidiMessage::aftertouchChange (1, 60, 70), 70);
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex.data(), (int) sysex.size()), 80);
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex.data(), 4), 90);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), block + 10);
}

} // namespace

// The audio thread may not touch the heap: blocks with notes, controllers
// that become parameter changes, sysex, editor events, new voices and
// sequences from the message side, and bypassed blocks in between.
TEST (AudioThread, BlocksNeverAllocate)
{
    ProcessorRig rig;
    auto& p = rig.p();
    rig.set ("fseq", 1.0f);
    rig.set ("voices", 32.0f);
    for (auto& op : p.editVoice.ops)
        op.level = 90;

    qx::fs::FseqData seq;
    seq.name = "A name far longer than any short-string buffer";
    seq.frames.resize (100);
    seq.loopEnd = 50;

    juce::AudioBuffer<float> buffer (2, rig.block);
    for (int round = 0; round < 12; ++round)
    {
        // Message side, not counted.
        p.publishVoice();
        p.setFseq (seq, {});
        for (int i = 0; i < 40; ++i)
            p.pushUiEvent (1 + i % 3, 40 + i, 100);
        juce::MidiBuffer midi;
        addBusyMidi (midi, rig.block, round);
        midi.ensureSize (8192);

        const ScopedAllocationCount count;
        if (round % 4 == 3)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);
        EXPECT_EQ (count.allocations(), 0u) << "round " << round;
        EXPECT_EQ (count.frees(), 0u) << "round " << round;
    }
    EXPECT_TRUE (allFinite (buffer));
}
