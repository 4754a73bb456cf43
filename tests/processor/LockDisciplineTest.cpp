// A host may call state and program functions on a thread of its own while
// holding one of its locks, the same lock its parameter listener takes. If
// the processor held its message-data lock while telling the host about a
// parameter (or while running an editor callback), the two threads could
// wait for each other forever. So every host and editor call must find the
// lock free; and changes from two threads at once must never leave one
// program's voice under another's name or number.
#include "LockProbe.h"
#include "core/fs1r/FseqCodec.h"
#include "core/preset/PresetJson.h"
#include "processor/VORELProcessor.h"
#include "support/IsolatedConfig.h"
#include "support/MessageLoop.h"
#include "support/SyntheticVoice.h"
#include "support/SyxFixtures.h"
#include "support/TestSequences.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace vorel::test;

namespace
{

// Stands in for a host and an editor: every parameter change, processor
// change and notification checks that the lock is free.
struct LockWatch : juce::AudioProcessorListener
{
    explicit LockWatch (VORELProcessor& processor)
        : p (processor)
    {
        p.addListener (this);
        for (auto* callback : { &p.onPresetLoaded, &p.onVoiceChanged, &p.onFseqChanged, &p.onStatus })
            *callback = [this] { check ("a notification"); };
    }

    ~LockWatch() override { p.removeListener (this); }

    void check (const std::string& what)
    {
        ++calls;
        if (! lockIsFreeForOtherThreads (p))
            heldDuring.push_back (what);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        check ("parameter " + std::to_string (index));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { check ("a processor change"); }

    VORELProcessor& p;
    int calls = 0;
    std::vector<std::string> heldDuring;
};

qx::fs::Preset presetWithOwnSequence (const juce::String& name, int algorithm)
{
    qx::fs::Preset preset;
    preset.name = name;
    preset.voice.name = name.toStdString();
    preset.voice.algorithm = algorithm;
    // As a preset file or a state carries it: the FS1R codes round the frequencies.
    preset.fseqData = qx::fs::fseqFromBase64 (qx::fs::fseqToBase64 (testSequence (name.toStdString(), 40 + algorithm, 5, 30)));
    preset.params.set ("cutoff", 20 + algorithm);
    preset.params.set ("fseq_lp_start", 4 + algorithm);
    return preset;
}

} // namespace

TEST (LockDiscipline, NoHostOrEditorCallRunsWhileTheMessageDataLockIsHeld)
{
    qx::fs::test::TempFolder temp;
    VORELProcessor p;
    p.programs = { { "A", "User", qx::fs::presetToJson (presetWithOwnSequence ("A", 3)), false, {} },
                   { "B", "User", qx::fs::presetToJson (presetWithOwnSequence ("B", 9)), false, {} } };
    juce::MemoryBlock state;
    p.getStateInformation (state);

    const auto syx = temp.write ("bank.syx", syxtest::concat ({ syxtest::voiceBulk (syxtest::voice (1)),
                                                               syxtest::fseqBulk (testSequence ("Imp", 20, 2, 9)) }));
    const auto wav = temp.dir.getChildFile ("take.wav");
    {
        const auto samples = testsignal::vowel (44100, 1.0, 150, { { 730, 90 }, { 1090, 110 } });
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (wav), 44100, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        const float* channels[] = { samples.data() };
        ASSERT_TRUE (writer->writeFromFloatArrays (channels, 1, (int) samples.size()));
    }

    const std::pair<const char*, std::function<void()>> entries[] = {
        { "loadPresetData", [&] { p.loadPresetData (presetWithOwnSequence ("C", 20)); } },
        { "setCurrentProgram", [&] { p.setCurrentProgram (1); } },
        { "selectProgram", [&] { p.selectProgram (0); } },
        { "setStateInformation", [&] { p.setStateInformation (state.getData(), (int) state.getSize()); } },
        { "setFseq", [&] { p.setFseq (testSequence ("Own", 30, 4, 20), {}); } },
        { "setFseqFromLibrary", [&] {
              p.fseqLibrary = { testSequence ("Lib", 30) };
              p.setFseqFromLibrary (0);
          } },
        { "importSyx", [&] { p.importSyx (syx); } },
        { "editVoiceWith", [&] { p.editVoiceWith ([] (qx::fs::VoiceData& v) { return ++v.feedback > 0; }); } },
        { "loadVoice", [&] { p.loadVoice (syxtest::voice (4)); } },
        { "commitVoiceEdit", [&] { p.commitVoiceEdit(); } },
        { "setStatus", [&] { p.setStatus ("Hello"); } },
        { "selectSavedUserPreset", [&] { p.selectSavedUserPreset (temp.dir.getChildFile ("x.json"), "X", "X"); } },
        { "the analysis and its completion", [&] {
              p.analyzeAudioAsync (wav);
              EXPECT_TRUE (vorel::test::waitUntil ([&] { return ! p.analyzing.load(); }, 60000));
          } },
    };

    for (const auto& [what, call] : entries)
    {
        LockWatch watch (p);
        call();
        EXPECT_GT (watch.calls, 0) << what << " told nobody anything";
        EXPECT_TRUE (watch.heldDuring.empty()) << what << " held the lock during " << watch.heldDuring.size()
                                               << " calls, the first " << watch.heldDuring.front();
    }
}

TEST (LockDiscipline, ProgramChangesAndRestoresFromTwoThreadsLeaveOneWholeProgram)
{
    VORELProcessor p;
    const qx::fs::Preset presets[] = { presetWithOwnSequence ("A", 3), presetWithOwnSequence ("B", 9) };
    p.programs = { { "A", "User", qx::fs::presetToJson (presets[0]), false, {} },
                   { "B", "User", qx::fs::presetToJson (presets[1]), false, {} } };
    p.setCurrentProgram (1);
    juce::MemoryBlock stateOfB;
    p.getStateInformation (stateOfB);

    std::atomic<bool> go { false };
    std::thread host ([&] {
        while (! go.load()) {}
        for (int i = 0; i < 200; ++i)
        {
            if (i % 3 == 0)
                p.setStateInformation (stateOfB.getData(), (int) stateOfB.getSize());
            else
                p.setCurrentProgram (i % 2);
        }
    });
    go = true;
    for (int i = 0; i < 200; ++i)
    {
        p.setCurrentProgram ((i + 1) % 2);
        p.readEditVoice ([] (const qx::fs::VoiceData& v) { return v.algorithm; });
    }
    host.join();
    // The host thread's program changes are carried out on a thread of their
    // own; a state read would wait for the last.
    p.completeProgramChange();

    // Whichever came last, its number, name, voice and sequence belong together.
    const int program = p.getCurrentProgram();
    ASSERT_TRUE (program == 0 || program == 1);
    const auto& expected = presets[program];
    EXPECT_EQ (p.getPresetName(), expected.name);
    EXPECT_EQ (p.copyEditVoice(), expected.voice);
    EXPECT_EQ (p.copyCurrentFseq(), expected.fseqData);
    // And so do its parameters, both as they are set and as the audio thread reads them.
    for (const char* id : { "cutoff", "fseq_lp_start", "fseq_lp_end" })
    {
        auto* param = p.apvts.getParameter (id);
        const float value = param->convertFrom0to1 (param->getValue());
        EXPECT_EQ (value, p.apvts.getRawParameterValue (id)->load()) << id;
        if (const auto* wanted = expected.params.getVarPointer (id))
            EXPECT_EQ (value, (float) (double) *wanted) << id;
    }
    EXPECT_EQ (p.apvts.getRawParameterValue ("fseq_lp_end")->load(), (float) expected.fseqData.loopEnd);
}
