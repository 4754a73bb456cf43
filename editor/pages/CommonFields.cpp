/*
 * Describes the pitch envelope, LFO, filter, knob and carrier settings of a voice as lists of
 * editor rows. Each row joins a label and a range to an accessor that returns a reference into the
 * voice it is given, so the lists are built without a voice at hand. Settings made through
 * rows.back() belong to the row pushed last, so they must come before the next push_back.
 */
#include "CommonFields.h"

#include "editor/widgets/LookAndFeelFs.h"
#include "FieldRow.h"
#include "FieldTexts.h"

namespace qx::fs::ui
{

std::vector<VField> pitchEgFields()
{
    std::vector<VField> rows;
    // The accessor's return type has to stay auto&: a plain auto would give a copy of the field
    // instead of the field itself. Taking v as auto& lets one lambda accept both const and
    // non-const voices.
    rows.push_back (fieldRow ("Range", 0, 3, 1, [] (auto& v) -> auto& { return v.pegRange; },
                              "how far +/-50 goes: 8 octaves, 2, 1 or half an octave"));
    // The names follow the stored values in order, so a stored 1 reads "2 oct" and a stored 3 "1/2
    // oct". Reordering them would mislabel existing voices.
    rows.back().valueNames = { "8 oct", "2 oct", "1 oct", "1/2 oct" };
    rows.push_back (fieldRow ("Velocity", 0, 7, 0, [] (auto& v) -> auto& { return v.pegVel; },
                              "softer notes get less pitch envelope"));
    rows.push_back (fieldRow ("Time scale", 0, 7, 0, [] (auto& v) -> auto& { return v.pegTimeScale; },
                              "higher notes run faster"));
    return rows;
}

// LFO 1 reaches pitch, level, frequency and filter, each with a depth of its own. The first three
// are scaled again by each operator, so a depth here may be heard on some operators and not on
// others.
std::vector<VField> lfo1Fields()
{
    std::vector<VField> rows;
    rows.push_back (fieldRow ("Wave", 0, 5, 0, [] (auto& v) -> auto& { return v.lfo1Wave; }));
    rows.back().valueNames = lfoWaves();
    rows.push_back (fieldRow ("Speed", 0, 99, 35, [] (auto& v) -> auto& { return v.lfo1Speed; }, "rate"));
    // The 99 repeats the top of this row's range, where LFO 2 passes its own 127. A change to the
    // range has to be made in both places.
    rows.back().format = [] (int x, const qx::fs::VoiceData&) { return lfoSpeedText (x, 99); };
    rows.push_back (fieldRow ("Delay", 0, 99, 0, [] (auto& v) -> auto& { return v.lfo1Delay; },
                              "fade-in after the note starts"));
    rows.push_back (fieldRow ("Key sync", 0, 1, 0, [] (auto& v) -> auto& { return v.lfo1KeySync; }, "restart at every note"));
    rows.back().valueNames = offOnNames();
    rows.push_back (fieldRow ("Pitch depth", 0, 99, 0, [] (auto& v) -> auto& { return v.lfo1Pmd; },
                              "vibrato depth (each operator scales it with its Pitch mod)"));
    rows.push_back (fieldRow ("Amp depth", 0, 99, 0, [] (auto& v) -> auto& { return v.lfo1Amd; },
                              "tremolo depth (each operator scales it with its Amp mod)"));
    rows.push_back (fieldRow ("Freq depth", 0, 99, 0, [] (auto& v) -> auto& { return v.lfo1Fmd; },
                              "moves fixed frequencies and noise centres (per-operator Freq mod)"));
    rows.push_back (fieldRow ("Filter depth", 0, 99, 0, [] (auto& v) -> auto& { return v.lfo1FilterDepth; },
                              "cutoff modulation"));
    return rows;
}

// Unlike LFO 1, this one has a start phase but no delay, and the filter cutoff is the only depth
// offered for it.
std::vector<VField> lfo2Fields()
{
    std::vector<VField> rows;
    rows.push_back (fieldRow ("Wave", 0, 5, 0, [] (auto& v) -> auto& { return v.lfo2Wave; }));
    rows.back().valueNames = lfoWaves();
    rows.push_back (fieldRow ("Speed", 0, 127, 40, [] (auto& v) -> auto& { return v.lfo2Speed; }, "rate"));
    rows.back().format = [] (int x, const qx::fs::VoiceData&) { return lfoSpeedText (x, 127); };
    rows.push_back (fieldRow ("Phase", 0, 3, 0, [] (auto& v) -> auto& { return v.lfo2Phase; }, "start phase with key sync"));
    // The voice stores the quarter turn, not the degrees: a stored 2 shows as 180.
    rows.back().valueNames = { "0", "90", "180", "270" };
    rows.push_back (fieldRow ("Key sync", 0, 1, 0, [] (auto& v) -> auto& { return v.lfo2KeySync; }, "restart at every note"));
    rows.back().valueNames = offOnNames();
    rows.push_back (fieldRow ("Filter depth", 0, 99, 0, [] (auto& v) -> auto& { return v.lfo2FilterDepth; },
                              "cutoff modulation"));
    return rows;
}

std::vector<VField> filterFields()
{
    std::vector<VField> rows;
    rows.push_back (fieldRow ("Type", 0, 5, 0, [] (auto& v) -> auto& { return v.filterType; },
                              "LPF 24/18/12 dB, HPF, BPF, BEF"));
    // The position in this list is the stored type number, so 3 is HPF. The three low-pass slopes
    // come first, steepest at 0.
    rows.back().valueNames = { "LPF24", "LPF18", "LPF12", "HPF", "BPF", "BEF" };
    rows.push_back (fieldRow ("Cutoff", 0, 127, 127, [] (auto& v) -> auto& { return v.cutoff; }, "17.4 Hz x 2^(value/12)"));
    // By the formula in the help text, 12 steps double the frequency: a value of 60 gives 17.4 x
    // 32, about 557 Hz.
    rows.back().format = [] (int x, const qx::fs::VoiceData&) { return cutoffText (x); };
    rows.push_back (fieldRow ("Resonance", -16, 100, 0, [] (auto& v) -> auto& { return v.resonance; },
                              "negative values are damper than flat"));
    rows.push_back (fieldRow ("Reso velocity", -7, 7, 0, [] (auto& v) -> auto& { return v.resVel; }));
    rows.push_back (fieldRow ("Input gain", -12, 12, 0, [] (auto& v) -> auto& { return v.inputGain; },
                              "dB; positive values drive the filter into distortion"));
    rows.push_back (fieldRow ("Key scale", -64, 63, 0, [] (auto& v) -> auto& { return v.keyScaleDepth; },
                              "cutoff tracking (63 = full tracking)"));
    rows.push_back (fieldRow ("Key point", 0, 127, 60, [] (auto& v) -> auto& { return v.keyScaleBreak; },
                              "pivot of the cutoff tracking"));
    // The bounds match the row's 0 to 127, so that each note name lines up with its key number.
    rows.back().valueNames = noteNames (0, 127);
    rows.push_back (fieldRow ("EG depth", -64, 63, 0, [] (auto& v) -> auto& { return v.fegDepth; }, "filter envelope amount"));
    rows.push_back (fieldRow ("EG velocity", -7, 7, 0, [] (auto& v) -> auto& { return v.fegDepthVel; },
                              "velocity scales the envelope depth"));
    rows.push_back (fieldRow ("EG attack vel", 0, 7, 0, [] (auto& v) -> auto& { return v.fegAttackVel; },
                              "harder notes start faster"));
    rows.push_back (fieldRow ("EG time scale", 0, 7, 0, [] (auto& v) -> auto& { return v.fegTimeScale; },
                              "higher notes run faster"));
    return rows;
}

// Builds the four rows of one knob slot, from the FM knob's slots when fm is true and from the
// formant knob's otherwise. The slot counts from 0 and must be a valid index into the chosen
// array; a negative one would turn into a huge index in the cast.
std::vector<VField> knobSlotFields (bool fm, int slot)
{
    const auto at = (size_t) slot;
    // Captures by value because the rows keep copies of this accessor after the function has
    // returned. It yields a reference to the slot inside the voice, from which the accessors below
    // pick one member.
    const auto s = [fm, at] (auto& v) -> auto& { return (fm ? v.fmKnob : v.formantKnob)[at]; };
    // A slot that moves nothing keeps its other values for when it is used again.
    const std::function<bool (const qx::fs::VoiceData&)> used = [s] (const qx::fs::VoiceData& v) { return s (v).dest != 0; };

    std::vector<VField> rows;
    // This row gets no active condition, unlike the three below: a slot set to "off" could not be
    // switched on again if its own Dest row depended on it.
    rows.push_back (fieldRow ("Dest", 0, 3, 0, [s] (auto& v) -> auto& { return s (v).dest; },
                              "what the knob moves on that operator"));
    rows.back().valueNames = { "off", "level", "freq", "width" };
    rows.push_back (fieldRow ("V/N", 0, 1, 0, [s] (auto& v) -> auto& { return s (v).vn; }, "voiced or unvoiced operator"));
    rows.back().valueNames = { "V", "N" };
    rows.back().active = used;
    rows.push_back (fieldRow ("Op", 0, 7, 0, [s] (auto& v) -> auto& { return s (v).op; }, "operator"));
    // Operators are stored from 0 but shown from 1, so a stored 4 reads "5".
    rows.back().valueNames = { "1", "2", "3", "4", "5", "6", "7", "8" };
    rows.back().active = used;
    rows.push_back (fieldRow ("Depth", -64, 63, 0, [s] (auto& v) -> auto& { return s (v).depth; },
                              "+63 reaches 100 % at half the knob's travel, +31 at full travel"));
    rows.back().active = used;
    return rows;
}

std::vector<VField> carrierFields()
{
    std::vector<VField> rows;
    for (size_t k = 0; k < 8; ++k)
    {
        // k is captured by value so that each row keeps its own operator; a reference would dangle
        // once the loop is over. The label counts from 1 and the index from 0: "Op1" edits
        // carrierAtt[0], "Op8" carrierAtt[7].
        rows.push_back (fieldRow ("Op" + juce::String (k + 1), 0, 15, 0, [k] (auto& v) -> auto& { return v.carrierAtt[k]; },
                                  "carrier level correction: lowers an operator when it is a carrier"));
        rows.back().format = [] (int x, const qx::fs::VoiceData&) { return carrierCorrectionText (x); };
    }
    return rows;
}

} // namespace qx::fs::ui
