#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorel::test;

namespace
{

// Index of the first sample of channel 0 that is not exactly 0, or the length.
int firstSound (const juce::AudioBuffer<float>& b, int from = 0)
{
    for (int i = from; i < b.getNumSamples(); ++i)
        if (b.getSample (0, i) != 0.0f)
            return i;
    return b.getNumSamples();
}

// A note starts at phase 0 with its envelope at 0, so its very first sample
// may be exactly 0: a note at sample k sounds from k or k + 1.
void expectStartsAt (const juce::AudioBuffer<float>& b, int k)
{
    const int first = firstSound (b);
    EXPECT_GE (first, k);
    EXPECT_LE (first, k + 1);
}

// After the volume went to 0 only the output stage's high-pass is left,
// letting go of what it held: a slow swing below the audio band with no new
// sound in it, whose steps from one sample to the next are tiny beside those
// of a note.
bool onlyLetsGo (const juce::AudioBuffer<float>& b, const juce::AudioBuffer<float>& sounding, int soundingFrom)
{
    return largestStep (b) < 0.05f * largestStep (sounding, soundingFrom);
}

} // namespace

TEST (BlockProcessing, NotesStartAtTheirSampleAndEventsAtTheBlockEndWaitForTheNext)
{
    ProcessorRig rig;
    rig.noteOn (60, 100);
    rig.noteOn (64, 100); // same position: both before the segment that starts there
    expectStartsAt (rig.process(), 100);
    EXPECT_EQ (rig.p().activeVoices.load(), 2);

    // An event at the block's length or beyond is handled after its last sample.
    ProcessorRig late;
    late.noteOn (60, 512);
    EXPECT_EQ (peak (late.process()), 0.0f);
    expectStartsAt (late.process(), 0);
}

TEST (BlockProcessing, MappedControllersSetParametersForTheNextBlock)
{
    ProcessorRig rig;
    rig.noteOn (60);
    rig.process();

    rig.cc (7, 127, 10);
    rig.cc (73, 0, 20);
    rig.cc (1, 127, 30); // the modulation wheel is not mapped: it reaches the engine
    rig.process();
    EXPECT_FLOAT_EQ (rig.value ("volume"), 1.0f);
    EXPECT_FLOAT_EQ (rig.value ("attack"), -64.0f);
    EXPECT_FLOAT_EQ (rig.p().synth.engine.modWheel, 1.0f);

    // Volume 0 arrives in the middle of a block: that block still sounds, the
    // next one is silent but for the output stage letting go.
    rig.cc (7, 0, 256);
    const auto during = rig.process();
    EXPECT_GT (rms (during, 256), 1e-2);
    EXPECT_FALSE (onlyLetsGo (during, during, 0));
    EXPECT_TRUE (onlyLetsGo (rig.process(), during, 0));
}

TEST (BlockProcessing, MonoOutputCarriesTheAverageOfBothSides)
{
    ProcessorRig stereo, mono;
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (mono.p().setBusesLayout (layout));
    for (auto* rig : { &stereo, &mono })
    {
        rig->set ("pan", -1.0f);
        rig->noteOn (60);
    }
    const auto s = stereo.process();
    const auto m = mono.process (512, 1);
    ASSERT_GT (rms (s), 1e-3);
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (m.getSample (0, i), 0.5f * (s.getSample (0, i) + s.getSample (1, i)), 1e-6f) << i;
}

TEST (BlockProcessing, ANonFiniteBlockIsSilencedAndEverythingStops)
{
    ProcessorRig rig;
    rig.noteOn (60);
    rig.process();
    // The engine guards its own arithmetic, so break a voice from outside,
    // as a fault anywhere in the chain would.
    rig.p().synth.engine.voices[0].gain[0] = std::numeric_limits<float>::quiet_NaN();
    const auto& broken = rig.process();
    EXPECT_TRUE (allFinite (broken));
    EXPECT_EQ (peak (broken), 0.0f);
    EXPECT_EQ (rig.p().activeVoices.load(), 0);

    EXPECT_EQ (peak (rig.process()), 0.0f); // the next block starts from silence
}

// Switched off, nothing is heard and nothing shows as playing: no level,
// no voice, no lit key; the note still runs, and sounds when switched on.
TEST (BlockProcessing, PowerOffSilencesTheOutputAndEverythingThatShowsPlaying)
{
    ProcessorRig rig;
    rig.p().powerOn = false;
    rig.noteOn (60);
    EXPECT_EQ (peak (rig.process()), 0.0f);
    EXPECT_EQ (rig.p().activeVoices.load(), 0);
    EXPECT_FALSE (rig.p().keysDown[60].load());
    for (const auto& level : rig.p().opLevels)
        ASSERT_EQ (level.load(), 0.0f);
    for (const auto& s : rig.p().scopeBuffer)
        ASSERT_EQ (s.load(), 0.0f);

    rig.p().powerOn = true;
    EXPECT_GT (rms (rig.process()), 1e-3);
    EXPECT_EQ (rig.p().activeVoices.load(), 1);
    EXPECT_TRUE (rig.p().keysDown[60].load());
    EXPECT_GT (rig.p().opLevels[0].load(), 0.0f);
}

TEST (BlockProcessing, PublishesScopeKeysVoicesAndLoad)
{
    ProcessorRig rig; // has processed one block
    rig.noteOn (60);
    const auto& out = rig.process();
    auto& p = rig.p();

    EXPECT_EQ (p.scopeWritePos.load(), 1024);
    for (int i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ (p.scopeBuffer[(size_t) (512 + i)].load(), 0.5f * (out.getSample (0, i) + out.getSample (1, i)));
    EXPECT_TRUE (p.keysDown[60].load());
    EXPECT_FALSE (p.keysDown[61].load());
    EXPECT_TRUE (p.midiActivity.exchange (false));
    EXPECT_EQ (p.fseqPosition.load(), -1.0f); // no sequence runs
    EXPECT_GT (p.cpuLoad.load(), 0.0f);
    EXPECT_LT (p.cpuLoad.load(), 1.0f);

    for (int b = 0; b < 8; ++b)
        rig.process();
    EXPECT_EQ (p.scopeWritePos.load(), (10 * 512) % VORELProcessor::scopeSize);
    EXPECT_FALSE (p.midiActivity.load()); // blocks without MIDI leave it alone

    rig.noteOff (60);
    rig.process();
    EXPECT_FALSE (p.keysDown[60].load());
}

TEST (BlockProcessing, ALongerHostBlockGrowsTheScratchAndRendersWhole)
{
    ProcessorRig rig;
    rig.noteOn (60, 3000);
    const auto& out = rig.process (4096);
    expectStartsAt (out, 3000);
    EXPECT_GT (rms (out, 3000), 1e-3);
    EXPECT_GE (rig.p().blockOutL.size(), 4096u);

    rig.process (100);
    EXPECT_GE (rig.p().blockOutL.size(), 4096u); // never shrinks
}

TEST (BlockProcessing, BypassReleasesNotesOnceAndKeepsDrainingEditorEvents)
{
    ProcessorRig rig;
    rig.noteOn (60);
    rig.process();
    auto& engine = rig.p().synth.engine;

    EXPECT_EQ (peak (rig.bypass()), 0.0f);
    EXPECT_FALSE (engine.voices[0].gate);
    EXPECT_TRUE (rig.p().wasBypassed);

    // Notes started on the keyboard strip while bypassed are not released by
    // the later bypassed blocks.
    rig.p().pushUiEvent (VORELProcessor::UiEvent::noteOn, 72, 100);
    rig.bypass();
    int held = 0;
    for (const auto& v : engine.voices)
        held += v.active && v.gate ? 1 : 0;
    EXPECT_EQ (held, 1);

    // Far more events than the ring holds, spread over bypassed blocks: none
    // are left waiting, so a note pushed afterwards is not dropped.
    for (int round = 0; round < 4; ++round)
    {
        for (int i = 0; i < 200; ++i)
            rig.p().pushUiEvent (0, 0, 0);
        rig.bypass();
    }
    rig.p().pushUiEvent (VORELProcessor::UiEvent::reset, 0, 100);
    rig.p().pushUiEvent (VORELProcessor::UiEvent::noteOn, 48, 100);
    rig.process();
    EXPECT_FALSE (rig.p().wasBypassed);
    EXPECT_TRUE (rig.p().keysDown[48].load());
    EXPECT_FALSE (rig.p().keysDown[72].load());
}

// Some hosts send blocks, empty or short, before they prepare the instrument:
// those are silent, and preparing afterwards plays as usual.
TEST (BlockProcessing, BlocksBeforePrepareAreSilent)
{
    VORELProcessor p;
    for (int n : { 0, 1, 32, 512, 4096 })
    {
        juce::AudioBuffer<float> buffer (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, 0.5f); // whatever the host left there
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 10), 0);
        p.processBlock (buffer, midi);
        EXPECT_EQ (peak (buffer), 0.0f) << n;
        EXPECT_TRUE (midi.isEmpty()) << n;
        p.processBlockBypassed (buffer, midi);
        EXPECT_EQ (peak (buffer), 0.0f) << n;
    }

    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    EXPECT_GT (rms (buffer), 1e-3);
}
