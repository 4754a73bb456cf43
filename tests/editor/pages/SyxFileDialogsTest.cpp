#include "SyxPageRig.h"
#include "editor/pages/FileDialogs.h"
#include "editor/support/Imports.h"
#include "editor/pages/FseqPage.h"
#include "editor/pages/UtilityPage.h"

#include <gtest/gtest.h>

#include <functional>

// The pages' file dialogs as a user meets them: the framework's own dialog
// opens inside the editor (here the page's host), is filled in and
// confirmed or cancelled through its buttons. Where the system offers a
// native dialog instead (zenity, kdialog), that cannot be driven and the
// dialog tests skip.

using namespace vorel::test;

namespace
{

template <typename T>
T* findInside (juce::Component& c)
{
    for (auto* child : c.getChildren())
    {
        if (auto* found = dynamic_cast<T*> (child))
            return found;
        if (auto* deeper = findInside<T> (*child))
            return deeper;
    }
    return nullptr;
}

// The dialog open in host, its browser and its buttons.
struct OpenDialog
{
    explicit OpenDialog (juce::Component& host)
        : box (findInside<juce::FileChooserDialogBox> (host)),
          browser (box != nullptr ? findInside<juce::FileBrowserComponent> (*box) : nullptr)
    {
    }

    bool isOpen() const { return box != nullptr && browser != nullptr && box->isVisible(); }

    // Types a name in the folder and presses the button, e.g. "Save".
    void confirm (const juce::File& folder, const juce::String& name, const juce::String& button)
    {
        browser->setRoot (folder);
        browser->setFileName (name);
        press (button);
    }

    void press (const juce::String& button)
    {
        std::function<juce::TextButton*(juce::Component&)> find = [&] (juce::Component& c) -> juce::TextButton* {
            for (auto* child : c.getChildren())
            {
                if (auto* t = dynamic_cast<juce::TextButton*> (child); t != nullptr && t->getButtonText() == button)
                    return t;
                if (auto* deeper = find (*child))
                    return deeper;
            }
            return nullptr;
        };
        auto* target = find (*box);
        ASSERT_NE (target, nullptr) << "no button " << button;
        target->triggerClick();
        pumpMessages (100);
    }

    juce::FileChooserDialogBox* box;
    juce::FileBrowserComponent* browser;
};

#define SKIP_WITH_NATIVE_DIALOGS()                                                                                     \
    SKIP_UNLESS_MENUS_CAN_SHOW();                                                                                      \
    if (juce::FileChooser::isPlatformDialogAvailable())                                                                \
    GTEST_SKIP() << "the system's own file dialog would open"

} // namespace

TEST (SyxFileDialogs, SuggestedNamesStayInTheDocumentsFolder)
{
    const auto documents = qx::fs::ui::documentsFolder();
    const std::pair<const char*, const char*> cases[] = {
        { "Pad", "Pad.syx" },
        { "  Hum Mm ", "Hum Mm.syx" },
        { "a/b", "ab.syx" },
        { "../../etc/x", "....etcx.syx" },
        { "C:\\v<1>", "Cv1.syx" },
        { "   ", ".syx" },
    };
    for (const auto& [name, file] : cases)
    {
        const auto suggested = qx::fs::ui::suggestedSyxFile (name);
        EXPECT_EQ (suggested.getParentDirectory(), documents) << name;
        EXPECT_EQ (suggested.getFileName(), file) << name;
    }
}

TEST (SyxFileDialogs, EachDialogAsksForItsOwnKindOfFile)
{
    SKIP_WITH_NATIVE_DIALOGS();
    SyxPageRig<qx::fs::ui::FseqPage> rig;
    auto& page = rig.page;
    rig.p().setFseq (syxtest::makeSequence (10, "Hum/Mm"), {});

    struct Case
    {
        std::function<void()> open;
        const char* title;
        const char* takes;
        const char* refuses;
        bool saves;
    };
    const Case cases[] = {
        { [&] { page.chooseAudio(); }, "Recording to analyze", "take.AIFF", "bank.syx", false },
        { [&] { page.chooseSyx(); }, "FS1R sysex (voice or Fseq)", "song.mid", "take.wav", false },
        { [&] { page.exportSyx(); }, "Save the Fseq as FS1R sysex", "x.syx", "x.mid", true },
    };
    for (const auto& c : cases)
    {
        c.open();
        OpenDialog dialog (rig.host);
        ASSERT_TRUE (dialog.isOpen()) << c.title;
        EXPECT_EQ (dialog.box->getName(), c.title);
        EXPECT_TRUE (dialog.browser->isFileSuitable (juce::File ("/tmp").getChildFile (c.takes))) << c.title;
        EXPECT_FALSE (dialog.browser->isFileSuitable (juce::File ("/tmp").getChildFile (c.refuses))) << c.title;
        EXPECT_EQ (dialog.browser->isSaveMode(), c.saves) << c.title;
        if (c.saves)
        {
            EXPECT_EQ (dialog.browser->getSelectedFile (0), qx::fs::ui::suggestedSyxFile ("Hum/Mm"));
        }
        dialog.press ("Cancel");
        EXPECT_FALSE (OpenDialog (rig.host).isOpen());
    }
    // Cancelling changed nothing and said nothing.
    EXPECT_TRUE (rig.statuses.isEmpty());
    EXPECT_EQ (rig.p().copyCurrentFseq().name, "Hum/Mm");
}

TEST (SyxFileDialogs, VoiceGoesOutAndABankComesInThroughTheDialogs)
{
    SKIP_WITH_NATIVE_DIALOGS();
    SyxPageRig<qx::fs::ui::UtilityPage> rig;
    auto& page = rig.page;
    const auto voice = syxtest::voice (3);
    rig.p().loadVoice (voice);
    const auto existing = rig.write ("bank.syx", { 1, 2, 3 });

    // "bank" typed without the extension: the dialog sees no file called
    // bank, the page asks about bank.syx.
    page.exportVoice();
    OpenDialog save (rig.host);
    ASSERT_TRUE (save.isOpen());
    EXPECT_EQ (save.browser->getSelectedFile (0).getFileName(), "Bank 3.syx");
    savePagePicture (rig.host, "utility_page_save_dialog");
    save.confirm (rig.folder.dir, "bank", "Save");
    ASSERT_NE (rig.openQuestion(), nullptr);
    rig.answerQuestion ("Overwrite");
    EXPECT_EQ (rig.statuses, juce::StringArray { "Voice saved: bank.syx" });
    EXPECT_EQ (fileBytes (existing), qx::fs::syx::wrap (0x40, 0, 0, qx::fs::syx::writeVoiceData (voice)));

    // The bank the test wrote comes in through the open dialog.
    rig.write ("bank32.syx", syxtest::concat (syxtest::voiceBulks (syxtest::bank (32))));
    page.chooseSyx();
    OpenDialog open (rig.host);
    ASSERT_TRUE (open.isOpen());
    EXPECT_EQ (open.box->getName(), "FS1R sysex (voices or Fseq)");
    open.confirm (rig.folder.dir, "bank32.syx", "Open");
    finishImports (rig.p());
    EXPECT_EQ (rig.statuses[1], "Imported 32 voices");
    EXPECT_EQ (page.getNumRows(), 32);
}

namespace
{
// Saves over an existing file through the page's export dialog, as typed in
// the dialog, twice: Return on the question that comes up keeps the file,
// a click on Overwrite replaces it.
template <typename PageType>
void saveOverAnExistingFile (const std::function<void (PageType&)>& exportFile, const juce::String& name,
                             const juce::String& saved)
{
    SyxPageRig<PageType> rig;
    const syxtest::Bytes old { 1, 2, 3 };
    const auto existing = rig.write (name, old);

    exportFile (rig.page);
    OpenDialog (rig.host).confirm (rig.folder.dir, name, "Save");
    // The framework's dialog has closed without a question of its own
    // (whose Return would overwrite): the instrument asks.
    EXPECT_FALSE (OpenDialog (rig.host).isOpen()) << name;
    auto* question = rig.openQuestion();
    ASSERT_NE (question, nullptr) << name;
    EXPECT_TRUE (question->message.contains (existing.getFullPathName())) << question->message;
    EXPECT_TRUE (question->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    pumpMessages();
    EXPECT_EQ (rig.openQuestion(), nullptr);
    EXPECT_EQ (fileBytes (existing), old) << name;
    EXPECT_TRUE (rig.statuses.isEmpty()) << rig.statuses.joinIntoString ("|");

    exportFile (rig.page);
    OpenDialog (rig.host).confirm (rig.folder.dir, name, "Save");
    rig.answerQuestion ("Overwrite");
    EXPECT_EQ (rig.statuses, juce::StringArray { saved + name });
    EXPECT_GT (fileBytes (existing).size(), old.size()) << name;
}
} // namespace

TEST (SyxFileDialogs, SavingOverAFileAsksTheInstrumentsQuestionWhoseReturnKeepsIt)
{
    SKIP_WITH_NATIVE_DIALOGS();
    saveOverAnExistingFile<qx::fs::ui::UtilityPage> ([] (qx::fs::ui::UtilityPage& page) { page.exportVoice(); },
                                                     "Pad.syx", "Voice saved: ");
    saveOverAnExistingFile<qx::fs::ui::FseqPage> (
        [] (qx::fs::ui::FseqPage& page) {
            page.proc.setFseq (syxtest::makeSequence (10, "Hum"), {});
            page.exportSyx();
        },
        "Hum.syx", "Fseq saved: ");
}

namespace
{
// A fresh account: HOME holds nothing, not even a documents folder.
struct FreshHome
{
    FreshHome()
    {
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~FreshHome()
    {
        ::setenv ("HOME", oldHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }
    juce::String oldHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    juce::File home = qx::fs::test::unusedTempFolder ("vorel-fresh-home");
};
} // namespace

TEST (SyxFileDialogs, ExportsOnAFreshAccountGoHomeAndFailuresSayWhy)
{
    SKIP_WITH_NATIVE_DIALOGS();
    FreshHome fresh;
    ASSERT_FALSE (fresh.home.getChildFile ("Documents").exists());
    EXPECT_EQ (qx::fs::ui::documentsFolder(), fresh.home);

    SyxPageRig<qx::fs::ui::UtilityPage> rig;
    auto voice = rig.p().copyEditVoice();
    voice.name = "Pad";
    rig.p().loadVoice (voice);

    // Save as proposed: the voice lands in HOME, and no folder is made.
    rig.page.exportVoice();
    OpenDialog save (rig.host);
    ASSERT_TRUE (save.isOpen());
    EXPECT_EQ (save.browser->getSelectedFile (0), fresh.home.getChildFile ("Pad.syx"));
    save.press ("Save");
    EXPECT_EQ (rig.statuses.joinIntoString ("|"), "Voice saved: Pad.syx");
    EXPECT_FALSE (rig.p().isStatusFailure());
    EXPECT_EQ (fresh.home.getChildFile ("Pad.syx").getSize(), 619);
    EXPECT_FALSE (fresh.home.getChildFile ("Documents").exists());

    // A folder without write permission: the message names the cause, as a failure.
    const auto locked = fresh.home.getChildFile ("locked");
    locked.createDirectory();
    locked.setReadOnly (true);
    if (! locked.getChildFile ("probe").create().wasOk()) // root writes anyway
    {
        rig.page.exportVoice();
        OpenDialog refused (rig.host);
        ASSERT_TRUE (refused.isOpen());
        refused.confirm (locked, "v", "Save");
        EXPECT_EQ (rig.statuses[rig.statuses.size() - 1], "Could not save v.syx: no permission to write in " + locked.getFullPathName());
        EXPECT_TRUE (rig.p().isStatusFailure());
    }
    locked.setReadOnly (false);
}

// Each kind of file dialog opens where that kind was last opened or saved,
// for this instance.
TEST (SyxFileDialogs, DialogsOpenWhereTheirKindOfFileWasLastUsed)
{
    SKIP_WITH_NATIVE_DIALOGS();
    FreshHome fresh;
    SyxPageRig<qx::fs::ui::FseqPage> rig;
    rig.p().setFseq (syxtest::makeSequence (10, "Hum"), {});
    const auto sysex = fresh.home.getChildFile ("banks"), takes = fresh.home.getChildFile ("takes");
    sysex.createDirectory();
    takes.createDirectory();
    const auto take = takes.getChildFile ("a.txt");
    take.replaceWithText ("not audio");

    rig.page.chooseSyx();
    EXPECT_EQ (OpenDialog (rig.host).browser->getRoot(), fresh.home) << "nothing used yet: the documents folder";
    OpenDialog (rig.host).press ("Cancel");

    rig.page.exportSyx();
    OpenDialog (rig.host).confirm (sysex, "hum", "Save");
    ASSERT_TRUE (sysex.getChildFile ("hum.syx").existsAsFile());

    rig.page.chooseSyx();
    EXPECT_EQ (OpenDialog (rig.host).browser->getRoot(), sysex);
    OpenDialog (rig.host).press ("Cancel");
    rig.page.exportSyx();
    EXPECT_EQ (OpenDialog (rig.host).browser->getSelectedFile (0), sysex.getChildFile ("Hum.syx"));
    OpenDialog (rig.host).press ("Cancel");
    // Recordings keep their own folder.
    rig.page.chooseAudio();
    EXPECT_EQ (OpenDialog (rig.host).browser->getRoot(), fresh.home);
    OpenDialog (rig.host).press ("Cancel");

    EXPECT_EQ (rig.p().getLastFolder ("sysex"), sysex);
    rig.p().setLastFolder ("recording", takes);
    rig.page.chooseAudio();
    EXPECT_EQ (OpenDialog (rig.host).browser->getRoot(), takes);
    OpenDialog (rig.host).press ("Cancel");
    // A remembered folder that is gone falls back.
    takes.deleteRecursively();
    rig.page.chooseAudio();
    EXPECT_EQ (OpenDialog (rig.host).browser->getRoot(), fresh.home);
    OpenDialog (rig.host).press ("Cancel");
}
