#include "PresetRig.h"
#include "editor/support/EditorUnderTest.h"
#include "editor/support/Pictures.h"
#include "support/HostileFiles.h"
#include "editor/support/WindowMouse.h"
#include "support/XDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>

// The Play page's preset list: the factory and user programs in order, the
// category filters and the search narrowing it, and the list's clicks and
// arrows loading programs, seen through the processor.

using namespace vorel::test;

namespace
{

void writeThreeUserPresets (const UserPresetFolder& files)
{
    // Listed by path ignoring case: A, b, c.
    files.write ("b.json", R"({"name": "bravo", "category": "Vo"})");
    files.write ("A.json", R"({"name": "Alpha Vox"})");
    files.write ("c.json", R"({"name": "charlie"})");
}

// Whether the whole of a row lies inside the list's visible area.
bool rowInView (qx::fs::ui::PlayPage& page, int row)
{
    const auto* view = page.presetList.getViewport();
    const int h = page.presetList.getRowHeight(), top = view->getViewPositionY();
    return row * h >= top && (row + 1) * h <= top + view->getViewHeight();
}

} // namespace

TEST (PresetBrowser, ListsTheFactoryPresetsThenTheUserPresetsInOrder)
{
    PlayPageRig rig (writeThreeUserPresets);
    const auto programs = rig.p().copyPrograms();
    ASSERT_EQ (programs.size(), 35u);

    const auto listed = rig.listed();
    ASSERT_EQ (listed.size(), 35);
    EXPECT_EQ (listed[0], "Talking Formants");
    EXPECT_EQ (listed[31], "Init Formant");
    EXPECT_EQ (listed.joinIntoString ("|").fromFirstOccurrenceOf ("Init Formant|", false, false), "Alpha Vox|bravo|charlie");
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE (programs[(size_t) i].factory) << i;

    // Program 0 is loaded: its row is selected.
    EXPECT_EQ (rig.page->presetList.getSelectedRow(), 0);
    EXPECT_EQ (rig.page->presetList.getNumSelectedRows(), 1);
}

TEST (PresetBrowser, CategoryButtonsAndTheSearchNarrowTheList)
{
    PlayPageRig rig (writeThreeUserPresets);

    struct Case
    {
        const char* category;
        const char* search;
        juce::StringArray expected; // empty: see count
        int count;
    };
    const juce::StringArray basses { "Wah Bass", "FM Bass", "Formant Bass", "Odd Sub Bass" };
    const Case cases[] {
        { "Bs", "", basses, 4 },
        { "User", "", { "Alpha Vox", "bravo", "charlie" }, 3 }, // a user file's own category does not count
        { "Pd", "FORMANT", { "Formant Strings" }, 1 },
        { "Sq", " robot ", { "Robot Talk Seq" }, 1 },
        { "All", "   ", {}, 35 },                        // a blank search filters nothing
        { "Ky", "zzz", {}, 0 },
        { "Bs", "", basses, 4 },                         // the search text goes, the category stays
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.category) + " / '" + c.search + "'");
        rig.click (rig.button (c.category));
        rig.page->search.setText (c.search);
        pumpMessages(); // the editor reports a typed change asynchronously

        for (auto* b : rig.page->categoryButtons)
            EXPECT_EQ (b->getToggleState(), b->getButtonText() == c.category) << b->getButtonText();
        EXPECT_EQ (rig.page->getNumRows(), c.count);
        if (! c.expected.isEmpty())
        {
            EXPECT_EQ (rig.listed(), c.expected);
        }
    }

    // "vo": every preset of category Vo and every name holding "vo" in any case.
    rig.click (rig.button ("All"));
    rig.page->search.setText ("vo");
    pumpMessages();
    const auto programs = rig.p().copyPrograms();
    int vocals = 0;
    for (int r : rig.page->rows)
        vocals += programs[(size_t) r].category == "Vo" ? 1 : 0;
    EXPECT_EQ (vocals, 8); // the eight singers and talkers
    EXPECT_TRUE (rig.listed().contains ("Vowel Morph Pad")); // a pad, by its name
    EXPECT_TRUE (rig.listed().contains ("Alpha Vox"));
    EXPECT_TRUE (rig.listed().contains ("bravo"));
    EXPECT_FALSE (rig.listed().contains ("charlie"));
    EXPECT_EQ (rig.page->getNumRows(), 11);
}

TEST (PresetBrowser, ARowClickLoadsItsProgram)
{
    PlayPageRig rig;
    rig.clickRow (3);

    EXPECT_EQ (rig.p().getCurrentProgram(), 3);
    EXPECT_EQ (rig.p().getPresetName(), "Robot Voice");
    EXPECT_EQ (rig.fseqRef(), "I Am A Robot");
    EXPECT_EQ (rig.p().copyEditVoice().name, rig.p().copyPrograms()[3].data["voice"]["name"].toString().toStdString());
    EXPECT_EQ (rig.page->presetList.getSelectedRow(), 3);
    EXPECT_EQ (rig.loads, 1);

    // Within a filter the row stands for its program, not its number.
    rig.click (rig.button ("Bs"));
    rig.clickRow (1);
    EXPECT_EQ (rig.p().getPresetName(), "FM Bass");
    EXPECT_EQ (rig.fseqRef(), "");
    EXPECT_EQ (rig.page->presetList.getSelectedRow(), 1);
}

TEST (PresetBrowser, ArrowsStepThroughTheFilteredListAndWrapAround)
{
    PlayPageRig rig (writeThreeUserPresets);
    auto& prev = rig.button ("<");
    auto& next = rig.button (">");

    // "<" on the first row loads the last; the list selects it and shows it.
    rig.click (prev);
    EXPECT_EQ (rig.p().getCurrentProgram(), 34);
    EXPECT_EQ (rig.p().getPresetName(), "charlie");
    EXPECT_EQ (rig.page->presetList.getSelectedRow(), 34);
    EXPECT_TRUE (rowInView (*rig.page, 34));
    rig.click (next);
    EXPECT_EQ (rig.p().getCurrentProgram(), 0);
    EXPECT_EQ (rig.fseqRef(), "Quenloft");

    // The current program filtered out: no row is selected and both arrows
    // load the first row of the list.
    rig.click (rig.button ("Bs"));
    EXPECT_EQ (rig.page->presetList.getNumSelectedRows(), 0);
    rig.click (prev);
    EXPECT_EQ (rig.p().getPresetName(), "Wah Bass");
    EXPECT_EQ (rig.fseqRef(), "Wah Wah");
    rig.click (prev); // and now wraps to the last bass
    EXPECT_EQ (rig.p().getPresetName(), "Odd Sub Bass");
    rig.click (next);
    EXPECT_EQ (rig.p().getPresetName(), "Wah Bass");
    rig.click (next);
    EXPECT_EQ (rig.p().getPresetName(), "FM Bass");
    EXPECT_EQ (rig.page->presetList.getSelectedRow(), 1);

    rig.click (rig.button ("All"));
    rig.click (rig.button ("Fx"));
    rig.page->search.setText ("scratch");
    pumpMessages();
    rig.click (next);
    EXPECT_EQ (rig.p().getPresetName(), "Formant Scratch");
    EXPECT_EQ (rig.fseqRef(), "One Two");
}

// The keyboard chooses as the mouse does: the highlight never rests on a
// preset that is not playing.
TEST (PresetBrowser, KeysThatMoveTheHighlightLoadItsPresetAndReturnLoadsItAgain)
{
    PlayPageRig rig;
    auto& list = rig.page->presetList;
    const auto press = [&list] (int key) { return list.keyPressed (juce::KeyPress (key)); };
    const auto programs = rig.p().copyPrograms();
    const int last = (int) programs.size() - 1;

    struct Step
    {
        int key, program;
    };
    const Step steps[] {
        { juce::KeyPress::downKey, 1 }, { juce::KeyPress::downKey, 2 }, { juce::KeyPress::upKey, 1 },
        { juce::KeyPress::endKey, last }, { juce::KeyPress::homeKey, 0 }, { juce::KeyPress::pageDownKey, -1 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.key);
        const int loadsBefore = rig.loads;
        EXPECT_TRUE (press (step.key));
        const int program = step.program >= 0 ? step.program : list.getSelectedRow();
        EXPECT_GT (program, step.program >= 0 ? -1 : 0) << "a page down moves on";
        EXPECT_EQ (rig.p().getCurrentProgram(), program);
        EXPECT_EQ (rig.p().getPresetName(), programs[(size_t) program].name);
        EXPECT_EQ (list.getSelectedRow(), program);
        EXPECT_TRUE (rowInView (*rig.page, program));
        EXPECT_EQ (rig.loads, loadsBefore + 1);
    }

    // At the top, up moves nothing and loads nothing.
    press (juce::KeyPress::homeKey);
    const int loadsAtTop = rig.loads;
    press (juce::KeyPress::upKey);
    EXPECT_EQ (rig.loads, loadsAtTop);

    // Return loads the highlighted preset again, as a click on it does:
    // edits made since are dropped.
    rig.p().editVoiceWith ([] (qx::fs::VoiceData& v) { return ++v.feedback > 0; });
    ASSERT_TRUE (rig.p().isModified());
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_EQ (rig.loads, loadsAtTop + 1);
    EXPECT_FALSE (rig.p().isModified());
}

// A user preset cut short in the middle is listed (only its beginning is
// read before it is loaded) but will not load: the program before goes on
// playing, and the list shows that one, not the row chosen. The arrows and
// the keys pass over it, each the way it went.
TEST (PresetBrowser, APresetThatWillNotLoadLeavesTheHighlightOnWhatPlays)
{
    PlayPageRig rig ([] (const UserPresetFolder& files) {
        files.write ("a.json", R"({"name": "Alpha", "params": {"volume": 0.3}})");
        files.write ("b.json", R"({"name": "Broken", "params": {"volume": 0.4}, "voice": {"name": "BRO)");
        files.write ("c.json", R"({"name": "Charlie"})");
        files.write ("d.json", R"({"name": "Delta", "voice": {"ops": [{"level": 9)");
    });
    auto& list = rig.page->presetList;
    const int last = rig.p().getNumPrograms() - 1, alpha = last - 3, broken = last - 2, charlie = last - 1;
    ASSERT_EQ (rig.listed()[broken], "Broken");
    ASSERT_EQ (rig.listed()[last], "Delta");

    rig.clickRow (broken);
    EXPECT_TRUE (rig.p().getStatusMessage().startsWith ("Could not load b.json: ")) << rig.p().getStatusMessage();
    EXPECT_EQ (rig.p().getCurrentProgram(), 0);
    EXPECT_EQ (rig.loads, 0);
    EXPECT_EQ (list.getSelectedRow(), 0) << "the row of the preset that did not load stays highlighted";
    EXPECT_TRUE (rowInView (*rig.page, broken)) << "the list left the row clicked";

    const auto press = [&list] (int key) { return [&list, key] { list.keyPressed (juce::KeyPress (key)); }; };
    struct Step
    {
        const char* how;
        std::function<void()> go;
        int program;
        const char* refused; // the file the status line names, or none
        bool loads = true;
    };
    const Step steps[] {
        { "a click on Alpha", [&] { rig.clickRow (alpha); }, alpha, nullptr },
        { ">", [&] { rig.click (rig.button (">")); }, charlie, "b.json" },
        { "<", [&] { rig.click (rig.button ("<")); }, alpha, "b.json" },
        { "down", press (juce::KeyPress::downKey), charlie, "b.json" },
        { "up", press (juce::KeyPress::upKey), alpha, "b.json" },
        // Into the last row, which will not load: no row lies further.
        { "end", press (juce::KeyPress::endKey), alpha, "d.json", false },
        { "> to Charlie", [&] { rig.click (rig.button (">")); }, charlie, "b.json" },
        { "> round to the first", [&] { rig.click (rig.button (">")); }, 0, "d.json" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.how);
        rig.p().setStatus ({});
        const int loadsBefore = rig.loads;
        step.go();
        EXPECT_EQ (rig.p().getCurrentProgram(), step.program);
        EXPECT_EQ (list.getSelectedRow(), step.program);
        EXPECT_EQ (rig.loads, loadsBefore + (step.loads ? 1 : 0));
        EXPECT_EQ (rig.p().getStatusMessage().upToFirstOccurrenceOf (":", false, false),
                   step.refused != nullptr ? "Could not load " + juce::String (step.refused) : juce::String());
    }
}

// A change of program from elsewhere (the panel, the host) brings its row
// into view.
TEST (PresetBrowser, TheListKeepsTheCurrentPresetInView)
{
    PlayPageRig rig;
    const int last = rig.p().getNumPrograms() - 1;
    for (const int program : { last, 0, last / 2, last })
    {
        rig.p().setCurrentProgram (program);
        EXPECT_EQ (rig.page->presetList.getSelectedRow(), program);
        EXPECT_TRUE (rowInView (*rig.page, program)) << program;
    }
}

// An editor that opens on an instance whose current preset lies far down
// the list (a restart restores it) shows it, selected and in view.
TEST (PresetBrowser, AnEditorOpensWithTheCurrentPresetInView)
{
    EditorUnderTest t;
    const int last = t.p().getNumPrograms() - 1;
    t.close();
    t.p().setCurrentProgram (last);
    juce::MemoryBlock state;
    t.p().getStateInformation (state);

    t.processor = std::make_unique<VORELProcessor>();
    t.p().setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages (50);
    ASSERT_EQ (t.p().getCurrentProgram(), last);
    t.open();
    auto& page = t.e().playPage;
    EXPECT_EQ (page.presetList.getSelectedRow(), last);
    EXPECT_TRUE (rowInView (page, last));
}

// The search box hands the keys that mean the list on to it: Return loads
// the first match, Down goes into the list, onto the current preset's row,
// or loads the first row where the search hides the current one.
TEST (PresetBrowser, ReturnInTheSearchLoadsTheFirstMatchAndDownGoesIntoTheList)
{
    PlayPageRig rig;
    auto& search = rig.page->search;
    const auto typeSearch = [&] (const juce::String& text) {
        search.setText (text, false);
        rig.page->rebuild();
    };

    typeSearch ("choir");
    ASSERT_GE (rig.page->rows.size(), 1u);
    EXPECT_TRUE (search.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    pumpMessages();
    EXPECT_EQ (rig.p().getCurrentProgram(), rig.page->rows[0]);
    EXPECT_EQ (rig.page->presetList.getSelectedRow(), 0);

    const int loads = rig.loads;
    EXPECT_TRUE (search.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (rig.loads, loads) << "the current preset is listed: Down only goes to it";
    rig.page->presetList.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (rig.p().getCurrentProgram(), rig.page->rows[1]) << "Down in the list goes on to High Choir";

    typeSearch ("bass");
    ASSERT_GE (rig.page->rows.size(), 1u);
    ASSERT_LT (rig.page->presetList.getSelectedRow(), 0);
    EXPECT_TRUE (search.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (rig.p().getCurrentProgram(), rig.page->rows[0]);
    EXPECT_EQ (rig.page->presetList.getSelectedRow(), 0);

    // Nothing listed: neither key loads anything.
    typeSearch ("zzz");
    const int before = rig.p().getCurrentProgram();
    search.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    search.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    pumpMessages();
    EXPECT_EQ (rig.p().getCurrentProgram(), before);

    // Down in a text field otherwise moves its caret: with Shift it still does.
    typeSearch ("vo");
    search.moveCaretToTop (false);
    EXPECT_TRUE (search.keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (search.getHighlightedRegion().getLength(), 2);
}

// On the window, the focus itself moves: Down in the search box and the
// arrows then move through the list.
TEST (PresetBrowser, DownInTheSearchMovesTheKeyboardFocusIntoTheList)
{
    SKIP_UNLESS_X_DESKTOP();
    PlayPageRig rig;
    auto& window = rig.editor->host;
    window.addToDesktop (0);
    window.setVisible (true);
    pumpMessages (50);
    ASSERT_TRUE (takeFocus (rig.page->search)) << "the window got no focus";
    ASSERT_TRUE (rig.page->search.hasKeyboardFocus (false));
    auto* peer = window.getPeer();
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_TRUE (rig.page->presetList.hasKeyboardFocus (true));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (rig.p().getCurrentProgram(), 1);
    window.removeFromDesktop();
}

TEST (PresetBrowser, AnEmptyUserListShowsNothingAndTheArrowsDoNothing)
{
    PlayPageRig rig;
    rig.clickRow (5);
    const int loads = rig.loads;

    rig.click (rig.button ("User"));
    EXPECT_EQ (rig.page->getNumRows(), 0);
    EXPECT_EQ (rig.page->presetList.getNumSelectedRows(), 0);
    rig.click (rig.button ("<"));
    rig.click (rig.button (">"));
    EXPECT_EQ (rig.p().getCurrentProgram(), 5);
    EXPECT_EQ (rig.loads, loads);
}

// A voice taken from an imported bank is no program (the LCD reads P---):
// the list highlights none, the arrows start from its top, and a restart
// from the saved state shows the same.
TEST (PresetBrowser, AVoiceFromAnImportedBankHighlightsNoRowAlsoAfterARestart)
{
    PlayPageRig rig (writeThreeUserPresets);
    rig.clickRow (4);
    ASSERT_EQ (rig.page->presetList.getSelectedRow(), 4);

    auto banked = rig.p().copyEditVoice();
    banked.name = "Bank Voice";
    rig.p().loadVoice (banked); // as a click in the Utility page's bank does
    rig.page->refresh();        // as the editor does when the page shows
    EXPECT_EQ (rig.p().getCurrentProgram(), 4) << "the host's program stays";
    EXPECT_EQ (rig.page->presetList.getNumSelectedRows(), 0);

    juce::MemoryBlock state;
    rig.p().getStateInformation (state);
    VORELProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    qx::fs::ui::PlayPage page (reopened);
    page.setBounds (0, 0, 1600, 720);
    page.refresh();
    EXPECT_EQ (reopened.getPresetName(), "Bank Voice");
    EXPECT_EQ (page.presetList.getNumSelectedRows(), 0);

    // ">" and "<" load the first row, as when the playing preset is
    // filtered out; its row is then highlighted.
    rig.click (rig.button (">"));
    EXPECT_EQ (rig.p().getCurrentProgram(), 0);
    EXPECT_EQ (rig.page->presetList.getSelectedRow(), 0);
    rig.p().loadVoice (banked);
    rig.page->refresh();
    rig.click (rig.button ("<"));
    EXPECT_EQ (rig.p().getCurrentProgram(), 0);
}

// Files the folder holds that the list leaves out are named, each with its
// reason, on a right-click of "User"; its hover help says how many. A plain
// click still filters.
TEST (PresetBrowser, TheUserFilterNamesTheFilesLeftOutAndWhy)
{
    SKIP_UNLESS_MENUS_CAN_SHOW();
    PlayPageRig rig ([] (const UserPresetFolder& files) {
        files.write ("fine.json", R"({"name": "Fine"})");
        files.write ("text.json", "not json");
        makeSpecialPresetFiles (files.folder);
    });
    const auto unlisted = rig.p().copyUnreadablePresets();
    for (const auto* expected : { "fifo.json: not a regular file (a FIFO)",
                                  "dangling.json: a link to a file that does not exist", "text.json: " })
        EXPECT_TRUE (std::any_of (unlisted.begin(), unlisted.end(),
                                  [&] (const juce::String& s) { return s.startsWith (expected); }))
            << expected << " in " << unlisted.joinIntoString ("; ");

    auto& user = rig.button ("User");
    Mouse (user).enter();
    EXPECT_EQ (rig.editor->help[rig.editor->help.size() - 1],
               "User: the presets you saved; " + juce::String (unlisted.size())
                   + " preset files not listed from their folder: right-click here for which and why");
    Mouse (user).exit();

    Mouse (user).click (user.getLocalBounds().getCentre().toFloat(), Mouse::right);
    std::vector<MenuItemSeen> lines;
    for (const auto& line : unlisted)
        lines.push_back ({ line, false });
    EXPECT_EQ (rig.editor->menus.items (rig.editor->host), lines);
    savePicture (rig.editor->menus.picture, "play_page_unlisted_presets", "pages");
    EXPECT_EQ (rig.page->category, "All") << "the menu press filtered";
    MenuProbe::dismiss();

    rig.click (user);
    EXPECT_EQ (rig.page->category, "User");
    EXPECT_TRUE (rig.listed().contains ("Fine"));
    EXPECT_EQ (MenuProbe::openMenu (rig.editor->host), nullptr);
}

TEST (PresetBrowser, WithEveryFileListedTheUserFilterHasNoMenuAndNoHelp)
{
    SKIP_UNLESS_MENUS_CAN_SHOW();
    PlayPageRig rig (writeThreeUserPresets);
    auto& user = rig.button ("User");
    const int helps = rig.editor->help.size();
    Mouse (user).enter();
    EXPECT_EQ (rig.editor->help.size(), helps);
    Mouse (user).click (user.getLocalBounds().getCentre().toFloat(), Mouse::right);
    EXPECT_EQ (MenuProbe::openMenu (rig.editor->host), nullptr);
    EXPECT_EQ (rig.page->category, "All");
}
