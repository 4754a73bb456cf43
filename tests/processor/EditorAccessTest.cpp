#include "LockProbe.h"
#include "ProcessorRig.h"
#include "support/BufferMeasures.h"
#include "support/IsolatedConfig.h"

#include <gtest/gtest.h>

using namespace vorel::test;

TEST (EditorAccess, AnEditReachesTheAudioThreadMarksTheVoiceModifiedAndAnnouncesIt)
{
    ProcessorRig rig;
    auto& p = rig.p();
    int announced = 0;
    bool lockFreeInCallback = false;
    p.onVoiceChanged = [&] {
        ++announced;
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

    rig.process();
    const double after = rms (rig.process());
    EXPECT_LT (after, before * 0.5f) << "the audio thread still plays the old level";
}

TEST (EditorAccess, AnEditThatChangesNothingPublishesAndAnnouncesNothing)
{
    ProcessorRig rig;
    auto& p = rig.p();
    int announced = 0;
    p.onVoiceChanged = [&] { ++announced; };

    EXPECT_FALSE (p.editVoiceWith ([] (qx::fs::VoiceData&) { return false; }));
    EXPECT_EQ (announced, 0);
    EXPECT_FALSE (p.isModified());
}

TEST (EditorAccess, ALoadedVoiceIsNamedAndKeepsTheModifiedFlag)
{
    ProcessorRig rig;
    auto& p = rig.p();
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
    p.editVoiceWith ([] (qx::fs::VoiceData& v) { return ++v.feedback > 0; });

    p.selectSavedUserPreset (file, "Mine");
    const auto programs = p.copyPrograms();
    ASSERT_GT (programs.size(), 0u);
    EXPECT_EQ (programs[(size_t) p.getCurrentProgram()].file, file.getFullPathName());
    EXPECT_EQ (p.getPresetName(), "Mine");
    EXPECT_FALSE (p.isModified());
    EXPECT_EQ (loaded, 1);
    folder.deleteRecursively();
}

TEST (EditorAccess, StatusMessagesAreStoredAndAnnounced)
{
    ProcessorRig rig;
    auto& p = rig.p();
    juce::String seen;
    p.onStatus = [&] { seen = p.getStatusMessage(); };
    p.setStatus ("Voice saved: a.syx");
    EXPECT_EQ (seen, "Voice saved: a.syx");
}
