#include "PresetRender.h"

#include "core/model/JsonParse.h"
#include "core/preset/PresetJson.h"
#include "tests/support/DemoRender.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace qx::fs::factory
{

vorel::test::DemoTake renderPresetFile (const juce::File& presetFile, int velocity)
{
    const auto json = json::parse (presetFile.loadFileAsString());
    VORELProcessor processor;
    processor.prepareToPlay (renderRate, vorel::test::demoBlock);
    processor.loadPresetData (presetFromJson (json));
    return vorel::test::renderDemo (processor, vorel::test::presetDemo (json), renderRate, velocity);
}

bool writeWav (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          (unsigned) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

} // namespace qx::fs::factory
