/*
 * Checks the text that voice fields show for a value, from plain numbers to frequencies, note
 * names and choice labels. The table test picks rows out of the pages' field lists, writes a value
 * into a fresh voice, puts that voice in the processor and reads the text back through a NumField.
 * A row's text can depend on other members of the voice, so each case may prepare the voice first.
 * The second test gives rows values outside their range, once straight through the row's formatter
 * and once through a field.
 */
#include "editor/support/EditorRig.h"
#include "editor/widgets/NumField.h"
#include "editor/pages/CommonFields.h"
#include "editor/pages/OperatorFields.h"

#include <gtest/gtest.h>

using namespace vorel::test;
using qx::fs::ui::VField;
using V = qx::fs::VoiceData;

namespace
{

// A row's value as its field shows it, with the row set to value in a voice
// that setUp prepared.
struct TextCase
{
    const char* what;
    // Held by value, so a case stays usable after a field list passed to row() as a temporary is
    // gone.
    VField row;
    // Runs before the value is written and sets the members that the text depends on, such as
    // fixed or form.
    std::function<void (V&)> setUp;
    int value;
    const char* text;
};

// Returns a copy of the first row with this label. An unknown label fails the test but still has
// to return something, so the list must hold at least one row.
VField row (const std::vector<VField>& rows, const char* label)
{
    for (const auto& r : rows)
        if (r.label == label)
            return r;
    // The ASSERT macros return void and cannot be used in a function with a result, hence the
    // non-fatal failure here.
    ADD_FAILURE() << "no row " << label;
    return rows.front();
}

} // namespace

TEST (FieldTexts, FieldsShowTheirValuesAsTheMusicianReadsThem)
{
    // The index 2 must match the ops[2] and nops[2] written by the preparations below, or they
    // would change an operator the row does not read.
    const auto osc = qx::fs::ui::voicedOscFields (2);
    const auto levels = qx::fs::ui::voicedLevelFields (2);
    const auto noise = qx::fs::ui::unvoicedFields (2);
    const auto none = [] (V&) {};
    const auto fixed = [] (V& v) { v.ops[2].fixed = true; };
    const auto frmt = [] (V& v) { v.ops[2].form = 7; };
    const auto noiseFine127 = [] (V& v) { v.nops[2].fine = 127; };

    // Break point and key point count notes from different zeros: break point 39 and key point 60
    // both read C3, so the offset is 21, and break point 0 is key 21, A-1. Tracks and knob
    // operators are stored from 0 and shown from 1. A carrier step is -1.5, so 15 reads -22.5. The
    // cutoff texts change unit between 70 (992 Hz) and 71 (1.1 kHz).
    const std::vector<TextCase> cases {
        { "ratio coarse 2", row (osc, "Coarse"), none, 2, "x2.00" },
        { "ratio coarse 0", row (osc, "Coarse"), none, 0, "x0.50" },
        { "fixed coarse 17", row (osc, "Coarse"), fixed, 17, "880 Hz" },
        { "ratio fine 5", row (osc, "Fine"), none, 5, "+5 %" },
        { "ratio fine 120 plays 2.2 times the ratio", row (osc, "Fine"), none, 120, "+120 %" },
        { "fixed fine 120", row (osc, "Fine"), fixed, 120, "120" },
        { "frmt bandwidth 40", row (osc, "BW / Reso"), frmt, 40, "40  99 Hz" },
        { "frmt bandwidth 0", row (osc, "BW / Reso"), frmt, 0, "0  3 Hz" },
        { "frmt bandwidth 48", row (osc, "BW / Reso"), frmt, 48, "48  198 Hz" },
        { "res1 resonance 4", row (osc, "BW / Reso"), [] (V& v) { v.ops[2].form = 5; }, 4, "h5" },
        { "track 0", row (osc, "Fseq track"), none, 0, "Tr1" },
        { "track 7", row (osc, "Fseq track"), none, 7, "Tr8" },
        { "detune 3", row (osc, "Detune"), none, 3, "+3" },
        { "detune -3", row (osc, "Detune"), none, -3, "-3" },
        { "detune 0", row (osc, "Detune"), none, 0, "0" },
        { "form frmt", row (osc, "Form"), none, 7, "frmt" },
        { "mode fixed", row (osc, "Mode"), none, 1, "fixed" },
        { "key sync on", row (osc, "Key sync"), none, 1, "on" },
        { "break point 39", row (levels, "Break point"), none, 39, "C3" },
        { "break point 0", row (levels, "Break point"), none, 0, "A-1" },
        { "break point 99", row (levels, "Break point"), none, 99, "C8" },
        { "left curve 2", row (levels, "Left curve"), none, 2, "+exp" },
        { "right curve 3", row (levels, "Right curve"), none, 3, "+lin" },
        { "noise coarse 19", row (noise, "Coarse"), none, 19, "3.52 kHz" },
        { "noise coarse 16 is A440", row (noise, "Coarse"), none, 16, "440 Hz" },
        { "noise coarse 12 truncated", row (noise, "Coarse"), none, 12, "27 Hz" },
        { "noise coarse 0", row (noise, "Coarse"), none, 0, "0 Hz" },
        { "noise coarse 21 fine 127", row (noise, "Coarse"), noiseFine127, 21, "28.01 kHz" },
        { "noise mode 2", row (noise, "Mode"), none, 2, "linkFF" },
        { "noise fine", row (noise, "Fine"), none, 64, "64" },
        { "pitch range 3", row (qx::fs::ui::pitchEgFields(), "Range"), none, 3, "1/2 oct" },
        { "LFO 1 wave 5", row (qx::fs::ui::lfo1Fields(), "Wave"), none, 5, "S&H" },
        { "LFO 1 speed 0", row (qx::fs::ui::lfo1Fields(), "Speed"), none, 0, "0.06 Hz" },
        { "LFO 1 speed 35", row (qx::fs::ui::lfo1Fields(), "Speed"), none, 35, "0.68 Hz" },
        { "LFO 1 speed 60", row (qx::fs::ui::lfo1Fields(), "Speed"), none, 60, "3.70 Hz" },
        { "LFO 1 speed 99", row (qx::fs::ui::lfo1Fields(), "Speed"), none, 99, "51.49 Hz" },
        { "LFO 2 speed 40", row (qx::fs::ui::lfo2Fields(), "Speed"), none, 40, "0.53 Hz" },
        { "LFO 2 speed 127", row (qx::fs::ui::lfo2Fields(), "Speed"), none, 127, "51.49 Hz" },
        { "LFO 2 phase 2", row (qx::fs::ui::lfo2Fields(), "Phase"), none, 2, "180" },
        { "filter type 3", row (qx::fs::ui::filterFields(), "Type"), none, 3, "HPF" },
        { "cutoff 0", row (qx::fs::ui::filterFields(), "Cutoff"), none, 0, "17 Hz" },
        { "cutoff 60", row (qx::fs::ui::filterFields(), "Cutoff"), none, 60, "556 Hz" },
        { "cutoff 70", row (qx::fs::ui::filterFields(), "Cutoff"), none, 70, "992 Hz" },
        { "cutoff 71", row (qx::fs::ui::filterFields(), "Cutoff"), none, 71, "1.1 kHz" },
        { "cutoff 80", row (qx::fs::ui::filterFields(), "Cutoff"), none, 80, "1.8 kHz" },
        { "cutoff 127", row (qx::fs::ui::filterFields(), "Cutoff"), none, 127, "26.7 kHz" },
        { "resonance -16", row (qx::fs::ui::filterFields(), "Resonance"), none, -16, "-16" },
        { "resonance 100", row (qx::fs::ui::filterFields(), "Resonance"), none, 100, "+100" },
        { "key point 60", row (qx::fs::ui::filterFields(), "Key point"), none, 60, "C3" },
        { "key point 0", row (qx::fs::ui::filterFields(), "Key point"), none, 0, "C-2" },
        { "key point 127", row (qx::fs::ui::filterFields(), "Key point"), none, 127, "G8" },
        { "knob dest 3", row (qx::fs::ui::knobSlotFields (false, 0), "Dest"), none, 3, "width" },
        { "knob side 1", row (qx::fs::ui::knobSlotFields (false, 0), "V/N"), none, 1, "N" },
        { "knob op 7", row (qx::fs::ui::knobSlotFields (false, 0), "Op"), none, 7, "8" },
        { "knob depth 63", row (qx::fs::ui::knobSlotFields (false, 0), "Depth"), none, 63, "+63" },
        { "carrier 0", qx::fs::ui::carrierFields()[5], none, 0, "0 dB" },
        { "carrier 1", qx::fs::ui::carrierFields()[5], none, 1, "-1.5" },
        { "carrier 3", qx::fs::ui::carrierFields()[5], none, 3, "-4.5" },
        { "carrier 15", qx::fs::ui::carrierFields()[5], none, 15, "-22.5" },
    };

    // One rig serves the whole table, because each case replaces the complete voice and leaves
    // nothing behind for the next.
    EditorRig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        V voice;
        c.setUp (voice);
        c.row.set (voice, c.value);
        rig.p().editVoiceWith ([&voice] (V& v) {
            v = voice;
            return true;
        });
        // Built after the voice is in the processor, so the text needs no refresh to be current.
        const qx::fs::ui::NumField field (rig.p(), c.row, false);
        EXPECT_EQ (field.valueText(), juce::String (c.text));
    }
}

// Both rows are taken by position, 9 and 0, so a change in the order of the oscillator fields
// breaks this test.
TEST (FieldTexts, ValuesBeyondTheRangeStillReadSensibly)
{
    // A voice read from a file may hold anything; the first edit clamps it.
    const auto bw = qx::fs::ui::voicedOscFields (0)[9];
    V voice;
    voice.ops[0].form = 7;
    voice.ops[0].bwRes = 500;
    EXPECT_EQ (bw.format (500, voice), "500  16467 Hz") << "the engine plays the end of the range, 99";
    // With another form the same row reads as a number counted from 1, without a limit: 500 gives
    // h501, just as 4 gives h5 in the table.
    voice.ops[0].form = 0;
    EXPECT_EQ (bw.format (500, voice), "h501");

    // This one goes through the processor and a NumField instead of the formatter. Form 12 has no
    // name of its own and reads like form 7.
    const auto form = qx::fs::ui::voicedOscFields (0)[0];
    EditorRig rig;
    rig.p().editVoiceWith ([] (V& v) {
        v.ops[0].form = 12;
        return true;
    });
    EXPECT_EQ (qx::fs::ui::NumField (rig.p(), form, false).valueText(), "frmt");
}
