// Stored values however far out of range, through every reader the
// instrument has (preset JSON, the host's state, the voice bulk), must never
// make the audio thread compute undefined behaviour or non-finite sound.
// The sanitizer build turns any overflow here into a failure.
#include "core/fs1r/FseqCodec.h"
#include "core/fs1r/VoiceBulk.h"
#include "core/model/HostParams.h"
#include "core/model/VoiceFields.h"
#include "core/model/VoiceJson.h"
#include "core/model/VoiceRanges.h"
#include "core/preset/PresetJson.h"
#include "processor/ProcessorRig.h"
#include "support/TestSequences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

using vorel::test::ProcessorRig;

namespace
{

// Sets one field of a voice, counted in the order of the voice field list:
// a common field, or one operator field on all eight operators at once. An
// array or an envelope field is set in all its elements.
struct FieldSetter
{
    int target;
    int value;
    int index = 0;

    void leaf (int& f)
    {
        if (index++ == target)
            f = value;
    }
    void leaf (bool& f)
    {
        if (index++ == target)
            f = value != 0;
    }
    template <size_t N>
    void leaf (std::array<int, N>& a)
    {
        if (index++ == target)
            a.fill (value);
    }
    void leaf (qx::fs::AmpEgData& e)
    {
        leaf (e.level);
        leaf (e.time);
        leaf (e.hold);
        leaf (e.timeScale);
    }
    void leaf (qx::fs::FreqEgData& e)
    {
        leaf (e.initialLevel);
        leaf (e.attackLevel);
        leaf (e.attackTime);
        leaf (e.decayTime);
    }
    void leaf (std::array<qx::fs::KnobSlot, 5>& slots)
    {
        for (auto member : { &qx::fs::KnobSlot::dest, &qx::fs::KnobSlot::vn, &qx::fs::KnobSlot::op, &qx::fs::KnobSlot::depth })
        {
            if (index++ == target)
                for (auto& s : slots)
                    s.*member = value;
        }
    }
    void operator() (const char*, auto& field) { leaf (field); }
};

// Sets field number `target` to `value`; returns how many fields there are.
int setField (qx::fs::VoiceData& v, int target, int value)
{
    FieldSetter common { target, value };
    qx::fs::visitCommon (v, common);

    int base = common.index;
    int count = 0;
    for (auto& op : v.ops)
    {
        FieldSetter s { target, value, base };
        qx::fs::visitOp (op, s);
        count = s.index;
    }
    base = count;
    for (auto& op : v.nops)
    {
        FieldSetter s { target, value, base };
        qx::fs::visitNop (op, s);
        count = s.index;
    }
    return count;
}

// Every operator sounding, so every operator's fields take part.
qx::fs::VoiceData everyOperatorInUse()
{
    qx::fs::VoiceData v;
    v.algorithm = 87;
    v.feedback = 7;
    for (auto& op : v.ops)
        op.level = 99;
    for (auto& op : v.nops)
        op.level = 99;
    return v;
}

// Every part parameter at the same end of its range as the stored value, so
// the part's offsets add up with the voice's extremes.
void setPartParameters (ProcessorRig& rig, int extreme)
{
    for (const auto& row : qx::fs::hostParams())
        if (! row.global)
            rig.set (row.id, extreme > 0 ? row.max : (extreme < 0 ? row.min : row.def));
}

// Three notes at both ends of the keyboard and the middle, then every
// controller the instrument knows moved, the wheel and aftertouch routed in
// turn to every destination, then the keys released. Each block checks that
// nothing became non-finite: the output guard would have cut the held voices.
// Returns the loudest sample, so a caller can see that the voices sounded.
float playEverything (ProcessorRig& rig, const std::string& what)
{
    float heard = 0.0f;
    const int blocks = 14;
    for (int b = 0; b < blocks; ++b)
    {
        rig.set ("mw_dest", (float) b);
        rig.set ("at_dest", (float) (13 - b));
        const int up = b % 2 == 0 ? 127 : 0;
        if (b == 0)
        {
            for (int note : { 0, 60, 127 })
                rig.noteOn (note, 0, 127);
        }
        rig.cc (1, up, 1);
        rig.cc (64, up, 2);
        for (int cc : { 5, 7, 65, 71, 72, 73, 74, 80, 81, 91, 93 })
            rig.cc (cc, 127 - up, 3);
        rig.midi.addEvent (juce::MidiMessage::pitchWheel (1, up == 127 ? 16383 : 0), 4);
        rig.midi.addEvent (juce::MidiMessage::channelPressureChange (1, up), 5);
        rig.midi.addEvent (juce::MidiMessage::aftertouchChange (1, 60, 127 - up), 6);
        if (b == blocks / 2)
        {
            for (int note : { 0, 60, 127 })
                rig.noteOff (note, 7);
        }

        const auto& out = rig.process (64);
        heard = std::max (heard, vorel::test::peak (out));
        EXPECT_TRUE (vorel::test::allFinite (out)) << what << " block " << b;
        if (b < blocks / 2)
        {
            EXPECT_GT (rig.p().activeVoices.load(), 0) << what << " block " << b << ": the output guard fired";
        }
    }
    rig.p().pushUiEvent (VORELProcessor::UiEvent::reset, 0, 0);
    return heard;
}

// Out-of-range values may well silence a voice (every level at 0, a closed
// filter), but most of these voices must be heard, or nothing was rendered.
void expectMostlyHeard (const std::vector<float>& heard)
{
    const auto silent = std::count_if (heard.begin(), heard.end(), [] (float peak) { return peak < 1e-4f; });
    EXPECT_LT (silent * 10, (long) heard.size()) << silent << " of " << heard.size() << " were silent";
}

constexpr int extremes[] = { INT_MIN, INT_MAX, 0 };

int sign (int value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

} // namespace

TEST (StoredValues, EveryVoiceFieldAtItsExtremesThroughAPresetPlaysFinite)
{
    ProcessorRig rig (64);
    const auto sequence = vorel::test::testSequence ("Extreme", 40, 5, 30);
    qx::fs::VoiceData probe;
    const int fields = setField (probe, -1, 0);
    ASSERT_GT (fields, 100);
    std::vector<float> heard;

    for (int field = 0; field < fields; ++field)
        for (int value : extremes)
        {
            auto voice = everyOperatorInUse();
            setField (voice, field, value);

            // The whole preset as JSON text, the parameters at the same end.
            juce::DynamicObject::Ptr params = new juce::DynamicObject();
            for (const auto& row : qx::fs::hostParams())
                if (! row.global)
                    params->setProperty (row.id, sign (value) > 0 ? row.max : (sign (value) < 0 ? row.min : row.def));
            juce::DynamicObject::Ptr preset = new juce::DynamicObject();
            preset->setProperty ("name", "Extreme");
            preset->setProperty ("voice", qx::fs::voiceToJson (voice));
            preset->setProperty ("params", params.get());
            preset->setProperty ("fseqData", qx::fs::fseqToBase64 (sequence));
            const auto text = juce::JSON::toString (juce::var (preset.get()));

            rig.p().loadPresetData (qx::fs::presetFromJson (juce::JSON::parse (text)));
            heard.push_back (playEverything (rig, "preset field " + std::to_string (field) + " = " + std::to_string (value)));
        }
    expectMostlyHeard (heard);
}

TEST (StoredValues, EveryVoiceFieldAtItsExtremesThroughTheHostStatePlaysFinite)
{
    ProcessorRig rig (64);
    rig.p().setFseq (vorel::test::testSequence ("Extreme", 40, 5, 30), {});
    qx::fs::VoiceData probe;
    const int fields = setField (probe, -1, 0);
    std::vector<float> heard;

    for (int field = 0; field < fields; ++field)
        for (int value : extremes)
        {
            auto voice = everyOperatorInUse();
            setField (voice, field, value);

            setPartParameters (rig, sign (value));
            juce::MemoryBlock blob;
            rig.p().getStateInformation (blob);
            auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
            ASSERT_NE (xml, nullptr);
            xml->setAttribute ("voice", juce::JSON::toString (qx::fs::voiceToJson (voice), true));
            juce::AudioProcessor::copyXmlToBinary (*xml, blob);

            rig.p().setStateInformation (blob.getData(), (int) blob.getSize());
            heard.push_back (playEverything (rig, "state field " + std::to_string (field) + " = " + std::to_string (value)));
        }
    expectMostlyHeard (heard);
}

TEST (StoredValues, EveryVoiceBulkByteAtItsExtremesPlaysFinite)
{
    ProcessorRig rig (64);
    rig.p().setFseq (vorel::test::testSequence ("Extreme", 40, 5, 30), {});
    const auto base = qx::fs::syx::writeVoiceData (everyOperatorInUse());
    std::vector<float> heard;

    // Each byte in turn at its top, then every byte at the top and at the bottom.
    for (int at = -2; at < (int) base.size(); ++at)
    {
        auto payload = base;
        if (at >= 0)
            payload[(size_t) at] = 0x7F;
        else
            std::fill (payload.begin(), payload.end(), at == -1 ? 0x7F : 0x00);

        setPartParameters (rig, at == -2 ? -1 : 1);
        rig.p().loadVoice (qx::fs::syx::readVoice (payload));
        heard.push_back (playEverything (rig, "bulk byte " + std::to_string (at)));
    }
    expectMostlyHeard (heard);
}

TEST (StoredValues, TheEngineGetsTheVoiceWithItsOperandsInRangeAndTheEditorKeepsWhatWasStored)
{
    ProcessorRig rig;
    auto voice = everyOperatorInUse();
    voice.ops[2].breakPoint = INT_MAX;
    voice.lfo1Speed = INT_MIN;
    voice.nops[5].coarse = 40;
    voice.lfo1Wave = 9; // a choice the engine reads as sample and hold: left for it
    voice.ops[0].leftCurve = -3;
    voice.ops[1].fine = 120;

    rig.p().loadVoice (voice);
    EXPECT_EQ (rig.p().copyEditVoice(), voice);

    const auto& played = rig.p().voiceSlot.acquire();
    EXPECT_EQ (played.ops[2].breakPoint, 99);
    EXPECT_EQ (played.lfo1Speed, 0);
    EXPECT_EQ (played.nops[5].coarse, 21);
    EXPECT_EQ (played.lfo1Wave, 9);
    EXPECT_EQ (played.ops[0].leftCurve, -3);
    EXPECT_EQ (played.ops[1].fine, 120);

    // The bulk writer limits each value to its range: a voice at either end
    // of every range reaches the engine unchanged.
    for (int value : { INT_MIN, INT_MAX })
    {
        qx::fs::VoiceData all;
        const int fields = setField (all, -1, 0);
        for (int field = 0; field < fields; ++field)
            setField (all, field, value);
        const auto inRange = qx::fs::syx::readVoice (qx::fs::syx::writeVoiceData (all));
        EXPECT_EQ (qx::fs::withOperandsInRange (inRange), inRange) << value;
    }
}
