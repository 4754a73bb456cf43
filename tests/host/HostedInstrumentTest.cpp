#include "core/model/HostParams.h"
#include "host/HostedPlugin.h"
#include "processor/VORELProcessor.h"
#include "support/BufferMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace vorel::test;

namespace
{

std::unique_ptr<juce::AudioPluginInstance> load()
{
    auto plugin = loadVorel (48000.0, 512);
    EXPECT_NE (plugin, nullptr) << "could not load " << VOREL_VST3_PATH;
    if (plugin != nullptr)
    {
        // Effects with long tails would blur where sound starts and stops.
        for (const char* id : { "rev_send", "var_send" })
            parameterById (*plugin, id)->setValueNotifyingHost (0.0f);
        render (*plugin, {});
    }
    return plugin;
}

juce::MidiBuffer noteOn (int note, int at)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), at);
    return midi;
}

// A second instance of the plug-in opened from a state, as a host reopens a
// project: it must hold every parameter at the value the first held.
std::unique_ptr<juce::AudioPluginInstance> reopenWithSameValues (juce::AudioPluginInstance& saved,
                                                                 const juce::MemoryBlock& state)
{
    auto reopened = loadVorel();
    EXPECT_NE (reopened, nullptr);
    if (reopened == nullptr)
        return reopened;
    reopened->setStateInformation (state.getData(), (int) state.getSize());
    for (const auto& row : qx::fs::hostParams())
        EXPECT_NEAR (parameterById (*reopened, row.id)->getValue(), parameterById (saved, row.id)->getValue(), 1e-6f)
            << row.id;
    return reopened;
}

} // namespace

TEST (HostedInstrument, NameBusesAndLayouts)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "VOREL");
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 12.0);

    EXPECT_FALSE (setOutput (*plugin, juce::AudioChannelSet::create5point1()));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (setOutput (*plugin, juce::AudioChannelSet::mono()));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 1);
    EXPECT_TRUE (setOutput (*plugin, juce::AudioChannelSet::stereo()));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST (HostedInstrument, TheParameterTableAsTheHostSeesIt)
{
    auto plugin = loadVorel();
    ASSERT_NE (plugin, nullptr);
    const auto own = ownParameters (*plugin);
    const auto& rows = qx::fs::hostParams();
    ASSERT_EQ (own.size(), (int) rows.size());

    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (own[(int) i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), vst3IdOf (rows[i].id)) << rows[i].id;
        EXPECT_EQ (p->getName (64), rows[i].name) << rows[i].id;
        EXPECT_TRUE (p->isAutomatable()) << rows[i].id;
        // A row with integer steps shows them, so a host stores and
        // automates whole steps rather than values the instrument rounds.
        EXPECT_EQ (p->isDiscrete(), rows[i].steps >= 1) << rows[i].id;
        if (rows[i].steps >= 1)
        {
            EXPECT_EQ (p->getNumSteps(), rows[i].steps) << rows[i].id;
        }
        // The default is the table's, shown as the table shows it (program 0
        // may have moved the current value away from it).
        EXPECT_EQ (p->getText (p->getDefaultValue(), 64), qx::fs::formatHost (rows[i], rows[i].def)) << rows[i].id;
    }

    struct Case
    {
        const char* id;
        float normalised;
        const char* text;
    };
    const Case cases[] = {
        { "filter", 0.0f, "Off" }, { "filter", 1.0f, "On" },        { "pan", 0.0f, "L63" },
        { "pan", 0.5f, "C" },      { "note_shift", 0.75f, "+12 st" }, { "output", 0.0f, "-24.0 dB" },
        { "rev_type", 1.0f, "Canyon" }, { "voices", 15.0f / 31.0f, "16" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parameterById (*plugin, c.id)->getText (c.normalised, 64), c.text) << c.id << " " << c.normalised;

    for (const auto& [id, text] : { std::pair { "voices", "16" }, { "porta_time", "40" }, { "vel_depth", "64" } })
    {
        auto* p = parameterById (*plugin, id);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 64), text) << id;
    }
}

TEST (HostedInstrument, ANoteSoundsFromItsSampleOn)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto out = render (*plugin, noteOn (60, 100));

    EXPECT_EQ (peak (out, 0, 100), 0.0f);
    EXPECT_LE (peak (out, 100, 101), 1e-3f); // phase 0, envelope starting at 0
    EXPECT_GT (peak (out, 101, 104), 0.0f);
    // Well above silence (-50 dBFS), whatever level the first program is voiced at.
    EXPECT_GT (rms (out, 100), 3e-3);
}

TEST (HostedInstrument, ControllerSevenAtZeroSilencesFromTheNextBlock)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    render (*plugin, noteOn (60, 0));

    juce::MidiBuffer volumeOff;
    volumeOff.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), 0);
    const auto same = render (*plugin, volumeOff);
    // The block that carries it still sounds, well above silence (-50 dBFS)
    // whatever level the first program is voiced at.
    EXPECT_GT (rms (same), 3e-3);

    // What is left is the output stage's high-pass letting go: a slow swing
    // below the audio band, with no step of the note in it, that dies away.
    const auto next = render (*plugin, {});
    EXPECT_LT (largestStep (next), 0.05f * largestStep (same));
    for (int b = 0; b < 30; ++b)
        render (*plugin, {});
    EXPECT_LT (peak (render (*plugin, {})), 1e-4f);
}

// All Sound Off from the host in the middle of a block, as a panic button
// sends it, on the program where a cut made the largest step (0.47 of full
// scale): the voices fade out within 5 ms, with no step larger than the
// held sound makes.
TEST (HostedInstrument, AllSoundOffFadesOutWithoutAStep)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    VORELProcessor reference;
    int program = 0;
    while (program < reference.getNumPrograms() && reference.programs[(size_t) program].name != "Uno Dos Tres")
        ++program;
    ASSERT_LT (program, plugin->getNumPrograms());
    // Off the plug-in's message thread the change is carried out on a thread
    // of its own, as late as a busy machine runs it; a state read finishes it.
    plugin->setCurrentProgram (program);
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    render (*plugin, {});
    for (const char* id : { "rev_send", "var_send" })
        parameterById (*plugin, id)->setValueNotifyingHost (0.0f);

    // The panic falls in the loudest moment of "dos", the word held since block 62.
    constexpr int block = 512, word = 62, held = 73, panicAt = 200, after = 4;
    juce::AudioBuffer<float> take (2, (held + after) * block);
    for (int b = 0; b < held + after; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi = noteOn (57, 0);
        if (b == held)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 120, 0), panicAt);
        const auto out = render (*plugin, midi);
        for (int ch = 0; ch < 2; ++ch)
            take.copyFrom (ch, b * block, out, std::min (ch, out.getNumChannels() - 1), 0, block);
    }
    const int at = held * block + panicAt, steadyFrom = word * block;
    ASSERT_GT (rms (take, at - 480, at), 0.1) << "the word sounds";
    EXPECT_LT (largestStep (take, at - 1, take.getNumSamples()), largestStep (take, steadyFrom, at));
    EXPECT_LT (peak (take, at + 240, take.getNumSamples()), 1e-3f) << "silent 5 ms later";
}

TEST (HostedInstrument, MonoOutputIsTheAverageOfLeftAndRight)
{
    auto stereo = load();
    auto mono = load();
    ASSERT_NE (stereo, nullptr);
    ASSERT_NE (mono, nullptr);
    ASSERT_TRUE (setOutput (*mono, juce::AudioChannelSet::mono()));

    for (auto* p : { stereo.get(), mono.get() })
        parameterById (*p, "pan")->setValueNotifyingHost (0.2f);
    render (*stereo, {});
    render (*mono, {});

    for (int block = 0; block < 4; ++block)
    {
        const auto midi = block == 0 ? noteOn (64, 30) : juce::MidiBuffer();
        const auto s = render (*stereo, midi);
        const auto m = render (*mono, midi);
        ASSERT_EQ (m.getNumChannels(), 1);
        for (int i = 0; i < s.getNumSamples(); ++i)
            ASSERT_NEAR (m.getSample (0, i), 0.5f * (s.getSample (0, i) + s.getSample (1, i)), 1e-6f) << i;
    }
}

TEST (HostedInstrument, AChordIsFiniteAndAtASensibleLevel)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    juce::MidiBuffer chord;
    for (int note : { 48, 55, 60, 64, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);

    double sum = 0.0;
    float top = 0.0f;
    const int blocks = 94; // about a second
    for (int b = 0; b < blocks; ++b)
    {
        const auto out = render (*plugin, b == 0 ? chord : juce::MidiBuffer());
        ASSERT_TRUE (allFinite (out)) << b;
        sum += rms (out) * rms (out);
        top = std::max (top, peak (out));
    }
    const double levelDb = 10.0 * std::log10 (sum / blocks);
    EXPECT_GT (levelDb, -40.0);
    EXPECT_LT (levelDb, -3.0);
    EXPECT_LE (top, 1.0f);
}

TEST (HostedInstrument, StateRestoresParametersAndSoundInANewInstance)
{
    auto source = load();
    ASSERT_NE (source, nullptr);
    // Values that lie on the parameters' steps and survive the trip through
    // their own units exactly, so both instances hold the same numbers.
    const std::pair<const char*, float> changes[] = {
        { "volume", 0.5f },   { "pan", 0.75f },     { "cutoff", 40.0f / 127.0f }, { "mono", 1.0f },
        { "ins_type", 0.5f }, { "var_send", 0.25f }, { "rev_time", 0.875f },        { "rev_send", 0.5f },
        { "output", 0.5f },   { "lfo1_pmd", 100.0f / 127.0f },
    };
    for (const auto& [id, value] : changes)
        parameterById (*source, id)->setValueNotifyingHost (value);
    render (*source, {});

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto target = reopenWithSameValues (*source, state);
    ASSERT_NE (target, nullptr);

    // The effects' LFO phases and delay positions run on from preparation, so
    // the target renders as many silent blocks as the source did.
    render (*target, {});
    render (*target, {});
    for (int block = 0; block < 8; ++block)
    {
        const auto midi = block == 0 ? noteOn (57, 17) : juce::MidiBuffer();
        const auto a = render (*source, midi);
        const auto b = render (*target, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block " << block << " sample " << i;
    }
}

// A program the host chooses (its program parameter, as a preset menu or
// automation does) reaches the host's view of the parameters before the host
// reads the state, even with no block between (a block tells a host itself,
// which Ardour's test shows; this host does not read what a block says): a
// host never stores the last program's values beside the new program's state.
TEST (HostedInstrument, TheHostHoldsAProgramsValuesWhenItReadsTheState)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_GT (plugin->getNumPrograms(), 13);

    // How many part parameters the host holds at other values than the
    // program's own.
    const auto differing = [&plugin] (int program) {
        VORELProcessor reference;
        reference.setCurrentProgram (program);
        int differ = 0;
        for (const auto& row : qx::fs::hostParams())
            if (! row.global
                && std::abs (parameterById (*plugin, row.id)->getValue() - reference.apvts.getParameter (row.id)->getValue())
                       > 1e-6f)
                ++differ;
        return differ;
    };

    plugin->setCurrentProgram (3);
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    EXPECT_EQ (differing (3), 0) << "after reading the state";

    // The host's blocks run on an audio thread of their own.
    std::thread ([&] { render (*plugin, {}); }).join();
    plugin->setCurrentProgram (13);
    plugin->getStateInformation (state);
    EXPECT_EQ (differing (13), 0) << "again, a block after the last";

    // The state holds what the host holds.
    plugin->setCurrentProgram (20);
    plugin->getStateInformation (state);
    EXPECT_NE (reopenWithSameValues (*plugin, state), nullptr);
}
