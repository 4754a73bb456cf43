// Program changes as hosts make them: on the host's audio thread (Ardour
// turns a MIDI program change into the VST3 program parameter there), on a
// thread of the host's own while the message thread is busy, followed at
// once by a state read or a restore, or with the instance closing; and the
// editor's own choice, which the host must hear as edits and as a program
// change.
#include "ProcessorRig.h"
#include "core/model/HostParams.h"
#include "core/preset/PresetJson.h"
#include "support/AllocationCounter.h"
#include "support/UserPresetFiles.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wzero-as-null-pointer-constant", "-Wnon-virtual-dtor", "-Wextra-semi")
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace vorel::test;

namespace
{

// Waits, with a generous deadline, for a condition another thread makes true.
bool eventually (const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

// What an instance holds of a program: its number, name, voice and values.
struct Loaded
{
    int program;
    juce::String name;
    qx::fs::VoiceData voice;
    std::vector<float> values;
    bool operator== (const Loaded&) const = default;
};

Loaded loadedIn (VORELProcessor& p)
{
    std::vector<float> values;
    for (auto* v : p.paramValues)
        values.push_back (v->load());
    return { p.getCurrentProgram(), p.getPresetName(), p.copyEditVoice(), values };
}

Loaded programAsLoaded (int program)
{
    VORELProcessor reference;
    reference.setCurrentProgram (program);
    return loadedIn (reference);
}

qx::fs::Preset userPreset()
{
    qx::fs::Preset preset;
    preset.name = "Asked Late";
    preset.category = "User";
    preset.voice.name = "Asked Late";
    preset.voice.algorithm = 17;
    preset.params.set ("cutoff", 33);
    preset.params.set ("volume", 0.4);
    return preset;
}

} // namespace

// What Ardour's audio thread does with a MIDI program change: the wrapper's
// program parameter asks for the current program, then sets the new one.
// There nothing may allocate or wait: the test holds every lock a load takes
// while that thread asks, as a busy message thread or a load on another
// thread would. Asked again at once, the program just asked for counts as
// current, so a change back is not taken for no change.
TEST (ProgramChange, OnTheAudioThreadAllocatesNothingAndWaitsForNoLock)
{
    UserPresetFiles files;
    files.write ("Asked Late.json", juce::JSON::toString (qx::fs::presetToJson (userPreset())));
    ProcessorRig rig;
    auto& p = rig.p();
    p.rescanUserPresets();
    const int user = factoryCount (p);
    ASSERT_EQ (p.getProgramName (user), "Asked Late");

    struct Asked
    {
        int program, before, after;
        std::size_t allocations, frees;
    };
    std::vector<Asked> asked;
    asked.reserve (8);
    std::atomic<bool> done { false };
    std::thread audio;
    {
        const juce::ScopedLock data (p.messageDataLock);
        const juce::SpinLock::ScopedLockType name (p.presetNameLock);
        const std::lock_guard<std::mutex> events (p.uiPairLock);
        audio = std::thread ([&] {
            for (int program : { 13, 2, 13, user })
            {
                const ScopedAllocationCount count;
                const int before = p.getCurrentProgram();
                p.setCurrentProgram (program);
                const int after = p.getCurrentProgram();
                asked.push_back ({ program, before, after, count.allocations(), count.frees() });
            }
            done = true;
        });
        EXPECT_TRUE (eventually ([&] { return done.load(); })) << "the audio thread waited for a lock";
    }
    audio.join();
    ASSERT_EQ (asked.size(), 4u);
    for (const auto& a : asked)
    {
        SCOPED_TRACE ("program " + std::to_string (a.program));
        EXPECT_EQ (a.allocations, 0u);
        EXPECT_EQ (a.frees, 0u);
        EXPECT_EQ (a.after, a.program);
    }
    EXPECT_EQ (asked[1].before, 13);
    EXPECT_EQ (asked[2].before, 2);

    // The last asked is loaded, off that thread, file and all.
    ASSERT_TRUE (eventually ([&] { return p.getPresetName() == "Asked Late"; }));
    EXPECT_EQ (p.getCurrentProgram(), user);
    EXPECT_EQ (p.copyEditVoice().algorithm, 17);
    EXPECT_EQ (rig.value ("cutoff"), 33.0f);
    EXPECT_FLOAT_EQ (rig.value ("volume"), 0.4f);
}

// The message thread is busy (here it waits for the host's thread): a host
// that changes the program and reads the state at once saves the program it
// chose, and one that changes it and then restores a state (Ardour reopening
// a session) ends with the state. Whatever the order the change's own thread
// takes, the last started wins.
TEST (ProgramChange, OnAHostThreadTheLastStartedOfChangesAndRestoresWins)
{
    const auto glassChoir = programAsLoaded (13);
    const auto tinePiano = programAsLoaded (20);
    ProcessorRig edited;
    edited.p().setCurrentProgram (4);
    edited.set ("cutoff", 26.0f);
    juce::MemoryBlock vowelChoirEdited;
    edited.p().getStateInformation (vowelChoirEdited);
    const auto restored = loadedIn (edited.p());

    struct Case
    {
        const char* name;
        std::function<void (VORELProcessor&, juce::MemoryBlock&)> host;
        const Loaded& expected;
    };
    const auto restore = [&] (VORELProcessor& p) {
        p.setStateInformation (vowelChoirEdited.getData(), (int) vowelChoirEdited.getSize());
    };
    const Case cases[] {
        { "program, state read", [&] (VORELProcessor& p, juce::MemoryBlock& blob) {
              p.setCurrentProgram (13);
              p.getStateInformation (blob);
          }, glassChoir },
        { "two programs, state read", [&] (VORELProcessor& p, juce::MemoryBlock& blob) {
              p.setCurrentProgram (13);
              p.setCurrentProgram (20);
              p.getStateInformation (blob);
          }, tinePiano },
        { "program, restore, state read", [&] (VORELProcessor& p, juce::MemoryBlock& blob) {
              p.setCurrentProgram (13);
              restore (p);
              p.getStateInformation (blob);
          }, restored },
        { "restore, program, state read", [&] (VORELProcessor& p, juce::MemoryBlock& blob) {
              restore (p);
              p.setCurrentProgram (20);
              p.getStateInformation (blob);
          }, tinePiano },
    };
    for (const auto& c : cases)
        for (int round = 0; round < 6; ++round)
        {
            SCOPED_TRACE (std::string (c.name) + ", round " + std::to_string (round));
            VORELProcessor p;
            juce::MemoryBlock blob;
            std::thread ([&] { c.host (p, blob); }).join();
            EXPECT_EQ (loadedIn (p), c.expected);

            VORELProcessor reopened;
            reopened.setStateInformation (blob.getData(), (int) blob.getSize());
            EXPECT_EQ (loadedIn (reopened), c.expected) << "the state read";
        }
}

// A host picks a program on a thread of its own and then restores a state
// that is refused; the VST3 wrapper then reads the current program twice
// and, when the answers differ, changes to the first. From the asking on,
// every answer is the program asked for, however the load on the program
// thread falls between them: an older number would load that program again.
TEST (ProgramChange, TheProgramAskedForIsCurrentFromTheAskingOn)
{
    VORELProcessor p;
    const char damaged[] = "VC2!\x10\x00\x00\x00<VOREL";
    for (int round = 0; round < 200; ++round)
    {
        const int program = round % 2 == 0 ? 6 : 9;
        const auto name = p.getProgramName (program);
        std::vector<int> answers;
        answers.reserve (1 << 16);
        std::thread ([&] {
            p.setCurrentProgram (program);
            p.setStateInformation (damaged, (int) sizeof (damaged));
            // As the wrapper's restore of its program parameter does.
            if (const int first = p.getCurrentProgram(); first != p.getCurrentProgram())
                p.setCurrentProgram (first);
            // Until the load has landed, and a while after.
            for (int after = 0; after < 64 && answers.size() < answers.capacity();)
            {
                answers.push_back (p.getCurrentProgram());
                after += p.getPresetName() == name ? 1 : 0;
            }
        }).join();
        SCOPED_TRACE ("round " + std::to_string (round));
        for (const int answer : answers)
            ASSERT_EQ (answer, program);
        ASSERT_TRUE (eventually ([&] { return ! p.getPresetName().isEmpty() && p.getPresetName() == name; }));
    }
}

// An instance closed right after a host thread asked for programs: a change
// not begun is dropped, one under way ends first, and nothing they would
// have announced reaches the gone instance.
TEST (ProgramChange, AnInstanceClosedWithAChangeAskedForGoesQuietly)
{
    for (int round = 0; round < 30; ++round)
    {
        auto p = std::make_unique<VORELProcessor>();
        int told = 0;
        p->onPresetLoaded = [&] { ++told; };
        std::thread ([&] {
            p->setCurrentProgram (13);
            p->setCurrentProgram (round % 5);
        }).join();
        if (round % 2 == 1)
            std::this_thread::sleep_for (std::chrono::microseconds (200 * round));
        p.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_EQ (told, 0);
    }
}

namespace
{

// A host as the VST3 wrapper and the host see the parameters: every gesture,
// value and processor change in order, and the host's handler.
struct HostLog : juce::AudioProcessorListener
{
    explicit HostLog (VORELProcessor& processor) : p (processor) { p.addListener (this); }
    ~HostLog() override { p.removeListener (this); }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + std::to_string (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + std::to_string (index));
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        events.push_back ("value " + std::to_string (index));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.programChanged)
            events.push_back ("program " + std::to_string (p.getCurrentProgram()));
    }

    VORELProcessor& p;
    std::vector<std::string> events;
};

// The host's side of the VST3 connection: the program list notices it gets.
struct UnitHandler final : Steinberg::Vst::IComponentHandler, Steinberg::Vst::IUnitHandler
{
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE (iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IComponentHandler)
        QUERY_INTERFACE (iid, obj, Steinberg::Vst::IComponentHandler::iid, Steinberg::Vst::IComponentHandler)
        QUERY_INTERFACE (iid, obj, Steinberg::Vst::IUnitHandler::iid, Steinberg::Vst::IUnitHandler)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override { return Steinberg::kResultOk; }

    Steinberg::tresult PLUGIN_API notifyUnitSelection (Steinberg::Vst::UnitID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API notifyProgramListChange (Steinberg::Vst::ProgramListID, Steinberg::int32 index) override
    {
        programNotices.push_back (index);
        return Steinberg::kResultOk;
    }

    std::atomic<int> references { 1 };
    std::vector<int> programNotices;
};

} // namespace

// A program picked in the instrument's own list: each value reaches the host
// inside a gesture of its own, as a control's edit does, and then the host
// hears that the program changed (its program parameter, and the program
// list notice by which Ardour's preset display follows). A program the host
// chose itself tells it neither.
TEST (ProgramChange, TheEditorsChoiceReachesTheHostAsEditsAndAsAProgramChange)
{
    ProcessorRig rig;
    auto& p = rig.p();
    UnitHandler handler;
    p.setIComponentHandler (static_cast<Steinberg::Vst::IComponentHandler*> (&handler));
    {
        HostLog host (p);
        p.selectProgram (13);

        std::vector<std::string> expected;
        const auto& rows = qx::fs::hostParams();
        for (size_t i = 0; i < rows.size(); ++i)
            if (! rows[i].global)
                for (const char* what : { "begin ", "value ", "end " })
                    expected.push_back (what + std::to_string (i));
        expected.push_back ("program 13");
        EXPECT_EQ (host.events, expected);
        EXPECT_EQ (handler.programNotices, std::vector<int> { 13 });
        EXPECT_EQ (loadedIn (p), programAsLoaded (13));
    }
    {
        HostLog host (p);
        p.setCurrentProgram (20);
        EXPECT_TRUE (host.events.empty()) << host.events.front();
        EXPECT_EQ (handler.programNotices.size(), 1u);
    }
    // A program whose file went away is no change at all.
    {
        HostLog host (p);
        p.programs.push_back ({ "Gone", "User", {}, false, "/nonexistent/Gone.json" });
        p.selectProgram ((int) p.programs.size() - 1);
        for (const auto& event : host.events)
            EXPECT_EQ (event.rfind ("program", 0), std::string::npos) << event;
        EXPECT_EQ (handler.programNotices.size(), 1u);
    }
    p.setIComponentHandler (nullptr);
    EXPECT_EQ (handler.references.load(), 1);
}
