/*
 * Builds the tables of value rows that edit one operator: its range, default, help text and a way
 * to reach its value in a voice. Each function first makes an accessor for the operator's record
 * and the conditions under which a row is heard, then pushes rows in a fixed order. Names, a text
 * format or an activity condition are attached through rows.back(), so they must follow the push
 * of their row directly. Nothing here holds a voice; the accessors and conditions work on the one
 * they are given.
 */
#include "OperatorFields.h"

#include "core/engine/EngineLaws.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "FieldRow.h"
#include "FieldTexts.h"

namespace qx::fs::ui
{
namespace
{

using Predicate = std::function<bool (const qx::fs::VoiceData&)>;

// Rows that read the same on both sides; o picks the operator record.
template <typename Op>
void addAmpSensitivityRows (std::vector<VField>& rows, Op o)
{
    // These two rows land at positions 6 and 7 of the voiced level list and 11 and 12 of the
    // unvoiced list, counted from 0. A row added or moved here therefore shifts both lists.
    rows.push_back (fieldRow ("Amp velocity", -7, 7, 0, [o] (auto& v) -> auto& { return o (v).ampVel; }, "velocity to level"));
    rows.push_back (fieldRow ("Amp mod", 0, 7, 0, [o] (auto& v) -> auto& { return o (v).ampMod; },
                              "LFO1 amplitude modulation sensitivity"));
}

// Both callers append these rows last, at positions 13 and 14 of the voiced level list and 17 and
// 18 of the unvoiced one. The record types need no common base: it is enough that both have
// eg.hold and eg.timeScale.
template <typename Op>
void addEnvelopeRows (std::vector<VField>& rows, Op o)
{
    rows.push_back (fieldRow ("Hold", 0, 99, 0, [o] (auto& v) -> auto& { return o (v).eg.hold; },
                              "time before the attack starts"));
    rows.push_back (fieldRow ("Time scale", 0, 7, 0, [o] (auto& v) -> auto& { return o (v).eg.timeScale; },
                              "higher notes run the envelope faster"));
}

} // namespace

// The operator number is used as an array index without a check, so op must lie in 0 to 7 when a
// row is used.
std::vector<VField> voicedOscFields (int op)
{
    const auto at = (size_t) op;
    // The auto parameter lets one accessor serve a const voice for reading and a mutable one for
    // writing. The reference return type matters: plain auto would return a copy of the record,
    // and a write would miss the voice. The index is captured by value because the rows outlive
    // this call.
    const auto o = [at] (auto& v) -> auto& { return v.ops[at]; };

    // What the operator's form and mode read: greyed out rows are not heard.
    const Predicate ratio = [at] (const qx::fs::VoiceData& v) { return ! v.ops[at].fixed; };
    // This is the exact opposite of ratio, so Detune and Note scale are never active together.
    const Predicate fixed = [at] (const qx::fs::VoiceData& v) { return v.ops[at].fixed; };
    const Predicate frmt = [at] (const qx::fs::VoiceData& v) { return qx::fs::laws::isFrmt (v.ops[at].form); };
    const Predicate notFrmt = [at] (const qx::fs::VoiceData& v) { return ! qx::fs::laws::isFrmt (v.ops[at].form); };
    // Form 0 is the plain sine, which has no harmonic group or formant for a skirt to shape.
    const Predicate notSine = [at] (const qx::fs::VoiceData& v) { return v.ops[at].form != 0; };
    // In the order of the Form help, 5 and 6 are res1 and res2 and 7 is frmt, so one comparison
    // covers the three forms that use the shared bandwidth and resonance value. Reordering the
    // forms would break it.
    const Predicate resOrFrmt = [at] (const qx::fs::VoiceData& v) { return v.ops[at].form >= 5; };
    // The track number is stored in the voiced record only, but the unvoiced operator of the same
    // number follows it too. Either switch therefore keeps the track row active, even when the
    // voiced operator itself ignores the sequence.
    const Predicate fseqOn = [at] (const qx::fs::VoiceData& v) { return v.ops[at].fseq || v.nops[at].fseq; };

    std::vector<VField> rows;
    rows.push_back (fieldRow ("Form", 0, 7, 0, [o] (auto& v) -> auto& { return o (v).form; },
                              "spectral form. sine; all1/all2 a group of harmonics around the frequency; odd1/odd2 odd "
                              "harmonics only; res1/res2 a 3-line group at harmonic (resonance + 1); frmt a formant: "
                              "grains at the note pitch with the carrier at the operator frequency"));
    rows.back().valueNames = formNames();

    rows.push_back (fieldRow ("Mode", 0, 1, 0, [o] (auto& v) -> auto& { return o (v).fixed; },
                              "ratio follows the key; fixed is an absolute frequency (a formant centre that does not move "
                              "with the note)"));
    rows.back().valueNames = { "ratio", "fixed" };

    rows.push_back (fieldRow ("Coarse", 0, 31, 1, [o] (auto& v) -> auto& { return o (v).coarse; },
                              "ratio: 0.5, 1, 2 ... 31. Fixed: octaves, 440 Hz x 2^(coarse + fine/128 - 16)"));
    // The format ignores the value it is handed and reads the whole record, since the text depends
    // on mode and fine as well as coarse. By the formula in the help, a fixed operator at coarse
    // 16 and fine 0 sits at 440 Hz, and coarse 17 at 880 Hz.
    rows.back().format = [at] (int, const qx::fs::VoiceData& v) { return ratioText (v.ops[at]); };

    rows.push_back (fieldRow ("Fine", 0, 127, 0, [o] (auto& v) -> auto& { return o (v).fine; },
                              "ratio: +1 % per step (0..127). Fixed: 1/128 octave per step"));
    // Here the handed value is used, but the record is still needed because a step means 1 % in
    // ratio mode and 1/128 octave in fixed mode.
    rows.back().format = [at] (int x, const qx::fs::VoiceData& v) { return voicedFineText (v.ops[at], x); };

    rows.push_back (fieldRow ("Detune", -15, 15, 0, [o] (auto& v) -> auto& { return o (v).detune; },
                              "a few cents, smaller in the upper octaves"));
    rows.back().active = ratio;

    rows.push_back (fieldRow ("Transpose", -24, 24, 0, [o] (auto& v) -> auto& { return o (v).transpose; },
                              "shifts the formant's grain pitch (the fundamental) in semitones, frmt only"));
    rows.back().active = frmt;

    rows.push_back (fieldRow ("Key sync", 0, 1, 0, [o] (auto& v) -> auto& { return o (v).keySync; },
                              "restart the oscillator phase at every note (not on frmt)"));
    rows.back().valueNames = offOnNames();
    // This condition complements the one on Transpose: frmt enables that row and disables this
    // one.
    rows.back().active = notFrmt;

    rows.push_back (fieldRow ("Note scale", 0, 99, 0, [o] (auto& v) -> auto& { return o (v).noteScale; },
                              "key tracking of a fixed frequency, around C3 (99 = follows the keyboard)"));
    rows.back().active = fixed;

    rows.push_back (fieldRow ("Skirt", 0, 7, 0, [o] (auto& v) -> auto& { return o (v).skirt; },
                              "window steepness: opens the harmonic group (all/odd/res) or the formant skirts (frmt). "
                              "About -1.5 dB per step"));
    rows.back().active = notSine;

    rows.push_back (fieldRow ("BW / Reso", 0, 99, 0, [o] (auto& v) -> auto& { return o (v).bwRes; },
                              "frmt: bandwidth, the width in Hz doubles every 8 steps whatever the note. res1/res2: "
                              "resonance, the group sits on harmonic (value + 1)"));
    // One stored number has two meanings, so the text needs the operator's form. On a res form,
    // for example, a value of 4 puts the group on harmonic 5, while on frmt the same 4 is a
    // bandwidth.
    rows.back().format = [at] (int x, const qx::fs::VoiceData& v) { return bwResText (v.ops[at], x); };
    rows.back().active = resOrFrmt;

    rows.push_back (fieldRow ("BW bias", -7, 7, 0, [o] (auto& v) -> auto& { return o (v).bwBias; },
                              "controller-driven bandwidth (frmt)"));
    rows.back().active = frmt;

    // This row has no activity condition, because it is the switch that the condition on the track
    // row reads.
    rows.push_back (fieldRow ("Fseq", 0, 1, 0, [o] (auto& v) -> auto& { return o (v).fseq; },
                              "this operator takes frequency and level from the Formant Sequence track"));
    rows.back().valueNames = offOnNames();

    rows.push_back (fieldRow ("Fseq track", 0, 7, 0, [o] (auto& v) -> auto& { return o (v).fseqTrack; },
                              "which of the 8 formant tracks drives this pair of operators"));
    // The track text depends on the number alone, so the voice argument is left unnamed.
    rows.back().format = [] (int x, const qx::fs::VoiceData&) { return fseqTrackText (x); };
    rows.back().active = fseqOn;
    return rows;
}

// Most of these rows apply in both frequency modes; those that move a fixed frequency are tied to
// the mode set in voicedOscFields.
std::vector<VField> voicedLevelFields (int op)
{
    const auto at = (size_t) op;
    const auto o = [at] (auto& v) -> auto& { return v.ops[at]; };
    const Predicate fixed = [at] (const qx::fs::VoiceData& v) { return v.ops[at].fixed; };
    // The position in this list is the stored value, 0 for "-lin" up to 3 for "+lin", and both
    // curve rows share it. Changing the order would relabel existing voices without changing their
    // sound.
    const juce::StringArray curves { "-lin", "-exp", "+exp", "+lin" };

    std::vector<VField> rows;
    rows.push_back (fieldRow ("Level", 0, 99, 0, [o] (auto& v) -> auto& { return o (v).level; },
                              "output level, 0.75 dB per step; on a modulator, the FM depth (99 = 3.37 cycles of phase)"));
    rows.push_back (fieldRow ("Break point", 0, 99, 39, [o] (auto& v) -> auto& { return o (v).breakPoint; },
                              "level scaling pivot key"));
    // The 100 values 0 to 99 stand for notes 21 to 120, so the default of 39 is note 21 + 39 = 60.
    rows.back().valueNames = noteNames (21, 120);
    rows.push_back (fieldRow ("Left depth", 0, 99, 0, [o] (auto& v) -> auto& { return o (v).leftDepth; },
                              "level change below the break point"));
    rows.push_back (fieldRow ("Right depth", 0, 99, 0, [o] (auto& v) -> auto& { return o (v).rightDepth; },
                              "level change above the break point"));
    rows.push_back (fieldRow ("Left curve", 0, 3, 0, [o] (auto& v) -> auto& { return o (v).leftCurve; },
                              "linear or exponential, down or up"));
    rows.back().valueNames = curves;
    rows.push_back (fieldRow ("Right curve", 0, 3, 0, [o] (auto& v) -> auto& { return o (v).rightCurve; },
                              "linear or exponential, down or up"));
    rows.back().valueNames = curves;
    // The shared rows go in at this point, not at the end, to keep the positions that callers rely
    // on.
    addAmpSensitivityRows (rows, o);
    rows.push_back (fieldRow ("Pitch mod", 0, 7, 0, [o] (auto& v) -> auto& { return o (v).pitchMod; },
                              "LFO1 vibrato sensitivity"));
    rows.push_back (fieldRow ("Freq mod", 0, 7, 0, [o] (auto& v) -> auto& { return o (v).freqMod; },
                              "LFO1 modulation of a fixed frequency (formant wobble)"));
    // In ratio mode the pitch follows the key and Pitch mod covers vibrato, so this row and the
    // two after it are active only for a fixed frequency.
    rows.back().active = fixed;
    rows.push_back (fieldRow ("Freq velocity", -7, 7, 0, [o] (auto& v) -> auto& { return o (v).freqVel; },
                              "velocity moves a fixed frequency"));
    rows.back().active = fixed;
    rows.push_back (fieldRow ("Freq bias", -7, 7, 0, [o] (auto& v) -> auto& { return o (v).freqBias; },
                              "controller moves a fixed frequency"));
    rows.back().active = fixed;
    rows.push_back (fieldRow ("EG bias", -7, 7, 0, [o] (auto& v) -> auto& { return o (v).egBias; },
                              "controller-driven level (Amp EG Bias destination)"));
    addEnvelopeRows (rows, o);
    return rows;
}

// The unvoiced operator gets a single list with no split into groups. Its accessor reads nops, the
// array that runs parallel to the voiced ops.
std::vector<VField> unvoicedFields (int op)
{
    const auto at = (size_t) op;
    const auto n = [at] (auto& v) -> auto& { return v.nops[at]; };
    // Only normal mode has a centre of its own; the linked modes follow the
    // note or the paired formant.
    const Predicate normal = [at] (const qx::fs::VoiceData& v) { return v.nops[at].mode == 0; };

    std::vector<VField> rows;
    rows.push_back (fieldRow ("Mode", 0, 2, 0, [n] (auto& v) -> auto& { return n (v).mode; },
                              "normal: its own frequency. linkFO: follows the note pitch. linkFF: follows the paired "
                              "voiced formant (frmt)"));
    rows.back().valueNames = { "normal", "linkFO", "linkFF" };
    rows.push_back (fieldRow ("Coarse", 0, 21, 19, [n] (auto& v) -> auto& { return n (v).coarse; },
                              "centre frequency in octaves: 440 Hz x 2^(coarse + fine/128 - 16)"));
    // The centre text combines coarse and fine, so it takes the record and not the single value.
    // By the help's formula, the default coarse of 19 with fine 0 gives 440 x 2^3 = 3520 Hz.
    rows.back().format = [at] (int, const qx::fs::VoiceData& v) { return noiseCentreText (v.nops[at]); };
    rows.back().active = normal;
    rows.push_back (fieldRow ("Fine", 0, 127, 0, [n] (auto& v) -> auto& { return n (v).fine; }, "1/128 octave per step"));
    rows.back().active = normal;
    // Unlike the rows around it, Transpose has no condition and stays available in the linked
    // modes.
    rows.push_back (fieldRow ("Transpose", -24, 24, 0, [n] (auto& v) -> auto& { return n (v).transpose; }, "semitones"));
    rows.push_back (fieldRow ("Note scale", 0, 99, 0, [n] (auto& v) -> auto& { return n (v).noteScale; },
                              "key tracking of the centre, around C3"));
    rows.back().active = normal;
    rows.push_back (fieldRow ("Bandwidth", 0, 99, 30, [n] (auto& v) -> auto& { return n (v).bandwidth; },
                              "width of the noise band, about 17 Hz per step up to 60; narrow settings ring like a sine"));
    rows.push_back (fieldRow ("BW bias", -7, 7, 0, [n] (auto& v) -> auto& { return n (v).bwBias; },
                              "controller-driven bandwidth"));
    rows.push_back (fieldRow ("Resonance", 0, 7, 0, [n] (auto& v) -> auto& { return n (v).resonance; },
                              "0-3 nothing; 4 narrows the band; 5-7 add a pure tone at the centre"));
    rows.push_back (fieldRow ("Skirt", 0, 7, 0, [n] (auto& v) -> auto& { return n (v).skirt; },
                              "each step widens the band by about 1.35x"));
    rows.push_back (fieldRow ("Level", 0, 99, 0, [n] (auto& v) -> auto& { return n (v).level; },
                              "output level, 0.75 dB per step"));
    rows.push_back (fieldRow ("Key scale", -7, 7, 0, [n] (auto& v) -> auto& { return n (v).levelKeyScale; },
                              "level tilt across the keyboard, pivot C3"));
    addAmpSensitivityRows (rows, n);
    rows.push_back (fieldRow ("Freq mod", 0, 7, 0, [n] (auto& v) -> auto& { return n (v).freqMod; }, "LFO1 moves the centre"));
    // Modulating the centre needs a centre of its own, so this row and Freq bias follow the same
    // condition as Coarse and Fine.
    rows.back().active = normal;
    rows.push_back (fieldRow ("Freq bias", -7, 7, 0, [n] (auto& v) -> auto& { return n (v).freqBias; },
                              "controller moves the centre"));
    rows.back().active = normal;
    rows.push_back (fieldRow ("EG bias", -7, 7, 0, [n] (auto& v) -> auto& { return n (v).egBias; }, "controller-driven level"));
    // The track is chosen on the voiced side, which is why there is only a switch here.
    rows.push_back (fieldRow ("Fseq", 0, 1, 0, [n] (auto& v) -> auto& { return n (v).fseq; },
                              "this operator takes centre and level from the Formant Sequence (the track of the voiced pair)"));
    rows.back().valueNames = offOnNames();
    addEnvelopeRows (rows, n);
    return rows;
}

} // namespace qx::fs::ui
