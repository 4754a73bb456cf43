/*
 * Three templates walk a voice, a voiced operator and an unvoiced operator, and hand the visitor
 * each JSON key with a mutable reference to its field. They keep no state and convert nothing: the
 * visitor picks the conversion from the field's type, so one walk serves both writing and reading.
 * A field added to the records reaches the JSON only once it has a line here. After a key is
 * renamed, JSON written under the earlier key no longer sets the field, which then keeps its
 * default.
 */
#pragma once

#include "core/model/VoiceData.h"

// The one list that pairs every JSON key of a voice with its field. The
// writer and the reader each pass a generic visitor (key, field&) and so
// cannot disagree on names or order. Keys are visited in declaration order;
// "name", "ops" and "nops" are handled by the callers.

namespace qx::fs
{

// The visitor is called once per field, so it must accept int, bool, int arrays of several lengths
// and knob slots alike, as a generic lambda with an auto& parameter does. The voice is a non-const
// reference because a reading visitor assigns through it.
template <typename Visitor>
void visitCommon (VoiceData& v, Visitor&& visit)
{
    visit ("category", v.category);
    visit ("algorithm", v.algorithm);
    visit ("feedback", v.feedback);
    visit ("noteShift", v.noteShift);
    visit ("carrierAtt", v.carrierAtt);
    visit ("pegLevel", v.pegLevel);
    visit ("pegTime", v.pegTime);
    visit ("pegVel", v.pegVel);
    visit ("pegRange", v.pegRange);
    visit ("pegTimeScale", v.pegTimeScale);
    visit ("lfo1Wave", v.lfo1Wave);
    visit ("lfo1Speed", v.lfo1Speed);
    visit ("lfo1Delay", v.lfo1Delay);
    visit ("lfo1Pmd", v.lfo1Pmd);
    visit ("lfo1Amd", v.lfo1Amd);
    visit ("lfo1Fmd", v.lfo1Fmd);
    visit ("lfo1FilterDepth", v.lfo1FilterDepth);
    visit ("lfo1KeySync", v.lfo1KeySync);
    visit ("lfo2Wave", v.lfo2Wave);
    visit ("lfo2Speed", v.lfo2Speed);
    visit ("lfo2Phase", v.lfo2Phase);
    visit ("lfo2FilterDepth", v.lfo2FilterDepth);
    visit ("lfo2KeySync", v.lfo2KeySync);
    visit ("filterType", v.filterType);
    visit ("cutoff", v.cutoff);
    visit ("resonance", v.resonance);
    visit ("resVel", v.resVel);
    visit ("inputGain", v.inputGain);
    visit ("keyScaleDepth", v.keyScaleDepth);
    visit ("keyScaleBreak", v.keyScaleBreak);
    visit ("fegLevel", v.fegLevel);
    visit ("fegTime", v.fegTime);
    visit ("fegDepth", v.fegDepth);
    visit ("fegDepthVel", v.fegDepthVel);
    visit ("fegAttackVel", v.fegAttackVel);
    visit ("fegTimeScale", v.fegTimeScale);
    visit ("formantKnob", v.formantKnob);
    visit ("fmKnob", v.fmKnob);
}

// The two envelopes, eg and feg, are passed as whole records, so the visitor needs a conversion
// for each besides those for int and bool.
template <typename Visitor>
void visitOp (VoicedOp& o, Visitor&& visit)
{
    visit ("form", o.form);
    visit ("fixed", o.fixed);
    visit ("coarse", o.coarse);
    visit ("fine", o.fine);
    visit ("noteScale", o.noteScale);
    visit ("transpose", o.transpose);
    visit ("keySync", o.keySync);
    visit ("detune", o.detune);
    visit ("skirt", o.skirt);
    visit ("bwRes", o.bwRes);
    visit ("bwBias", o.bwBias);
    visit ("eg", o.eg);
    visit ("feg", o.feg);
    visit ("level", o.level);
    visit ("breakPoint", o.breakPoint);
    visit ("leftDepth", o.leftDepth);
    visit ("rightDepth", o.rightDepth);
    visit ("leftCurve", o.leftCurve);
    visit ("rightCurve", o.rightCurve);
    visit ("freqBias", o.freqBias);
    visit ("pitchMod", o.pitchMod);
    visit ("freqMod", o.freqMod);
    visit ("freqVel", o.freqVel);
    visit ("ampMod", o.ampMod);
    visit ("ampVel", o.ampVel);
    visit ("egBias", o.egBias);
    visit ("fseq", o.fseq);
    visit ("fseqTrack", o.fseqTrack);
}

// Many keys match those of visitOp, but the sets differ: mode, bandwidth and levelKeyScale, for
// instance, are visited only for this kind of operator.
template <typename Visitor>
void visitNop (UnvoicedOp& o, Visitor&& visit)
{
    visit ("transpose", o.transpose);
    visit ("mode", o.mode);
    visit ("coarse", o.coarse);
    visit ("fine", o.fine);
    visit ("noteScale", o.noteScale);
    visit ("bandwidth", o.bandwidth);
    visit ("bwBias", o.bwBias);
    visit ("resonance", o.resonance);
    visit ("skirt", o.skirt);
    visit ("feg", o.feg);
    visit ("level", o.level);
    visit ("levelKeyScale", o.levelKeyScale);
    visit ("eg", o.eg);
    visit ("freqBias", o.freqBias);
    visit ("freqMod", o.freqMod);
    visit ("freqVel", o.freqVel);
    visit ("ampMod", o.ampMod);
    visit ("ampVel", o.ampVel);
    visit ("egBias", o.egBias);
    visit ("fseq", o.fseq);
}

} // namespace qx::fs
