/*
 * Drives NumField, the box that shows and edits one integer of the voice, through each way of
 * changing it: apply(), dragging, the wheel, menus and typed text. Every test builds a FieldRig,
 * makes a field from a row description, sets a starting value in the first operator and then sends
 * mouse or key events. Results are read back from the voice itself, and from the rig's count of
 * announcements and its lists of LCD and help texts. Typed entries close through a posted message,
 * so those tests must turn the message loop before they look at the outcome. Menu tests skip
 * themselves where no menu can be shown.
 */
#include "editor/support/EditorRig.h"
#include "editor/support/FieldRows.h"
#include "editor/support/Mouse.h"
#include "editor/support/Pictures.h"
#include "editor/widgets/NumField.h"

#include <gtest/gtest.h>

#include <new>

using namespace qx::fs::ui;
using namespace vorel::test;

namespace
{

// Adds to the editor rig what these tests share: making a field and reaching the first operator of
// the voice. The caller owns the field it gets, and has to let it go before the rig whose
// processor it was built with; declaring the rig first does that.
struct FieldRig : EditorRig
{
    std::unique_ptr<NumField> field (VField row, bool compact = false, juce::Rectangle<int> bounds = { 20, 20, 90, 36 })
    {
        auto f = std::make_unique<NumField> (p(), std::move (row), compact);
        place (*f, bounds);
        return f;
    }

    // Puts a value into the voice the way another editor would, then forgets
    // what that announced.
    void setOp1 (std::function<void (qx::fs::VoicedOp&)> change)
    {
        // The edit itself is announced, so the counters are cleared after it and not before. Tests
        // can then expect exactly one announcement or one LCD text from the step they check.
        p().editVoiceWith ([&] (qx::fs::VoiceData& v) {
            change (v.ops[0]);
            return true;
        });
        announced = 0;
        lcd.clear();
        help.clear();
    }

    // Takes a pointer to a member, so one reader serves every int field: op1 (&VoicedOp::level)
    // reads ops[0].level.
    int op1 (int qx::fs::VoicedOp::*member) const { return voice().ops[0].*member; }
};

// In the field's own coordinates. It lies below the label, which takes the top 15 pixels of a
// field 36 high.
const juce::Point<float> inBox { 45.0f, 25.0f };

} // namespace

TEST (NumField, ValueTexts)
{
    struct Case
    {
        VField row;
        int value;
        const char* text;
    };
    const Case cases[] {
        { levelRow(), 42, "42" },
        { rangeRow (-7, 7), 5, "+5" },
        { rangeRow (-7, 7), 0, "0" },
        { rangeRow (-7, 7), -3, "-3" },
        { rangeRow (0, 7), 3, "3" },
        { formRow(), 3, "odd1" },
        { formRow(), 9, "frmt" },  // beyond the names: the nearest one
        { formRow(), -1, "sine" },
        { coarseRow(), 0, "x0.50" }, // the formatter wins
    };
    FieldRig rig;
    for (const auto& c : cases)
    {
        auto f = rig.field (c.row);
        // Writes through the row's setter and not through apply(), which would clamp. That is how
        // 9 and -1 reach a field that has only eight names. The sign cases differ by range: 5
        // reads "+5" in -7..7, but 3 reads plain "3" in 0..7.
        rig.p().editVoiceWith ([&] (qx::fs::VoiceData& v) {
            c.row.set (v, c.value);
            return true;
        });
        EXPECT_EQ (f->valueText(), c.text) << c.row.label << " " << c.value;
    }
}

TEST (NumField, ApplyClampsCommitsAndFlashesOnlyARealChange)
{
    FieldRig rig;
    auto f = rig.field (levelRow());
    ASSERT_EQ (rig.op1 (&qx::fs::VoicedOp::level), 99);
    ASSERT_FALSE (rig.p().isModified());

    // The comparison comes after the clamping, so a request out of range can still count as no
    // change and must neither publish nor mark the voice as modified.
    f->apply (150); // clamped to 99, which it already is
    EXPECT_EQ (rig.announced, 0);
    EXPECT_TRUE (rig.lcd.isEmpty());
    EXPECT_FALSE (rig.p().isModified());

    f->apply (-5);
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::level), 0);
    EXPECT_EQ (rig.announced, 1);
    EXPECT_EQ (rig.lcd, juce::StringArray ({ "Level=0" }));
    EXPECT_TRUE (rig.p().isModified());
    // Reads the copy in the slot the audio side takes its voice from; a change seen only in the
    // editor's voice would not be heard.
    EXPECT_EQ (rig.p().voiceSlot.acquire().ops[0].level, 0) << "not handed to the audio thread";

    // The value is already 0, so the counts must stay at the one announcement and one flash of the
    // step before.
    f->apply (0);
    EXPECT_EQ (rig.announced, 1);
    EXPECT_EQ (rig.lcd.size(), 1);
}

TEST (NumField, DragUpRaisesByRangeScaledSteps)
{
    struct Case
    {
        int lo, hi, start;
        bool shift;
        float dy;
        int expected;
    };
    // The offset is divided by the pixels per step and rounded to the nearest step. For 0..7 a
    // step is 300 / 7 = 42.86 pixels: 64 pixels make 1.49 steps, so 1, and 65 make 1.52, so 2. For
    // 0..99 it is about 3 pixels, so 30 pixels give 10 steps. A range of 0..255 would come to 1.18
    // pixels, but 15 pixels give just 10 steps there, as the step stays at 1.5.
    const Case cases[] {
        { 0, 7, 0, false, -21, 0 }, // 42.86 pixels a step, the first after half of it
        { 0, 7, 0, false, -22, 1 },
        { 0, 7, 0, false, -64, 1 },
        { 0, 7, 0, false, -65, 2 },
        { 0, 7, 0, true, -4, 0 }, // Shift: 10 pixels a step
        { 0, 7, 0, true, -5, 1 },
        { 0, 7, 0, true, -15, 2 },
        { 0, 7, 7, false, 22, 6 }, // down lowers
        { 0, 99, 50, false, -30, 60 },
        { 0, 255, 100, false, -15, 110 }, // 1.5 pixels a step
        { 0, 255, 100, false, 15, 90 },
        { 0, 7, 0, false, 100, 0 }, // held at the ends
    };
    FieldRig rig;
    for (const auto& c : cases)
    {
        auto f = rig.field (rangeRow (c.lo, c.hi));
        // The start value has to be in place before the press, since the drag counts from the
        // value found there.
        rig.setOp1 ([&] (auto& op) { op.leftCurve = c.start; });
        Mouse mouse (*f);
        mouse.down (inBox);
        mouse.dragBy (0, c.dy, c.shift ? Mouse::shift : 0);
        mouse.up();
        EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::leftCurve), c.expected) << c.lo << ".." << c.hi << " dy " << c.dy << " shift " << c.shift;
    }
}

TEST (NumField, ADragFollowsTheMouseBackAndStopsQuietlyAtTheTop)
{
    FieldRig rig;
    auto f = rig.field (levelRow());
    rig.setOp1 ([] (auto& op) { op.level = 50; });
    Mouse mouse (*f);
    mouse.down (inBox);
    mouse.dragBy (0, -30);
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::level), 60);
    // Offsets are measured from the press, not from the last move. An offset of 0 therefore
    // restores the 50 of the press exactly, and rounding cannot add up over a long drag.
    mouse.dragBy (0, 0);
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::level), 50);
    mouse.dragBy (0, -400);
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::level), 99);
    // Taken after the value has reached 99, so that further moves, and the wheel after the
    // release, can be shown to add neither an announcement nor a flash.
    const int announced = rig.announced;
    const int flashes = rig.lcd.size();
    mouse.dragBy (0, -500);
    mouse.up();
    mouse.wheel (0.5f);
    EXPECT_EQ (rig.announced, announced) << "published at the top of the range";
    EXPECT_EQ (rig.lcd.size(), flashes);
}

TEST (NumField, AShortListOfNamesIsPickedFromAMenuAndDraggedWithAlt)
{
    // Has to come first: everything below depends on a menu really opening.
    SKIP_UNLESS_MENUS_CAN_SHOW();
    FieldRig rig;
    auto f = rig.field (formRow());
    rig.setOp1 ([] (auto& op) { op.form = 3; });

    Mouse mouse (*f);
    mouse.click (inBox);
    std::vector<MenuItemSeen> expected;
    // Index and value are the same for names, so the tick belongs on entry 3, the form just set.
    for (int i = 0; i < 8; ++i)
        expected.push_back ({ formNames()[i], i == 3 });
    expected.push_back ({ "", false }); // the separator
    expected.push_back ({ "Type...", false });
    EXPECT_EQ (rig.menus.items (rig.host), expected);
    savePicture (rig.menus.picture, "names_menu");
    MenuProbe::choose (rig.host, 5);
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::form), 5);
    EXPECT_EQ (rig.lcd, juce::StringArray ({ "Form=res1" }));

    // A dismissed menu changes nothing.
    mouse.click (inBox);
    // Makes sure that a menu is open before it is dismissed; otherwise the check for an unchanged
    // value would prove nothing.
    ASSERT_NE (MenuProbe::openMenu (rig.host), nullptr);
    MenuProbe::dismiss();
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::form), 5);

    // Alt drags through the names instead.
    mouse.down (inBox, Mouse::left | Mouse::alt);
    EXPECT_EQ (MenuProbe::openMenu (rig.host), nullptr);
    // The eight names span 0..7, so a step is 42.86 pixels and 43 pixels move one name on, from 5
    // to 6.
    mouse.dragBy (0, -43, Mouse::alt);
    mouse.up();
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::form), 6);

    // A value beyond the names ticks none of them.
    rig.setOp1 ([] (auto& op) { op.form = 9; });
    // The field's own text falls back to the nearest name for a 9, but the menu must not claim
    // that this name is the value.
    mouse.click (inBox);
    for (const auto& item : rig.menus.items (rig.host))
        EXPECT_FALSE (item.ticked) << item.text;
}

TEST (NumField, ALongListOfNamesDragsOnAClickAndShowsAllOnARightClick)
{
    SKIP_UNLESS_MENUS_CAN_SHOW();
    FieldRig rig;
    auto f = rig.field (manyNamesRow());
    Mouse mouse (*f);
    mouse.down (inBox);
    EXPECT_EQ (MenuProbe::openMenu (rig.host), nullptr);
    // Thirty names give the values 0..29 and a step of 300 / 29 = 10.3 pixels, so 21 pixels make
    // two steps, from 0 to 2.
    mouse.dragBy (0, -21);
    mouse.up();
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::leftCurve), 2);

    mouse.click (inBox, Mouse::right);
    const auto items = rig.menus.items (rig.host);
    ASSERT_EQ (items.size(), 32u); // and a separator and "Type..."
    // Value 2 is the third entry, "T3", because the names count from 1 and the values from 0.
    EXPECT_EQ (items[2], (MenuItemSeen { "T3", true }));
    MenuProbe::choose (rig.host, 29);
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::leftCurve), 29);
}

TEST (NumField, ARightClickOffersTheResetValue)
{
    SKIP_UNLESS_MENUS_CAN_SHOW();
    FieldRig rig;
    auto coarse = rig.field (coarseRow());
    rig.setOp1 ([] (auto& op) { op.coarse = 5; });
    Mouse mouse (*coarse);
    mouse.click (inBox, Mouse::right);
    // A number without names gets a menu of this one entry, which shows the value it would set.
    // Coarse shows "x1.00" on the LCD, yet the menu gives the plain number 1.
    EXPECT_EQ (rig.menus.items (rig.host), (std::vector<MenuItemSeen> { { "Reset (1)", false } }));
    MenuProbe::choose (rig.host, 0);
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::coarse), 1);
    EXPECT_EQ (rig.lcd, juce::StringArray ({ "Coarse=x1.00" }));

    // Placed at x = 150, clear of the first field, which ends at 110. Dismissing its menu must
    // leave the curve at 0 and not at the offered -3.
    auto signedField = rig.field (rangeRow (-7, 7, -3), false, { 150, 20, 90, 36 });
    Mouse (*signedField).click (inBox, Mouse::right);
    EXPECT_EQ (rig.menus.items (rig.host), (std::vector<MenuItemSeen> { { "Reset (-3)", false } }));
    MenuProbe::dismiss();
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::leftCurve), 0);
}

TEST (NumField, TheWheelStepsByWholeUnitsAndKeepsTheFraction)
{
    struct Case
    {
        std::vector<float> deltas;
        bool reversed;
        int expected;
    };
    // The size of the turn matters only when it is large: 0.05 and 0.125 both move one step, while
    // 0.5 moves three, from 50 to 53. The reversed flag turns the direction round, so 0.125 then
    // lowers to 49.
    const Case cases[] {
        { { 0.125f }, false, 51 },
        { { 0.125f }, true, 49 },
        { { -0.125f }, false, 49 },
        { { 0.05f }, false, 51 }, // a notch of any size is a step
        { { 0.5f }, false, 53 }, // two and a half notches at once
    };
    FieldRig rig;
    for (const auto& c : cases)
    {
        auto f = rig.field (levelRow());
        rig.setOp1 ([] (auto& op) { op.level = 50; });
        Mouse mouse (*f);
        for (float d : c.deltas)
            mouse.wheel (d, c.reversed);
        // The message prints the first delta, so each case needs at least one.
        EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::level), c.expected) << c.deltas.size() << " x " << c.deltas[0];
    }

    // Named fields step through their names.
    auto form = rig.field (formRow());
    Mouse (*form).wheel (0.125f);
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::form), 1);
}

TEST (NumField, ADoubleClickTypesANumberThatIsClampedOrElseIgnored)
{
    struct Case
    {
        const char* typed;
        int expected;
    };
    // Leading digits count and the rest is dropped, so "12abc" gives 12. Text without a digit
    // leaves the 42 alone instead of turning into 0. Numbers too long for an int must still end at
    // the limit on their own side, 99 or 0, and not wrap round.
    const Case cases[] {
        { "250", 99 },
        { " -7", 0 },
        { "+5", 5 },
        { "12abc", 12 },
        { "abc", 42 }, // not a number: unchanged
        { "", 42 },
        { "-", 42 },
        { "99999999999999999999", 99 },
        { "-99999999999999999999", 0 },
    };
    FieldRig rig;
    auto f = rig.field (levelRow());
    Mouse mouse (*f);
    for (const auto& c : cases)
    {
        // The same field is used for all cases, so each one starts again from 42. That makes an
        // ignored entry distinguishable from one that set a value.
        rig.setOp1 ([] (auto& op) { op.level = 42; });
        mouse.doubleClick (inBox);
        ASSERT_NE (f->textEditor, nullptr);
        EXPECT_EQ (f->textEditor->getText(), "42");
        // The entry covers the box and leaves the label visible: 15 pixels of label and 21 of
        // entry fill the height of 36.
        EXPECT_EQ (f->textEditor->getBounds(), juce::Rectangle<int> (0, 15, 90, 21));
        f->textEditor->setText (c.typed);
        f->textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The entry is deleted by a posted message, not from inside its own key handler, so it is
        // gone only after the loop has turned.
        pumpMessages();
        EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::level), c.expected) << "typed \"" << c.typed << "\"";
        EXPECT_EQ (f->textEditor, nullptr) << "the entry stayed open";
    }
}

TEST (NumField, TypingIsCancelledByEscapeAndCommittedByLeaving)
{
    FieldRig rig;
    auto f = rig.field (levelRow(), true);
    rig.setOp1 ([] (auto& op) { op.level = 42; });
    Mouse mouse (*f);

    mouse.doubleClick (inBox);
    ASSERT_NE (f->textEditor, nullptr);
    EXPECT_EQ (f->textEditor->getBounds(), f->getLocalBounds()) << "a compact field types over its whole box";
    f->textEditor->setText ("7");
    f->textEditor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Losing the focus normally commits. After Escape the entry still exists until its posted
    // close runs, so this late focus loss must not write the 7 that was given up.
    f->textEditor->focusLost (juce::Component::focusChangedByMouseClick); // the click that follows
    pumpMessages();
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::level), 42);
    EXPECT_EQ (f->textEditor, nullptr);
    EXPECT_EQ (rig.announced, 0);

    mouse.doubleClick (inBox);
    f->textEditor->setText ("33");
    f->textEditor->focusLost (juce::Component::focusChangedByMouseClick);
    pumpMessages();
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::level), 33);

    // A second double-click replaces an entry still open.
    mouse.doubleClick (inBox);
    // A SafePointer turns null when its component is deleted, which shows that the first entry is
    // gone without touching freed memory. The loop is not pumped in between, so the replacement
    // cannot rely on the posted close.
    juce::Component::SafePointer<juce::TextEditor> first (f->textEditor.get());
    mouse.doubleClick (inBox);
    EXPECT_EQ (first, nullptr) << "the first entry is still there";
    // Exactly one child means that the old entry did not stay behind beneath the new one.
    EXPECT_EQ (f->getNumChildComponents(), 1);
    f->textEditor->setText ("11");
    f->textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::level), 11);

    // A long list of names is typed into too (its click drags).
    auto named = rig.field (manyNamesRow(), false, { 150, 20, 90, 36 });
    Mouse (*named).doubleClick (inBox);
    ASSERT_NE (named->textEditor, nullptr);
    EXPECT_EQ (named->textEditor->getText(), "T1");
}

// An entry that closes posts its own deletion; a new entry opened before the
// loop turns may be made where the old one lay (an allocator that hands a
// freed block out again at once does so: made so here). The posted close
// must leave the new entry, and what is typed into it, alone.
TEST (NumField, AClosedEntrysPostedCloseLeavesANewEntryAtTheSameAddress)
{
    FieldRig rig;
    auto f = rig.field (levelRow());
    rig.setOp1 ([] (auto& op) { op.level = 42; });
    Mouse mouse (*f);

    mouse.doubleClick (inBox);
    ASSERT_NE (f->textEditor, nullptr);
    f->textEditor->setText ("20");
    mouse.click (inBox); // a press on the field around commits: the entry goes later
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::level), 20);
    // The value is committed at once, but the entry must still be alive here with its close
    // pending; without that the rest of the test would check nothing.
    ASSERT_NE (f->textEditor, nullptr);

    // The new entry in the old one's place, as the field opens one.
    auto* place = f->textEditor.release();
    // Ends the old entry but keeps its memory, so that the next line can build the new one at the
    // very same address. The release() before it left the field's pointer empty, so reset()
    // deletes nothing and simply takes over the new entry.
    place->~TextEditor();
    f->textEditor.reset (new (place) juce::TextEditor());
    f->addAndMakeVisible (*f->textEditor);
    f->textEditor->setText ("11");
    // Runs the close that the first entry posted, while the new one occupies its address. A check
    // by bare address would take the two for the same entry.
    pumpMessages();
    ASSERT_EQ (f->textEditor.get(), place) << "the new entry was closed by the old one's posted close";
    EXPECT_TRUE (f->textEditor->isVisible());
    EXPECT_EQ (f->textEditor->getText(), "11");
}

TEST (NumField, AnInactiveFieldIsDimmedIgnoresTheMouseAndSaysWhy)
{
    FieldRig rig;
    auto f = rig.field (skirtRow());
    ASSERT_EQ (rig.op1 (&qx::fs::VoicedOp::form), 0); // a sine reads no skirt
    EXPECT_FALSE (f->isActive());

    Mouse mouse (*f);
    mouse.enter();
    mouse.exit();
    // Entering shows the help with the reason added, and leaving clears it with an empty text.
    EXPECT_EQ (rig.help, juce::StringArray ({ "Skirt: width of the skirt  (not read by the current form or mode)", "" }));

    // Tries each way of editing in turn. One check after them all is enough, since no entry, menu,
    // change or announcement may remain.
    mouse.down (inBox);
    mouse.dragBy (0, -100);
    mouse.up();
    mouse.wheel (1.0f);
    mouse.doubleClick (inBox);
    mouse.click (inBox, Mouse::right);
    EXPECT_EQ (f->textEditor, nullptr);
    EXPECT_EQ (MenuProbe::openMenu (rig.host), nullptr);
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::skirt), 0);
    EXPECT_EQ (rig.announced, 0);

    const auto dimmed = render (*f);
    // The point lies in the box to the right of the value text, so it reads the box colour itself,
    // with its alpha halved.
    EXPECT_EQ (dimmed.getPixelAt (80, 25).getAlpha(), 0x80) << "box not half transparent";

    // As soon as the form reads it, it is a field like any other.
    rig.setOp1 ([] (auto& op) { op.form = 1; });
    EXPECT_TRUE (f->isActive());
    mouse.enter();
    EXPECT_EQ (rig.help[0], "Skirt: width of the skirt");
    mouse.wheel (0.125f);
    EXPECT_EQ (rig.op1 (&qx::fs::VoicedOp::skirt), 1);
    EXPECT_EQ (render (*f).getPixelAt (80, 25), juce::Colour (col::well));
}

TEST (NumField, ValueColoursAndTheCursorOutline)
{
    FieldRig rig;
    auto active = rig.field (levelRow());
    auto inactive = rig.field (skirtRow());
    // Counts the pixels of the value area close to a colour.
    auto count = [] (const juce::Image& image, juce::uint32 colour) {
        // Stays inside the outline and below the label, so only the value text can match. The wide
        // tolerance of 40 lets smoothed edges of the glyphs count too.
        int n = 0;
        for (int y = 16; y < 35; ++y)
            for (int x = 6; x < 80; ++x)
                n += near (image.getPixelAt (x, y), juce::Colour (colour), 40) ? 1 : 0;
        return n;
    };
    EXPECT_GT (count (render (*active), col::green), 10);
    EXPECT_GT (count (render (*inactive), col::faint), 3); // "--"
    EXPECT_EQ (count (render (*inactive), col::green), 0);

    // The left edge at half height shows the outline alone, which turns from the border colour to
    // green when the cursor mark is set.
    EXPECT_TRUE (near (render (*active).getPixelAt (0, 25), juce::Colour (col::border), 40));
    active->cursorMark = true;
    const auto marked = render (*active);
    EXPECT_TRUE (near (marked.getPixelAt (0, 25), juce::Colour (col::green), 30)) << pixel (marked, 0, 25);
}

TEST (NumField, Picture)
{
    FieldRig rig;
    rig.setOp1 ([] (auto& op) {
        op.level = 87;
        op.leftCurve = -3;
        op.form = 6;
    });
    juce::Component sheet;
    sheet.setSize (520, 110);
    auto level = std::make_unique<NumField> (rig.p(), levelRow(), false);
    auto form = std::make_unique<NumField> (rig.p(), formRow(), false);
    auto detune = std::make_unique<NumField> (rig.p(), rangeRow (-7, 7), false);
    auto coarse = std::make_unique<NumField> (rig.p(), coarseRow(), false);
    // A row is a plain value here, so changing the label of this copy leaves the other fields
    // built from levelRow() as they were.
    auto longLabel = levelRow();
    longLabel.label = "Frequency EG attack level";
    auto clipped = std::make_unique<NumField> (rig.p(), longLabel, false);
    auto unread = skirtRow();
    // Overrides the row's own rule so that this field is drawn as inactive, although form 6 is
    // set.
    unread.active = [] (const qx::fs::VoiceData&) { return false; };
    auto skirt = std::make_unique<NumField> (rig.p(), unread, false);
    auto grid1 = std::make_unique<NumField> (rig.p(), levelRow(), true);
    auto grid2 = std::make_unique<NumField> (rig.p(), coarseRow(), true);
    auto grid3 = std::make_unique<NumField> (rig.p(), unread, true);
    detune->cursorMark = true;
    int x = 10;
    // The sheet does not own the fields; the pointers above do. Six fields 84 apart end at x =
    // 506, inside the width of 520.
    for (auto* f : { level.get(), form.get(), detune.get(), coarse.get(), clipped.get(), skirt.get() })
    {
        sheet.addAndMakeVisible (f);
        f->setBounds (x, 10, 76, 36);
        x += 84;
    }
    x = 10;
    for (auto* f : { grid1.get(), grid2.get(), grid3.get() })
    {
        sheet.addAndMakeVisible (f);
        f->setBounds (x, 64, 64, 24);
        x += 70;
    }
    // A bare Component paints nothing, so the sheet is laid over a panel for the fields to appear
    // on their usual background.
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { section (g, getLocalBounds(), {}); }
    } backdrop;
    backdrop.setSize (sheet.getWidth(), sheet.getHeight());
    backdrop.addAndMakeVisible (sheet);
    savePicture (render (backdrop), "num_fields");
}
