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
    const auto preset = json::parse (presetFile.loadFileAsString());
    processor.loadPresetData (presetFromJson (preset));

    KeyboardReport report;
    report.chords = hardChords (processor, renderRate);
    for (size_t k = 0; k < keyboardNotes.size(); ++k)
    {
        const auto note = renderShort (processor, singleNote (keyboardNotes[k]), renderRate);
        report.noteLufs[k] = integratedLoudness (note.audio, renderRate);
        if (k + 1 == keyboardNotes.size())
            report.subsonicDb = subsonicDb (note.audio, renderRate);
    }
    report.velocitySpanDb = velocitySpanDb (processor, presetDemo (preset), renderRate);
    return report;
}

juce::String keyboardLine (const KeyboardReport& report, double demoLufs)
{
    juce::String line;
    line << "chords held " << vorel::test::chordHeldMs / 1000 << " s at velocity " << vorel::test::chordVelocity
         << ", peaks before the limiter:";
    for (const auto& chord : report.chords)
        line << "\n      " << vorel::test::chordName (chord.shape, chord.root) << ": "
             << (chord.finite ? juce::String (chord.peakDb, 2) + " dBFS" : juce::String ("not finite"));
    line << "\n    single notes against the demo:";
    for (size_t k = 0; k < report.noteLufs.size(); ++k)
        line << " " << vorel::test::keyboardNotes[k] << " " << juce::String (report.noteLufs[k] - demoLufs, 1) << " dB";
    line << "; below 20 Hz at " << vorel::test::keyboardNotes.back() << ": " << juce::String (report.subsonicDb, 1)
         << " dB\n    velocity span " << vorel::test::softVelocity << " to " << vorel::test::hardVelocity << ": "
         << juce::String (report.velocitySpanDb, 1) << " dB";
    return line;
}

} // namespace qx::fs::factory
