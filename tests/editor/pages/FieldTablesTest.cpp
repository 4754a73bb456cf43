/*
 * Checks the field tables that the editor pages are built from, without opening a page. allTables
 * pairs the rows of each table with the labels and voice slots expected of them, and the first two
 * tests walk that list to check what each row writes and whether its range, default and names
 * agree with the engine. The other tests take single tables and check switches, the lifetime of a
 * row and which rows are inactive for a given voice. Rows hold no voice of their own: get, set and
 * active work on the voice passed in, so each check can start from a fresh default voice.
 */
#include "VoiceSlots.h"
#include "core/model/VoiceRanges.h"
#include "editor/pages/CommonFields.h"
#include "editor/pages/OperatorFields.h"

#include <gtest/gtest.h>

#include <set>

using namespace vorel::test;
using qx::fs::ui::VField;

namespace
{

// One field table as a page gets it, with what each row must be: its label
// and the one voice value it edits.
struct Table
{
    // Used only to say in a failure which table was being checked.
    std::string name;
    std::vector<VField> rows;
    // In the same order as rows, since the two are matched by index. The second string is spelled
    // as changedSlots reports it, such as "ops[3].form".
    std::vector<std::pair<std::string, std::string>> labelAndSlot;
};

// Puts the operator or slot in front of each slot name and leaves the labels alone: "ops[6]." and
// "eg.hold" give "ops[6].eg.hold". The list is taken by value, so it can be changed in place and
// returned.
std::vector<std::pair<std::string, std::string>> under (const std::string& prefix,
                                                        std::vector<std::pair<std::string, std::string>> rows)
{
    for (auto& row : rows)
        row.second = prefix + row.second;
    return rows;
}

// A new row in one of these field tables needs its pair here at the same position, and the total
// in the first test has to grow with it. The index passed to a builder must match the one in the
// prefix. None of these indices is 0, so a row that ignored its index and wrote to the first
// operator or slot would be caught.
std::vector<Table> allTables()
{
    std::vector<Table> tables;
    tables.push_back ({ "voicedOscFields(3)", qx::fs::ui::voicedOscFields (3),
                        under ("ops[3].", { { "Form", "form" }, { "Mode", "fixed" }, { "Coarse", "coarse" }, { "Fine", "fine" },
                                            { "Detune", "detune" }, { "Transpose", "transpose" }, { "Key sync", "keySync" },
                                            { "Note scale", "noteScale" }, { "Skirt", "skirt" }, { "BW / Reso", "bwRes" },
                                            { "BW bias", "bwBias" }, { "Fseq", "fseq" }, { "Fseq track", "fseqTrack" } }) });
    tables.push_back ({ "voicedLevelFields(6)", qx::fs::ui::voicedLevelFields (6),
                        under ("ops[6].", { { "Level", "level" }, { "Break point", "breakPoint" }, { "Left depth", "leftDepth" },
                                            { "Right depth", "rightDepth" }, { "Left curve", "leftCurve" },
                                            { "Right curve", "rightCurve" }, { "Amp velocity", "ampVel" }, { "Amp mod", "ampMod" },
                                            { "Pitch mod", "pitchMod" }, { "Freq mod", "freqMod" }, { "Freq velocity", "freqVel" },
                                            { "Freq bias", "freqBias" }, { "EG bias", "egBias" }, { "Hold", "eg.hold" },
                                            { "Time scale", "eg.timeScale" } }) });
    tables.push_back ({ "unvoicedFields(5)", qx::fs::ui::unvoicedFields (5),
                        under ("nops[5].", { { "Mode", "mode" }, { "Coarse", "coarse" }, { "Fine", "fine" }, { "Transpose", "transpose" },
                                             { "Note scale", "noteScale" }, { "Bandwidth", "bandwidth" }, { "BW bias", "bwBias" },
                                             { "Resonance", "resonance" }, { "Skirt", "skirt" }, { "Level", "level" },
                                             { "Key scale", "levelKeyScale" }, { "Amp velocity", "ampVel" }, { "Amp mod", "ampMod" },
                                             { "Freq mod", "freqMod" }, { "Freq bias", "freqBias" }, { "EG bias", "egBias" },
                                             { "Fseq", "fseq" }, { "Hold", "eg.hold" }, { "Time scale", "eg.timeScale" } }) });
    tables.push_back ({ "pitchEgFields", qx::fs::ui::pitchEgFields(),
                        { { "Range", "pegRange" }, { "Velocity", "pegVel" }, { "Time scale", "pegTimeScale" } } });
    tables.push_back ({ "lfo1Fields", qx::fs::ui::lfo1Fields(),
                        { { "Wave", "lfo1Wave" }, { "Speed", "lfo1Speed" }, { "Delay", "lfo1Delay" }, { "Key sync", "lfo1KeySync" },
                          { "Pitch depth", "lfo1Pmd" }, { "Amp depth", "lfo1Amd" }, { "Freq depth", "lfo1Fmd" },
                          { "Filter depth", "lfo1FilterDepth" } } });
    tables.push_back ({ "lfo2Fields", qx::fs::ui::lfo2Fields(),
                        { { "Wave", "lfo2Wave" }, { "Speed", "lfo2Speed" }, { "Phase", "lfo2Phase" }, { "Key sync", "lfo2KeySync" },
                          { "Filter depth", "lfo2FilterDepth" } } });
    tables.push_back ({ "filterFields", qx::fs::ui::filterFields(),
                        { { "Type", "filterType" }, { "Cutoff", "cutoff" }, { "Resonance", "resonance" }, { "Reso velocity", "resVel" },
                          { "Input gain", "inputGain" }, { "Key scale", "keyScaleDepth" }, { "Key point", "keyScaleBreak" },
                          { "EG depth", "fegDepth" }, { "EG velocity", "fegDepthVel" }, { "EG attack vel", "fegAttackVel" },
                          { "EG time scale", "fegTimeScale" } } });
    // The flag picks the matrix: false edits formantKnob and true edits fmKnob. The different slot
    // numbers, 4 and 2, also show that the index is used.
    tables.push_back ({ "knobSlotFields(false, 4)", qx::fs::ui::knobSlotFields (false, 4),
                        under ("formantKnob[4].", { { "Dest", "dest" }, { "V/N", "vn" }, { "Op", "op" }, { "Depth", "depth" } }) });
    tables.push_back ({ "knobSlotFields(true, 2)", qx::fs::ui::knobSlotFields (true, 2),
                        under ("fmKnob[2].", { { "Dest", "dest" }, { "V/N", "vn" }, { "Op", "op" }, { "Depth", "depth" } }) });
    std::vector<std::pair<std::string, std::string>> carriers;
    // Labels count from 1 and slots from 0: Op1 edits carrierAtt[0] and Op8 edits carrierAtt[7].
    for (int k = 0; k < 8; ++k)
        carriers.push_back ({ "Op" + std::to_string (k + 1), "carrierAtt[" + std::to_string (k) + "]" });
    tables.push_back ({ "carrierFields", qx::fs::ui::carrierFields(), carriers });
    return tables;
}

// A value of the row's range other than the one the voice holds.
int otherValue (const VField& row, const qx::fs::VoiceData& voice)
{
    // In a range of 0 to 99 a voice holding 40 gets 99, and one holding 99 gets 0. This relies on
    // min and max being different; with equal ends the write would change nothing.
    return row.get (voice) != row.max ? row.max : row.min;
}

} // namespace

// Each row writes one new value into a copy of a default voice, and the two voices are then
// compared slot by slot. A row wired to the wrong value fails even when its own get and set agree
// with each other.
TEST (FieldTables, EveryRowEditsExactlyItsOwnVoiceValueUnderItsLabel)
{
    // Collected over all tables, not per table, so that a slot shared by rows of two different
    // tables is noticed as well.
    std::set<std::string> slotsSeen;
    for (const auto& table : allTables())
    {
        SCOPED_TRACE (table.name);
        // Fatal, because the loop below uses one index for both lists and would read past the
        // shorter one.
        ASSERT_EQ (table.rows.size(), table.labelAndSlot.size());
        for (size_t i = 0; i < table.rows.size(); ++i)
        {
            const auto& row = table.rows[i];
            const auto& [label, slot] = table.labelAndSlot[i];
            SCOPED_TRACE ("row " + std::to_string (i) + " " + label);
            EXPECT_EQ (row.label, juce::String (label));

            // Fresh for each row, so an earlier edit can't hide or add a change.
            const qx::fs::VoiceData before;
            auto after = before;
            // The value has to differ from the stored one, or changedSlots would have nothing to
            // report.
            const int v = otherValue (row, before);
            row.set (after, v);
            EXPECT_EQ (row.get (after), v);
            // Exactly one name must come back: an empty list means the write was lost, and two
            // names mean the row also touched a neighbour.
            EXPECT_EQ (changedSlots (before, after), std::vector<std::string> { slot });
            slotsSeen.insert (slot);
        }
    }
    // One number for each table in the order of allTables, 90 in all. A set keeps a repeated slot
    // once, so two rows on one slot would leave 89. The first number is unsigned so that the sum
    // compares with size() without mixing signs.
    EXPECT_EQ (slotsSeen.size(), 13u + 15 + 19 + 3 + 8 + 5 + 11 + 4 + 4 + 8) << "two rows edit the same value";
}

TEST (FieldTables, DefaultsAndNamesFitTheRangesAndTheRangesAreTheEngines)
{
    for (const auto& table : allTables())
    {
        SCOPED_TRACE (table.name);
        for (const auto& row : table.rows)
        {
            SCOPED_TRACE (row.label.toStdString());
            EXPECT_LE (row.min, row.def);
            EXPECT_LE (row.def, row.max);
            if (! row.valueNames.isEmpty())
            {
                // Both ends of the range count, hence the + 1: values 0 to 99 need 100 names. With
                // one name missing, the names would no longer match the values one for one.
                EXPECT_EQ (row.valueNames.size(), row.max - row.min + 1);
            }

            // Where the engine bounds a value before it plays it, it bounds
            // it to the same range the field allows.
            for (const int outside : { row.max + 1000, row.min - 1000 })
            {
                qx::fs::VoiceData voice;
                // set is expected to store the number unbounded; for a range of 0 to 99 the two
                // tries are 1099 and -1000.
                row.set (voice, outside);
                // Read back through the row, not taken from outside, because a switch stores
                // either number as on and returns 1.
                const int stored = row.get (voice);
                const int played = row.get (qx::fs::withOperandsInRange (voice));
                // Equal values mean that the engine left the number alone or that the row is a
                // switch, and then there is no limit to compare. Otherwise 1099 must play as 99
                // and -1000 as 0.
                if (played != stored)
                {
                    EXPECT_EQ (played, outside > row.max ? row.max : row.min);
                }
            }
        }
    }
}

TEST (FieldTables, BooleanRowsStoreAnyNonZeroValueAsOn)
{
    const auto lfo1 = qx::fs::ui::lfo1Fields();
    // Key sync is the fourth row of the LFO 1 table; a change in the order of that table has to be
    // followed here.
    const auto& keySync = lfo1[3];
    qx::fs::VoiceData voice;
    keySync.set (voice, 5);
    EXPECT_TRUE (voice.lfo1KeySync);
    // The 5 is not kept: the slot is a bool, so get returns 1 for whatever number switched it on.
    EXPECT_EQ (keySync.get (voice), 1);
    keySync.set (voice, 0);
    EXPECT_FALSE (voice.lfo1KeySync);
}

TEST (FieldTables, RowsOutliveTheCallAndActOnWhicheverVoiceTheyAreHanded)
{
    // The row is copied out of a temporary vector that is gone at the end of this statement. Its
    // functions must therefore carry the operator index 2 themselves and not refer to anything
    // that lived in the builder call.
    VField level = qx::fs::ui::voicedLevelFields (2)[0];
    qx::fs::VoiceData a, b;
    level.set (a, 11);
    // Writing to b after a shows that the row keeps no link to the first voice it was given: a
    // still holds 11.
    level.set (b, 22);
    EXPECT_EQ (a.ops[2].level, 11);
    EXPECT_EQ (b.ops[2].level, 22);
}

namespace
{

// One voice setting and the labels that must be inactive under it.
struct RelevanceCase
{
    const char* what;
    std::vector<VField> rows;
    // Receives a default voice and changes only what the case is about; an empty function leaves
    // the defaults, which are form 0 in ratio mode.
    std::function<void (qx::fs::VoiceData&)> setUp;
    // The complete set, not a selection: a label left out here is expected to be active.
    std::set<std::string> inactive;
};

} // namespace

TEST (FieldTables, RowsThatTheFormOrModeDoesNotReadAreInactive)
{
    using V = qx::fs::VoiceData;
    // The rows come from operator 4 in the voiced oscillator cases, and most differ from the first
    // case by one setting, so a difference in the expected set can be traced to it. Fseq track,
    // for example, becomes active when Fseq is on in either half of the pair, ops[4] or nops[4],
    // and nothing else in the set changes.
    const std::vector<RelevanceCase> cases {
        { "sine, ratio", qx::fs::ui::voicedOscFields (4), [] (V&) {},
          { "Transpose", "Note scale", "Skirt", "BW / Reso", "BW bias", "Fseq track" } },
        { "frmt, fixed", qx::fs::ui::voicedOscFields (4),
          [] (V& v) {
              // Against the first case, these two settings together make Transpose, Note scale,
              // Skirt, BW / Reso and BW bias active and turn Detune and Key sync off.
              v.ops[4].form = 7;
              v.ops[4].fixed = true;
          },
          { "Detune", "Key sync", "Fseq track" } },
        { "res1, ratio", qx::fs::ui::voicedOscFields (4), [] (V& v) { v.ops[4].form = 5; },
          { "Transpose", "Note scale", "BW bias", "Fseq track" } },
        { "res2", qx::fs::ui::voicedOscFields (4), [] (V& v) { v.ops[4].form = 6; },
          { "Transpose", "Note scale", "BW bias", "Fseq track" } },
        { "all1", qx::fs::ui::voicedOscFields (4), [] (V& v) { v.ops[4].form = 1; },
          { "Transpose", "Note scale", "BW / Reso", "BW bias", "Fseq track" } },
        { "the unvoiced pair's Fseq on", qx::fs::ui::voicedOscFields (4), [] (V& v) { v.nops[4].fseq = true; },
          { "Transpose", "Note scale", "Skirt", "BW / Reso", "BW bias" } },
        { "its own Fseq on", qx::fs::ui::voicedOscFields (4), [] (V& v) { v.ops[4].fseq = true; },
          { "Transpose", "Note scale", "Skirt", "BW / Reso", "BW bias" } },
        { "another operator's form and Fseq", qx::fs::ui::voicedOscFields (4),
          [] (V& v) {
              // Changes the neighbours on both sides of operator 4 and expects the same set as the
              // first case. A row that looked at the wrong operator would show here.
              v.ops[3].form = 7;
              v.ops[5].fseq = true;
              v.nops[3].fseq = true;
          },
          { "Transpose", "Note scale", "Skirt", "BW / Reso", "BW bias", "Fseq track" } },
        { "levels, ratio", qx::fs::ui::voicedLevelFields (1), [] (V&) {}, { "Freq mod", "Freq velocity", "Freq bias" } },
        { "levels, fixed", qx::fs::ui::voicedLevelFields (1), [] (V& v) { v.ops[1].fixed = true; }, {} },
        { "unvoiced normal", qx::fs::ui::unvoicedFields (7), [] (V&) {}, {} },
        { "unvoiced linkFO", qx::fs::ui::unvoicedFields (7), [] (V& v) { v.nops[7].mode = 1; },
          { "Coarse", "Fine", "Note scale", "Freq mod", "Freq bias" } },
        { "unvoiced linkFF", qx::fs::ui::unvoicedFields (7), [] (V& v) { v.nops[7].mode = 2; },
          { "Coarse", "Fine", "Note scale", "Freq mod", "Freq bias" } },
        { "knob slot off", qx::fs::ui::knobSlotFields (true, 1), [] (V&) {}, { "V/N", "Op", "Depth" } },
        { "knob slot on freq", qx::fs::ui::knobSlotFields (true, 1), [] (V& v) { v.fmKnob[1].dest = 2; }, {} },
        { "the other matrix's slot on", qx::fs::ui::knobSlotFields (false, 1), [] (V& v) { v.fmKnob[1].dest = 2; },
          { "V/N", "Op", "Depth" } },
        { "pitch envelope", qx::fs::ui::pitchEgFields(), [] (V&) {}, {} },
        { "LFO 1", qx::fs::ui::lfo1Fields(), [] (V&) {}, {} },
        { "LFO 2", qx::fs::ui::lfo2Fields(), [] (V&) {}, {} },
        { "filter", qx::fs::ui::filterFields(), [] (V&) {}, {} },
        { "carriers", qx::fs::ui::carrierFields(), [] (V&) {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new voice for each case, so the settings of one don't carry over into the next.
        qx::fs::VoiceData voice;
        c.setUp (voice);
        std::set<std::string> inactive;
        // A row without an active function counts as active, so the function is tested for
        // presence before it is called.
        for (const auto& row : c.rows)
            if (row.active && ! row.active (voice))
                inactive.insert (row.label.toStdString());
        // Comparing whole sets catches both kinds of mistake: a row that should be inactive and
        // isn't, and one that is inactive without being listed.
        EXPECT_EQ (inactive, c.inactive);
    }
}
