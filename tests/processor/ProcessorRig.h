#pragma once

#include "processor/VORELProcessor.h"
#include "support/BufferMeasures.h"
#include "support/IsolatedConfig.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// A prepared processor driven the way a host drives it: blocks of audio with
// MIDI at sample positions, keeping what each block wrote.

namespace vorel::test
{

struct ProcessorRig
{
    explicit ProcessorRig (int blockSize = 512, double sampleRate = 48000.0)
        : block (blockSize)
    {
        processor->prepareToPlay (sampleRate, blockSize);
        // The default voice with no sequence, whatever program 0 holds.
        processor->loadPresetData (qx::fs::Preset {});
        // Effects with long tails would blur where sound starts and stops.
        set ("rev_send", 0.0f);
        set ("var_send", 0.0f);
        // Takes the reset that loading pushed, as a host's first block would.
        process();
    }

    std::unique_ptr<VORELProcessor> processor = std::make_unique<VORELProcessor>();
    int block;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;

    VORELProcessor& p() { return *processor; }

    void set (const char* id, float value) { processor->setValue (id, value); }
    float value (const char* id) { return processor->apvts.getRawParameterValue (id)->load(); }

    void noteOn (int note, int at = 0, int velocity = 100)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), at);
    }
    void noteOff (int note, int at = 0) { midi.addEvent (juce::MidiMessage::noteOff (1, note), at); }
    void cc (int number, int value, int at = 0) { midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), at); }

    // One block of n samples (the rig's block size by default) with the MIDI
    // added since the last one.
    const juce::AudioBuffer<float>& process (int n = -1, int channels = 2)
    {
        buffer.setSize (channels, n < 0 ? block : n, false, false, true);
        buffer.clear();
        processor->processBlock (buffer, midi);
        midi.clear();
        return buffer;
    }

    const juce::AudioBuffer<float>& bypass()
    {
        buffer.setSize (2, block, false, false, true);
        processor->processBlockBypassed (buffer, midi);
        midi.clear();
        return buffer;
    }
};

} // namespace vorel::test
