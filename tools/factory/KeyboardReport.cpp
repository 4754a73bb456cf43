#include "KeyboardReport.h"

#include "PresetRender.h"
#include "core/model/JsonParse.h"
#include "core/preset/PresetJson.h"
#include "tests/support/DemoMeasures.h"
#include "tests/support/KeyboardTakes.h"
#include "tests/support/Loudness.h"

namespace qx::fs::factory
{

KeyboardReport measureKeyboard (const juce::File& presetFile)
{
    using namespace vorel::test;
    VORELProcessor processor;
    processor.prepareToPlay (renderRate, demoBlock);
    processor.loadPresetData (presetFromJson (json::parse (presetFile.loadFileAsString())));

    KeyboardReport report;
    const auto chord = renderShort (processor, closeChord(), renderRate);
    report.chordPeakDb = juce::Decibels::gainToDecibels ((double) peak (chord.audio), -200.0);
    report.chordLimiterDb = limiterReductionDb (chord.audio);
    for (size_t k = 0; k < keyboardNotes.size(); ++k)
    {
        const auto note = renderShort (processor, singleNote (keyboardNotes[k]), renderRate);
        report.noteLufs[k] = integratedLoudness (note.audio, renderRate);
        if (k + 1 == keyboardNotes.size())
            report.subsonicDb = subsonicDb (note.audio, renderRate);
    }
    return report;
}

juce::String keyboardLine (const KeyboardReport& report, double demoLufs)
{
    juce::String line;
    line << "close chord: peak " << juce::String (report.chordPeakDb, 1) << " dBFS, limiter "
         << juce::String (report.chordLimiterDb, 1) << " dB; single notes against the demo:";
    for (size_t k = 0; k < report.noteLufs.size(); ++k)
        line << " " << vorel::test::keyboardNotes[k] << " " << juce::String (report.noteLufs[k] - demoLufs, 1) << " dB";
    line << "; below 20 Hz at " << vorel::test::keyboardNotes.back() << ": " << juce::String (report.subsonicDb, 1) << " dB";
    return line;
}

} // namespace qx::fs::factory
