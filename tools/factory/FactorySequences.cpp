#include "FactorySequences.h"

#include "PitchRepair.h"
#include "SpeechFit.h"
#include "core/fs1r/VowelSequence.h"
#include "processor/analysis/Analysis.h"
#include "processor/analysis/AudioFileInput.h"

namespace qx::fs::factory
{

const std::vector<SequenceItem>& sequenceItems()
{
    static const std::vector<SequenceItem> items {
        { "f01_vowels_aeiou", "Vowels AEIOU", 265, nullptr, { "aeiou", "130", 53 } },
        { "f02_vowels_high", "Vowels High", 265, nullptr, { "aeiou", "130", 53, 2 } },
        { "f03_ooh_aah", "Ooh Aah", 226, nullptr, { "ua", "130", 113 } },
        { "f04_ee_oh", "Ee Oh", 202, nullptr, { "io", "130", 101 } },
        // A sustained vowel longer than one letter can hold: the same letter twice.
        { "f05_choir_ah", "Choir Ah", 302, nullptr, { "aa", "150", 151, 1, 2 } },
        { "f06_choir_oo", "Choir Oo", 302, nullptr, { "uu", "150", 151, 2, 2 } },
        { "f07_hum_mm", "Hum Mm", 252, nullptr, { "m", "130", 252 } },
        { "f08_yah_yah", "Yah Yah", 192, "yah_yah", {} },
        { "f09_wah_wah", "Wah Wah", 160, nullptr, { "uaua", "110", 40 } },
        { "f10_robot_talk", "Robot Talk", 112, "robot_talk", {} },
        { "f11_whisper_hey", "Whisper Hey", 252, "whisper_hey", {} },
        { "f12_breathy_ah", "Breathy Ah", 189, nullptr, { "a", "130", 189, 1, 2 } },
        { "f13_quenloft", "Quenloft", 191, "quenloft", {} },
        { "f14_one_two", "One Two", 313, "one_two", {} },
        { "f15_formant", "Formant", 173, "formant", {} },
        { "f16_shoo_bee_doo", "Shoo Bee Doo", 239, "shoo_bee_doo", {} },
        { "f17_uno_dos_tres", "Uno Dos Tres", 278, "uno_dos_tres", {} },
        { "f18_yeah", "Yeah", 128, "yeah", {} },
        { "f19_synthesizer", "Synthesizer", 218, "synthesizer", {} },
        { "f20_la_la_la", "La La La", 176, "la_la_la", {} },
        { "f21_i_am_a_robot", "I Am A Robot", 239, "i_am_a_robot", {} },
    };
    return items;
}

namespace
{
    BuiltSequence fromVowels (const SequenceItem& item)
    {
        const auto& v = item.vowels;
        VowelFields fields;
        fields.vowels = v.letters;
        fields.pitchHz = v.pitchHz;
        // Exactly framesEach frames per letter once the generator rounds.
        fields.secondsEach = juce::String ((double) v.framesEach / 126.0, 6);
        fields.voiceItem = v.voiceItem;
        fields.breathItem = v.breathItem;

        BuiltSequence built;
        built.seq = vowelSequenceFromFields (fields).value_or (FseqData {});
        built.note = juce::String ("vowels \"") + v.letters + "\"";
        return built;
    }

    BuiltSequence fromRecording (const SequenceItem& item, const juce::File& recordings)
    {
        BuiltSequence built;
        const auto file = recordings.getChildFile (juce::String (item.recording) + ".wav");
        const auto recording = readRecording (file);
        if (! recording)
        {
            built.problem = "cannot read " + file.getFullPathName();
            return built;
        }

        const auto rate = (float) recording->sampleRate;
        const auto fitted = fitToFrames (recording->mono, rate, item.frames);
        built.note = juce::String (fitted.speechSeconds, 2) + " s of speech in "
                     + juce::String (fitted.totalSeconds, 2) + " s";
        if (! fitted.fits)
        {
            built.problem = "the speech does not fit: speak it faster";
            return built;
        }
        built.seq = analyze (fitted.samples, rate, item.name);
        const int repaired = repairPitchOutliers (built.seq);
        built.note << ", octave-slip repair re-pitched " << repaired << " frames";
        return built;
    }
} // namespace

BuiltSequence buildSequence (const SequenceItem& item, const juce::File& recordings)
{
    auto built = item.recording != nullptr ? fromRecording (item, recordings) : fromVowels (item);
    if (built.problem.isEmpty() && (int) built.seq.frames.size() != item.frames)
        built.problem = "made " + juce::String ((int) built.seq.frames.size()) + " frames instead of "
                        + juce::String (item.frames);
    built.seq.name = item.name;
    return built;
}

} // namespace qx::fs::factory
