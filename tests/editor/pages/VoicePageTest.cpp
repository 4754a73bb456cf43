/*
 * Drives the voice page through its fields, mouse clicks and name editor, and checks the outcome
 * in the processor's voice, the LCD lines and rendered pixels. Many tests place the page on a
 * PageRig, whose voice-change callback refreshes it; those that need page switching, the cursor or
 * keyboard focus open a whole EditorUnderTest. The rig is declared before its page, so the page
 * dies first and the rig then clears the callback that captured it. Picker tests pump messages
 * between steps, because button clicks and the closing of the box are handled asynchronously.
 */
#include "VoicePageRig.h"
#include "editor/support/Mouse.h"
#include "editor/support/WindowMouse.h"
#include "editor/pages/VoicePage.h"
#include "editor/pages/views/AlgoLayout.h"
#include "editor/pages/views/AlgoPicker.h"
#include "support/XDesktop.h"

#include <gtest/gtest.h>

using namespace vorel::test;
using qx::fs::ui::VoicePage;
using R = juce::Rectangle<int>;

namespace
{

// The call-out box open on the desktop, or null.
juce::CallOutBox* openCallOut()
{
    // The box is a desktop window of its own, not a child of the page, so the search runs over the
    // top-level components.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)))
            return box;
    return nullptr;
}

qx::fs::ui::AlgoPicker* pickerIn (juce::CallOutBox& box)
{
    // Only direct children are looked at, which is where a call-out box holds its content.
    for (auto* child : box.getChildren())
        if (auto* picker = dynamic_cast<qx::fs::ui::AlgoPicker*> (child))
            return picker;
    return nullptr;
}

void releaseOverCell (qx::fs::ui::AlgoPicker& picker, int cell)
{
    // Cells count from 0 while the LCD counts algorithms from 1: cell 11 is "Algorithm=12". The
    // point is in the picker's own coordinates.
    Mouse (picker).click (qx::fs::ui::AlgoPicker::cellBounds (cell).getCentre().toFloat());
}

} // namespace

TEST (VoicePage, LaysOutItsPanelsAndBothTablesOnTheEditorsPage)
{
    PageRig rig;
    VoicePage page (rig.p());
    rig.show (page);

    // 4 common fields, then 8 rows of 11 voiced cells and 8 rows of 9 unvoiced ones: 4 + 88 + 72 =
    // 164, with the unvoiced cells starting at 4 + 88 = 92.
    ASSERT_EQ (page.fields.size(), 164u);
    EXPECT_EQ (page.voicedStart, 4);
    EXPECT_EQ (page.unvoicedStart, 92);

    // First and last cells pin the whole grid. Voiced rows are 39 apart (60 + 7 * 39 = 333) and
    // columns 90 (584 + 10 * 90 = 1484); unvoiced rows are 34 apart (433 + 7 * 34 = 671) and
    // columns 110 (584 + 8 * 110 = 1464).
    const std::vector<std::pair<const char*, std::pair<R, R>>> placed {
        { "voice panel", { page.voiceArea, R (12, 12, 520, 696) } },
        { "voiced panel", { page.voicedArea, R (544, 12, 1044, 361) } },
        { "unvoiced panel", { page.unvoicedArea, R (544, 385, 1044, 323) } },
        { "name", { page.nameEditor.getBounds(), R (22, 58, 180, 28) } },
        { "button", { page.chooseButton.getBounds(), R (372, 56, 150, 30) } },
        { "graph", { page.algoView.getBounds(), R (22, 94, 500, 558) } },
        { "Algorithm", { page.fields[0]->getBounds(), R (22, 662, 119, 40) } },
        { "Category", { page.fields[3]->getBounds(), R (403, 662, 119, 40) } },
        { "voiced op 1 number", { page.voicedRows[0], R (554, 60, 30, 36) } },
        { "voiced op 8 number", { page.voicedRows[7], R (554, 333, 30, 36) } },
        { "unvoiced op 1 number", { page.unvoicedRows[0], R (554, 433, 30, 31) } },
        { "unvoiced op 8 number", { page.unvoicedRows[7], R (554, 671, 30, 31) } },
        { "voiced op 1 Form", { page.fields[4]->getBounds(), R (584, 60, 86, 36) } },
        { "voiced op 8 Track", { page.fields[91]->getBounds(), R (1484, 333, 86, 36) } },
        { "unvoiced op 1 Mode", { page.fields[92]->getBounds(), R (584, 433, 106, 31) } },
        { "unvoiced op 8 Fseq", { page.fields[163]->getBounds(), R (1464, 671, 106, 31) } },
    };
    for (const auto& [what, rects] : placed)
        EXPECT_EQ (rects.first, rects.second) << what;
    EXPECT_EQ (page.voicedHeadY, 42);
    EXPECT_EQ (page.unvoicedHeadY, 415);

    // No two cells overlap and every one lies inside its panel.
    for (size_t i = 4; i < page.fields.size(); ++i)
    {
        const auto cell = page.fields[i]->getBounds();
        // Fields 4 to 91 belong to the voiced panel and 92 to 163 to the unvoiced one; the four
        // common fields are left out because they sit under the graph.
        EXPECT_TRUE ((i < 92 ? page.voicedArea : page.unvoicedArea).contains (cell)) << "cell " << i;
        if (i + 1 < page.fields.size())
        {
            EXPECT_FALSE (cell.intersects (page.fields[i + 1]->getBounds())) << "cells " << i << " and " << i + 1;
        }
    }
}

TEST (VoicePage, EveryFieldEditsItsOwnOperatorsValueInColumnOrder)
{
    PageRig rig;
    VoicePage page (rig.p());
    rig.show (page);

    // Names as VoiceSlots.h spells them, in the order of the table's columns; the column numbers
    // used in the tests below count along these lists from 0.
    const char* voicedSlots[] = { "form", "fixed", "coarse", "fine", "detune", "transpose",
                                  "skirt", "bwRes", "level", "fseq", "fseqTrack" };
    const char* unvoicedSlots[] = { "mode", "coarse", "fine", "transpose", "bandwidth",
                                    "resonance", "skirt", "level", "fseq" };
    std::vector<std::string> expected { "algorithm", "feedback", "noteShift", "category" };
    for (int op = 0; op < 8; ++op)
        for (const char* slot : voicedSlots)
            expected.push_back ("ops[" + std::to_string (op) + "]." + slot);
    for (int op = 0; op < 8; ++op)
        for (const char* slot : unvoicedSlots)
            expected.push_back ("nops[" + std::to_string (op) + "]." + slot);

    // A field that changes nothing yields "" and one that changes two values yields "a+b", so
    // either would break the match as surely as a wrong column.
    EXPECT_EQ (rig.slotsEdited (page), expected);
}

TEST (VoicePage, ALevelCellChangesWhatTheAudioThreadPlays)
{
    PageRig rig;
    VoicePage page (rig.p());
    rig.show (page);
    const double before = rig.noteLevel();
    // The level is used as a divisor below, so a silent start must end the test here.
    ASSERT_GT (before, 1e-3);

    // Operator 1's Level cell, 99 down to 75: 24 steps of 0.75 dB.
    auto& level = *page.fields[(size_t) page.voicedStart + 8];
    level.apply (75);
    EXPECT_EQ (rig.voice().ops[0].level, 75);
    EXPECT_TRUE (rig.p().isModified());
    EXPECT_EQ (rig.lcd.joinIntoString ("|"), "Level=75");
    // noteLevel resets the engine before each reading, so both start from silence, and taking the
    // ratio cancels the voice's own loudness. 24 * 0.75 gives the 18 dB drop.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rig.noteLevel() / before), -18.0, 1.0);
}

TEST (VoicePage, CellsWhatTheOperatorDoesNotReadAreIdleAndWakeWithItsFormAndMode)
{
    PageRig rig;
    VoicePage page (rig.p());
    rig.show (page);
    // Operator and column both count from 0: cell (2, 4) is field 4 + 22 + 4 = 30, Detune of
    // operator 3.
    const auto cell = [&] (int op, int column) -> qx::fs::ui::NumField& {
        return *page.fields[(size_t) (page.voicedStart + op * 11 + column)];
    };
    // Same scheme with nine columns: noiseCell (5, 1) is field 92 + 45 + 1 = 138.
    const auto noiseCell = [&] (int op, int column) -> qx::fs::ui::NumField& {
        return *page.fields[(size_t) (page.unvoicedStart + op * 9 + column)];
    };

    // A new voice: sine operators in ratio mode, unvoiced in normal mode, no
    // sequence.
    EXPECT_TRUE (cell (2, 4).isActive());
    EXPECT_FALSE (cell (2, 5).isActive());

    // The edit goes in through the processor rather than through a cell, so the cells must follow
    // a change they did not make themselves.
    rig.p().editVoiceWith ([] (qx::fs::VoiceData& v) {
        v.ops[2].fixed = true; // Detune idle
        v.ops[2].form = 7;     // Transp, Skirt and BW/Res read
        v.nops[2].fseq = true; // Track of the pair read
        v.nops[5].mode = 1;    // Freq and Fine idle
        return true;
    });
    // Column 10 is the voiced row's Track cell, yet it wakes through the fseq flag set on nops[2]:
    // the two operators of a number share it.
    for (auto [field, active] : std::vector<std::pair<qx::fs::ui::NumField*, bool>> {
             { &cell (2, 4), false }, { &cell (2, 5), true }, { &cell (2, 6), true }, { &cell (2, 7), true },
             { &cell (2, 10), true }, { &noiseCell (5, 1), false }, { &noiseCell (5, 2), false } })
        EXPECT_EQ (field->isActive(), active) << field->field.label;
}

TEST (VoicePage, TheFrontPanelsCursorWalksTheActiveCellsAndValueEditsTheMarkedOne)
{
    EditorUnderTest t;
    // The stop counts below hold for a default voice only, since other forms and modes wake or
    // idle different cells.
    t.p().loadPresetData (qx::fs::Preset {});
    auto& page = t.e().voicePage;

    // A new voice: the common four, then per operator seven voiced cells
    // (Transp, Skirt, BW/Res and Track idle) and nine unvoiced ones.
    expectWalkOverActiveFields (t.e(), 1);
    EXPECT_EQ (page.cursorFields().size(), 4u + 8 * 7 + 8 * 9);

    // Stop 5 is operator 1's Mode: fixed mode idles its Detune cell.
    t.e().showPage (1);
    // Stops count from 0 and showPage starts again at the first, so five steps lead to field 5,
    // the second voiced column. All fields before it are active, which is why stop and field
    // number agree here.
    t.e().moveCursor (5);
    t.e().onDataKnob (3, +1);
    EXPECT_TRUE (t.p().copyEditVoice().ops[0].fixed);
    EXPECT_TRUE (page.fields[(size_t) page.voicedStart + 1]->cursorMark);
    EXPECT_EQ (t.shownLine2(), "MODE               fixed");
    // The list shrinks from 132 to 131 stops behind the cursor's own position, and the mark stays
    // on Mode.
    EXPECT_EQ (page.cursorFields().size(), 4u + 8 * 7 + 8 * 9 - 1);
}

TEST (VoicePage, ANumberCellOpensItsOperatorOnItsSideInTheEditor)
{
    EditorUnderTest t;
    auto& editor = t.e();
    editor.showPage (1);
    auto& page = editor.voicePage;
    Mouse mouse (page);

    // Between the numbers of voiced rows 1 and 2, and on a column header.
    mouse.click ({ 569.0f, 98.0f });
    // Row 1's number ends at y = 96 and row 2's starts at 99, so y = 98 fell in the gap; y = 50
    // here is above the first row, which starts at 60.
    mouse.click ({ 600.0f, 50.0f });
    EXPECT_EQ (editor.currentPage, 1);

    mouse.click (page.unvoicedRows[2].getCentre().toFloat());
    EXPECT_EQ (editor.currentPage, 2);
    EXPECT_EQ (editor.operatorPage.selectedOp, 2);
    EXPECT_TRUE (editor.operatorPage.showUnvoiced);
    // The Operator page has a different set of fields for each side, 19 unvoiced and 28 voiced, so
    // the count shows that the fields were switched along with the flag.
    EXPECT_EQ (editor.operatorPage.fields.size(), 19u);

    editor.showPage (1);
    mouse.click (page.voicedRows[7].getCentre().toFloat());
    EXPECT_EQ (editor.currentPage, 2);
    EXPECT_EQ (editor.operatorPage.selectedOp, 7);
    EXPECT_FALSE (editor.operatorPage.showUnvoiced);
    EXPECT_EQ (editor.operatorPage.fields.size(), 28u);

    // Without a handler the numbers do nothing.
    page.onOperator = nullptr;
    // The last click left the Operator page open; going back first makes an unwanted switch
    // visible.
    editor.showPage (1);
    mouse.click (page.unvoicedRows[0].getCentre().toFloat());
    EXPECT_EQ (editor.currentPage, 1);
}

TEST (VoicePage, AClickOnAGraphBoxHighlightsThatOperatorInBothTables)
{
    PageRig rig;
    rig.loadFactoryPreset ("Res Brass");
    VoicePage page (rig.p());
    rig.show (page);

    const auto& view = page.algoView;
    // The drawing area inside the view: margins of 18 left and right, 36 above and 30 below, so
    // 464 x 492 of the 500 x 558 graph. They have to agree with the view's own margins, or the
    // click and the pixel checks miss the boxes.
    const qx::fs::ui::AlgoGeometry geo ({ 18.0f, 36.0f, (float) view.getWidth() - 36.0f, (float) view.getHeight() - 66.0f },
                                        rig.voice().algorithm, false);
    Mouse (page.algoView).click (geo.centre (4));
    EXPECT_EQ (page.algoView.selectedOp, 4);

    // The number of row 5 is green in both tables, that of row 1 is not.
    const auto picture = rig.picture (page);
    // Counts pixels within a tolerance of the green, because the smoothed edges of a digit blend
    // with the background.
    const auto greenIn = [&] (R cell) {
        int green = 0;
        for (int y = cell.getY(); y < cell.getBottom(); ++y)
            for (int x = cell.getX(); x < cell.getRight(); ++x)
                green += near (picture.getPixelAt (x, y), juce::Colour (qx::fs::ui::col::green), 30);
        return green;
    };
    EXPECT_GT (greenIn (page.voicedRows[4]), 5);
    EXPECT_GT (greenIn (page.unvoicedRows[4]), 5);
    EXPECT_EQ (greenIn (page.voicedRows[0]), 0);
    // The geometry is relative to the graph, the picture to the whole page, hence the shift by the
    // graph's position.
    const auto box = geo.box (4).translated ((float) view.getX(), (float) view.getY());
    EXPECT_TRUE (inked (picture.getPixelAt ((int) box.getX() + 3, (int) box.getY() + 3))) << "the box is filled";
}

TEST (VoicePage, TheNameTakesWhatTheBulkCarriesAndEveryKeystrokeIsAnEdit)
{
    PageRig rig;
    VoicePage page (rig.p());
    rig.show (page);
    EXPECT_EQ (page.nameEditor.getText(), "Init Voice");

    // "Init Voice" already fills the ten characters, so without the selection nothing typed would
    // fit.
    page.nameEditor.selectAll();
    const int announcedBefore = rig.announced;
    for (auto c : juce::String ("Hello World!"))
    {
        page.nameEditor.insertTextAtCaret (juce::String::charToString (c));
        // The text editor reports a change by a posted message; pumping after each character keeps
        // the edits from merging into one.
        pumpMessages (5);
    }
    EXPECT_EQ (page.nameEditor.getText(), "Hello Worl") << "the eleventh character is refused";
    EXPECT_EQ (rig.voice().name, "Hello Worl");
    // Twelve characters are typed and ten accepted; the two refused ones must not announce a
    // change.
    EXPECT_EQ (rig.announced - announcedBefore, 10);
    EXPECT_TRUE (rig.p().isModified());

    // A paste keeps what fits; what the bulk cannot carry reads as it will
    // be written.
    const std::vector<std::pair<juce::String, std::string>> pasted {
        { "A much longer name", "A much lon" },
        { juce::String::fromUTF8 ("Voz a\xc3\xb1" "eja"), "Voz a eja" },
        { "tab\there", "tab here" },
        { juce::String::fromUTF8 ("\xe2\x82\xac" "100"), " 100" },
    };
    // Each unsuitable character turns into one space, not one per UTF-8 byte: the three-byte euro
    // sign before "100" gives " 100".
    for (const auto& [text, stored] : pasted)
    {
        page.nameEditor.selectAll();
        page.nameEditor.insertTextAtCaret (text);
        pumpMessages (5);
        EXPECT_EQ (page.nameEditor.getText().toStdString(), stored);
        EXPECT_EQ (rig.voice().name, stored);
    }

    // Out of focus, a loaded voice's name replaces the text, shown as the
    // bulk would write it.
    qx::fs::Preset preset;
    preset.voice.name = "Sixteen chars ok";
    rig.p().loadPresetData (preset);
    EXPECT_EQ (page.nameEditor.getText(), "Sixteen ch");
    // Putting the shortened text into the editor must not count as typing, or merely showing a
    // 16-character name would cut it to ten in the voice.
    EXPECT_EQ (rig.voice().name, "Sixteen chars ok") << "showing it changes nothing";
}

// A preset loaded while the name is being typed (PART +/-, the host, a
// drop): the typing ends, what was typed goes, and the next keystroke
// renames nothing.
TEST (VoicePage, ALoadWhileTheNameIsTypedEndsTheTypingAndDropsTheText)
{
    SKIP_UNLESS_X_DESKTOP();
    EditorUnderTest t;
    auto& e = t.e();
    // Keyboard focus and key presses need a real window, so the editor goes on the desktop and
    // gets time to appear.
    e.addToDesktop (0);
    e.setVisible (true);
    pumpMessages (30);
    e.showPage (1);
    auto& name = e.voicePage.nameEditor;
    ASSERT_TRUE (takeFocus (name));

    name.selectAll();
    name.insertTextAtCaret ("Half");
    pumpMessages (5);
    // The typed name has to be in the voice before the load, so that the load has an edit to
    // discard.
    ASSERT_EQ (t.p().copyEditVoice().name, "Half");

    t.p().setCurrentProgram (4);
    // Taken after the load, as the reference for the text now and for the whole voice after the
    // stray key.
    const auto loaded = t.p().copyEditVoice();
    EXPECT_FALSE (name.hasKeyboardFocus (true));
    EXPECT_EQ (name.getText().toStdString(), loaded.name);
    EXPECT_FALSE (t.p().isModified());

    // A key typed now reaches no name.
    e.getPeer()->handleKeyPress (juce::KeyPress ('x', {}, 'x'));
    pumpMessages (10);
    EXPECT_EQ (t.p().copyEditVoice(), loaded);
    EXPECT_FALSE (t.p().isModified());
    e.removeFromDesktop();
}

TEST (VoicePage, ThePickerSetsTheAlgorithmAndCloses)
{
    SKIP_UNLESS_X_DESKTOP();
    PageRig rig;
    VoicePage page (rig.p());
    rig.show (page);

    // Kept to show further down that the graph really changed.
    const auto graphBefore = render (page.algoView);
    page.chooseButton.triggerClick();
    pumpMessages();
    auto* box = openCallOut();
    ASSERT_NE (box, nullptr);
    auto* picker = pickerIn (*box);
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->current, 0);
    EXPECT_EQ (picker->getBounds().getWidth(), 946);

    releaseOverCell (*picker, 11);
    pumpMessages();
    EXPECT_EQ (openCallOut(), nullptr);
    EXPECT_EQ (rig.voice().algorithm, 11);
    EXPECT_EQ (page.fields[0]->valueText(), "12");
    EXPECT_EQ (rig.lcd[rig.lcd.size() - 1], "Algorithm=12");
    // The graph shows it: every box's top edge (silent ones faint) where
    // algorithm 12 puts it.
    const auto graph = render (page.algoView);
    const qx::fs::ui::AlgoGeometry geo ({ 18.0f, 36.0f, 500.0f - 36.0f, 558.0f - 66.0f }, 11, false);
    for (int op = 0; op < 8; ++op)
    {
        const auto cell = geo.box (op);
        // 0.8 below the top of the box lies on its outline; the lower threshold of 0.65 lets the
        // faint outlines of silent operators count too.
        EXPECT_TRUE (inked (graph.getPixelAt ((int) cell.getCentreX(), (int) (cell.getY() + 0.8f)), 0.65f)) << "box " << op + 1;
    }
    // The same pixel must differ from the earlier picture, so a graph that was never redrawn
    // cannot pass by chance.
    EXPECT_NE (graph.getPixelAt ((int) geo.box (0).getCentreX(), (int) (geo.box (0).getY() + 0.8f)),
               graphBefore.getPixelAt ((int) geo.box (0).getCentreX(), (int) (geo.box (0).getY() + 0.8f)));

    // The algorithm already set is still a pick: the preset reads modified.
    rig.p().loadPresetData (qx::fs::Preset {});
    page.chooseButton.triggerClick();
    pumpMessages();
    ASSERT_NE (openCallOut(), nullptr);
    // Cell 0 is what the freshly loaded preset already has, so the modified flag can come only
    // from the pick itself.
    releaseOverCell (*pickerIn (*openCallOut()), 0);
    pumpMessages();
    EXPECT_TRUE (rig.p().isModified());
    EXPECT_EQ (rig.lcd[rig.lcd.size() - 1], "Algorithm=1");
}

TEST (VoicePage, APickAfterThePageHasGoneWritesNothing)
{
    SKIP_UNLESS_X_DESKTOP();
    PageRig rig;
    rig.p().loadPresetData (qx::fs::Preset {}); // nothing changed yet
    // Held by pointer so that the page can be destroyed while its call-out box stays open.
    auto page = std::make_unique<VoicePage> (rig.p());
    rig.show (*page);
    page->pick();
    pumpMessages();
    ASSERT_NE (openCallOut(), nullptr);

    // The host closes the window with the box still open.
    rig.p().onVoiceChanged = nullptr;
    // The rig's callback refers to the page, so it is cleared before the page is destroyed;
    // otherwise a later voice change would refresh a dead object.
    page.reset();
    // Cell 40 differs from the current algorithm 0, so any write would show in the voice.
    releaseOverCell (*pickerIn (*openCallOut()), 40);
    pumpMessages();
    EXPECT_EQ (rig.voice().algorithm, 0);
    EXPECT_FALSE (rig.p().isModified());
    EXPECT_EQ (openCallOut(), nullptr);
}

TEST (VoicePage, PictureThroughTheScreenshotHook)
{
    HookedEditor hooked ("voice_page", "Res Brass", 1);
    // Waits for the file itself, which is due after the page is shown, so setUp() need not be
    // called first.
    const auto picture = hooked.picture();
    ASSERT_TRUE (picture.isValid());
    // The voice carries a name of its own, here without the space that the program's name has.
    EXPECT_EQ (hooked.editor->e().voicePage.nameEditor.getText(), "ResBrass");
}
