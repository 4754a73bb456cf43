#include "PresetRig.h"
#include "editor/support/Pictures.h"
#include "support/XDesktop.h"

#include <gtest/gtest.h>

// The "Save preset" dialog as the window system drives it: the keys go to
// whatever has the focus in the dialog's window, and the new preset shows in
// the list afterwards, whatever filter the list had.

using namespace vorel::test;

namespace
{

juce::AlertWindow* openDialog()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

// Types text into the dialog's window, then presses Return, each key as the
// window system hands it to the window.
void typeIntoDialog (juce::AlertWindow& dialog, const juce::String& text)
{
    auto* peer = dialog.getPeer();
    ASSERT_NE (peer, nullptr);
    for (auto c : text)
        peer->handleKeyPress (juce::KeyPress ((int) c, {}, c));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (50);
}

// Whether the whole of the selected row lies inside the list's visible area.
bool selectedRowInView (qx::fs::ui::PlayPage& page)
{
    const int row = page.presetList.getSelectedRow();
    const auto* view = page.presetList.getViewport();
    const int h = page.presetList.getRowHeight(), top = view->getViewPositionY();
    return row >= 0 && row * h >= top && (row + 1) * h <= top + view->getViewHeight();
}

} // namespace

TEST (SaveDialog, TheNameFieldHasTheFocusAndSavesWhatIsTyped)
{
    if (juce::SystemStats::getEnvironmentVariable ("VOREL_REAL_POINTER", {}) != "1")
        GTEST_SKIP() << "needs the display's keyboard focus: ctest runs it alone (RealWindow.TheSaveDialogTakesTheKeyboardFocus)";
    SKIP_UNLESS_X_DESKTOP(); // the dialog is a window of its own
    PlayPageRig rig;
    rig.clickRow (4);
    rig.click (rig.page->saveButton);
    pumpMessages (100);
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    auto* name = dialog->getTextEditor ("name");
    ASSERT_NE (name, nullptr);
    EXPECT_TRUE (name->hasKeyboardFocus (false)) << "the focus is on "
                                                 << (juce::Component::getCurrentlyFocusedComponent() != nullptr
                                                         ? juce::Component::getCurrentlyFocusedComponent()->getName()
                                                         : juce::String ("nothing"));
    EXPECT_EQ (name->getHighlightedRegion(), juce::Range<int> (0, name->getTotalNumChars())) << "not all selected";
    savePicture (render (*dialog), "save_dialog_focused", "pages");

    typeIntoDialog (*dialog, "Pad Two");
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (rig.p().getPresetName(), "Pad Two");
    EXPECT_TRUE (rig.files.folder.getChildFile ("Pad Two.json").existsAsFile());
    EXPECT_FALSE (rig.files.folder.getChildFile ("Vowel Choir.json").exists()) << "saved under the old name";
}

TEST (SaveDialog, TheNewPresetShowsSelectedWhateverFilteredTheList)
{
    SKIP_UNLESS_X_DESKTOP();
    struct Filter
    {
        const char* category;
        const char* search;
    };
    const Filter filters[] { { "All", "vowel" }, { "Pd", "" }, { "Vo", "choir" }, { "User", "zzz" } };
    PlayPageRig rig;
    int n = 0;
    for (const auto& f : filters)
    {
        SCOPED_TRACE (juce::String (f.category) + " / " + f.search);
        rig.click (rig.button (f.category));
        rig.page->search.setText (f.search, false);
        rig.page->rebuild();
        rig.click (rig.page->saveButton);
        pumpMessages (100);
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextEditor ("name")->setText ("Saved " + juce::String (++n), false);
        typeIntoDialog (*dialog, {});

        EXPECT_EQ (rig.p().getPresetName(), "Saved " + juce::String (n));
        const int row = rig.page->presetList.getSelectedRow();
        ASSERT_GE (row, 0) << "nothing selected";
        EXPECT_EQ (rig.listed()[row], "Saved " + juce::String (n));
        EXPECT_TRUE (selectedRowInView (*rig.page));
    }
}
