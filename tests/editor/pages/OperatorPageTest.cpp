/*
 * Drives an OperatorPage by clicks, drags and direct field edits, then checks its layout, the
 * fields shown and what reaches the edited voice, the LCD lines and the rendered sound. Rig and
 * page share one processor, so a test edits through the page and reads the result back with
 * rig.voice(). The cursor and screenshot tests work on a whole editor instead. Where a test writes
 * showUnvoiced itself, it calls rebuildFields before it uses the fields, while clicks and selectOp
 * need no such call. Operators are counted from 0 in the code and from 1 in the LCD text, so
 * ops[1] is "OP2".
 */
#include "VoicePageRig.h"
#include "editor/support/Mouse.h"
#include "editor/pages/OperatorFields.h"
#include "editor/pages/OperatorPage.h"

#include <gtest/gtest.h>

using namespace vorel::test;
using qx::fs::ui::OperatorPage;
using R = juce::Rectangle<int>;
using V = qx::fs::VoiceData;

namespace
{

// Keeps table order and duplicates, so comparing the result with fieldLabels checks the order and
// number of the rows as well as their wording.
juce::StringArray labelsOf (const std::vector<qx::fs::ui::VField>& rows)
{
    juce::StringArray labels;
    for (const auto& row : rows)
        labels.add (row.label);
    return labels;
}

// Reads the labels from the field widgets the page holds now, to set against the labelsOf list of
// the table expected there.
juce::StringArray fieldLabels (OperatorPage& page)
{
    juce::StringArray labels;
    for (auto& field : page.fields)
        labels.add (field->field.label);
    return labels;
}

// A button's click as the keyboard or a screen reader gives it.
void click (juce::Button& button)
{
    // triggerClick only posts a message, so without pumping the queue the checks after a click
    // would run before the button has acted.
    button.triggerClick();
    pumpMessages (5);
}

// Returns every lit button rather than the first, so a comparison with a one-element vector also
// proves that the other seven are off.
std::vector<int> toggledButtons (OperatorPage& page)
{
    std::vector<int> on;
    for (int i = 0; i < 8; ++i)
        if (page.opButtons[(size_t) i]->getToggleState())
            on.push_back (i);
    return on;
}

} // namespace

TEST (OperatorPage, LaysOutTheButtonsThePanelAndTheViewsOnTheEditorsPage)
{
    PageRig rig;
    OperatorPage page (rig.p());
    rig.show (page);

    // Fields stand three to a row, 183 apart across and 50 down, and the count starts again under
    // the level heading. fields[12] is row 4, column 0 of the first block: y = 108 + 4 * 50 = 308.
    // fields[27] is the 14th after fields[13], so row 4, column 2: x = 22 + 2 * 183 = 388, y = 386
    // + 4 * 50 = 586.
    std::vector<std::pair<R, R>> placed {
        { page.voicedButton->getBounds(), R (380, 12, 90, 34) }, { page.unvoicedButton->getBounds(), R (474, 12, 90, 34) },
        { page.copyButton->getBounds(), R (1442, 12, 70, 34) },  { page.pasteButton->getBounds(), R (1518, 12, 70, 34) },
        { page.panel, R (12, 56, 560, 652) },                    { page.spectrum.getBounds(), R (584, 56, 1004, 260) },
        { page.ampEg.getBounds(), R (584, 326, 1004, 229) },     { page.freqEg.getBounds(), R (584, 565, 1004, 143) },
        { page.oscHeading, R (22, 90, 540, 18) },                { page.levelHeading, R (22, 368, 540, 18) },
        { page.fields[0]->getBounds(), R (22, 108, 173, 40) },   { page.fields[12]->getBounds(), R (22, 308, 173, 40) },
        { page.fields[13]->getBounds(), R (22, 386, 173, 40) },  { page.fields[27]->getBounds(), R (388, 586, 173, 40) },
    };
    // These follow the 14 entries above, so a failure in case 14 to 21 means operator button 0 to
    // 7.
    for (int i = 0; i < 8; ++i)
        placed.push_back ({ page.opButtons[(size_t) i]->getBounds(), R (12 + 44 * i, 12, 40, 34) });
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ (placed[i].first, placed[i].second) << "case " << i;

    // The unvoiced side: no headings, seven rows of three from the top.
    page.showUnvoiced = true;
    page.rebuildFields();
    EXPECT_EQ (page.fields[0]->getBounds(), R (22, 90, 173, 40));
    // Field 18 opens the seventh row: 90 + 6 * 50 = 390.
    EXPECT_EQ (page.fields[18]->getBounds(), R (22, 390, 173, 40));

    for (size_t i = 0; i < page.fields.size(); ++i)
        EXPECT_TRUE (page.panel.contains (page.fields[i]->getBounds())) << "field " << i;
}

TEST (OperatorPage, TheButtonsShowOneOperatorOnOneSideWithItsFieldsViewsAndTitle)
{
    PageRig rig;
    OperatorPage page (rig.p());
    rig.show (page);
    // The tables are read for operator 0 and compared again once operator 2 is picked, so the
    // labels must not depend on the operator number.
    const auto osc = labelsOf (qx::fs::ui::voicedOscFields (0)), level = labelsOf (qx::fs::ui::voicedLevelFields (0));
    auto voiced = osc;
    voiced.addArray (level);

    EXPECT_EQ (fieldLabels (page), voiced);
    // oscCount is also the index of the first level row, which is why other tests reach Level as
    // fields[13].
    EXPECT_EQ (page.oscCount, 13);
    EXPECT_EQ (toggledButtons (page), std::vector<int> { 0 });

    click (*page.opButtons[2]);
    EXPECT_EQ (page.selectedOp, 2);
    EXPECT_EQ (toggledButtons (page), std::vector<int> { 2 });
    EXPECT_TRUE (page.voicedButton->getToggleState());
    EXPECT_EQ (fieldLabels (page), voiced);
    EXPECT_EQ (page.spectrum.op, 2);
    EXPECT_TRUE (page.spectrum.dirty);
    EXPECT_EQ (page.ampEg.model.title, "VOICED EG");

    // Every field and both views now act on operator 3.
    for (const auto& slot : rig.slotsEdited (page))
        EXPECT_EQ (slot.rfind ("ops[2].", 0), 0u) << slot;
    Mouse amp (page.ampEg);
    amp.down (page.ampEg.points()[1]);
    // A purely horizontal drag may change the time alone. The comparison is with a default voice,
    // so it also fails if slotsEdited left one of its own edits behind.
    amp.dragBy (60.0f, 0.0f);
    amp.up();
    EXPECT_EQ (changedSlots (V {}, rig.voice()), std::vector<std::string> { "ops[2].eg.time[0]" });

    click (*page.unvoicedButton);
    EXPECT_TRUE (page.unvoicedButton->getToggleState());
    EXPECT_FALSE (page.voicedButton->getToggleState());
    EXPECT_EQ (fieldLabels (page), labelsOf (qx::fs::ui::unvoicedFields (2)));
    // The unvoiced side has no level block, so all its rows count here.
    EXPECT_EQ (page.oscCount, 19);
    EXPECT_TRUE (page.spectrum.unvoiced);
    EXPECT_EQ (page.ampEg.model.title, "UNVOICED EG");
    // rfind from position 0 tests for a prefix. A search anywhere would not do for the voiced
    // check above, since "nops[2]." contains "ops[2].".
    for (const auto& slot : rig.slotsEdited (page))
        EXPECT_EQ (slot.rfind ("nops[2].", 0), 0u) << slot;

    // Unvoiced again: the same fields built anew.
    const auto* first = page.fields[0].get();
    click (*page.unvoicedButton);
    EXPECT_EQ (page.fields.size(), 19u);
    EXPECT_NE (page.fields[0].get(), first);
    // Three views, twelve buttons (eight operators, two sides, copy and paste) and 19 fields make
    // 34. Old fields still attached would raise the count.
    EXPECT_EQ (page.getNumChildComponents(), 3 + 12 + 19) << "the old fields have left the page";

    // Numbers outside 0 to 7 go to the nearest end, and one inside is kept.
    for (auto [asked, shown] : std::vector<std::pair<int, int>> { { -4, 0 }, { 11, 7 }, { 5, 5 } })
    {
        page.selectOp (asked);
        EXPECT_EQ (page.selectedOp, shown);
        EXPECT_EQ (toggledButtons (page), std::vector<int> { shown });
    }

}

TEST (OperatorPage, CopyTakesBothSidesOfTheNumberAndPasteWritesTheSideShown)
{
    PageRig rig;
    qx::fs::Preset preset;
    // A reference into the preset, so the values below are in place when loadPresetData takes it.
    // Both sides of the operator get values of their own, so a paste from the wrong side would
    // show.
    auto& op2 = preset.voice.ops[1];
    op2.form = 7;
    op2.fixed = true;
    op2.coarse = 5;
    op2.bwRes = 55;
    op2.level = 80;
    op2.eg = { { 90, 80, 70, 10 }, { 5, 15, 25, 35 }, 12, 3 };
    op2.feg = { -20, 30, 40, 50 };
    op2.fseqTrack = 6;
    preset.voice.nops[1].bandwidth = 77;
    preset.voice.nops[1].level = 41;
    rig.p().loadPresetData (preset);
    OperatorPage page (rig.p());
    rig.show (page);
    // The baseline is read back from the processor after loading, and every later comparison rests
    // on it.
    const auto original = rig.voice();

    // Before any copy, nothing at all.
    page.paste();
    EXPECT_EQ (rig.voice(), original);
    EXPECT_FALSE (rig.p().isModified());
    EXPECT_TRUE (rig.lcd.isEmpty());

    // Copied on the voiced side of operator 2 ...
    page.selectOp (1);
    click (*page.copyButton);
    EXPECT_EQ (rig.lcd.joinIntoString ("|"), "Copied=OP2");
    EXPECT_EQ (rig.voice(), original) << "a copy changes nothing";

    // ... and pasted on the unvoiced side of operator 5: unvoiced 5 becomes
    // unvoiced 2, voiced 5 keeps its values.
    page.selectOp (4);
    page.showUnvoiced = true;
    page.rebuildFields();
    click (*page.pasteButton);
    EXPECT_EQ (rig.voice().nops[4], original.nops[1]);
    for (const auto& slot : changedSlots (original, rig.voice()))
        EXPECT_EQ (slot.rfind ("nops[4].", 0), 0u) << slot;
    EXPECT_TRUE (rig.p().isModified());
    EXPECT_EQ (rig.lcd[rig.lcd.size() - 1], "Pasted=OP5");

    // The voiced side of the same number takes the voiced operator.
    const auto afterUnvoiced = rig.voice();
    page.showUnvoiced = false;
    page.rebuildFields();
    click (*page.pasteButton);
    EXPECT_EQ (rig.voice().ops[4], original.ops[1]);
    for (const auto& slot : changedSlots (afterUnvoiced, rig.voice()))
        EXPECT_EQ (slot.rfind ("ops[4].", 0), 0u) << slot;
    // No rebuildFields runs between the paste and this check, so the paste itself has to refresh
    // the fields.
    EXPECT_EQ (page.fields[0]->valueText(), "frmt") << "the fields show the pasted values";

    // The copy keeps the values it took, whatever happens to the operator
    // afterwards or to the preset.
    page.selectOp (1);
    page.fields[13]->apply (3); // Level
    rig.p().loadPresetData (qx::fs::Preset {});
    // The operator was first edited to level 3 and then replaced by the default preset, yet the
    // paste must bring back level 80 with the rest. Operator 2 is still selected, so it goes back
    // where it came from.
    click (*page.pasteButton);
    EXPECT_EQ (rig.voice().ops[1], original.ops[1]);
}

TEST (OperatorPage, TheFrontPanelsCursorWalksTheShownOperatorsActiveFieldsInTableOrder)
{
    EditorUnderTest t;
    t.p().loadPresetData (qx::fs::Preset {});
    auto& editor = t.e();
    auto& page = editor.operatorPage;

    // Data knob 0 turned two steps: operator 3, voiced side.
    editor.onDataKnob (0, +2);
    // The rest of the test edits ops[2] through this page, so it stops here if the knob led
    // elsewhere.
    ASSERT_EQ (editor.currentPage, 2);
    ASSERT_EQ (page.selectedOp, 2);
    expectWalkOverActiveFields (editor, 2);

    // A sine in ratio mode reads neither Transpose, Note scale, Skirt,
    // BW / Reso, BW bias, Fseq track, Freq mod, Freq velocity nor Freq bias.
    auto expected = labelsOf (qx::fs::ui::voicedOscFields (2));
    // The expected walk is the full table, oscillator rows before level rows, less the idle ones.
    // Removing by name keeps the order of the rest.
    expected.addArray (labelsOf (qx::fs::ui::voicedLevelFields (2)));
    for (const char* idle : { "Transpose", "Note scale", "Skirt", "BW / Reso", "BW bias", "Fseq track", "Freq mod",
                              "Freq velocity", "Freq bias" })
        expected.removeString (idle);
    EXPECT_EQ (PageRig::cursorLabels (page), expected);

    // VALUE on the Mode stop turns fixed mode on: Detune sleeps, the four
    // frequency rows wake.
    editor.showPage (2);
    // One step from where showPage leaves the cursor must reach fields[1], the Mode row. The mark
    // has to stay there after the change, although the set of active rows is then a different one.
    editor.moveCursor (1);
    editor.onDataKnob (3, +1);
    EXPECT_TRUE (t.p().copyEditVoice().ops[2].fixed);
    EXPECT_TRUE (page.fields[1]->cursorMark);
    EXPECT_EQ (t.shownLine2(), "MODE               fixed");
    // One row leaves and four join, so the walk is three stops longer.
    EXPECT_EQ (PageRig::cursorLabels (page).size(), (size_t) expected.size() - 1 + 4);

    // The unvoiced side in normal mode reads all its 19 rows.
    page.showUnvoiced = true;
    page.rebuildFields();
    expectWalkOverActiveFields (editor, 2);
    EXPECT_EQ (page.cursorFields().size(), 19u);
}

TEST (OperatorPage, AnUnvoicedLevelFieldBringsItsNoiseToTheAudioThread)
{
    PageRig rig;
    OperatorPage page (rig.p());
    rig.show (page);
    // Measured before the edit, so the checks below are ratios to this level and need no absolute
    // figure.
    const double sine = rig.noteLevel();

    page.selectOp (3);
    click (*page.unvoicedButton);
    page.fields[9]->apply (99); // Level
    EXPECT_EQ (rig.voice().nops[3].level, 99);
    // The voice check above covers only the stored value. This one needs the edit to have reached
    // the sound, at least 5 percent louder.
    const double withNoise = rig.noteLevel();
    EXPECT_GT (withNoise, sine * 1.05);

    // Back at zero the level must return to within 1 percent of the start, so the noise has to go
    // as well as come.
    page.fields[9]->apply (0);
    EXPECT_NEAR (rig.noteLevel(), sine, sine * 0.01);
}

TEST (OperatorPage, PicturesOfBothSidesThroughTheScreenshotHook)
{
    HookedEditor voiced ("operator_page_voiced", "Formant Clav", 2, 3, false);
    HookedEditor unvoiced ("operator_page_unvoiced", "Noise Wind", 2, 1, true);
    EXPECT_TRUE (voiced.picture().isValid());
    EXPECT_TRUE (unvoiced.picture().isValid());
    // The voiced side has more than 19 fields, so this count shows that the hook opened the
    // unvoiced side.
    EXPECT_EQ (unvoiced.editor->e().operatorPage.fields.size(), 19u);
}
