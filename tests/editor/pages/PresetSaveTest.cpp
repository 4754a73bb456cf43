#include "PresetRig.h"
#include "editor/support/EditorUnderTest.h"
#include "core/fs1r/FseqCodec.h"
#include "core/model/HostParams.h"
#include "core/model/JsonParse.h"
#include "core/preset/PresetFile.h"
#include "editor/pages/PresetSave.h"
#include "editor/support/Pictures.h"
#include "support/TestSequences.h"
#include "support/XDesktop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <cstdlib>
#include <sys/resource.h>

// "Save as...": the file the preset reader reads back as the sound that was
// saved, the new program selected in the list, every failure reported with
// the state kept, and names that never lead out of the user preset folder.

using namespace vorel::test;
using qx::fs::ui::presetFileFor;
using qx::fs::ui::saveUserPreset;

namespace
{

qx::fs::Preset readPresetFile (const juce::File& file)
{
    // The instrument's own reader: the framework's would garble a name
    // beyond the Basic Multilingual Plane (it reads each half of a
    // surrogate pair as a character of its own).
    return qx::fs::presetFromJson (qx::fs::json::parse (file.loadFileAsString()));
}

// The sound as a user leaves it before saving: a factory program with an
// edit to its voice and a part setting moved.
void editSomething (PlayPageRig& rig)
{
    rig.p().editVoiceWith ([] (qx::fs::VoiceData& v) {
        v.algorithm = 20;
        v.ops[2].level = 77;
        return true;
    });
    rig.p().setValue ("volume", 0.6f);
    rig.p().setValue ("mono", 1.0f);
}

struct StatusCount
{
    explicit StatusCount (VORELProcessor& p) : processor (p) { p.onStatus = [this] { ++count; }; }
    ~StatusCount() { processor.onStatus = nullptr; }
    VORELProcessor& processor;
    int count = 0;
};

} // namespace

TEST (PresetSave, WritesWhatThePresetReaderReadsBackAndSelectsTheNewProgram)
{
    PlayPageRig rig ([] (const UserPresetFolder& files) { files.write ("A.json", R"({"name": "Alpha"})"); });
    rig.clickRow (9); // "Yah Yah Riff", on the library sequence "Yah Yah"
    editSomething (rig);
    ASSERT_TRUE (rig.p().isModified());
    const auto voice = rig.p().copyEditVoice();

    ASSERT_TRUE (saveUserPreset (rig.p(), "  My Riff 2024  "));
    const auto file = rig.files.folder.getChildFile ("My Riff 2024.json");
    ASSERT_TRUE (file.existsAsFile());

    const auto read = readPresetFile (file);
    EXPECT_EQ (read.name, "My Riff 2024");
    EXPECT_EQ (read.category, "User");
    auto renamed = voice;
    renamed.name = "My Riff 20";
    EXPECT_EQ (read.voice, renamed);
    EXPECT_EQ (read.fseq, "Yah Yah");
    EXPECT_TRUE (read.fseqData.frames.empty());
    // Exactly the part settings away from their defaults, never the global ones.
    const auto& rows = qx::fs::hostParams();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const float now = rig.p().paramValues[i]->load();
        const bool differs = ! rows[i].global && std::abs (now - rows[i].def) > 0.0001f;
        EXPECT_EQ (read.params.contains (rows[i].id), differs) << rows[i].id;
        if (differs)
        {
            EXPECT_FLOAT_EQ ((float) (double) read.params[rows[i].id], now) << rows[i].id;
        }
    }
    EXPECT_TRUE (read.params.contains ("volume"));

    // The program list holds it after Alpha, it is the current program, the
    // list selects it, and the sound is no longer modified.
    EXPECT_EQ (rig.listed().joinIntoString ("|").fromFirstOccurrenceOf ("Init Formant|", false, false), "Alpha|My Riff 2024");
    EXPECT_EQ (rig.p().getCurrentProgram(), 33);
    EXPECT_EQ (rig.page->presetList.getSelectedRow(), 33);
    EXPECT_EQ (rig.p().getPresetName(), "My Riff 2024");
    EXPECT_EQ (rig.p().copyEditVoice(), renamed) << "the voice is named as saved";
    EXPECT_FALSE (rig.p().isModified());
    EXPECT_EQ (rig.loads, 2);

    // Loading it gives the saved sound back.
    rig.clickRow (0);
    rig.clickRow (33);
    EXPECT_EQ (rig.p().copyEditVoice(), renamed);
    EXPECT_FLOAT_EQ (rig.p().paramValues[0]->load(), 0.6f);

    // Saving under the same name again replaces the file: listed once.
    rig.p().setFseq (testSequence ("Speech", 40, 3, 30), {});
    ASSERT_TRUE (saveUserPreset (rig.p(), "My Riff 2024"));
    EXPECT_EQ (rig.listed().joinIntoString ("|").fromFirstOccurrenceOf ("Init Formant|", false, false), "Alpha|My Riff 2024");
    EXPECT_EQ (rig.p().getCurrentProgram(), 33);
    const auto again = readPresetFile (file);
    EXPECT_TRUE (again.fseq.isEmpty());
    EXPECT_EQ (again.fseqData, qx::fs::fseqFromBase64 (qx::fs::fseqToBase64 (testSequence ("Speech", 40, 3, 30))));
}

// After a save, an import or a bank row, the name field, the LCD and the
// pages name the voice that plays.
TEST (PresetSave, TheEditorNamesTheSavedOrImportedVoiceEverywhere)
{
    UserPresetFolder files;
    EditorUnderTest t;
    auto& e = t.e();
    e.showPage (1);
    ASSERT_TRUE (saveUserPreset (t.p(), "Brand New Lead"));
    EXPECT_EQ (e.voicePage.nameEditor.getText(), "Brand New ");
    EXPECT_EQ (e.rack.lcdLine1(), "P033 Brand New Lead");

    e.showPage (7);
    qx::fs::VoiceData imported;
    imported.name = "Quick Save";
    t.p().importedVoices = { imported };
    e.utilityPage.refresh();
    e.utilityPage.listBoxItemClicked (0, Mouse (e.utilityPage).event ({}, 0));
    EXPECT_EQ (e.rack.lcdLine1(), "P--- Quick Save");
    e.showPage (1);
    EXPECT_EQ (e.voicePage.nameEditor.getText(), "Quick Save");
}

TEST (PresetSave, NamesStayInsideTheUserPresetFolder)
{
    const juce::File folder ("/tmp/vorel/Presets");
    struct Case
    {
        const char* name;
        const char* file; // "" = refused
    };
    const Case cases[] {
        { "Pad: A/B?", "Pad AB.json" },
        { "../../etc/passwd", "etcpasswd.json" },
        { "..\\..\\x", "x.json" },
        { "C:\\Users\\y", "CUsersy.json" },
        { ".hidden", "hidden.json" },
        { "a\tb\x01" "c\x7f", "abc.json" },
        { "Größe 1.5", "Größe 1.5.json" },
        { "..", "" },
        { "///", "" },
        { " . / . ", "" },
        { "\x01\x02", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = presetFileFor (folder, juce::String::fromUTF8 (c.name));
        if (*c.file == 0)
        {
            EXPECT_EQ (file, juce::File());
            continue;
        }
        EXPECT_EQ (file.getParentDirectory(), folder);
        EXPECT_EQ (file.getFileName(), juce::String::fromUTF8 (c.file));
    }

    // Saved under such a name, the file keeps the name as typed inside.
    PlayPageRig rig;
    ASSERT_TRUE (saveUserPreset (rig.p(), "../x"));
    const auto children = rig.files.folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    ASSERT_EQ (children.size(), 1);
    EXPECT_EQ (children[0].getFileName(), "x.json");
    EXPECT_EQ (readPresetFile (children[0]).name, "../x");
    EXPECT_EQ (rig.p().getPresetName(), "../x");
    EXPECT_FALSE (rig.files.folder.getParentDirectory().getChildFile ("x.json").exists());
}

TEST (PresetSave, AFailureIsReportedAndKeepsTheSoundItsNameAndAnyOldFile)
{
    PlayPageRig rig;
    StatusCount status (rig.p());
    const auto folder = rig.files.folder;

    struct Case
    {
        const char* what;
        juce::String name;
        juce::String message;
        std::function<void()> before, after;
    };
    const auto config = IsolatedConfig::get().presetFolder().getParentDirectory().getParentDirectory().getParentDirectory();
    const auto blocker = config.getSiblingFile ("vorel-blocked-config");
    rlimit saved {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    void (*oldHandler) (int) = nullptr;
    const juce::String old ("{\"name\": \"Old\"}");

    const Case cases[] {
        { "blank name: nothing saved, and said so", "   ", "Nothing saved: the name is empty", {}, {} },
        { "no file name in it", "/:/", "Could not save \"/:/\": the name makes no file name", {}, {} },
        { "folder not creatable", "Pad", "Could not save " + blocker.getChildFile ("Quenloft/VOREL/Presets/Pad.json").getFullPathName()
                                                + ": " + blocker.getChildFile ("Quenloft").getFullPathName() + " is a file, not a folder",
          [&] {
              blocker.createDirectory();
              blocker.getChildFile ("Quenloft").replaceWithText ("a file where the folder should be");
              ::setenv ("XDG_CONFIG_HOME", blocker.getFullPathName().toRawUTF8(), 1);
          },
          [&] {
              ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
              blocker.deleteRecursively();
          } },
        { "disk full", "Old", "Could not save " + folder.getChildFile ("Old.json").getFullPathName() + ": ",
          [&] {
              rig.files.write ("Old.json", old);
              rlimit small = saved;
              small.rlim_cur = 512;
              oldHandler = std::signal (SIGXFSZ, SIG_IGN);
              setrlimit (RLIMIT_FSIZE, &small);
          },
          [&] {
              setrlimit (RLIMIT_FSIZE, &saved);
              std::signal (SIGXFSZ, oldHandler);
              EXPECT_EQ (folder.getChildFile ("Old.json").loadFileAsString(), old) << "the old file is whole";
              folder.deleteRecursively();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        rig.clickRow (3);
        editSomething (rig);
        rig.p().setPresetName ("Before");
        const int loads = rig.loads, statuses = status.count;
        const auto listed = rig.listed();

        if (c.before)
            c.before();
        EXPECT_FALSE (saveUserPreset (rig.p(), c.name));
        if (c.after)
            c.after();

        EXPECT_EQ (status.count, statuses + (c.message.isEmpty() ? 0 : 1));
        if (c.message.isNotEmpty())
        {
            EXPECT_TRUE (rig.p().getStatusMessage().startsWith (c.message)) << rig.p().getStatusMessage();
            EXPECT_FALSE (rig.p().getStatusMessage().endsWith (": ")) << "the cause is named";
            EXPECT_TRUE (rig.p().isStatusFailure());
        }
        EXPECT_TRUE (rig.p().isModified());
        EXPECT_EQ (rig.p().getPresetName(), "Before");
        EXPECT_EQ (rig.p().getCurrentProgram(), 3);
        EXPECT_EQ (rig.loads, loads);
        rig.page->rebuild();
        EXPECT_EQ (rig.listed(), listed);
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 0) << "no file, no temporary left";
    }
}

// Two names that make one file name, a name longer in bytes than a file
// name may be, and names of invisible or direction-changing characters.
TEST (PresetSave, NoSaveReplacesAnotherPresetAndEveryNameFitsAFileName)
{
    PlayPageRig rig;
    const auto folder = rig.files.folder;

    ASSERT_TRUE (saveUserPreset (rig.p(), "Lead: bright"));
    ASSERT_TRUE (saveUserPreset (rig.p(), "Lead bright"));
    EXPECT_EQ (readPresetFile (folder.getChildFile ("Lead bright.json")).name, "Lead: bright");
    EXPECT_EQ (readPresetFile (folder.getChildFile ("Lead bright (2).json")).name, "Lead bright");
    // Saving either again replaces its own file only.
    rig.p().setValue ("volume", 0.3f);
    ASSERT_TRUE (saveUserPreset (rig.p(), "Lead bright"));
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.json").size(), 2);
    const auto volumeIn = [&] (const char* file) {
        return (float) (double) readPresetFile (folder.getChildFile (file)).params.getWithDefault ("volume", -1.0);
    };
    EXPECT_FLOAT_EQ (volumeIn ("Lead bright (2).json"), 0.3f);
    EXPECT_NE (volumeIn ("Lead bright.json"), 0.3f);
    // A file that is no preset of ours is not replaced either.
    rig.files.write ("Pad.json", "not a preset");
    ASSERT_TRUE (saveUserPreset (rig.p(), "Pad"));
    EXPECT_EQ (folder.getChildFile ("Pad.json").loadFileAsString(), "not a preset");
    EXPECT_EQ (readPresetFile (folder.getChildFile ("Pad (2).json")).name, "Pad");
    EXPECT_EQ (rig.p().getPresetName(), "Pad");

    // 100 CJK characters (300 bytes) and 70 emoji (280 bytes): saved under
    // a file name cut to whole characters within 255 bytes, the name whole.
    const auto repeated = [] (const char* utf8, int times) {
        std::string bytes;
        for (int k = 0; k < times; ++k)
            bytes += utf8;
        return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    };
    const auto cjk = repeated ("\xe9\x9f\xb3", 100);
    const auto emoji = repeated ("\xf0\x9f\x8e\xb9", 70);
    for (const auto& name : { cjk, emoji })
    {
        ASSERT_TRUE (saveUserPreset (rig.p(), name)) << rig.p().getStatusMessage();
        EXPECT_EQ (rig.p().getPresetName(), name);
        const auto written = juce::File (rig.p().copyPrograms()[(size_t) rig.p().getCurrentProgram()].file);
        EXPECT_LE (written.getFileName().getNumBytesAsUTF8(), 255u);
        EXPECT_TRUE (name.startsWith (written.getFileNameWithoutExtension()));
        EXPECT_EQ (readPresetFile (written).name, name);
        rig.p().setCurrentProgram (rig.p().getCurrentProgram()); // read back from the file
        EXPECT_EQ (rig.p().getPresetName(), name);
        // The same long name again stays in its file.
        ASSERT_TRUE (saveUserPreset (rig.p(), name));
        EXPECT_EQ (juce::File (rig.p().copyPrograms()[(size_t) rig.p().getCurrentProgram()].file), written);
    }

    // Invisible characters go; a name of nothing else is refused.
    ASSERT_TRUE (saveUserPreset (rig.p(), juce::String::fromUTF8 ("\xe2\x80\xae" "Lead\xe2\x80\x8b 2")));
    EXPECT_EQ (rig.p().getPresetName(), "Lead 2");
    EXPECT_TRUE (folder.getChildFile ("Lead 2.json").existsAsFile());
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*").size();
    EXPECT_FALSE (saveUserPreset (rig.p(), juce::String::fromUTF8 ("\xe2\x80\x8b\xe2\x80\x8b\xe2\x80\x8f")));
    EXPECT_EQ (rig.p().getStatusMessage(), "Could not save: the name has no visible character");
    EXPECT_TRUE (rig.p().isStatusFailure());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), files);
}

namespace
{

juce::AlertWindow* openDialog()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

juce::Button* dialogButton (juce::AlertWindow& dialog, const juce::String& caption)
{
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == caption)
            return button;
    return nullptr;
}

} // namespace

TEST (PresetSave, TheDialogSavesTheTypedNameAndNothingOnCancelOrWhenTheEditorCloses)
{
    SKIP_UNLESS_X_DESKTOP(); // the dialog is a window of its own
    PlayPageRig rig;
    rig.clickRow (4);

    rig.click (rig.page->saveButton);
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save preset");
    ASSERT_NE (dialog->getTextEditor ("name"), nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Vowel Choir");
    savePicture (render (*dialog), "save_dialog", "pages");

    dialog->getTextEditor ("name")->setText (" Choir Two ");
    ASSERT_NE (dialogButton (*dialog, "Save"), nullptr);
    rig.click (*dialogButton (*dialog, "Save"));
    pumpMessages();
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_TRUE (rig.files.folder.getChildFile ("Choir Two.json").existsAsFile());
    EXPECT_EQ (rig.p().getPresetName(), "Choir Two");
    EXPECT_EQ (rig.listed()[rig.page->presetList.getSelectedRow()], "Choir Two");

    // Escape cancels: nothing is written, and nothing said.
    const auto files = rig.files.folder.findChildFiles (juce::File::findFiles, false, "*").size();
    rig.p().setStatus ("before");
    rig.click (rig.page->saveButton);
    dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    dialog->getTextEditor ("name")->setText ("Not Saved");
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages();
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_FALSE (rig.files.folder.getChildFile ("Not Saved.json").exists());
    EXPECT_EQ (rig.p().getStatusMessage(), "before");

    // Save with the name emptied, or blank: nothing is written, and the
    // status row says why, as a warning, where the dialog was.
    for (const auto* typed : { "", "   " })
    {
        rig.p().setStatus ("before");
        rig.click (rig.page->saveButton);
        dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextEditor ("name")->setText (typed);
        rig.click (*dialogButton (*dialog, "Save"));
        pumpMessages();
        EXPECT_EQ (openDialog(), nullptr);
        EXPECT_EQ (rig.p().getStatusMessage(), "Nothing saved: the name is empty") << "\"" << typed << "\"";
        EXPECT_TRUE (rig.p().isStatusFailure());
        EXPECT_EQ (rig.files.folder.findChildFiles (juce::File::findFiles, false, "*").size(), files);
        EXPECT_EQ (rig.p().getPresetName(), "Choir Two");
    }

    // The editor closes with the dialog open: the dialog goes with it and
    // nothing is saved.
    rig.click (rig.page->saveButton);
    dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    dialog->getTextEditor ("name")->setText ("Orphan");
    juce::Component::SafePointer<juce::AlertWindow> watch (dialog);
    rig.page.reset();
    pumpMessages();
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_FALSE (rig.files.folder.getChildFile ("Orphan.json").exists());
}
