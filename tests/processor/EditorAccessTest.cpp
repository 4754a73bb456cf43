/*
 * Checks what happens when a processor's voice, parameters or program change from outside the
 * audio callback: what is stored, what listeners hear and whether the preset counts as modified.
 * Each test builds its own rig, hooks a callback that counts or records, makes a change and reads
 * the state back through the processor. The rig's own settings already count as changes, so tests
 * that expect an unmodified preset load one first.
 */
#include "LockProbe.h"
#include "ProcessorRig.h"
#include "support/BufferMeasures.h"
#include "support/IsolatedConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vorel::test;

TEST (EditorAccess, AnEditReachesTheAudioThreadMarksTheVoiceModifiedAndAnnouncesIt)
{
    ProcessorRig rig;
    auto& p = rig.p();
    int announced = 0;
    bool lockFreeInCallback = false;
    p.onVoiceChanged = [&] {
        ++announced;
        // Probed inside the callback, because once the edit has returned the lock would be free in
        // any case.
        lockFreeInCallback = lockIsFreeForOtherThreads (p);
    };

    rig.noteOn (69);
    const double before = rms (rig.process());

    EXPECT_TRUE (p.editVoiceWith ([] (qx::fs::VoiceData& v) {
        v.ops[0].level = 60;
        return true;
    }));
    EXPECT_EQ (announced, 1);
    EXPECT_TRUE (lockFreeInCallback);
    EXPECT_TRUE (p.isModified());
    EXPECT_EQ (p.readEditVoice ([] (const qx::fs::VoiceData& v) { return v.ops[0].level; }), 60);

    // This block is dropped and the next one measured, so a level still settling right after the
    // edit does not blur the comparison.
    rig.process();
    const double after = rms (rig.process());
    EXPECT_LT (after, before * 0.5f) << "the audio thread still plays the old level";
}

TEST (EditorAccess, AnEditThatChangesNothingPublishesAndAnnouncesNothing)
{
    ProcessorRig rig;
    auto& p = rig.p();
    p.loadPresetData (qx::fs::Preset {}); // the rig's own settings count as changes
    int announced = 0;
    p.onVoiceChanged = [&] { ++announced; };

    // The edit's return value says whether it changed anything; false must suppress both the
    // announcement and the modified mark.
    EXPECT_FALSE (p.editVoiceWith ([] (qx::fs::VoiceData&) { return false; }));
    EXPECT_EQ (announced, 0);
    EXPECT_FALSE (p.isModified());
}

TEST (EditorAccess, ALoadedVoiceIsNamedAndKeepsTheModifiedFlag)
{
    ProcessorRig rig;
    auto& p = rig.p();
    p.loadPresetData (qx::fs::Preset {}); // the rig's own settings count as changes
    qx::fs::VoiceData voice;
    voice.name = "Bank One";
    voice.algorithm = 12;

    p.loadVoice (voice);
    EXPECT_EQ (p.copyEditVoice().algorithm, 12);
    EXPECT_EQ (p.getPresetName(), "Bank One");
    EXPECT_FALSE (p.isModified());
}

TEST (EditorAccess, ASavedUserPresetBecomesTheCurrentProgramAndIsAnnounced)
{
    auto folder = IsolatedConfig::get().presetFolder();
    folder.createDirectory();
    const auto file = folder.getChildFile ("Mine.json");
    file.replaceWithText (R"({"name": "Mine", "category": "User"})");

    ProcessorRig rig;
    auto& p = rig.p();
    int loaded = 0;
    p.onPresetLoaded = [&] { ++loaded; };
    // The increment changes the voice, and the comparison returns true to report it.
    p.editVoiceWith ([] (qx::fs::VoiceData& v) { return ++v.feedback > 0; });

    p.setValue ("cutoff", 20.0f);
    // Without this the later check for a cleared mark could pass on a preset that was never
    // modified.
    ASSERT_TRUE (p.isModified());

    const auto loads = p.voiceLoads.load();
    // The file says Mine, the program Mine Forever and the voice Mine Forev, so the checks below
    // can tell which name ended up where.
    p.selectSavedUserPreset (file, "Mine Forever", "Mine Forev");
    const auto programs = p.copyPrograms();
    // Stops the test before an empty list is indexed.
    ASSERT_GT (programs.size(), 0u);
    EXPECT_EQ (programs[(size_t) p.getCurrentProgram()].file, file.getFullPathName());
    EXPECT_EQ (p.getPresetName(), "Mine Forever");
    EXPECT_EQ (p.copyEditVoice().name, "Mine Forev") << "the voice is named as the file names it";
    EXPECT_NE (p.voiceLoads.load(), loads);
    EXPECT_FALSE (p.isModified()) << "the parameters as saved are the new reference";
    EXPECT_EQ (loaded, 1);
    folder.deleteRecursively();
}

// Every change a save would keep shows as modified; a load clears it and
// says what went unsaved.
TEST (EditorAccess, TheModifiedMarkFollowsEveryChangeASaveWouldStoreAndALoadReportsWhatItDiscarded)
{
    ProcessorRig rig;
    auto& p = rig.p();
    ASSERT_GE (p.getNumPrograms(), 2);
    juce::StringArray status;
    p.onStatus = [&] { status.add (p.getStatusMessage()); };

    const std::vector<std::pair<const char*, std::function<void()>>> changes {
        { "a voice edit", [&] { p.editVoiceWith ([] (qx::fs::VoiceData& v) { return ++v.feedback > 0; }); } },
        { "a knob", [&] { p.setValue ("formant", 40.0f); } },
        { "a part parameter", [&] { p.setValue ("pan", -0.5f); } },
        { "a sequence", [&] { p.setFseqFromLibrary (3); } },
        { "an own sequence", [&] { p.setFseq (qx::fs::FseqData(), {}); } },
    };
    for (const auto& [what, change] : changes)
    {
        p.setCurrentProgram (1);
        ASSERT_FALSE (p.isModified()) << what;
        // Cleared only after the load above, which in the first round may itself report the rig's
        // settings as discarded.
        status.clear();
        change();
        EXPECT_TRUE (p.isModified()) << what;

        p.setCurrentProgram (0);
        EXPECT_FALSE (p.isModified()) << what;
        // Joining the list also proves there was just one message, as a second would appear after
        // a bar. The name is that of program 1, the one left, not of program 0 just loaded.
        EXPECT_EQ (status.joinIntoString ("|"), "Unsaved changes to " + p.getProgramName (1) + " discarded") << what;
        EXPECT_TRUE (p.isStatusFailure()) << what << ": edits lost are a warning, not a success";
    }

    // The global parameters are not part of a preset; nothing unsaved, no word.
    status.clear();
    p.setValue ("output", -6.0f);
    EXPECT_FALSE (p.isModified());
    p.setCurrentProgram (1);
    EXPECT_TRUE (status.isEmpty());
}

TEST (EditorAccess, StatusMessagesAreStoredAndAnnounced)
{
    ProcessorRig rig;
    auto& p = rig.p();
    juce::String seen;
    // The callback carries no text, so the message must be stored before it is called.
    p.onStatus = [&] { seen = p.getStatusMessage(); };
    p.setStatus ("Voice saved: a.syx");
    EXPECT_EQ (seen, "Voice saved: a.syx");
}
