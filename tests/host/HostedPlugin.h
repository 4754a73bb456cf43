#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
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

} // namespace vorel::test
