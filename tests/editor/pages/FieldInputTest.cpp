/*
 * Drives the editor's value fields through simulated mouse and key input and compares the stored
 * voice, the shown text and the warnings with what the engine would play. The typing tests put a
 * page in a PageRig, open a field's text entry, commit it and read the voice back. The
 * stored-value tests write numbers straight into the voice, past the limits of a field, and
 * compare the display with the copy that withOperandsInRange bounds. Edits and closing text
 * entries can finish through posted messages, so the message queue is pumped before results are
 * read.
 */
#include "VoicePageRig.h"
#include "core/model/VoiceRanges.h"
#include "editor/support/EditorUnderTest.h"
#include "editor/support/Mouse.h"
#include "editor/pages/OperatorFields.h"
#include "editor/pages/OperatorPage.h"
#include "editor/pages/QuestionBox.h"
#include "editor/pages/views/OperatorSpectrum.h"
#include "editor/pages/views/SpectrumView.h"

#include <gtest/gtest.h>

#include <climits>

// What a musician types into the value fields, what the fields show of a
// value stored out of range, and the question that guards a file.

using namespace vorel::test;
using qx::fs::ui::NumField;
using qx::fs::ui::OperatorPage;

namespace
{

// Returns the first field with this label. On a miss it records a failure without stopping the
// test and falls back to the first field, so the page must have at least one and later failures
// may follow from this one. Look a field up again after rebuildFields.
NumField& fieldLabelled (qx::fs::ui::Page& page, const juce::String& label)
{
    for (auto& f : page.fields)
        if (f->field.label == label)
            return *f;
    ADD_FAILURE() << "no field " << label;
    return *page.fields.front();
}

void type (NumField& field, const juce::String& text)
{
    // A fatal assertion here leaves only this helper, not the test that called it. It still keeps
    // the null editor from being dereferenced below.
    ASSERT_NE (field.textEditor, nullptr) << "no text entry open";
    field.textEditor->setText (text);
    field.textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Callers check the voice and the closed editor right after this returns, so messages posted
    // by the Return key have to run first.
    pumpMessages();
}

const juce::Point<float> inBox { 40.0f, 25.0f };

} // namespace

TEST (FieldTyping, ALongListOfNamesTakesANameAUniqueBeginningOrANumber)
{
    PageRig rig;
    OperatorPage page (rig.p());
    rig.show (page);
    auto& breakPoint = fieldLabelled (page, "Break point");
    // One name for each value from 0 to 99, which is why 500 below ends at 99.
    ASSERT_EQ (breakPoint.field.valueNames.size(), 100);

    struct Case
    {
        const char* typed;
        int expected;    // -1: unchanged
        const char* why; // a part of the status row's reason
    };
    // Value 0 is A-1, so C0 is 3 and each octave adds 12: C3 is 3 + 36 = 39 and C8 is 3 + 96 = 99.
    // A bare number is the value itself, so 60 stays 60. Case and outer spaces don't matter. "g#"
    // begins the names of several octaves and is refused as ambiguous.
    const Case cases[] {
        { "c3", 39, nullptr },   { "C#3", 40, nullptr },           { " a-1 ", 0, nullptr },
        { "C8", 99, nullptr },   { "60", 60, nullptr },            { "500", 99, nullptr }, // clamped as any number
        { "g#", -1, "begins" },  { "H2", -1, "none of the names" }, { "", -1, "nothing typed" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Each case starts again from 20, which no case expects as its result, so refused text can
        // be told from accepted text. 20 is F1: C1 is 15, and F lies five semitones above it.
        rig.p().editVoiceWith ([] (qx::fs::VoiceData& v) {
            v.ops[0].breakPoint = 20;
            return true;
        });
        rig.warnings.clear();
        Mouse (breakPoint).doubleClick (inBox);
        ASSERT_NE (breakPoint.textEditor, nullptr);
        EXPECT_EQ (breakPoint.textEditor->getText(), "F1") << "the entry starts from the name shown";
        type (breakPoint, c.typed);
        EXPECT_EQ (breakPoint.textEditor, nullptr);
        EXPECT_EQ (rig.voice().ops[0].breakPoint, c.expected < 0 ? 20 : c.expected);
        if (c.why != nullptr)
        {
            ASSERT_EQ (rig.warnings.size(), 1);
            EXPECT_TRUE (rig.warnings[0].startsWith ("Break point: "));
            EXPECT_TRUE (rig.warnings[0].contains (c.why)) << rig.warnings[0];
        }
        else
        {
            // The message reads warnings[0] only once the expectation has failed, when the list
            // has an entry.
            EXPECT_TRUE (rig.warnings.isEmpty()) << rig.warnings[0];
        }
    }
}

TEST (FieldTyping, AShortListIsTypedFromItsMenu)
{
    SKIP_UNLESS_MENUS_CAN_SHOW();
    PageRig rig;
    OperatorPage page (rig.p());
    rig.show (page);
    auto& form = fieldLabelled (page, "Form");
    Mouse (form).click (inBox);
    ASSERT_NE (MenuProbe::openMenu (rig.host), nullptr);
    MenuProbe::choose (rig.host, 8); // past the eight forms and the separator
    // The chosen entry must open the text entry instead of setting a form.
    ASSERT_NE (form.textEditor, nullptr);
    EXPECT_EQ (form.textEditor->getText(), "sine");
    // "FR" is enough for frmt, the last of the eight forms, whose value is 7. Case is ignored here
    // as well.
    type (form, "FR");
    EXPECT_EQ (rig.voice().ops[0].form, 7);
}

TEST (FieldTyping, TextBeingTypedSurvivesARebuildOnItsOwnOperator)
{
    PageRig rig;
    OperatorPage page (rig.p());
    rig.show (page);
    // A copy taken before any edit, so that a write to the wrong operator or the wrong side shows
    // up as a difference.
    const auto before = rig.voice();

    // Operator 1 being typed into when the panel's PART button shows operator 2.
    auto& level = fieldLabelled (page, "Level");
    Mouse (level).doubleClick (inBox);
    ASSERT_NE (level.textEditor, nullptr);
    // The text is set but Return is never pressed: the switch to another operator has to commit
    // it. selectOp counts from 0, so selectOp (1) shows operator 2 while the 12 belongs to ops[0].
    level.textEditor->setText ("12");
    page.selectOp (1);
    pumpMessages();
    EXPECT_EQ (rig.voice().ops[0].level, 12) << "the typed value was lost";
    EXPECT_EQ (rig.voice().ops[1].level, before.ops[1].level) << "written to the new operator";

    // A name half typed into the unvoiced side when the voiced side is shown.
    page.showUnvoiced = true;
    // Both sides have a field labelled Mode: the voiced one edits fixed, the unvoiced one edits
    // mode. The rebuild must come before the lookup, or the lookup would find the voiced one.
    page.rebuildFields();
    auto& mode = fieldLabelled (page, "Mode");
    // A short list: Alt drags it, and an Alt double-click types into it.
    Mouse alt (mode);
    alt.down (inBox, Mouse::left | Mouse::alt);
    // The double-click is handed straight to the field, with a click count of 2, while the Alt
    // press is still held.
    mode.mouseDoubleClick (alt.event (inBox, Mouse::left | Mouse::alt, 2));
    alt.up();
    ASSERT_NE (mode.textEditor, nullptr);
    mode.textEditor->setText ("linkfo");
    page.showUnvoiced = false;
    page.rebuildFields();
    pumpMessages();
    // Operator 2 is still selected, so the text belongs to nops[1]; "linkfo" names mode 1. The
    // voiced Mode would have written to fixed, which the next check covers.
    EXPECT_EQ (rig.voice().nops[1].mode, 1);
    EXPECT_EQ (rig.voice().ops[1].fixed, before.ops[1].fixed);
}

// Every field of every page with its value stored at either end of an int:
// it shows and edits the value the engine plays, and no step overflows (the
// sanitizer build stops at the first one that does).
TEST (StoredValues, EveryFieldAtEitherEndOfAnIntShowsAndStepsFromWhatPlays)
{
    SKIP_UNLESS_MENUS_CAN_SHOW();
    EditorUnderTest ed;
    auto& e = ed.e();
    int checked = 0;
    // Only the operator page has two sides, so the fields of the other pages are visited twice.
    for (const bool unvoiced : { false, true })
    {
        e.operatorPage.showUnvoiced = unvoiced;
        e.operatorPage.rebuildFields();
        for (int page = 0; page < 8; ++page)
        {
            e.showPage (page);
            for (auto& fp : e.pages[(size_t) page]->fields)
            {
                auto& f = *fp;
                const auto& row = f.field;
                for (const int stored : { INT_MIN, INT_MAX })
                {
                    SCOPED_TRACE (row.label.toStdString() + " page " + std::to_string (page) + " stored "
                                  + std::to_string (stored));
                    // row.set writes to the voice directly, without the limits that the field
                    // applies to its own edits.
                    ed.p().editVoiceWith ([&] (qx::fs::VoiceData& v) {
                        row.set (v, stored);
                        return true;
                    });
                    const int played = row.get (qx::fs::withOperandsInRange (ed.p().copyEditVoice()));
                    const int shown = f.value();
                    EXPECT_GE (shown, row.min);
                    EXPECT_LE (shown, row.max);
                    // Some values are not bounded by withOperandsInRange and come back as stored.
                    // For those only the range checks above apply.
                    if (played >= row.min && played <= row.max)
                    {
                        EXPECT_EQ (shown, played) << "shows another value than the engine plays";
                    }
                    EXPECT_TRUE (f.valueText().isNotEmpty());

                    // Towards the range: one step in from the end it plays as
                    // (a switch reads any stored number but 0 as on).
                    const int inward = stored > 0 ? -1 : 1;
                    // With a range of 0 to 99 and INT_MAX stored, the field shows 99 and is at its
                    // end. A switch holding INT_MIN reads as 1, its maximum and not its minimum,
                    // so the exact step checks are left out for it. A range of one value has
                    // nowhere to step.
                    const bool atItsEnd = shown == (stored > 0 ? row.max : row.min) && row.max > row.min;
                    f.stepBy (inward);
                    if (atItsEnd)
                    {
                        EXPECT_EQ (f.value(), shown + inward);
                    }
                    // The first step returns to the end and the second pushes against it: from 98
                    // to 99, then still 99.
                    f.stepBy (-inward);
                    f.stepBy (-inward);
                    if (atItsEnd)
                    {
                        EXPECT_EQ (f.value(), shown);
                    }
                    // A plain int sum such as 99 + INT_MAX would overflow, so the step has to be
                    // limited before or while it is added.
                    f.stepBy (stored > 0 ? INT_MAX : INT_MIN);
                    f.stepBy (stored > 0 ? INT_MIN : INT_MAX);
                    // Mouse input is tried on active fields only; the range checks after it run
                    // for inactive ones too.
                    if (f.isActive())
                    {
                        Mouse mouse (f);
                        mouse.wheel (0.2f);
                        mouse.wheel (-0.2f);
                        mouse.down ({ 5.0f, 5.0f }, Mouse::left | Mouse::alt);
                        mouse.dragBy (0, -5000, Mouse::alt);
                        mouse.dragBy (0, 5000, Mouse::alt);
                        mouse.up();
                    }
                    EXPECT_GE (f.value(), row.min);
                    EXPECT_LE (f.value(), row.max);
                    ++checked;
                }
            }
            // The front panel's VALUE buttons over the page's stops, each
            // stored at the top of an int.
            const auto stops = e.pages[(size_t) page]->cursorFields();
            for (int i = 0; i < (int) stops.size(); ++i)
            {
                ed.p().editVoiceWith ([&] (qx::fs::VoiceData& v) {
                    stops[(size_t) i]->field.set (v, INT_MAX);
                    return true;
                });
                // Nothing is compared here. The point is that one step up from INT_MAX and one
                // step back run without an int overflow.
                e.cursorIndex = i;
                e.onDataKnob (3, 1);
                e.onDataKnob (3, -1);
            }
        }
    }
    MenuProbe::dismiss();
    // Guards against passing because the pages held no fields. Each visit to a field adds two, one
    // for each stored value.
    EXPECT_GT (checked, 200);
}

TEST (StoredValues, TextsCurvesAndTheSpectrumShowWhatPlays)
{
    PageRig rig;
    OperatorPage page (rig.p());
    rig.show (page);

    // A hand-edited preset's LFO speed: the engine plays its top, 51.49 Hz.
    const auto lfo1 = qx::fs::ui::lfo1Fields();
    rig.p().editVoiceWith ([] (qx::fs::VoiceData& v) {
        v.lfo1Speed = 120;
        // Levels and times go past both ends, by a little and by as much as an int allows, so that
        // the curve below has to bound them before it scales them.
        v.ops[0].eg.level = { INT_MAX, INT_MIN, 500, -500 };
        v.ops[0].eg.time = { INT_MAX, 1000, INT_MIN, 99 };
        v.ops[0].skirt = 1000;
        // Form 1 reads Skirt, so the skirt stored out of range matters to the spectrum compared
        // below.
        v.ops[0].form = 1;
        v.ops[0].coarse = 1000;
        v.ops[0].fine = -1000;
        return true;
    });
    NumField speed (rig.p(), lfo1[1], false);
    EXPECT_EQ (speed.valueText(), "51.49 Hz");

    // The curve stays on the plot.
    page.refresh();
    // Local bounds, because the points are in the envelope view's own coordinates.
    // Rectangle::contains leaves out the right and bottom edges, so a point exactly on those would
    // fail.
    const auto area = page.ampEg.getLocalBounds().toFloat();
    for (const auto& point : page.ampEg.points())
        EXPECT_TRUE (area.contains (point)) << point.toString();

    // The spectrum of the operator as stored is the spectrum of what plays.
    page.spectrum.dirty = true;
    (void) rig.picture (page);
    // Taken after the page has been painted with the spectrum marked dirty, so these are the
    // harmonics of the edited voice.
    const auto stored = page.spectrum.harmonics;
    // The three values are bounded by hand: skirt 1000 becomes 7, coarse 1000 becomes 31 and fine
    // -1000 becomes 0.
    qx::fs::VoicedOp inRange = rig.voice().ops[0];
    inRange.skirt = 7;
    inRange.coarse = 31;
    inRange.fine = 0;
    const auto partials = qx::fs::ui::opspectrum::voiced (inRange);
    EXPECT_EQ (page.spectrum.fundamentalHz, partials.fundamentalHz);
    const auto& expected = partials.db;
    ASSERT_EQ (stored.size(), expected.size());
    // Harmonics are numbered from 1, so entry 0 is not compared.
    for (size_t h = 1; h < stored.size(); ++h)
        EXPECT_NEAR (stored[h], expected[h], 1e-3) << "harmonic " << h;
}

TEST (StoredValues, FineShowsWhatPlaysOverItsWholeRange)
{
    const auto osc = qx::fs::ui::voicedOscFields (0);
    const auto& coarse = osc[2];
    const auto& fine = osc[3];
    // The rows are picked by position; this stops the test if the order of the table changes.
    ASSERT_EQ (fine.label, "Fine");
    // Runs across 99 and 100 up to the top of the range. At 95 the cells read "+95 %" and "x1.95".
    for (int v = 95; v <= 127; ++v)
    {
        qx::fs::VoiceData voice;
        voice.ops[0].coarse = 1;
        voice.ops[0].fine = v;
        EXPECT_EQ (fine.format (v, voice), "+" + juce::String (v) + " %");
        // The Coarse cell names the ratio the engine plays: 1 + fine / 100.
        EXPECT_EQ (coarse.format (1, voice), "x" + juce::String (1.0 + v / 100.0, 2));
    }
    qx::fs::VoiceData voice;
    voice.ops[0].fine = 127;
    voice.ops[0].coarse = 1;
    EXPECT_EQ (coarse.format (1, voice), "x2.27");
    // With a fixed frequency Fine is no longer a percentage of a ratio, so the same value is shown
    // as a bare number.
    voice.ops[0].fixed = true;
    EXPECT_EQ (fine.format (127, voice), "127");
}

TEST (Question, ReturnAndEscapeKeepTheFileOnlyAClickOverwritesIt)
{
    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey) })
    {
        // Declared before the box because the callback holds a reference to it. Comparing the
        // whole vector also checks that the box answers exactly once.
        std::vector<bool> answers;
        qx::fs::ui::QuestionBox box ("File already exists", "...", "Overwrite", "Cancel",
                                     [&answers] (bool yes) { answers.push_back (yes); });
        EXPECT_TRUE (box.keyPressed (key));
        EXPECT_EQ (answers, std::vector<bool> { false }) << key.getTextDescription();
    }
    std::vector<bool> answers;
    qx::fs::ui::QuestionBox box ("File already exists", "...", "Overwrite", "Cancel",
                                 [&answers] (bool yes) { answers.push_back (yes); });
    box.yesButton.triggerClick();
    // triggerClick posts the click instead of running it at once, so the answer arrives only when
    // messages are pumped.
    pumpMessages();
    EXPECT_EQ (answers, std::vector<bool> { true });
}

TEST (NoteNames, TheSpectrumNamesItsNoteAsTheKeyboardDoes)
{
    ASSERT_EQ (qx::fs::ui::opspectrum::noteHz, juce::MidiMessage::getMidiNoteInHertz (qx::fs::ui::opspectrum::analysedNote));
    // With note 60 named C3, the A2 in the titles below is note 57, 220 Hz.
    EXPECT_EQ (qx::fs::ui::noteNames (60, 60)[0], "C3");
    PageRig rig;
    qx::fs::ui::SpectrumView view (rig.p());
    // op counts from 0 and the title from 1, so 2 reads as V3, or as N3 on the unvoiced side.
    view.op = 2;
    EXPECT_EQ (view.title(), "V3 SPECTRUM AT A2");
    view.unvoiced = true;
    EXPECT_EQ (view.title(), "N3 SPECTRUM AT A2");
}
