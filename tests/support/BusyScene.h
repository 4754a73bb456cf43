#pragma once

#include "core/fs1r/FseqCodec.h"
#include "core/preset/PresetJson.h"
#include "support/TestSequences.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// A part that keeps every kind of running state busy: noise operators, both
// LFOs (the first sample and hold), a looping sequence driving voiced and
// unvoiced operators, the filter, portamento, an insertion and a variation
// with LFOs of their own, and the reverb; and a chord played with the
// controllers moving. Whatever render differs between two runs of it shows.

namespace vorel::test
{

struct BusyEffects
{
    float insertion; // index into the insertion list
    float variation; // index into the variation list
};

// Phaser and chorus, then rotary speaker and cross delay.
inline constexpr BusyEffects busyEffects[] = { { 5.0f, 1.0f }, { 6.0f, 10.0f } };

inline qx::fs::Preset busyPreset (BusyEffects fx)
{
    qx::fs::Preset p;
    p.name = "Busy";
    auto& v = p.voice;
    v.algorithm = 5;
    v.feedback = 5;
    v.lfo1Wave = 5;
    v.lfo1Speed = 80;
    v.lfo1Pmd = 20;
    v.lfo1Amd = 40;
    v.lfo2Speed = 60;
    v.lfo2FilterDepth = 50;
    v.cutoff = 90;
    v.resonance = 40;
    for (size_t k = 0; k < 4; ++k)
    {
        auto& op = v.ops[k];
        op.level = 90 - 10 * (int) k;
        op.coarse = (int) k + 1;
        op.pitchMod = 5;
        op.ampMod = 4;
        op.form = (int) k * 2;
        auto& noise = v.nops[k];
        noise.level = 85;
        noise.bandwidth = 20 + 10 * (int) k;
        noise.mode = (int) k % 3;
        noise.ampMod = 6;
    }
    v.ops[4].level = 80;
    v.ops[4].form = 7; // formant, from the sequence
    v.ops[4].fseq = true;
    v.ops[4].fseqTrack = 1;
    v.nops[4].fseq = true;
    v.nops[4].level = 80;

    // As a state or a bulk carries it: the FS1R codes round the frequencies.
    p.fseqData = qx::fs::fseqFromBase64 (qx::fs::fseqToBase64 (testSequence ("Busy", 80, 10, 60)));
    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
             { "fseq", 1.0f }, { "fseq_loop", 2.0f }, { "filter", 1.0f }, { "porta", 1.0f }, { "porta_mode", 1.0f },
             { "porta_time", 30.0f }, { "ins_type", fx.insertion }, { "ins_amount", 0.6f }, { "ins_mix", 0.8f },
             { "var_type", fx.variation }, { "var_send", 0.5f }, { "var_rate", 0.7f }, { "rev_type", 6.0f },
             { "rev_send", 0.4f }, { "at_dest", 10.0f }, { "at_depth", 40.0f } })
        p.params.set (id, value);
    return p;
}

// The MIDI of block b (of 512 samples): a chord struck at block 0, the wheel,
// the bend and aftertouch moving, one note released and struck again, then
// everything released at block 8 so the tails follow.
inline juce::MidiBuffer busyMidi (int block)
{
    juce::MidiBuffer m;
    if (block == 0)
        for (int note : { 48, 55, 60, 64, 67 })
            m.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (70 + note % 40)), note);
    if (block >= 1 && block < 8)
    {
        m.addEvent (juce::MidiMessage::controllerEvent (1, 1, 15 * block), 100);
        m.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + 700 * block), 200);
        m.addEvent (juce::MidiMessage::channelPressureChange (1, 12 * block), 300);
    }
    if (block == 4)
    {
        m.addEvent (juce::MidiMessage::noteOff (1, 64), 10);
        m.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 90), 400);
    }
    if (block == 8)
        for (int note : { 48, 55, 60, 67, 72 })
            m.addEvent (juce::MidiMessage::noteOff (1, note), 0);
    return m;
}

inline constexpr int busyBlocks = 24;
inline constexpr int busyBlockSize = 512;

} // namespace vorel::test
