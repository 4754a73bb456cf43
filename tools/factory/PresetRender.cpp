#include "PresetRender.h"

#include "core/engine/ControllerAmounts.h"
#include "core/model/JsonParse.h"
#include "core/preset/PresetJson.h"
#include "tests/support/DemoMeasures.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace qx::fs::factory
{

PresetTake renderPresetFile (const juce::File& presetFile, int velocity, bool findClicks)
{
    const auto json = json::parse (presetFile.loadFileAsString());
    VORELProcessor processor;
    processor.prepareToPlay (renderRate, vorel::test::demoBlock);
    processor.loadPresetData (presetFromJson (json));
    const auto demo = vorel::test::presetDemo (json);
    PresetTake played { vorel::test::renderDemo (processor, demo, renderRate, velocity) };
    if (findClicks)
        played.noteStepShare = vorel::test::largestNoteStartStep (processor, demo, played.take, renderRate, velocity);
    return played;
}

vorel::test::DemoTake renderSpokenPhrase (const juce::File& presetFile, bool dry)
{
    VORELProcessor processor;
    processor.prepareToPlay (renderRate, vorel::test::demoBlock);
    processor.loadPresetData (presetFromJson (json::parse (presetFile.loadFileAsString())));
    if (dry)
        for (const auto* id : { "ins_type", "var_type", "rev_type" })
            processor.setValue (id, 0.0f);
    const auto [note, frames] = processor.readCurrentFseq ([] (const FseqData& seq, const juce::String&) {
        return std::pair { seq.noteAssign, (int) seq.frames.size() };
    });
    if (frames == 0)
        return {};
    // The sequence at 126 frames per second, and a little more so its last
    // frame sounds before the release.
    const int sequenceMs = frames * 1000 / 126;
    vorel::test::Demo phrase { { { { note }, sequenceMs + 100 } }, {} };
    // A preset whose wheel scrubs the sequence holds its first frame while
    // the wheel rests: the wheel then goes from rest to full over the
    // sequence's own length, so the words pass at their own speed.
    if ((int) processor.apvts.getRawParameterValue ("mw_dest")->load() == destFormantScratch)
        phrase.moves.push_back ({ 1, 127, 0, sequenceMs });
    return vorel::test::renderDemo (processor, phrase, renderRate);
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
