#pragma once

#include "support/IsolatedConfig.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <algorithm>
#include <memory>

// Loads the built VST3 bundle through JUCE's own plugin hosting, the way a DAW
// does, and renders blocks from it.
namespace vorel::test
{

inline std::unique_ptr<juce::AudioPluginInstance> loadVorel (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat vst3;
    vst3.findAllTypesForFile (found, VOREL_VST3_PATH);
    if (found.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
    if (instance != nullptr)
        instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

// Host-added parameters (JUCE's VST3 hosting exposes ~2000 MIDI-CC proxies,
// plus Bypass and Program) are not the instrument's own.
inline juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    for (auto* p : plugin.getParameters())
    {
        const auto name = p->getName (64);
        if (name.startsWith ("MIDI CC ") || name == "Bypass" || name == "Program")
            continue;
        result.add (p);
    }
    return result;
}

// The id a VST3 host sees for one of our parameter ids: JUCE's wrapper
// hashes the id and clears the top bit.
inline juce::String vst3IdOf (const char* id)
{
    return juce::String ((juce::uint32) juce::String (id).hashCode() & 0x7fffffffu);
}

// One of the instrument's own parameters by its id, as the host sees it.
inline juce::AudioProcessorParameter* parameterById (juce::AudioPluginInstance& plugin, const char* id)
{
    const auto wanted = vst3IdOf (id);
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID() == wanted)
                return p;
    return nullptr;
}

// Switches the instance's output to another channel set; false when refused.
inline bool setOutput (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& set, double sampleRate = 48000.0,
                       int blockSize = 512)
{
    plugin.releaseResources();
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (set);
    const bool applied = plugin.setBusesLayout (layout);
    plugin.prepareToPlay (sampleRate, blockSize);
    return applied;
}

// One block of the instance's output channels, with the given MIDI.
inline juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, juce::MidiBuffer midi, int numSamples = 512)
{
    juce::AudioBuffer<float> buffer (std::max (1, plugin.getTotalNumOutputChannels()), numSamples);
    buffer.clear();
    plugin.processBlock (buffer, midi);
    return buffer;
}

} // namespace vorel::test
