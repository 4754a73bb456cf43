/*
 * Checks the page that edits a voice's common values: where its 75 fields lie, which value each
 * one writes, which of them the cursor can reach and what an edit does to the sound. Some tests
 * show a page on a rig; those that need the cursor, the data knob or a picture use the page inside
 * a whole editor. Edits pass through a field or an envelope view into the voice, which is then
 * read back and compared. The numbers rely on one field order: general fields 0 to 26, knob slots
 * from 27, carrier corrections from 67.
 */
#include "VoicePageRig.h"
#include "editor/support/Mouse.h"
#include "editor/pages/CommonPage.h"

#include <gtest/gtest.h>

using namespace vorel::test;
using qx::fs::ui::CommonPage;
using R = juce::Rectangle<int>;

TEST (CommonPage, LaysOutItsFourPanelsTheViewsAndEveryField)
{
    // The page is built on the rig's p(), so the rig is declared first: locals are destroyed in
    // reverse order and the page goes before what it refers to.
    PageRig rig;
    CommonPage page (rig.p());
    rig.show (page);

    ASSERT_EQ (page.fields.size(), 75u);
    // The starts follow from the group sizes: 3 pitch fields, 8 and 5 for the LFOs, 11 for the
    // filter, then 2 knobs x 5 slots x 4 members = 40, which puts the carriers at 67 and, with 8
    // of them, the total at 75.
    EXPECT_EQ ((std::vector<int> { page.lfo1Start, page.lfo2Start, page.filterStart, page.knobStart, page.carrierStart }),
               (std::vector<int> { 3, 11, 16, 27, 67 }));

    const auto at = [&] (int i) { return page.fields[(size_t) i]->getBounds(); };
    // Fields are sampled at the corners of their grids. Field 46, for example, is the fourth
    // member of the fifth formant slot: x = 1129 + 3 x 113 = 1468 and y = 78 + 4 x 30 = 198.
    const std::vector<std::pair<R, R>> placed {
        { page.pitchBox, R (12, 12, 567, 320) },      { page.lfoBox, R (12, 344, 567, 364) },
        { page.filterBox, R (591, 12, 498, 696) },    { page.knobBox, R (1101, 12, 487, 696) },
        { page.pitchEg.getBounds(), R (22, 46, 547, 232) }, { page.filterEg.getBounds(), R (601, 202, 478, 500) },
        { at (0), R (22, 286, 175, 40) },              { at (2), R (392, 286, 175, 40) },
        { at (3), R (22, 378, 130, 40) },              { at (10), R (436, 426, 130, 40) },
        { page.lfo2Title, R (22, 480, 547, 18) },      { at (11), R (22, 498, 130, 40) },
        { at (15), R (22, 546, 130, 40) },             { at (16), R (601, 46, 112, 40) },
        { at (26), R (845, 146, 112, 40) },            { page.formantTitle, R (1111, 46, 467, 18) },
        // Each matrix has a row of column names under its title, and the
        // carrier corrections carry their operator labels.
        { page.formantHeads, R (1111, 64, 467, 14) },  { page.fmHeads, R (1111, 254, 467, 14) },
        { page.formantRows[0], R (1111, 78, 18, 26) }, { at (27), R (1129, 78, 109, 26) },
        { at (46), R (1468, 198, 109, 26) },           { page.fmTitle, R (1111, 236, 467, 18) },
        { page.fmRows[4], R (1111, 388, 18, 26) },     { at (47), R (1129, 268, 109, 26) },
        { page.carrierTitle, R (1111, 426, 467, 18) }, { at (67), R (1111, 444, 113, 40) },
        { at (74), R (1462, 490, 113, 40) },
    };
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ (placed[i].first, placed[i].second) << "case " << i;

    // Every field inside its panel, none over another or over a view.
    for (int i = 0; i < 75; ++i)
    {
        // Each start is the exclusive end of the panel before it. lfo2Start is not needed because
        // both LFOs share one box, and the last branch takes the carriers along with the knob
        // slots.
        const auto box = i < page.lfo1Start ? page.pitchBox
                       : i < page.filterStart ? page.lfoBox
                       : i < page.knobStart ? page.filterBox
                                            : page.knobBox;
        EXPECT_TRUE (box.contains (at (i))) << "field " << i;
        for (int j = i + 1; j < 75; ++j)
            EXPECT_FALSE (at (i).intersects (at (j))) << "fields " << i << " and " << j;
        EXPECT_FALSE (at (i).intersects (page.pitchEg.getBounds()) || at (i).intersects (page.filterEg.getBounds()));
    }
}

TEST (CommonPage, EveryFieldEditsItsOwnCommonValue)
{
    PageRig rig;
    CommonPage page (rig.p());
    rig.show (page);

    // Listed in field order and compared element by element, so two fields bound to each other's
    // values fail just as a missing one does.
    std::vector<std::string> expected { "pegRange", "pegVel", "pegTimeScale",
                                        "lfo1Wave", "lfo1Speed", "lfo1Delay", "lfo1KeySync",
                                        "lfo1Pmd", "lfo1Amd", "lfo1Fmd", "lfo1FilterDepth",
                                        "lfo2Wave", "lfo2Speed", "lfo2Phase", "lfo2KeySync", "lfo2FilterDepth",
                                        "filterType", "cutoff", "resonance", "resVel", "inputGain", "keyScaleDepth",
                                        "keyScaleBreak", "fegDepth", "fegDepthVel", "fegAttackVel", "fegTimeScale" };
    // A slot member sits at 27 + 20 x knob + 4 x slot + member, so fmKnob[2].dest is field 27 + 20
    // + 8 = 55.
    for (const char* knob : { "formantKnob", "fmKnob" })
        for (int s = 0; s < 5; ++s)
            for (const char* member : { "dest", "vn", "op", "depth" })
                expected.push_back (std::string (knob) + "[" + std::to_string (s) + "]." + member);
    for (int n = 0; n < 8; ++n)
        expected.push_back ("carrierAtt[" + std::to_string (n) + "]");

    EXPECT_EQ (rig.slotsEdited (page), expected);
}

TEST (CommonPage, ASlotsOtherFieldsWakeWithItsDestinationAndKeepTheirValues)
{
    EditorUnderTest t;
    qx::fs::Preset preset;
    // Dest 0 is off, yet the slot stores its other three values: vn 1 reads "N", op 6 reads "7"
    // because it counts from 0, and the depth is -33.
    preset.voice.fmKnob[2] = { 0, 1, 6, -33 };
    t.p().loadPresetData (preset);
    auto& editor = t.e();
    auto& page = editor.commonPage;

    // With every slot off, the cursor stops at the 45 other fields.
    expectWalkOverActiveFields (editor, 3);
    // Each of the ten slots offers only its Dest while off, which hides three fields per slot.
    EXPECT_EQ (page.cursorFields().size(), 75u - 10 * 3);
    EXPECT_EQ (PageRig::cursorLabels (page).indexOf ("V/N"), -1);
    const int fmSlot3 = page.knobStart + 20 + 8;
    EXPECT_FALSE (page.fields[(size_t) fmSlot3 + 3]->isActive());

    // VALUE on the FM knob's third Dest (before slots 4 and 5 and the eight
    // carriers): off to level.
    editor.showPage (3);
    // 45 - 8 - 3 = 34 steps from the first field: 27 general fields, five formant Dests and two FM
    // Dests come before this one. The count must be taken while the slot is still off.
    editor.moveCursor ((int) page.cursorFields().size() - 8 - 3);
    ASSERT_TRUE (page.fields[(size_t) fmSlot3]->cursorMark);
    editor.onDataKnob (3, +1);
    EXPECT_EQ (t.p().copyEditVoice().fmKnob[2].dest, 1);
    EXPECT_EQ (t.shownLine2(), "DEST               level");
    EXPECT_EQ (page.cursorFields().size(), 75u - 9 * 3);
    EXPECT_EQ (page.fields[(size_t) fmSlot3 + 1]->valueText(), "N");
    EXPECT_EQ (page.fields[(size_t) fmSlot3 + 2]->valueText(), "7");
    EXPECT_EQ (page.fields[(size_t) fmSlot3 + 3]->valueText(), "-33");
    expectWalkOverActiveFields (editor, 3);
}

TEST (CommonPage, ACarrierCorrectionLowersWhatTheEngineGives)
{
    PageRig rig;
    CommonPage page (rig.p());
    rig.show (page);
    // The reference has to be measured before any correction is applied. Requiring an audible
    // level keeps the ratios below from dividing by near silence.
    const double before = rig.noteLevel();
    ASSERT_GT (before, 1e-3);

    // Operator 1 of algorithm 1 is a carrier: 10 steps of 1.5 dB.
    auto& op1 = *page.fields[(size_t) page.carrierStart];
    op1.apply (10);
    EXPECT_EQ (rig.voice().carrierAtt[0], 10);
    EXPECT_EQ (rig.lcd[rig.lcd.size() - 1], "Op1=-15.0");
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rig.noteLevel() / before), -15.0, 1.0);

    // A correction of an operator that is silent changes nothing.
    page.fields[(size_t) page.carrierStart + 4]->apply (15);
    // Still measured against the untouched note, so the first correction's -15 dB must remain and
    // nothing may be added to it.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rig.noteLevel() / before), -15.0, 1.0);
}

TEST (CommonPage, TheEnvelopeViewsEditThePitchAndFilterEnvelopes)
{
    PageRig rig;
    qx::fs::Preset preset; // segments long enough to keep the points apart
    preset.voice.pegTime = { 60, 60, 60, 60 };
    preset.voice.fegTime = { 60, 60, 60, 60 };
    rig.p().loadPresetData (preset);
    CommonPage page (rig.p());
    rig.show (page);

    // The pitch envelope's start is L0; the filter envelope's start stays 0.
    Mouse pitch (page.pitchEg);
    pitch.down (page.pitchEg.points()[0]);
    pitch.dragBy (0.0f, -40.0f);
    pitch.up();
    // The whole voice is compared with the one loaded, so a vertical drag that also moved a time
    // would show up as a second slot.
    EXPECT_EQ (changedSlots (preset.voice, rig.voice()), std::vector<std::string> { "pegLevel[0]" });

    // A new baseline that already holds the pitch edit, so the checks below report filter changes
    // alone.
    const auto before = rig.voice();
    Mouse filter (page.filterEg);
    filter.down (page.filterEg.points()[0]);
    filter.dragBy (0.0f, -40.0f);
    filter.up();
    EXPECT_EQ (rig.voice(), before);
    // The filter's start has no stored level, so its point numbers run one ahead of the level
    // index: point 2 is fegLevel[1], while the pitch view's point 0 is pegLevel[0].
    filter.down (page.filterEg.points()[2]);
    filter.dragBy (0.0f, -100.0f);
    filter.up();
    EXPECT_EQ (changedSlots (before, rig.voice()), std::vector<std::string> { "fegLevel[1]" });
}

TEST (CommonPage, PictureThroughTheScreenshotHook)
{
    HookedEditor hooked ("common_page", "Resonant Sweep Pad", 3);
    // No factory voice routes its knobs: route two slots as a user would,
    // before the hook takes its picture and after it has loaded the program.
    ASSERT_TRUE (hooked.setUp());
    auto& page = hooked.editor->e().commonPage;
    // Within a slot, Dest comes first, because the slot's other fields are inactive while it is
    // off. Fields 27 to 34 are the first two formant slots, 47 and 50 the Dest and depth of the
    // first FM slot, 67 and 69 the first and third carrier corrections.
    for (auto [field, value] : std::vector<std::pair<int, int>> {
             { 27, 1 }, { 29, 2 }, { 30, 24 }, { 31, 3 }, { 32, 1 }, { 33, 5 }, { 34, -12 },
             { 47, 2 }, { 50, 40 }, { 67, 2 }, { 69, 5 } })
        page.fields[(size_t) field]->apply (value);
    EXPECT_TRUE (hooked.picture().isValid());
}
