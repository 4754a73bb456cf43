/*
 * Forces the numeric values of a voice into fixed ranges, working on a copy that is returned.
 * Overloads of bound handle single values, arrays, envelopes and knob slots; boundShared covers
 * what both operator kinds have in common, and the loops at the end add the limits of each kind. A
 * value already in range is unchanged, so a second pass alters nothing.
 */
#include "core/model/VoiceRanges.h"

#include <algorithm>

namespace qx::fs
{
namespace
{

void bound (int& value, int lo, int hi) noexcept
{
    value = std::clamp (value, lo, hi);
}

// One range serves the whole array; the inner call picks the int overload above.
template <size_t N>
void bound (std::array<int, N>& values, int lo, int hi) noexcept
{
    for (auto& v : values)
        bound (v, lo, hi);
}

void bound (AmpEgData& eg) noexcept
{
    bound (eg.level, 0, 99);
    bound (eg.time, 0, 99);
    bound (eg.hold, 0, 99);
    bound (eg.timeScale, 0, 7);
}

void bound (FreqEgData& feg) noexcept
{
    bound (feg.initialLevel, -50, 50);
    bound (feg.attackLevel, -50, 50);
    bound (feg.attackTime, 0, 99);
    bound (feg.decayTime, 0, 99);
}

// The operator number is held to 0..7, the index range of the eight operators; dest and vn pass
// through as they are.
void bound (std::array<KnobSlot, 5>& slots) noexcept
{
    for (auto& s : slots)
    {
        bound (s.op, 0, 7);
        bound (s.depth, -64, 63);
    }
}

// The terms both operator kinds share.
template <typename Op>
void boundShared (Op& o) noexcept
{
    // Each field named here must exist in both VoicedOp and UnvoicedOp with the same range, or the
    // template no longer fits.
    bound (o.transpose, -24, 24);
    bound (o.fine, 0, 127);
    bound (o.noteScale, 0, 99);
    bound (o.bwBias, -7, 7);
    bound (o.skirt, 0, 7);
    bound (o.eg);
    bound (o.feg);
    bound (o.level, 0, 99);
    bound (o.freqBias, -7, 7);
    bound (o.freqMod, 0, 7);
    bound (o.freqVel, -7, 7);
    bound (o.ampVel, -7, 7);
    bound (o.egBias, -7, 7);
}

} // namespace

// The caller's voice stays as it was. Fields not listed, such as pegRange and filterType, are
// returned unchanged.
VoiceData withOperandsInRange (VoiceData v) noexcept
{
    bound (v.algorithm, 0, 87);
    bound (v.feedback, 0, 7);
    bound (v.noteShift, -24, 24);
    bound (v.carrierAtt, 0, 15);
    bound (v.pegLevel, -50, 50);
    bound (v.pegTime, 0, 99);
    bound (v.pegVel, 0, 7);
    bound (v.pegTimeScale, 0, 7);
    bound (v.lfo1Speed, 0, 99);
    bound (v.lfo1Delay, 0, 99);
    bound (v.lfo1Pmd, 0, 99);
    bound (v.lfo1Amd, 0, 99);
    bound (v.lfo1Fmd, 0, 99);
    bound (v.lfo1FilterDepth, 0, 99);
    bound (v.lfo2Speed, 0, 127);
    bound (v.lfo2Phase, 0, 3);
    bound (v.lfo2FilterDepth, 0, 99);
    bound (v.cutoff, 0, 127);
    bound (v.resonance, -16, 100);
    bound (v.resVel, -7, 7);
    bound (v.inputGain, -12, 12);
    bound (v.keyScaleDepth, -64, 63);
    bound (v.keyScaleBreak, 0, 127);
    bound (v.fegLevel, -50, 50);
    bound (v.fegTime, 0, 99);
    bound (v.fegDepth, -64, 63);
    bound (v.fegDepthVel, -7, 7);
    bound (v.fegAttackVel, 0, 7);
    bound (v.fegTimeScale, 0, 7);
    bound (v.formantKnob);
    bound (v.fmKnob);

    for (auto& o : v.ops)
    {
        boundShared (o);
        // Coarse is bounded per kind because the ranges differ: 25 stays 25 here but becomes 21 in
        // an unvoiced operator.
        bound (o.coarse, 0, 31);
        bound (o.detune, -15, 15);
        bound (o.bwRes, 0, 99);
        bound (o.breakPoint, 0, 99);
        bound (o.leftDepth, 0, 99);
        bound (o.rightDepth, 0, 99);
        bound (o.pitchMod, 0, 7);
    }
    for (auto& o : v.nops)
    {
        boundShared (o);
        bound (o.coarse, 0, 21);
        bound (o.bandwidth, 0, 99);
        bound (o.levelKeyScale, -7, 7);
    }
    return v;
}

} // namespace qx::fs
