/*
 * Sends the panel's button ids and data knob steps straight to the rack's callbacks, then checks
 * where they arrive: the current page, the selected operator, the field under the cursor, the
 * processor and the two LCD lines. Nothing runs by itself here, so a test calls processBlock or a
 * view's timerCallback when it needs queued notes taken or a view brought up to date. Tests that
 * render must call prepareToPlay first. Several tables are sequences in which each step starts
 * from the state the one before it left.
 */
#include "editor/support/AudioRuns.h"
#include "editor/support/EditorUnderTest.h"
#include "editor/support/Mouse.h"
#include "editor/support/Pictures.h"
#include "support/TestSequences.h"

#include <gtest/gtest.h>

#include <functional>

using vorel::test::EditorUnderTest;

// The front panel's buttons and data knobs as the panel reports them, seen
// through the pages, the processor and the LCD lines.

namespace
{
struct Commands : testing::Test
{
    // Asked for afresh on each call, so after t.close() and t.open() it gives the new editor. A
    // reference kept from before the close would dangle.
    VORELEditor& e() { return t.e(); }
    VORELProcessor& p() { return t.p(); }
    void press (const char* id) { e().rack.onButton (id); }

    // One 512-sample block through the processor (prepared by the test);
    // the output's peak.
    float render()
    {
        block.clear();
        p().processBlock (block, none);
        return block.getMagnitude (0, 0, 512);
    }

    // The flash on line 2: title and value, blanks trimmed.
    std::pair<juce::String, juce::String> flashed()
    {
        // The flash is one string with the title in the first 14 characters and the value after
        // them, so "OPERATOR" is padded before its "8".
        const auto& text = e().rack.flashText;
        return { text.substring (0, 14).trim(), text.substring (14).trim() };
    }

    // Looks through every page, not just the one shown, so a mark forgotten on a hidden page is
    // found too. Comparing the result with a list of one field proves there is exactly one mark.
    std::vector<qx::fs::ui::NumField*> marked()
    {
        std::vector<qx::fs::ui::NumField*> found;
        for (auto* page : e().pages)
            for (auto& field : page->fields)
                if (field->cursorMark)
                    found.push_back (field.get());
        return found;
    }

    EditorUnderTest t;
    juce::AudioBuffer<float> block { 2, 512 };
    juce::MidiBuffer none;
};
} // namespace

TEST_F (Commands, ModeButtonsSwitchPagesAndVoiceCyclesItsThreePages)
{
    // One continuous walk: Voice goes 1, 3, 2 and back to 1, and coming from another page it
    // starts at 1 again. Ids that name no page leave the current one alone.
    const std::pair<const char*, int> steps[] {
        { "util", 7 },   { "play", 0 },    { "voice", 1 },   { "voice", 3 },  { "voice", 2 },
        { "voice", 1 },  { "search", 4 },  { "voice", 1 },   { "perform", 5 }, { "effect", 6 },
        { "exit", 0 },   { "effect", 6 },  { "knob_mode", 6 }, { "nonsense", 6 }, { "play", 0 },
    };
    for (const auto& [id, page] : steps)
    {
        press (id);
        EXPECT_EQ (e().currentPage, page) << id;
    }
}

TEST_F (Commands, MuteCyclesTheSoloModeOnTheLcd)
{
    p().soloMode = 0;
    // The last "V" is the unit of the voice count, not the solo mark, which has a blank before it.
    // The check for "0V" after the loop tells the two apart.
    const std::pair<const char*, const char*> expected[] { { "VOICED", " V" }, { "UNVOICED", " N" }, { "ALL", "V" } };
    for (int i = 0; i < 3; ++i)
    {
        press ("mute");
        EXPECT_EQ (p().soloMode.load(), (i + 1) % 3);
        EXPECT_EQ (flashed(), std::make_pair (juce::String ("MUTE/SOLO"), juce::String (expected[i].first)));
        EXPECT_TRUE (e().rack.lcdLine2().endsWith (expected[i].second)) << e().rack.lcdLine2();
    }
    EXPECT_TRUE (e().rack.lcdLine2().endsWith ("0V"));
}

TEST_F (Commands, PartButtonsStepThePresetsRoundTheList)
{
    const auto programs = p().copyPrograms();
    const int n = (int) programs.size();
    // With fewer than three programs n - 2 would be the first program or none, and the second step
    // down could not be told from a wrap.
    ASSERT_GE (n, 3);
    const auto line1Of = [&programs] (int i) {
        // The number counts from 1 and takes five characters with its P and blank, which leaves 19
        // of the LCD's 24 for the name.
        return "P" + juce::String (i + 1).paddedLeft ('0', 3) + " " + programs[(size_t) i].name.substring (0, 19);
    };

    p().setCurrentProgram (n - 1);
    press ("part_up");
    EXPECT_EQ (p().getCurrentProgram(), 0);
    EXPECT_EQ (e().rack.lcdLine1(), line1Of (0));
    EXPECT_TRUE (e().rack.lcdLine1().startsWith ("P001"));

    press ("part_dn");
    EXPECT_EQ (p().getCurrentProgram(), n - 1);
    EXPECT_EQ (e().rack.lcdLine1(), line1Of (n - 1));

    press ("part_dn");
    EXPECT_EQ (p().getCurrentProgram(), n - 2);
    EXPECT_EQ (p().getPresetName(), programs[(size_t) (n - 2)].name);
    EXPECT_FALSE (p().isModified());

    // With no programs at all nothing is loaded.
    {
        // The lock covers only the clearing and is released at the end of the block, before the
        // buttons are pressed.
        const juce::ScopedLock lock (p().messageDataLock);
        p().programs.clear();
    }
    // A name no program has: loading anything would replace it.
    p().setPresetName ("Kept");
    for (const char* id : { "part_up", "part_dn" })
        press (id);
    EXPECT_EQ (p().getPresetName(), "Kept");
}

TEST_F (Commands, PartButtonsOnTheOperatorPageStepTheOperator)
{
    press ("voice");
    press ("voice");
    press ("voice");
    ASSERT_EQ (e().currentPage, 2);
    const int program = p().getCurrentProgram();

    // Operators count from 0 inside and from 1 on the LCD, so a step down from the first selects 7
    // and shows 8. On this page the same buttons must leave the program alone.
    press ("part_dn");
    EXPECT_EQ (e().operatorPage.selectedOp, 7);
    EXPECT_EQ (flashed(), std::make_pair (juce::String ("OPERATOR"), juce::String ("8")));
    press ("part_up");
    EXPECT_EQ (e().operatorPage.selectedOp, 0);
    EXPECT_EQ (e().currentPage, 2);
    EXPECT_EQ (p().getCurrentProgram(), program);
}

TEST_F (Commands, DataKnobsStepOperatorAndPageWithTheirWrapRules)
{
    struct Case
    {
        int knob, fromPage, fromOp, delta, page, op;
        const char* title;
        const char* text;
    };
    // Eight is added once before the remainder is taken, so only a step back of up to one round
    // wraps. From operator 3, -20 gives -9 and a remainder of -1, which becomes 0, where a full
    // wrap would give 7.
    const Case cases[] {
        { 1, 6, 0, 3, 1, 0, "PAGE", "Voice" },       // (6 + 3 + 8) mod 8
        { 1, 0, 0, -10, 0, 0, "PAGE", "Play" },      // a remainder of -2 is page 0
        { 1, 7, 0, 1, 0, 0, "PAGE", "Play" },
        { 0, 0, 0, 1, 2, 1, "OPERATOR", "2" },       // shows the Operator page
        { 0, 2, 0, -1, 2, 7, "OPERATOR", "8" },
        { 0, 2, 3, -20, 2, 0, "OPERATOR", "1" },     // more than a round back lands on the first
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.knob) + " " + juce::String (c.delta));
        e().showPage (c.fromPage);
        e().operatorPage.selectedOp = c.fromOp;
        e().rack.onDataStep (c.knob, c.delta);
        EXPECT_EQ (e().currentPage, c.page);
        EXPECT_EQ (e().operatorPage.selectedOp, c.op);
        EXPECT_EQ (flashed(), std::make_pair (juce::String (c.title), juce::String (c.text)));
    }
}

TEST_F (Commands, CursorWalksTheStopsOfThePageWithOneMark)
{
    auto& page = *e().pages[3];
    vorel::test::ensureCursorStops (page, 5);
    e().showPage (3);
    const auto stops = page.cursorFields();
    const int n = (int) stops.size();

    struct Step
    {
        const char* how;
        int delta, index;
    };
    // Unlike the data knobs above, the cursor wraps properly over any distance. With five stops,
    // -7 lands on 3, one up on 4, and two whole rounds stay on 4. Note that cur_up adds one and
    // cur_dn takes one away.
    const Step steps[] { { "cur_dn", -1, n - 1 }, { "knob", 1, 0 }, { "move", -7, ((-7 % n) + n) % n }, { "cur_up", 1, ((-6 % n) + n) % n },
                         { "move", 2 * n, ((-6 % n) + n) % n } };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.how) + " " + juce::String (s.delta));
        if (juce::String (s.how) == "move")
            e().moveCursor (s.delta);
        else if (juce::String (s.how) == "knob")
            e().rack.onDataStep (2, s.delta);
        else
            press (s.how);
        EXPECT_EQ (e().cursorIndex, s.index);
        ASSERT_EQ (marked(), std::vector<qx::fs::ui::NumField*> { stops[(size_t) s.index] });
        EXPECT_EQ (flashed().first, stops[(size_t) s.index]->field.label.toUpperCase().substring (0, 14));
        EXPECT_EQ (flashed().second, stops[(size_t) s.index]->valueText().substring (0, 10));
    }
}

TEST_F (Commands, ValueChangesTheFieldUnderTheCursorAndLeavesOneMark)
{
    auto& page = *e().pages[3];
    vorel::test::ensureCursorStops (page, 2);
    e().showPage (3);
    auto* field = page.cursorFields()[1];
    auto* other = page.cursorFields()[0];
    e().moveCursor (1);
    // A mark left over from elsewhere must not survive the value step.
    other->cursorMark = true;

    const int before = field->value();
    press ("val_up");
    // The step stops at the field's maximum, hence the min.
    EXPECT_EQ (field->value(), std::min (before + 1, field->field.max));
    EXPECT_EQ (marked(), std::vector<qx::fs::ui::NumField*> { field });
    EXPECT_TRUE (p().isModified());

    // At the top of its range nothing changes and nothing flashes, but the mark stays.
    field->apply (field->field.max);
    // Zeroed so that any flash shows: the check below expects it still to be 0 after a press that
    // changes nothing.
    e().rack.flashUntil = 0;
    press ("val_up");
    EXPECT_EQ (field->value(), field->field.max);
    EXPECT_EQ (e().rack.flashUntil, 0u);
    EXPECT_EQ (marked(), std::vector<qx::fs::ui::NumField*> { field });

    press ("val_dn");
    EXPECT_EQ (field->value(), field->field.max - 1);

    press ("enter");
    EXPECT_EQ (flashed().first, field->field.label.toUpperCase().substring (0, 14));
    // Compared uncut, so the value's text has to fit the ten characters behind the title.
    EXPECT_EQ (flashed().second, field->valueText());
}

TEST_F (Commands, PagesWithoutFieldsSayItOnTheLcdForCursorValueEnterAndTheDataKnobs)
{
    int pagesWithout = 0;
    for (int page = 0; page < VORELEditor::numPages; ++page)
    {
        e().showPage (page);
        if (! e().pages[(size_t) page]->cursorFields().empty())
            continue;
        ++pagesWithout;
        const auto expected = ("NO FIELDS ON " + e().tabs[(size_t) page].getButtonText().toUpperCase()).paddedRight (' ', 24);
        const std::vector<std::pair<juce::String, std::function<void()>>> keys {
            { "cur_up", [this] { press ("cur_up"); } },   { "cur_dn", [this] { press ("cur_dn"); } },
            { "val_up", [this] { press ("val_up"); } },   { "val_dn", [this] { press ("val_dn"); } },
            { "enter", [this] { press ("enter"); } },     { "cursor knob", [this] { e().rack.onDataStep (2, 1); } },
            { "value knob", [this] { e().rack.onDataStep (3, -2); } },
        };
        for (const auto& [what, key] : keys)
        {
            // All seven inputs give the same message, so the last one is wiped first. Otherwise a
            // key that did nothing would pass on its predecessor's text.
            e().rack.flashUntil = 0;
            e().rack.flashText.clear();
            key();
            EXPECT_EQ (t.shownLine2(), expected) << what << " on page " << page;
        }
        EXPECT_EQ (e().cursorIndex, 0);
        EXPECT_FALSE (p().isModified());
    }
    // Without this the test would pass with nothing checked if every page had fields.
    EXPECT_GE (pagesWithout, 1) << "the Play page has no fields";
}

TEST_F (Commands, PowerOffSilencesAndResetsEveryVoice)
{
    p().prepareToPlay (48000.0, 512);

    // The note is only queued here; the block that follows takes it and updates the voice count.
    p().pushUiEvent (VORELProcessor::UiEvent::noteOn, 60, 100);
    render();
    ASSERT_GT (p().activeVoices.load(), 0);

    press ("power_off");
    EXPECT_FALSE (p().powerOn.load());
    // The switch changes its flag at once, but the voices end in the next block. Full silence is
    // asked of the block after that.
    render();
    EXPECT_EQ (p().activeVoices.load(), 0);
    EXPECT_EQ (render(), 0.0f);

    press ("power_on");
    EXPECT_TRUE (p().powerOn.load());
    p().releaseResources();
}

// Switched off, the panel and everything that shows playing says so, and a
// new editor finds the switch where the instrument is.
TEST_F (Commands, PowerFollowsTheInstrumentAndNothingShowsAsPlayingWhileOff)
{
    p().prepareToPlay (48000.0, 512);
    const auto anyLevel = [&] {
        for (const auto& level : p().opLevels)
            if (level.load() > 0.0f)
                return true;
        return false;
    };

    press ("power_off");
    t.close();
    t.open();
    EXPECT_FALSE (e().rack.panelPower) << "the panel shows the instrument on although it is off";

    // A key clicked on the strip while off: not lit, no voice, no level.
    auto& strip = e().keyboard;
    vorel::test::Mouse mouse (strip);
    // The strip has a margin of 12 at each side and 36 equal key widths between. At a width of 744
    // each is 20, and 14.5 of them put x at 302, the middle of the fifteenth.
    const auto key = juce::Point<float> (12.0f + 14.5f * (strip.getWidth() - 24.0f) / 36.0f, 50.0f);
    mouse.down (key);
    render();
    render();
    EXPECT_FALSE (p().keysDown[(size_t) strip.noteAt (key)].load());
    // Not even from the strip itself, which lights a held key with no audio.
    strip.timerCallback();
    EXPECT_FALSE (strip.isLit (strip.noteAt (key)));
    // Draws the strip anew on each call, so the same lambda serves before and after the power
    // comes back.
    const auto keyColour = [&] { return vorel::test::render (strip).getPixelAt ((int) key.x, 20); }; // above its label
    EXPECT_EQ (keyColour(), juce::Colour (0xffd9dcd6)) << "the held key lights while the power is off";
    EXPECT_EQ (p().activeVoices.load(), 0);
    EXPECT_FALSE (anyLevel());
    EXPECT_EQ (VORELEditor::meterText (p().activeVoices.load(), 0.0f).upToFirstOccurrenceOf (" ", false, false), "0");

    // Switched on from another editor of the instrument: this panel follows.
    p().powerOn = true;
    e().rack.timerCallback();
    EXPECT_TRUE (e().rack.panelPower);
    // The mouse has held the key all along, so one block with the power on is enough to start its
    // voice, without a new press.
    render();
    EXPECT_TRUE (p().keysDown[(size_t) strip.noteAt (key)].load());
    EXPECT_GT (p().activeVoices.load(), 0);
    strip.timerCallback();
    EXPECT_EQ (keyColour(), juce::Colour (qx::fs::ui::col::green));
    mouse.up();
    p().releaseResources();
}

TEST_F (Commands, LcdLineOneShowsNoProgramNumberForAnImportedVoice)
{
    // Starts from a numbered program, so the dashes show that loading a voice from outside the
    // list drops the number.
    p().setCurrentProgram (0);
    qx::fs::VoiceData imported;
    imported.name = "Quick Save";
    p().loadVoice (imported);
    EXPECT_EQ (e().rack.lcdLine1(), "P--- Quick Save");

    p().setCurrentProgram (2);
    EXPECT_TRUE (e().rack.lcdLine1().startsWith ("P003 "));
}

TEST_F (Commands, APresetStepOverUnsavedChangesSaysWhatWentOnTheStatusRow)
{
    p().setCurrentProgram (0);
    // Kept before the step, as the message must name the preset that was left, not the one that
    // was loaded.
    const auto name = p().getPresetName();
    press ("part_up");
    EXPECT_TRUE (e().statusText.isEmpty()) << "nothing was changed, nothing went";

    press ("part_dn");
    p().setValue ("cutoff", 10.0f);
    EXPECT_TRUE (e().rack.lcdLine1().endsWith ("*")) << "a knob is a change a save keeps";
    press ("part_up");
    EXPECT_EQ (e().statusText, "Unsaved changes to " + name + " discarded");
    EXPECT_GT (e().statusUntil, 0u);
    EXPECT_FALSE (e().rack.lcdLine1().endsWith ("*"));
}

TEST_F (Commands, LcdLineOneNamesTheProgramAndMarksAnEdit)
{
    p().setCurrentProgram (11);
    // Renaming alone sets no asterisk, and the later rename, made after the edit, does not clear
    // it.
    p().setPresetName ("Vowel Choir");
    EXPECT_EQ (e().rack.lcdLine1(), "P012 Vowel Choir");

    p().editVoiceWith ([] (qx::fs::VoiceData& v) {
        v.feedback = 3;
        return true;
    });
    EXPECT_EQ (e().rack.lcdLine1(), "P012 Vowel Choir*");

    // A name of 19 characters or more fills the 24 characters the LCD shows.
    p().setPresetName ("An Unusually Long Preset");
    // The name is cut to 19 characters before the asterisk is added, so a long name cannot push
    // the mark out.
    EXPECT_EQ (e().rack.lcdLine1(), "P012 An Unusually Long P*");
}

TEST_F (Commands, LcdLineTwoShowsTheStateOfEachPage)
{
    p().editVoiceWith ([] (qx::fs::VoiceData& v) {
        v = qx::fs::VoiceData();
        v.algorithm = 11;
        v.feedback = 7;
        v.ops[2].form = 7;
        v.ops[2].fixed = true;
        v.ops[2].coarse = 16;
        v.ops[2].fine = 0;
        v.nops[1].level = 99;
        return true;
    });
    p().setFseq (vorel::test::testSequence ("Yah Yah", 40), {});
    p().setValue ("fseq", 1.0f);
    // Written directly, as no note is played; the lines below read it as "3V".
    p().activeVoices = 3;

    struct Case
    {
        int page, op;
        bool unvoiced;
        int solo;
        const char* line;
    };
    // Operators and the algorithm are stored from 0 and shown from 1: ops[2] is OP3 and algorithm
    // 11 is ALG12. The solo mark, V for 1 and N for 2, appears on the Play, Voice and Perform
    // lines, while Search, Effect and Utility leave it out even when a mode is set.
    const Case cases[] {
        { 0, 0, false, 0, "ALG12 FB7 YAH YAH   3V" },
        { 1, 0, false, 1, "ALG12 FB7 YAH YAH   3V V" },
        { 2, 0, false, 0, "OP1 SINE X1.00" },
        { 2, 2, false, 1, "OP3 FRMT 440 HZ V" },
        { 2, 1, true, 2, "OP2 NOISE  LVL 99 N" },
        { 3, 0, false, 2, "VOICE COMMON N" },
        { 4, 0, false, 1, "FSEQ YAH YAH 40" },
        { 5, 0, false, 1, "EDIT PERFORM V" },
        { 6, 0, false, 1, "EDIT EFFECT" },
        { 7, 0, false, 2, "UTILITY" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        e().showPage (c.page);
        e().operatorPage.selectedOp = c.op;
        e().operatorPage.showUnvoiced = c.unvoiced;
        p().soloMode = c.solo;
        vorel::test::audioRuns (p()); // the voice count is live only while audio runs
        EXPECT_EQ (e().rack.lcdLine2(), juce::String (c.line));
    }

    // The sequence's name only while it plays and has frames; a long one is cut.
    p().soloMode = 0;
    e().showPage (0);
    p().setFseq (vorel::test::testSequence ("Vowels aeiou", 265), {});
    vorel::test::audioRuns (p());
    // The Play line gives the name eight characters, the Search line ten. Switched off, the name
    // leaves its eight blank, so the voice count keeps its place.
    EXPECT_EQ (e().rack.lcdLine2(), "ALG12 FB7 VOWELS A  3V");
    e().showPage (4);
    EXPECT_EQ (e().rack.lcdLine2(), "FSEQ VOWELS AEI 265");
    p().setValue ("fseq", 0.0f);
    e().showPage (0);
    vorel::test::audioRuns (p());
    EXPECT_EQ (e().rack.lcdLine2(), "ALG12 FB7           3V");
    p().setFseq (qx::fs::FseqData(), {});
    e().showPage (4);
    EXPECT_EQ (e().rack.lcdLine2(), "FSEQ --");
}
