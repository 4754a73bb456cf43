#include "ProcessorRig.h"
#include "support/HostileStates.h"
#include "support/MessageLoop.h"
#include "support/TestSequences.h"
#include "core/fs1r/FseqCodec.h"
#include "core/model/HostParams.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

using namespace vorel::test;

namespace
{

juce::MemoryBlock stateOf (VORELProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

void restore (VORELProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

juce::MemoryBlock blobOf (const juce::String& xmlText)
{
    juce::MemoryBlock blob;
    if (const auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return blob;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& blob)
{
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

std::vector<float> parameterValues (VORELProcessor& p)
{
    std::vector<float> values;
    for (auto* v : p.paramValues)
        values.push_back (v->load());
    return values;
}

juce::String presetNameOf (VORELProcessor& p)
{
    const juce::SpinLock::ScopedLockType lock (p.presetNameLock);
    return p.presetName;
}

// Every row away from its default: the top of its range.
void setAllToMaximum (VORELProcessor& p)
{
    for (const auto& row : qx::fs::hostParams())
        p.setValue (row.id, row.max);
}

// Both play the same note from the same block on: every sample of every
// block must be the same, and the note must sound.
void expectTheSameSound (ProcessorRig& a, ProcessorRig& b, int blocks, int noteBlock, int note)
{
    for (int block = 0; block < blocks; ++block)
    {
        for (auto* rig : { &a, &b })
            if (block == noteBlock)
                rig->noteOn (note, 20);
        const juce::AudioBuffer<float> x = a.process();
        const juce::AudioBuffer<float> y = b.process();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < x.getNumSamples(); ++i)
                ASSERT_EQ (x.getSample (ch, i), y.getSample (ch, i)) << "block " << block << " sample " << i;
    }
    EXPECT_GT (a.p().activeVoices.load(), 0);
}

const juce::String unreadStateText = "Could not read the saved sound: its state is damaged, so the instrument plays as before";

std::vector<qx::fs::FseqData> smallLibrary()
{
    return { testSequence ("Alpha", 20, 2, 15), testSequence ("Beta", 30, 4, 25) };
}

} // namespace

TEST (ProcessorState, TheBlobIsJuceBinaryXmlWithTheStateOnTheRoot)
{
    VORELProcessor p;
    p.setFseq (testSequence ("Own", 12), {});
    const auto blob = stateOf (p);
    const auto* bytes = static_cast<const char*> (blob.getData());

    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) blob.getSize() - 9);
    EXPECT_FALSE (text.containsChar ('\n'));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VOREL");

    juce::StringArray attributes;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        attributes.add (xml->getAttributeName (i));
    EXPECT_EQ (attributes.joinIntoString (","), "presetName,program,voice,fseqData,programVoice,modified");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), presetNameOf (p));
    EXPECT_EQ (xml->getStringAttribute ("fseqData"), qx::fs::fseqToBase64 (p.currentFseq));
    EXPECT_TRUE (xml->getStringAttribute ("voice").startsWith ("{"));

    juce::StringArray ids;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        ids.add (child->getStringAttribute ("id"));
        EXPECT_TRUE (child->hasAttribute ("value"));
    }
    EXPECT_EQ (ids.size(), qx::fs::numHostParams);
    for (const auto& row : qx::fs::hostParams())
        EXPECT_TRUE (ids.contains (row.id)) << row.id;

    // A library sequence goes by its name; no sequence at all writes neither.
    p.fseqLibrary = smallLibrary();
    p.setFseqFromLibrary (1);
    EXPECT_EQ (xmlOf (stateOf (p))->getStringAttribute ("fseqRef"), "Beta");
    EXPECT_FALSE (xmlOf (stateOf (p))->hasAttribute ("fseqData"));
    p.setFseq (qx::fs::FseqData(), {});
    EXPECT_EQ (xmlOf (stateOf (p))->getNumAttributes(), 5);
}

TEST (ProcessorState, ARestoredInstanceMatchesTheSavedOneAndSoundsTheSame)
{
    ProcessorRig source, target;
    setAllToMaximum (source.p());
    source.set ("volume", 0.6f);
    source.set ("rev_send", 0.0f);
    source.set ("var_send", 0.0f);
    source.set ("output", -3.0f);
    source.set ("voices", 8.0f);
    source.set ("mono", 0.0f);
    {
        const juce::SpinLock::ScopedLockType lock (source.p().presetNameLock);
        source.p().presetName = "Night Choir";
    }
    source.p().editVoice.name = "Edited";
    source.p().editVoice.algorithm = 12;
    source.p().editVoice.ops[1].level = 80;
    source.p().commitVoiceEdit();
    // As it comes back from the state, so both instances play the same frames.
    source.p().setFseq (qx::fs::fseqFromBase64 (qx::fs::fseqToBase64 (testSequence ("Spoken", 40, 5, 30))), {});
    source.set ("fseq_lp_end", 33.0f);
    target.p().modified = false;

    restore (target.p(), stateOf (source.p()));

    EXPECT_EQ (parameterValues (target.p()), parameterValues (source.p()));
    EXPECT_EQ (presetNameOf (target.p()), "Night Choir");
    EXPECT_EQ (target.p().getCurrentProgram(), 0);
    EXPECT_EQ (target.p().editVoice, source.p().editVoice);
    EXPECT_EQ (target.p().currentFseq, qx::fs::fseqFromBase64 (qx::fs::fseqToBase64 (source.p().currentFseq)));
    EXPECT_TRUE (target.p().fseqRef.isEmpty());
    EXPECT_TRUE (target.p().isModified()); // the edit mark comes back as it was saved

    expectTheSameSound (source, target, 6, 1, 57);
}

TEST (ProcessorState, LibrarySequencesGoByNameAndKeepTheStatesLoop)
{
    VORELProcessor source, target;
    source.fseqLibrary = target.fseqLibrary = smallLibrary();
    source.setFseqFromLibrary (1);
    source.setValue ("fseq_lp_start", 7.0f);
    source.setValue ("fseq_lp_end", 9.0f);

    restore (target, stateOf (source));
    EXPECT_EQ (target.currentFseq, target.fseqLibrary[1]);
    EXPECT_EQ (target.fseqRef, "Beta");
    EXPECT_EQ (target.apvts.getRawParameterValue ("fseq_lp_start")->load(), 7.0f);
    EXPECT_EQ (target.apvts.getRawParameterValue ("fseq_lp_end")->load(), 9.0f);

    // A library without that name, and a state without any sequence: empty.
    VORELProcessor other;
    other.setFseq (testSequence ("Before", 5), {});
    restore (other, stateOf (source));
    EXPECT_EQ (other.currentFseq, qx::fs::FseqData());
    EXPECT_TRUE (other.fseqRef.isEmpty());

    other.setFseq (testSequence ("Before", 5), {});
    restore (other, blobOf (R"(<VOREL voice="{}"/>)"));
    EXPECT_EQ (other.currentFseq, qx::fs::FseqData());
}

TEST (ProcessorState, MissingKeysTakeTheirDefaultsWithoutLoadingAProgram)
{
    VORELProcessor p;
    {
        const juce::SpinLock::ScopedLockType lock (p.presetNameLock);
        p.presetName = "Something";
    }
    p.editVoice.algorithm = 30;
    int loaded = 0, voiceChanged = 0;
    p.onPresetLoaded = [&] { ++loaded; };
    p.onVoiceChanged = [&] { ++voiceChanged; };

    restore (p, blobOf (R"(<VOREL><PARAM id="volume" value="0.25"/></VOREL>)"));
    EXPECT_EQ (presetNameOf (p), "Init");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.editVoice.algorithm, 30); // no voice in the state: the voice stays
    EXPECT_EQ (p.apvts.getRawParameterValue ("volume")->load(), 0.25f);
    EXPECT_EQ (loaded, 1);
    EXPECT_EQ (voiceChanged, 0);

    // A voice that is not JSON gives the default voice.
    restore (p, blobOf (R"(<VOREL voice="not json"/>)"));
    EXPECT_EQ (p.editVoice, qx::fs::VoiceData());
    EXPECT_EQ (voiceChanged, 1);
}

TEST (ProcessorState, ValuesNoParameterCanHoldRestoreDefaultsAndProgramsStayInTheList)
{
    VORELProcessor p;
    p.setValue ("pan", 0.5f);
    p.currentProgram = 0;
    restore (p, blobOf (R"(<VOREL><PARAM id="volume" value="nan"/><PARAM id="pan" value="-inf"/>)"
                        R"(<PARAM id="attack" value="1e999"/><PARAM id="voices" value="9"/></VOREL>)"));
    EXPECT_EQ (p.apvts.getRawParameterValue ("volume")->load(), 0.75f);
    EXPECT_EQ (p.apvts.getRawParameterValue ("pan")->load(), 0.0f);
    EXPECT_EQ (p.apvts.getRawParameterValue ("attack")->load(), 0.0f);
    EXPECT_EQ (p.apvts.getRawParameterValue ("voices")->load(), 9.0f);

    // A number the program list does not hold selects program 0.
    const juce::String outside[] = { "-1", juce::String (p.getNumPrograms()), "1e999", "nan", "99999999999999999999" };
    for (const auto& program : outside)
    {
        p.currentProgram = p.getNumPrograms() - 1;
        restore (p, blobOf ("<VOREL program=\"" + program + "\"/>"));
        EXPECT_EQ (p.currentProgram, 0) << program;
    }
}

TEST (ProcessorState, RestoringKeepsNotesSounding)
{
    ProcessorRig rig;
    rig.noteOn (60);
    rig.process();
    VORELProcessor other;
    restore (rig.p(), stateOf (other));
    EXPECT_GT (rms (rig.process()), 1e-3);
    EXPECT_EQ (rig.p().activeVoices.load(), 1);
}

// Each is refused whole and changes nothing; the user hears that the saved
// sound was not read, but for no bytes at all (a host with nothing saved).
TEST (ProcessorState, BadAndForeignBlobsChangeNothingAndSaySo)
{
    VORELProcessor source;
    source.setValue ("volume", 0.1f);
    const auto good = stateOf (source);

    std::vector<juce::MemoryBlock> bad;
    for (size_t n = 0; n <= 8; ++n)
        bad.emplace_back (good.getData(), n);
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    bad.push_back (wrongMagic);
    for (juce::uint32 length : { 0u, 0x80000000u })
    {
        auto b = good;
        const auto le = juce::ByteOrder::swapIfBigEndian (length);
        std::memcpy (static_cast<char*> (b.getData()) + 4, &le, 4);
        bad.push_back (b);
    }
    auto truncatedXml = good;
    truncatedXml.setSize (40);
    bad.push_back (truncatedXml);
    // Another instrument's state: well-formed, with keys that look like ours.
    bad.push_back (blobOf (R"(<OTHER presetName="Foreign" voice="{}"><PARAM id="volume" value="0.9"/></OTHER>)"));

    VORELProcessor p;
    int announced = 0;
    p.onPresetLoaded = p.onVoiceChanged = p.onFseqChanged = [&] { ++announced; };
    juce::StringArray statuses;
    p.onStatus = [&] { statuses.add (p.getStatusMessage()); };
    const auto before = parameterValues (p);
    const auto name = presetNameOf (p);
    for (size_t i = 0; i < bad.size(); ++i)
    {
        statuses.clear();
        restore (p, bad[i]);
        EXPECT_EQ (parameterValues (p), before) << i;
        EXPECT_EQ (presetNameOf (p), name) << i;
        if (i == 0)
            EXPECT_TRUE (statuses.isEmpty()) << "nothing saved, nothing to tell";
        else if (i + 1 == bad.size())
            EXPECT_EQ (statuses, juce::StringArray ("Could not read the saved sound: it is another instrument's state, "
                                                    "so the instrument plays as before"));
        else
            EXPECT_EQ (statuses, juce::StringArray (unreadStateText)) << i;
    }
    EXPECT_EQ (announced, 0);
    EXPECT_TRUE (p.isStatusFailure());
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (statuses.size(), 1);

    // A length field beyond the data: the bytes present are read.
    auto longer = good;
    const auto le = juce::ByteOrder::swapIfBigEndian ((juce::uint32) good.getSize() * 4);
    std::memcpy (static_cast<char*> (longer.getData()) + 4, &le, 4);
    restore (p, longer);
    EXPECT_EQ (p.apvts.getRawParameterValue ("volume")->load(), 0.1f);
}

// A DAW hands back whatever its project file holds. None of these may crash,
// hang or change anything.
// A project whose voice text does not read (hostile JSON, a damaged byte)
// opens with the default voice, and says so: the voice goes by its own name
// under no program's number, and the status row warns that the saved voice
// was not read. Neither deep nesting inside single-quoted strings nor a text
// cut off after a minus reaches the framework's JSON parser. The parameters,
// the sequence and the modified mark are the state's.
TEST (ProcessorState, AVoiceTextThatDoesNotReadGivesTheDefaultVoiceAndSaysSo)
{
    VORELProcessor source;
    source.setCurrentProgram (20);
    source.setValue ("cutoff", 33.0f);
    source.setFseq (testSequence ("Kept", 30, 3, 20), {});
    const auto saved = stateText (stateOf (source));
    const auto voiceAt = saved.find ("voice=\"");
    ASSERT_NE (voiceAt, std::string::npos);
    // One byte of the saved voice text changed, as a damaged disk leaves it.
    auto damaged = saved;
    damaged[voiceAt + 7] = '#';

    const std::pair<const char*, juce::MemoryBlock> cases[] {
        { "a damaged byte", rawBlob (damaged) },
        { "deep nesting in quotes", blobOf ("<VOREL presetName=\"Hostile\" voice=\"{&quot;name&quot;: &quot;x&quot;, &quot;a&quot;: '"
                                            + juce::String::repeatedString ("[", 60000) + "'}\"/>") },
        { "cut off after a minus", blobOf ("<VOREL presetName=\"Hostile\" voice=\"{&quot;a&quot;:[-\"/>") },
        { "cut off in a string", blobOf ("<VOREL presetName=\"Hostile\" voice=\"{&quot;name&quot;: &quot;ab\"/>") },
        { "an array", blobOf ("<VOREL presetName=\"Hostile\" voice=\"[1, 2]\"/>") },
    };
    for (const auto& [what, blob] : cases)
    {
        SCOPED_TRACE (what);
        VORELProcessor p;
        auto voice = p.copyEditVoice();
        voice.algorithm = 17;
        p.loadVoice (voice);
        juce::StringArray statuses;
        p.onStatus = [&] { statuses.add (p.getStatusMessage()); };
        restore (p, blob);

        EXPECT_EQ (p.copyEditVoice(), qx::fs::VoiceData());
        EXPECT_EQ (p.voiceSlot.acquire(), qx::fs::VoiceData()) << "what plays";
        EXPECT_EQ (p.getPresetName(), "Init Voice");
        EXPECT_FALSE (p.isProgramVoice());
        EXPECT_EQ (statuses, juce::StringArray ("Could not read the saved voice: it is damaged, so Init Voice plays"));
        EXPECT_TRUE (p.isStatusFailure());
        EXPECT_TRUE (p.isStatusUnseen()) << "no editor was open to show it";
    }

    // The rest of the damaged state is read as saved.
    VORELProcessor p;
    restore (p, rawBlob (damaged));
    EXPECT_EQ (p.apvts.getRawParameterValue ("cutoff")->load(), 33.0f);
    EXPECT_EQ (p.copyCurrentFseq().name, "Kept");
    EXPECT_TRUE (p.isModified());

    // A voice that reads, however odd, is no failure.
    VORELProcessor q;
    restore (q, blobOf (R"(<VOREL presetName="Odd" voice="{}"/>)"));
    EXPECT_EQ (q.getPresetName(), "Odd");
    EXPECT_TRUE (q.getStatusMessage().isEmpty());
}

TEST (ProcessorState, HostileBlobsAreRefusedAndLeaveTheStateAsItWas)
{
    VORELProcessor source;
    source.setValue ("volume", 0.1f);
    const auto hostile = hostileStates (stateOf (source));
    ASSERT_FALSE (hostile.empty());

    VORELProcessor p;
    p.setFseq (testSequence ("Kept", 30, 3, 20), {});
    p.setValue ("volume", 0.33f);
    auto voice = p.copyEditVoice();
    voice.algorithm = 17;
    p.loadVoice (voice);
    p.setPresetName ("Mine");
    int announced = 0;
    p.onPresetLoaded = p.onVoiceChanged = p.onFseqChanged = [&] { ++announced; };
    int told = 0;
    p.onStatus = [&] { told += p.getStatusMessage() == unreadStateText && p.isStatusFailure() ? 1 : 0; };
    const auto before = stateOf (p);

    // How long each takes is bench_state's to measure; a hang meets the
    // test's own time limit.
    for (const auto& [what, blob] : hostile)
    {
        restore (p, blob);
        EXPECT_TRUE (stateText (stateOf (p)) == stateText (before)) << what << " changed the state";
    }
    EXPECT_EQ (announced, 0);
    EXPECT_EQ (told, (int) hostile.size()) << "each refusal says the saved sound was not read";

    // Names in any script still restore.
    const juce::String name = juce::CharPointer_UTF8 ("Canci\xc3\xb3n \xe2\x98\x83 \xf0\x9d\x84\x9e");
    source.setPresetName (name);
    restore (p, stateOf (source));
    EXPECT_EQ (p.getPresetName(), name);
}

namespace
{

// A host's side of the parameters as a VST3 host keeps it: each change the
// instrument announces off the host's UI thread waits in a queue and reaches
// the host at the end of the host's next block, which then sends it back to
// the parameters; while the host restores a state, the plugin wrapper
// announces nothing.
struct QueueingHost : juce::AudioProcessorListener
{
    explicit QueueingHost (ProcessorRig& processorRig) : rig (processorRig), p (rig.p()) { p.addListener (this); }
    ~QueueingHost() override { p.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (! restoring && ! delivering)
            queued[index] = value;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void restore (const juce::MemoryBlock& blob)
    {
        restoring = true;
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        restoring = false;
    }

    // The host's next block, and what the host does with what it heard.
    void block()
    {
        rig.process();
        delivering = true;
        for (const auto& [index, value] : queued)
            p.getParameters()[index]->setValueNotifyingHost (value);
        queued.clear();
        delivering = false;
    }

    ProcessorRig& rig;
    VORELProcessor& p;
    std::map<int, float> queued;
    bool restoring = false, delivering = false;
};

void settle()
{
    deliverPosted();
}

} // namespace

// A project saved after the user chose a program in the host and edited it
// must reopen with the edits, in whatever order the host replays the program
// and the state, and whether the host's blocks come before or after the
// message thread has had its turn.
TEST (ProcessorState, TheStateWinsOverAProgramTheHostChoseBeforeIt)
{
    // Glass Choir chosen in the host, then edited.
    const auto chooseAndEdit = [] (ProcessorRig& rig) {
        rig.p().setCurrentProgram (13);
        rig.set ("cutoff", 26.0f);
        rig.set ("volume", 0.5f);
        rig.p().editVoiceWith ([] (qx::fs::VoiceData& v) {
            v.ops[0].level = 61;
            return true;
        });
    };
    ProcessorRig saved;
    chooseAndEdit (saved);
    const auto blob = stateOf (saved.p());

    struct Order
    {
        const char* name;
        std::function<void (QueueingHost&)> replay;
    };
    const Order orders[] {
        { "program, state", [&] (QueueingHost& h) { h.p.setCurrentProgram (13); h.restore (blob); } },
        { "program, block, state", [&] (QueueingHost& h) { h.p.setCurrentProgram (13); h.block(); h.restore (blob); } },
        { "program, state, block first", [&] (QueueingHost& h) { h.p.setCurrentProgram (13); h.restore (blob); h.block(); } },
        { "state twice", [&] (QueueingHost& h) { h.restore (blob); h.restore (blob); } },
        { "state, program, state", [&] (QueueingHost& h) { h.restore (blob); h.p.setCurrentProgram (4); h.restore (blob); } },
        { "another program, state", [&] (QueueingHost& h) { h.p.setCurrentProgram (2); h.restore (blob); } },
        // Ardour's reopening, from a thread of its own: the program is only
        // asked for there, and carried out whenever its thread gets to it.
        { "program and state on a host thread", [&] (QueueingHost& h) {
              std::thread ([&] {
                  h.p.setCurrentProgram (13);
                  h.restore (blob);
              }).join();
              h.p.completeProgramChange();
          } },
        { "another program on a host thread, state", [&] (QueueingHost& h) {
              std::thread ([&] { h.p.setCurrentProgram (2); }).join();
              h.restore (blob);
              h.p.completeProgramChange();
          } },
    };
    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.name);
        ProcessorRig reopened, reference;
        chooseAndEdit (reference);
        {
            QueueingHost host (reopened);
            order.replay (host);
            settle();
            host.block();
            host.block();
        }

        EXPECT_EQ (parameterValues (reopened.p()), parameterValues (saved.p()));
        EXPECT_EQ (reopened.value ("cutoff"), 26.0f);
        EXPECT_EQ (reopened.value ("volume"), 0.5f);
        EXPECT_EQ (reopened.p().copyEditVoice(), saved.p().copyEditVoice());
        EXPECT_EQ (reopened.p().copyCurrentFseq(), saved.p().copyCurrentFseq());
        EXPECT_EQ (reopened.p().getCurrentProgram(), 13);

        // The same sound as the instance it was saved from, sample for sample,
        // from the same start (the host's blocks ran the effects on).
        reference.p().reset();
        reopened.p().reset();
        expectTheSameSound (reference, reopened, 5, 1, 60);
    }
}

// What the host or a mapped controller sets after a restore stays: nothing
// the restore left behind sends older values later.
TEST (ProcessorState, AChangeMadeAfterARestoreIsNeverUndone)
{
    ProcessorRig saved;
    saved.set ("cutoff", 90.0f);
    saved.set ("volume", 0.61f);
    const auto blob = stateOf (saved.p());

    ProcessorRig reopened;
    QueueingHost host (reopened);
    reopened.p().setCurrentProgram (3);
    host.restore (blob);
    // The host's automation and a controller mapped to the cutoff.
    auto* volume = reopened.p().apvts.getParameter ("volume");
    auto* cutoff = reopened.p().apvts.getParameter ("cutoff");
    volume->setValueNotifyingHost (0.3f);
    reopened.cc (74, 40);
    reopened.process();
    settle();
    host.block();
    host.block();

    EXPECT_FLOAT_EQ (volume->getValue(), 0.3f);
    EXPECT_FLOAT_EQ (cutoff->getValue(), cutoff->convertTo0to1 (cutoff->convertFrom0to1 (40.0f / 127.0f)));
}

// Restores that follow each other within a millisecond, from a host thread
// while the message thread runs: the instrument ends as the last one says,
// every time.
TEST (ProcessorState, BackToBackRestoresEndInTheLast)
{
    ProcessorRig first, second;
    first.p().setCurrentProgram (14);
    second.p().setCurrentProgram (20);
    for (auto* rig : { &first, &second })
        for (const char* id : { "rev_time", "var_send", "fseq_lp_start", "fseq_lp_end", "eq_low" })
            rig->set (id, (float) (rig == &first ? qx::fs::hostParams()[(size_t) qx::fs::hostParamIndex (id)].max
                                                 : qx::fs::hostParams()[(size_t) qx::fs::hostParamIndex (id)].min));
    const auto blobs = std::array { stateOf (first.p()), stateOf (second.p()) };
    const auto expected = parameterValues (second.p());

    ProcessorRig reopened;
    int wrong = 0;
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        std::atomic<bool> done { false };
        std::thread hostThread ([&] {
            restore (reopened.p(), blobs[0]);
            restore (reopened.p(), blobs[1]);
            done = true;
        });
        while (! done.load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        hostThread.join();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        reopened.process();
        if (parameterValues (reopened.p()) != expected || reopened.p().copyEditVoice() != second.p().copyEditVoice())
            ++wrong;
    }
    EXPECT_EQ (wrong, 0);
}

// The LCD's "*" and "P---" and the program list come back as they were: an
// edited program still warns before a program change discards it.
TEST (ProcessorState, TheModifiedMarkAndTheProgramNumberComeBack)
{
    VORELProcessor edited;
    edited.setCurrentProgram (1);
    edited.setValue ("cutoff", 33.0f);
    ASSERT_TRUE (edited.isModified());

    VORELProcessor reopened;
    restore (reopened, stateOf (edited));
    EXPECT_TRUE (reopened.isModified());
    EXPECT_TRUE (reopened.isProgramVoice());
    EXPECT_EQ (reopened.getCurrentProgram(), 1);
    reopened.setCurrentProgram (2);
    EXPECT_EQ (reopened.getStatusMessage(), "Unsaved changes to " + edited.getPresetName() + " discarded");

    // A program as loaded comes back unmodified, whatever the instance held.
    VORELProcessor loaded;
    loaded.setCurrentProgram (5);
    restore (reopened, stateOf (loaded));
    EXPECT_FALSE (reopened.isModified());
    EXPECT_EQ (reopened.getCurrentProgram(), 5);

    // A voice from an imported bank is no program, and stays none.
    VORELProcessor imported;
    imported.setCurrentProgram (4);
    auto voice = imported.copyEditVoice();
    voice.name = "Bank One";
    imported.loadVoice (voice);
    ASSERT_FALSE (imported.isProgramVoice());
    restore (reopened, stateOf (imported));
    EXPECT_FALSE (reopened.isProgramVoice());
    EXPECT_EQ (reopened.getCurrentProgram(), 4);
    EXPECT_EQ (reopened.getPresetName(), "Bank One");

    // A state saved before these were kept leaves the mark as it was and
    // takes its voice as the program's.
    reopened.editVoiceWith ([] (qx::fs::VoiceData& v) {
        v.algorithm = 40;
        return true;
    });
    restore (reopened, blobOf (R"(<VOREL presetName="Old" program="3" voice="{}"/>)"));
    EXPECT_TRUE (reopened.isModified());
    EXPECT_TRUE (reopened.isProgramVoice());
}
